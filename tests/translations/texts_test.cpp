// The program's texts reach the translators: lupdate, run over the source
// folders as the build runs it, finds each text of a sample of menus,
// dialogs, messages and status texts, and meets no tr() it cannot place.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct Gathered {
    QString log;                           // what lupdate printed
    QMultiHash<QString, QString> contexts; // source text -> contexts it is found in
};

Gathered gather()
{
    Gathered out;
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("korvel.ts"));
    QStringList args = QString::fromUtf8(KORVEL_TR_ARGUMENTS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    args << QStringLiteral("-ts") << ts;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(KORVEL_SOURCE_DIR));
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KORVEL_LUPDATE), args);
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0) {
        ADD_FAILURE() << "lupdate did not run: " << lupdate.errorString().toStdString();
        return out;
    }
    out.log = QString::fromUtf8(lupdate.readAll());
    QFile file(ts);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "lupdate wrote no " << ts.toStdString();
        return out;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            out.contexts.insert(xml.readElementText(), context);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

const Gathered& gathered()
{
    static const Gathered g = gather();
    return g;
}

class Translations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStringLiteral(KORVEL_LUPDATE).isEmpty())
            FAIL() << "lupdate was not found when the build was configured; scripts/setup installs qt6-l10n-tools";
    }
};

TEST_F(Translations, LupdatePlacesEveryTrCall)
{
    // A tr() in a class without Q_OBJECT looks its text up under another
    // class's name, so a translation would never be found.
    for (const QString& line : gathered().log.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QLatin1String("lacks Q_OBJECT")) || line.contains(QLatin1String("Cannot invoke")))
            << line.toStdString();
}

TEST_F(Translations, KnownTextsOfEveryFolderAreGathered)
{
    // Texts as the program shows them; lupdate keeps "&" and "%1" as written.
    const struct {
        const char* where;
        const char* text;
    } cases[] = {
        // the main window: a menu, a status text, a message
        {"app menu", "How to Print QSL Labels"},
        {"app status", "File Open Successful."},
        {"app status", "Explorer Launch Successful."},
        {"app message", "BDE Alias Added"},
        {"app progress", "Copying the log..."},
        {"app error", "Cannot write to %1"},
        // the check boxes: a popup menu item, a pick list, the settings dialog (a form)
        {"components popup", "Settings..."},
        {"components pick list", "Checkmark only"},
        {"components dialog", "Checkbox Settings"},
        // the designer: menus, a band of a table, a dialog, an undo step, a prompt, an error
        {"designer menu", "&File"},
        {"designer menu", "Save &As..."},
        {"designer band menu", "Page &Header"},
        {"designer band title", "Column Header"},
        {"designer dialog", "Page Setup"},
        {"designer undo step", "Place %1 fields"},
        {"designer prompt", "Save changes to %1?"},
        {"designer error", "A group needs a field to break on."},
        // the explorer: a menu, a tree, a question, a launch check, the repository's and dictionary's errors
        {"explorer menu", "&Empty Recycle Bin"},
        {"explorer tree", "All Folders"},
        {"explorer question", "Delete every item in the Recycle Bin for good?"},
        {"explorer check", "ItemPipeline property is not assigned."},
        {"repository error", "A folder named '%1' already exists here"},
        {"dictionary check", "DataDictionary.%1 property is not assigned."},
        // the data workspace: a button, a dialog's tab, an undo step, a query error
        {"data button", "Load Data Module..."},
        {"query designer tab", "Tables"},
        {"data undo step", "Rename Data View"},
        {"query error", "The join of '%1' needs at least one pair of fields"},
        // printing: the preview, a calibration message, a page check, a printed placeholder, a label stock
        {"preview window", "Print Preview"},
        {"calibration", "%1 holds values that are not numbers; its printer calibrations are not used"},
        {"print check", "The report cannot print: %1 uses the data pipeline '%2', which does not exist"},
        {"calibration page", "Calibration: %1"},
        {"label stock", "%1 on %2"},
        // the QSL round, the label tables, the marking and the bureau order
        {"mark dialog", "Mark QSL Sent"},
        {"mark question", "Mark the %1 QSOs on the %2 labels printed (%3) as QSL sent?"},
        {"label companion", "%1 is missing: press Reporter again"},
        {"marking error", "There is no marking to undo."},
        {"bureau notice", "No country file found in %1"},
        {"workspace caption", "Report Explorer"},
        // the engine's errors the user reads
        {"engine error", "Table is locked by another user: %1"},
        {"engine error", "Unknown alias: %1"},
        {"engine error", "Cannot modify a read-only dataset"},
        // the components' popup menus and palette hints
        {"popup menu", "Bring To Front"},
        {"palette hint", "DB Barcode"},
        {"popup menu", "Calculate Check Sum"},
        // the report model: its errors, a part of one passed on untranslated, printed and shown texts
        {"model error", "%1: cannot hold itself or nothing"},
        {"model error", "Property '%1' is out of range: %2 (allowed %3 to %4)"},
        {"model error", "%1: the pipeline has no data to post"},
        {"model error", "Template text, line %1: %2"},
        {"model error part", "a property, 'object' or 'end'"},
        {"clip warning", "%1 texts were clipped"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(gathered().contexts.contains(QString::fromUtf8(c.text)))
            << c.where << ": \"" << c.text << "\" is shown without tr()";
}

}  // namespace
