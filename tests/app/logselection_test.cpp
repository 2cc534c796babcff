// "Open Table": the dialog's settings and what a choice changes.
#include "fixture.h"

#include "startup.h"

#include "engine/table.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>

#include <optional>

using namespace app;

namespace {

// Clicks the main window's open button and checks what each answer of the file dialog leaves in
// the path box, the table name, the status line and the launch button. The LogSelection fixture
// replaces the dialog's runner with a lambda that notes the dialog and returns a prepared answer,
// so the answer has to be set before the click. Errors the program reports arrive in the inherited
// list shown, which the fixture empties after start-up. The OpenDialog tests look at the
// configured dialog itself, and the last of them runs it for real with typed names.
struct TextCase {
    const char* input;
    const char* expected;
};

// Compared as a whole through the defaulted ==, so a test states the complete visible outcome and
// an unexpected change in one member fails it.
struct WindowState {
    QString edit;
    QString tableName;
    QString status;
    bool launchEnabled;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowState; without it a failure would print raw bytes.
void PrintTo(const WindowState& s, std::ostream* os)
{
    *os << "{edit \"" << s.edit.toStdString() << "\", table \"" << s.tableName.toStdString()
        << "\", status \"" << s.status.toStdString() << "\", launch " << s.launchEnabled << "}";
}

// The path box and the table name are read separately because they can differ: a refused name
// leaves the new path in the box and the old one in the table.
WindowState stateOf(const TmyEndUserSolution& window)
{
    return {window.Edit1->text(), window.Table1->TableName(), window.pnlStatusBar->text(),
            window.btnLaunch->isEnabled()};
}

class LogSelection : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = startUp();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use window without checking it again.
        ASSERT_NE(window, nullptr);
        shown.clear();
        // The lambda returns without running the dialog, so no modal window blocks the click. It
        // reads nextAnswer at the time of the call, so one installation serves a whole series of
        // choices.
        window->SetOpenDialogRunner([this](QFileDialog& dialog) {
            dialogsShown.append(&dialog);
            return nextAnswer;
        });
    }
    // The user answers the dialog with `answer` (nothing: cancel).
    void choose(std::optional<QString> answer)
    {
        // Has to come before the click, which is delivered synchronously and runs the lambda
        // before it returns.
        nextAnswer = std::move(answer);
        QTest::mouseClick(window->Opent, Qt::LeftButton);
    }
    // Nothing is put between the two parts, so dataDir() has to end in a separator.
    QString logPath() const { return dataDir() + QStringLiteral("logSample.db"); }

    std::unique_ptr<TmyEndUserSolution> window;
    std::optional<QString> nextAnswer;
    // Plain pointers to dialogs the window owns; they are stale once the window is replaced.
    QList<QFileDialog*> dialogsShown;
};

const QString kOpened = QStringLiteral("File Open Successful.");

TEST_F(LogSelection, WhatEachChoiceLeaves)
{
    // None of the three files below is created, so these rows show that a choice is accepted by
    // name alone.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("log2023.db"));
    const QString notThere = elsewhere.filePath(QStringLiteral("logNotYetWritten.db"));
    const QString otherName = elsewhere.filePath(QStringLiteral("contacts.db"));
    struct Case {
        const char* what;
        // One click for each element, in order; nullopt is a cancel. With {logPath(), outside} the
        // button is clicked twice and only the state after the second click is compared.
        std::vector<std::optional<QString>> answers;
        WindowState expected;
    };
    const Case cases[] = {
        {"cancel at once", {std::nullopt}, {"", "", "", false}},
        {"one choice", {logPath()}, {logPath(), logPath(), kOpened, true}},
        {"a choice, then cancel", {logPath(), std::nullopt}, {logPath(), logPath(), kOpened, true}},
        {"the same file twice", {logPath(), logPath()}, {logPath(), logPath(), kOpened, true}},
        {"a file outside the program's directory", {outside}, {outside, outside, kOpened, true}},
        {"a typed name of a file that does not exist", {notThere}, {notThere, notThere, kOpened, true}},
        {"a typed name that is not like log*.db", {otherName}, {otherName, otherName, kOpened, true}},
        {"a second choice replaces the first", {logPath(), outside}, {outside, outside, kOpened, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each row, so no path, message or enabled button carries over from the
        // row before. The old window is destroyed once the new one has been built.
        window = StartUp(app());
        ASSERT_NE(window, nullptr);
        dialogsShown.clear();
        // The runner set in SetUp belonged to the window just replaced, so the new one needs its
        // own.
        window->SetOpenDialogRunner([this](QFileDialog& dialog) {
            dialogsShown.append(&dialog);
            return nextAnswer;
        });
        for (const auto& answer : c.answers)
            choose(answer);
        EXPECT_EQ(stateOf(*window), c.expected);
        EXPECT_EQ(dialogsShown.size(), qsizetype(c.answers.size()));
        // Repeated choices have to reuse the window's one dialog object, not create another.
        for (QFileDialog* dialog : dialogsShown)
            EXPECT_EQ(dialog, window->OpenDialog1);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(LogSelection, ChoosingTheSameFileAgainSetsTheMessageAgain)
{
    choose(logPath());
    // Overwrites the message, because otherwise the text left by the first choice would satisfy
    // the check at the end.
    window->pnlStatusBar->setText(QStringLiteral("Explorer Launch Successful."));
    choose(logPath());
    EXPECT_EQ(window->pnlStatusBar->text(), kOpened);
}

TEST_F(LogSelection, APathEditedByHandIsIgnored)
{
    choose(logPath());
    QTest::keyClicks(window->Edit1, QStringLiteral("/somewhere/else.db"));
    EXPECT_EQ(window->Table1->TableName(), logPath());
    // A cancel must not pick up the typed text from the path box either.
    choose(std::nullopt);
    EXPECT_EQ(window->Table1->TableName(), logPath());
}

TEST_F(LogSelection, AnotherPathWhileTheLogIsOpenFailsAfterFillingThePathBox)
{
    choose(logPath());
    window->pnlStatusBar->setText(QStringLiteral("Explorer Launch Successful."));
    window->Table1->Open();   // as a failed "Reporter" run can leave it
    const QString other = dataDir() + QStringLiteral("logOther.db");

    choose(other);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    EXPECT_EQ(shown[0].Text, QStringLiteral("Table1: Cannot perform this operation on an open dataset."));
    // The mix shows the order of the steps: the path box is filled first, then the open table
    // refuses the name, and the status line is not reached. The button stays enabled from the
    // first choice.
    EXPECT_EQ(stateOf(*window), (WindowState{other, logPath(), "Explorer Launch Successful.", true}));

    choose(logPath());   // the same path as before is accepted even now
    EXPECT_EQ(stateOf(*window), (WindowState{logPath(), logPath(), kOpened, true}));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(LogSelection, TheFailureLeavesADisabledReporterButtonDisabled)
{
    // Sets the name directly, not through choose(), so the launch button is still disabled when
    // the failing choice comes.
    window->Table1->SetTableName(logPath());
    window->Table1->Open();
    choose(dataDir() + QStringLiteral("logOther.db"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(window->btnLaunch->isEnabled());
    EXPECT_TRUE(window->pnlStatusBar->text().isEmpty());
}

using OpenDialog = AppTest;

TEST_F(OpenDialog, Settings)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    const QFileDialog& dialog = *window->OpenDialog1;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("OpenDialog1"));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("DB Files (log*.db)")});
    // Without this flag the pattern log*.db also matches names such as LOG2023.DB.
    EXPECT_FALSE(dialog.filter().testFlag(QDir::CaseSensitive));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("db"));
    // Comparing with a fresh dialog in the same mode keeps the check independent of the language
    // of Qt's own title.
    QFileDialog untitled;
    untitled.setFileMode(QFileDialog::AnyFile);
    EXPECT_EQ(dialog.windowTitle(), untitled.windowTitle()) << "the standard title";
    // In AnyFile mode Qt can give the current directory when no file is selected, so a directory
    // counts as no name.
    EXPECT_TRUE(dialog.selectedFiles().value(0).isEmpty() || QFileInfo(dialog.selectedFiles().value(0)).isDir())
        << "no file name at first";
    EXPECT_EQ(dialog.parentWidget(), window.get());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OpenDialog, ListsKorvelLogsWithoutRegardToLetterCase)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    QTemporaryDir logs;
    // Three names fit log*.db. The others fail on the start of the name or on the extension;
    // catalog.db holds "log" but does not begin with it.
    for (const char* name : {"log2024.db", "LOG2023.DB", "Log_Field_Day.Db", "contacts.db", "log2024.mb",
                             "catalog.db"}) {
        QFile file(logs.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog& dialog = *window->OpenDialog1;
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog.setDirectory(logs.path());
    const QModelIndex root = model->index(logs.path());
    // The dialog is not shown, so the test asks the model for the directory's rows itself.
    if (model->canFetchMore(root))
        model->fetchMore(root);
    // The model reads directories in another thread and adds rows through the event loop, so the
    // wait has to process events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 10000));

    QStringList listed;
    for (int row = 0; row < model->rowCount(root); ++row)
        listed.append(model->index(row, 0, root).data().toString());
    // QString sorts by character code, capitals before small letters, which gives the order LOG,
    // Log, log.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"LOG2023.DB", "Log_Field_Day.Db", "log2024.db"}));
}

TEST_F(OpenDialog, TheRealDialogAcceptsATypedNameOfAFileThatDoesNotExist)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    QTemporaryDir elsewhere;
    const TextCase cases[] = {
        {"logNew.db", "logNew.db"},
        {"logNoExtension", "logNoExtension.db"},   // the default extension is added
        {"contacts.dat", "contacts.dat"},
    };
    for (const TextCase& c : cases) {
        const QString typed = elsewhere.filePath(QString::fromLatin1(c.input));
        const QString expected = elsewhere.filePath(QString::fromLatin1(c.expected));
        // Arranged before the click, because the click does not return until the modal dialog has
        // been answered.
        answerModal<QFileDialog>([&](QFileDialog& dialog) {
            if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nameBox->setText(typed);
            // accept() is protected in QFileDialog but public in QDialog; the virtual call still
            // reaches QFileDialog's version, which checks the typed name.
            static_cast<QDialog&>(dialog).accept();
        });
        QTest::mouseClick(window->Opent, Qt::LeftButton);

        EXPECT_EQ(stateOf(*window), (WindowState{expected, expected, kOpened, true})) << c.input;
        EXPECT_FALSE(QFile::exists(expected));
    }
}

}  // namespace
