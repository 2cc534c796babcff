#include "myEURpt.h"

#include "qslmarking.h"

#include "aliascheck.h"
#include "application.h"
#include "buildprogress.h"
#include "buildtext.h"
#include "datapath.h"
#include "help.h"
#include "prompts.h"
#include "ui_myEURpt.h"
#include "waitcursor.h"

#include "engine/database.h"
#include "engine/datasource.h"
#include "engine/errors.h"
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

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <initializer_list>

#include <utility>

namespace app {

namespace {

engine::TTable* makeRepositoryTable(QObject* owner, const char* name, const char* tableName)
{
    auto* table = new engine::TTable(owner);
    table->setObjectName(QString::fromLatin1(name));
    table->SetDatabaseName(QString::fromLatin1(labels::kAliasName));
    table->SetTableName(QString::fromLatin1(tableName));
    return table;
}

engine::TDataSource* makeDataSource(QObject* owner, const char* name, engine::TDataSet* dataSet)
{
    auto* source = new engine::TDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    source->SetDataSet(dataSet);
    return source;
}

void closeCompletionLists(QWidget& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
            list->hide();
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
    dialog->setNameFilter(TmyEndUserSolution::tr("DB Files (log*.db)"));
    // LOG2024.DB is a Korvel log as much as log2024.db.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setDefaultSuffix(QStringLiteral("db"));
    // Accepting a typed name sets the name box once more, which can bring the
    // completion list back as the dialog goes: a list left open holds the
    // pointer, and the user's next click (on "Reporter") only closes it.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { closeCompletionLists(*dialog); });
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
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    createHelpButton();
    setMinimumSize(wholeControlsSize({Label1, Edit1, Opent, btnLaunch, BitBtn1, btnHelp}, pnlStatusBar));
    createCountsPanel();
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
    // Guard catches inside the slot, so an exception never unwinds through Qt's signal code. The
    // button is passed on as the handler's sender.
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { app_.Guard([&] { (this->*handler)(button); }); });
}

void TmyEndUserSolution::createHelpButton()
{
    // Right-aligned with "&Close", in the row of the caption, where the
    // controls leave room; it takes no part in the tab order.
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(tr("&Help"));
    btnHelp->setFocusPolicy(Qt::NoFocus);
    btnHelp->setAutoRaise(true);
    btnHelp->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnHelp);
    actHowToPrint = menu->addAction(tr("How to Print QSL Labels"), this, [this] { ShowHowToPrint(this); });
    actHowToPrint->setShortcut(QKeySequence::HelpContents);
    actHowToPrint->setShortcutContext(Qt::WindowShortcut);
    addAction(actHowToPrint);
    menu->addSeparator();
    actAbout = menu->addAction(tr("About Korvel Reporter"), this, [this] { ShowAboutBox(this); });
    btnHelp->setMenu(menu);
    const int width = std::max(BitBtn1->width(), btnHelp->sizeHint().width());
    const int height = std::min(btnHelp->sizeHint().height(), Edit1->y() - 2);
    btnHelp->setGeometry(BitBtn1->geometry().right() + 1 - width, 1, width, height);
}

void TmyEndUserSolution::createCountsPanel()
{
    pnlStatusBar->setContentsMargins(4, 0, 4, 0);
    pnlCounts = new QLabel(pnlStatusBar);
    pnlCounts->setObjectName(QStringLiteral("pnlCounts"));
    pnlCounts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The designed places of the controls that move or grow with the window.
    for (QWidget* control : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Opent),
                             static_cast<QWidget*>(btnLaunch), static_cast<QWidget*>(BitBtn1),
                             static_cast<QWidget*>(btnHelp)})
        designed_.push_back({control, control->geometry()});
    designedWidth_ = width();
}

void TmyEndUserSolution::createDataComponents()
{
    euDatabase = new engine::TDatabase(this);
    euDatabase->setObjectName(QStringLiteral("euDatabase"));
    euDatabase->SetAliasName(QString::fromLatin1(labels::kAliasName));
    euDatabase->SetDatabaseName(QStringLiteral("euDatabase"));
    euDatabase->SetLoginPrompt(false);

    tbJoin = makeRepositoryTable(this, "tbJoin", "rbJoin.DB");
    tblField = makeRepositoryTable(this, "tblField", "rbField.db");
    tblField->SetIndexFieldNames(QStringLiteral("TableName;FieldName"));
    tblTable = makeRepositoryTable(this, "tblTable", "rbTable.db");
    tblItem = makeRepositoryTable(this, "tblItem", "rbItem.DB");
    tblFolder = makeRepositoryTable(this, "tblFolder", "rbFolder.db");

    Table1 = labels::MakeLogTable(this);
    wwQuery1 = labels::MakeLabelQuery(this);
    tbQSLLabels = labels::MakeLabelTable(this);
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

    // Ownership moves from the unique_ptr to the window, which deletes the report as its child.
    ppReport1 = reporting::CreateLogBookReport(plItem).release();
    ppReport1->setParent(this);
    // A stored report names the window's pipelines it prints from.
    ppReport1->setExternalResolver([this](const QString& name) -> TppComponent* {
        // The report is a child of the window too and is skipped, so a stored name cannot resolve
        // to the report itself.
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
    for (engine::TTable* table : {tbJoin, tblField, tblTable, tblItem, tblFolder})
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
    // The path is changed while the connection is closed. A program directory
    // /home/u/EndUser/korvel/ gives the path /home/u/; one without an ENDUSER part gives an empty
    // path.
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
    for (engine::TTable* table : {tblFolder, tblField, tblTable, tblItem})
        table->Open();
}

void TmyEndUserSolution::OpentClick(QObject*)
{
    const std::optional<QString> chosen = openDialogRunner_(*OpenDialog1);
    if (!chosen)
        return;
    Edit1->setText(*chosen);
    Table1->SetTableName(Edit1->text());
    pnlStatusBar->setText(tr("File Open Successful."));
    layOutStatusLine();
    btnLaunch->setEnabled(true);
}

void TmyEndUserSolution::btnLaunchClick(QObject*)
{
    showCounts({});
    std::optional<labels::TLabelCounts> built;
    QString failure;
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
        built = BuildLabels(*Table1, *wwQuery1, *tbQSLLabels, places, progress.Progress());
    } catch (const labels::EBuildCancelled& cancelled) {
        pnlStatusBar->setText(tr("Label build cancelled after %1 label records: press Reporter again to build them all.")
                                  .arg(cancelled.LabelsWritten));
        layOutStatusLine();
        return;
    } catch (const engine::EDatabaseError& e) {
        failure = e.Message();
    }
    if (!built) {
        showBuildError(failure);
        return;
    }
    showCounts(*built);
    // The launch returns when the user closes the explorer window.
    if (ppReportExplorer1->Execute()) {
        pnlStatusBar->setText(tr("Explorer Launch Successful."));
        layOutStatusLine();
        return;
    }
    pnlStatusBar->setText(tr("Error: ") + ppReportExplorer1->ErrorText());
    layOutStatusLine();
    app_.Prompts().Beep();
}

// The data layer's message names its component; the user sees the message
// itself, the log it is about and what the label builder needs of it.
void TmyEndUserSolution::showBuildError(const QString& message)
{
    const TBuildErrorText shown =
        BuildErrorText(message, {Table1->objectName(), wwQuery1->objectName(), tbQSLLabels->objectName()},
                       Table1->TableName(), tbQSLLabels->FilePath());
    app_.ShowError(shown.Text, shown.Detail);
}

void TmyEndUserSolution::showCounts(const std::optional<labels::TLabelCounts>& built)
{
    pnlCounts->clear();
    pnlCounts->setToolTip({});
    countsText_.clear();
    if (built) {
        // The counts of the working copy are one more pass over it; they are
        // a courtesy, and a failure to take them leaves the line empty.
        try {
            const labels::TWorkingCopyCounts copy = labels::CountWorkingCopy(QString::fromLatin1(labels::kAliasName));
            countsText_ = LabelCountsLine(copy, *built);
            pnlCounts->setToolTip(LabelCountsSentence(copy, *built));
        } catch (const engine::EDatabaseError&) {
        }
    }
    layOutStatusLine();
}

// Records for the gate where the focus went. When the error box opens, the gate notes
// IgnoredWindow; when it closes, the focus may pass through null, but the box is no longer
// visible, so the note stays and the return does not count. The QPointer turns null if the
// previous window has been destroyed, which is treated like a closed one.
void TmyEndUserSolution::noteFocusWindow(QWindow* window)
{
    using TFocus = TActivationGate::TFocus;
    const QPointer<QWindow> previous = std::exchange(lastFocusWindow_, window);
    // The main window itself is not recorded, so the gate still remembers the last other place
    // when changeEvent asks.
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
    // ActivationChange also comes when the window loses activation. The gate is asked last because
    // asking resets its memory, which must happen only on a real activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && activationGate_.MainWindowActivated())
        app_.Guard([this] { FormActivate(this); });
}

void TmyEndUserSolution::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows keep the position and focus the user left.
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
    // isVisibleTo judges a control as if the window were already shown. After one full round
    // without a match the loop ends and the focus stays as it was.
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
    followWidth();
    dockStatusBar();
}

// At the designed width every control is where it was designed; a wider
// window widens the path box and moves the buttons with the right edge.
void TmyEndUserSolution::followWidth()
{
    const int extra = std::max(0, width() - designedWidth_);
    for (const auto& [control, place] : designed_) {
        if (control == Edit1)
            control->setGeometry(place.adjusted(0, 0, extra, 0));
        else
            control->setGeometry(place.translated(extra, 0));
    }
}

void TmyEndUserSolution::dockStatusBar()
{
    pnlStatusBar->setGeometry(0, height() - pnlStatusBar->height(), width(),
                              pnlStatusBar->height());
    layOutStatusLine();
}

// The counts sit at the right of the status line, in what its text leaves
// free; when that is too little they are cut short, and the tooltip has them.
void TmyEndUserSolution::layOutStatusLine()
{
    const QRect inside = pnlStatusBar->contentsRect();
    const QFontMetrics metrics(pnlCounts->font());
    const int gap = metrics.horizontalAdvance(QStringLiteral("    "));
    const int statusWidth = pnlStatusBar->text().isEmpty() ? 0 : metrics.horizontalAdvance(pnlStatusBar->text()) + gap;
    const int room = std::max(0, inside.width() - statusWidth);
    pnlCounts->setText(metrics.elidedText(countsText_, Qt::ElideRight, room));
    pnlCounts->setGeometry(inside.right() + 1 - room, inside.top(), room, inside.height());
}

}  // namespace app
