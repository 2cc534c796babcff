// What the main window says about a label build, and its Help texts.
#include "buildtext.h"
#include "help.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace app;

namespace {

// BuildErrorText strips a leading "Name: " only for names in this list, so the tblItem row below
// keeps its prefix.
const QStringList kComponents{QStringLiteral("Table1"), QStringLiteral("wwQuery1"), QStringLiteral("tbQSLLabels")};

TEST(BuildErrorText, TheMessageWithoutItsComponentAndWhatTheBuilderNeeds)
{
    // Each row gives an engine message, the text the user should see and a fragment the detail
    // must hold. An empty fragment means the detail is the log's line and nothing more.
    const struct {
        const char* message;
        const char* text;
        const char* detailHas;   // besides the log's line
    } cases[] = {
        {"wwQuery1: Field 'NewBandMode' not found", "Field 'NewBandMode' not found",
         "this log has no field NewBandMode"},
        {"Invalid SQL: no such column: qsent", "Invalid SQL: no such column: qsent",
         "this log has no field qsent"},
        {"wwQuery1: Type mismatch for field 'Band', expecting: SmallInt actual: String",
         "Type mismatch for field 'Band', expecting: SmallInt actual: String",
         "needs the log's field Band as SmallInt; this log holds it as String"},
        {"tbQSLLabels: Field 'Call' not found", "Field 'Call' not found",
         "The label table /data/QSLLabels.DB does not have the label record's fields"},
        {"Table1: Cannot perform this operation on an open dataset",
         "Cannot perform this operation on an open dataset", ""},
        {"Table does not exist: /logs/log2024.db", "Table does not exist: /logs/log2024.db", ""},
        // Another component's name is part of the message, not noise.
        {"tblItem: Table is busy", "tblItem: Table is busy", ""},
    };
    for (const auto& c : cases) {
        const TBuildErrorText shown = BuildErrorText(QString::fromUtf8(c.message), kComponents,
                                                     QStringLiteral("/logs/log2024.db"),
                                                     QStringLiteral("/data/QSLLabels.DB"));
        EXPECT_EQ(shown.Text, QString::fromUtf8(c.text)) << c.message;
        EXPECT_TRUE(shown.Detail.startsWith(QStringLiteral("Log: /logs/log2024.db"))) << c.message;
        // An empty fragment is contained in every string, so this check proves nothing for those
        // rows; the exact comparison below covers them.
        EXPECT_TRUE(shown.Detail.contains(QString::fromUtf8(c.detailHas))) << shown.Detail.toStdString();
        if (!*c.detailHas) {
            EXPECT_EQ(shown.Detail, QStringLiteral("Log: /logs/log2024.db")) << c.message;
        }
    }
}

TEST(LabelCounts, TheLineAndTheSentenceCarryTheFiveCounts)
{
    // The five numbers all differ, so two swapped counts would show. Read and blank QSL-sent come
    // from the copy (412, 3); selected, blank call and labels come from the build (37, 1, 12).
    const labels::TWorkingCopyCounts copy{412, 3};
    const labels::TLabelCounts built{37, 1, 12};
    EXPECT_EQ(LabelCountsLine(copy, built),
              QStringLiteral("412 QSOs read, 37 selected, 3 QSL-sent blank, 1 call blank, 12 labels"));
    EXPECT_EQ(LabelCountsSentence(copy, built),
              QStringLiteral("Read 412 QSOs, selected 37; left out 3 with a blank QSL-sent mark, skipped 1 with a "
                             "blank callsign; wrote 12 label records."));
}

TEST(HowToPrintSection, IsTheSectionUpToTheNextOfItsLevel)
{
    // The rows cover a deeper heading, which stays inside the section, a section that runs to the
    // end of the text, a text without the heading, and the heading's words in mid-line, which do
    // not count. Trailing line breaks are cut from the result.
    const struct {
        const char* readme;
        const char* section;
    } cases[] = {
        {"# T\n\n## How to print QSL labels\n\n1. Open.\n\n### Detail\nx\n\n## Tools\ny\n",
         "## How to print QSL labels\n\n1. Open.\n\n### Detail\nx"},
        {"## How to print QSL labels\nlast section\n", "## How to print QSL labels\nlast section"},
        {"# T\n\n## Tools\n", ""},
        {"see ## How to print QSL labels inline\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HowToPrintSection(QString::fromUtf8(c.readme)), QString::fromUtf8(c.section)) << c.readme;
}

TEST(HowToPrintSection, TheShippedReadmeHasOne)
{
    // The ":/" path reads the copy compiled into the program as a Qt resource, not a file on disk.
    QFile readme(QStringLiteral(":/korvel/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString section = HowToPrintSection(QString::fromUtf8(readme.readAll()));
    EXPECT_TRUE(section.contains(QStringLiteral("Open Table")));
    EXPECT_TRUE(section.contains(QStringLiteral("QSL Labels 3x10")));
    // The next section's heading must be gone, which shows that the cut works on the real text
    // too. As a substring test it would also match a "### Tools" heading.
    EXPECT_FALSE(section.contains(QStringLiteral("## Tools")));
}

TEST(AboutText, NamesTheVersionAndEachLicence)
{
    const QString about = AboutText();
    EXPECT_TRUE(about.contains(QStringLiteral("Korvel Reporter " KORVEL_VERSION)));
    // The library versions stop at the dot after the major number, so a minor upgrade does not
    // break the test.
    for (const char* part : {"Qt 6.", "GNU Lesser General Public License version 3", "SQLite 3.",
                             "public domain", "zint 2.", "BSD 3-clause", "glabels-data",
                             "GNU General Public License version 2 or later"})
        EXPECT_TRUE(about.contains(QString::fromUtf8(part))) << part;
}

}  // namespace
