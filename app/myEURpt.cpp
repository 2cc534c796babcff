#include "myEURpt.h"

#include "qslmarking.h"

#include "aliascheck.h"
#include "application.h"
#include "buildprogress.h"
#include "datapath.h"
#include "prompts.h"
#include "ui_myEURpt.h"
#include "waitcursor.h"

#include "engine/database.h"
#include "engine/datasource.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"
#include "labels/labeltables.h"

#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"
#include "report/explorer/explorer.h"
#include "report/model/report.h"
#include "reporting/logbook.h"
#include "reporting/workspace.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <initializer_list>

#include <utility>

namespace {

TTable* makeRepositoryTable(QObject* owner, const char* name, const char* tableName)
{
    auto* table = new TTable(owner);
    table->setObjectName(QString::fromLatin1(name));
    table->SetDatabaseName(QString::fromLatin1(kAliasName));
    table->SetTableName(QString::fromLatin1(tableName));
    return table;
}

TDataSource* makeDataSource(QObject* owner, const char* name, TDataSet* dataSet)
{
    auto* source = new TDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    source->SetDataSet(dataSet);
    return source;
}

QFileDialog* makeOpenDialog(QWidget* owner)
{
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setProperty(kActivationIgnored, true);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Neither the file nor its directory has to exist.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("DB Files (log*.db)"));
    // LOG2024.DB is a Korvel log as much as log2024.db.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setDefaultSuffix(QStringLiteral("db"));
    return dialog;
}

// The smallest window that shows every control whole, with the status line
// below them rather than over them: as wide as the controls with the left
// margin on both sides, as high as the controls and the status line.
QSize wholeControlsSize(std::initializer_list<const QWidget*> controls, const QWidget* statusLine)
{
    QRect covered;
    for (const QWidget* control : controls)
        covered |= control->geometry();
    return {covered.right() + 1 + covered.left(), covered.bottom() + 1 + statusLine->height()};
}

}  // namespace

TmyEndUserSolution::TmyEndUserSolution(TKorvelApplication& app)
    : app_(app), ui_(std::make_unique<Ui::TmyEndUserSolution>()), openDialogRunner_(&ExecOpenDialog)
{
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    Edit1 = ui_->Edit1;
    Opent = ui_->Opent;
    btnLaunch = ui_->btnLaunch;
    BitBtn1 = ui_->BitBtn1;
    pnlStatusBar = ui_->pnlStatusBar;
    // The caption sizes itself to its text, so a system font wider than the
    // designed one never cuts it off.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->height());
    setMinimumSize(wholeControlsSize({Label1, Edit1, Opent, btnLaunch, BitBtn1}, pnlStatusBar));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    OpenDialog1 = makeOpenDialog(this);

    connectClick(Opent, &TmyEndUserSolution::OpentClick);
    connectClick(btnLaunch, &TmyEndUserSolution::btnLaunchClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &TmyEndUserSolution::noteFocusWindow);

    createDataComponents();
    createReportWorkspace();
    InstallQslMarking(*this);
    openDesignedTables();
    app_.Guard([this] { FormCreate(this); });
}

TmyEndUserSolution::~TmyEndUserSolution() = default;

template <class Handler>
void TmyEndUserSolution::connectClick(QPushButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { app_.Guard([&] { (this->*handler)(button); }); });
}

void TmyEndUserSolution::createDataComponents()
{
    euDatabase = new TDatabase(this);
    euDatabase->setObjectName(QStringLiteral("euDatabase"));
    euDatabase->SetAliasName(QString::fromLatin1(kAliasName));
    euDatabase->SetDatabaseName(QStringLiteral("euDatabase"));
    euDatabase->SetLoginPrompt(false);

    tbJoin = makeRepositoryTable(this, "tbJoin", "rbJoin.DB");
    tblField = makeRepositoryTable(this, "tblField", "rbField.db");
    tblField->SetIndexFieldNames(QStringLiteral("TableName;FieldName"));
    tblTable = makeRepositoryTable(this, "tblTable", "rbTable.db");
    tblItem = makeRepositoryTable(this, "tblItem", "rbItem.DB");
    tblFolder = makeRepositoryTable(this, "tblFolder", "rbFolder.db");

    Table1 = MakeLogTable(this);
    wwQuery1 = MakeLabelQuery(this);
    tbQSLLabels = MakeLabelTable(this);
}

void TmyEndUserSolution::createReportWorkspace()
{
    using reporting::MakePipeline;
    dsFolder = makeDataSource(this, "dsFolder", tblFolder);
    dsItem = makeDataSource(this, "dsItem", tblItem);
    dsTable = makeDataSource(this, "dsTable", tblTable);
    dsField = makeDataSource(this, "dsField", tblField);
    dsJoin = makeDataSource(this, "dsJoin", tbJoin);
    plFolder = MakePipeline(this, QStringLiteral("plFolder"), dsFolder, QStringLiteral("plFolder"), false);
    plItem = MakePipeline(this, QStringLiteral("plItem"), dsItem, QStringLiteral("plItem"), false);
    plTable = MakePipeline(this, QStringLiteral("plTable"), dsTable, QStringLiteral("Table"), false);
    plField = MakePipeline(this, QStringLiteral("plField"), dsField, QStringLiteral("Field"), false);
    plJoin = MakePipeline(this, QStringLiteral("plJoin"), nullptr, QStringLiteral("plJoin"), true);

    ppReport1 = reporting::CreateLogBookReport(plItem).release();
    ppReport1->setParent(this);
    // A stored report names the window's pipelines it prints from.
    ppReport1->setExternalResolver([this](const QString& name) -> TppComponent* {
        for (TppComponent* component : findChildren<TppComponent*>(Qt::FindDirectChildrenOnly))
            if (component != ppReport1 && component->Name().compare(name, Qt::CaseInsensitive) == 0)
                return component;
        return nullptr;
    });
    ppDataDictionary1 = new TppDataDictionary(this);
    reporting::ConfigureDictionary(*ppDataDictionary1, plTable, plField);
    ppDesigner1 = new TppDesigner(this);
    reporting::ConfigureDesigner(*ppDesigner1, ppReport1, ppDataDictionary1);
    ppReportExplorer1 = new TppReportExplorer(this);
    reporting::ConfigureExplorer(*ppReportExplorer1, ppDesigner1, plFolder, plItem);
    ppReportExplorer1->setFormIcon(windowIcon());
    ppReportExplorer1->setParentWidget(this);
    ppReportExplorer1->setErrorPresenter([this](const QString& message, QWidget*) { app_.ShowError(message); });
}

void TmyEndUserSolution::openDesignedTables()
{
    // The report object comes first: its look for the stored "log Book"
    // opens the item table; any failure there leaves the designed layout.
    reporting::LoadStoredLogBook(*ppReport1);
    for (TTable* table : {tbJoin, tblField, tblTable, tblItem, tblFolder})
        table->Open();
}

void TmyEndUserSolution::SetOpenDialogRunner(OpenDialogRunner runner)
{
    openDialogRunner_ = std::move(runner);
}

std::optional<QString> TmyEndUserSolution::ExecOpenDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void TmyEndUserSolution::FormCreate(QObject*)
{
    euDatabase->Close();
    euDatabase->SetParamValue(QStringLiteral("PATH"),
                              EndUserDatabasePath(app_.ProgramDirectory(), QLatin1Char('/')));
    euDatabase->Open();
    resize(width(), btnLaunch->y() + btnLaunch->height() + pnlStatusBar->height() + 8);
    dockStatusBar();
}

void TmyEndUserSolution::FormActivate(QObject*)
{
    RunAliasCheck(app_);
    for (TTable* table : {tblFolder, tblField, tblTable, tblItem})
        table->Open();
}

void TmyEndUserSolution::OpentClick(QObject*)
{
    const std::optional<QString> chosen = openDialogRunner_(*OpenDialog1);
    if (!chosen)
        return;
    Edit1->setText(*chosen);
    Table1->SetTableName(Edit1->text());
    pnlStatusBar->setText(QStringLiteral("File Open Successful."));
    btnLaunch->setEnabled(true);
}

void TmyEndUserSolution::btnLaunchClick(QObject*)
{
    try {
        // A long build shows its progress in a modal window, with Cancel.
        const TWaitCursor wait;
        // The companion's bureau columns place calls by the country file;
        // a missing one is told once, in the status line.
        QString notice;
        const bureau::TCountryFile* places = countryFiles_.Get(&notice);
        if (!notice.isEmpty())
            pnlStatusBar->setText(notice);
        TBuildProgressWindow progress(this, app_.Title(), buildProgressDelayMs_);
        BuildLabels(*Table1, *wwQuery1, *tbQSLLabels, places, progress.Progress());
    } catch (const EBuildCancelled& cancelled) {
        pnlStatusBar->setText(tr("Label build cancelled after %1 label records: press Reporter again to build them all.")
                                  .arg(cancelled.LabelsWritten));
        return;
    }
    // The launch returns when the user closes the explorer window.
    if (ppReportExplorer1->Execute()) {
        pnlStatusBar->setText(QStringLiteral("Explorer Launch Successful."));
        return;
    }
    pnlStatusBar->setText(QStringLiteral("Error: ") + ppReportExplorer1->ErrorText());
    app_.Prompts().Beep();
}

void TmyEndUserSolution::noteFocusWindow(QWindow* window)
{
    using TFocus = TActivationGate::TFocus;
    const QPointer<QWindow> previous = std::exchange(lastFocusWindow_, window);
    if (window && window == windowHandle())
        return;
    if (!window) {
        // A window of the program that closes hands the focus on; only a
        // window that stays on screen loses it to another program.
        if (previous && previous->isVisible())
            activationGate_.FocusMovedTo(TFocus::Outside);
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window && widget->property(kActivationIgnored).toBool()) {
            activationGate_.FocusMovedTo(TFocus::IgnoredWindow);
            return;
        }
    }
    activationGate_.FocusMovedTo(TFocus::OwnWindow);
}

void TmyEndUserSolution::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && activationGate_.MainWindowActivated())
        app_.Guard([this] { FormActivate(this); });
}

void TmyEndUserSolution::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    focusFirstInTabOrder();
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TmyEndUserSolution::focusFirstInTabOrder()
{
    // The focus chain is a ring; the tab order begins at btnLaunch. The first
    // control from there that can take the focus gets it: with "Reporter"
    // disabled at start, that is "&Close".
    QWidget* w = btnLaunch;
    do {
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    } while (w != btnLaunch);
}

void TmyEndUserSolution::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dockStatusBar();
}

void TmyEndUserSolution::dockStatusBar()
{
    pnlStatusBar->setGeometry(0, height() - pnlStatusBar->height(), width(),
                              pnlStatusBar->height());
}
