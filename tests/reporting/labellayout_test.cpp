// The label layout on every stock it is made for, read back from the PDF's
// word boxes: each label's callsign and route whole inside the label, no two
// words of a label on top of each other, blank dates blank, nothing clipped;
// and a layout too narrow for its texts says how many it clipped.
#include "labeldata.h"
#include "logbookfixture.h"
#include "labelwords.h"

#include "reporting/labellayout.h"
#include "reporting/labelreport.h"
#include "reporting/newlabelreport.h"

#include "datadir.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/labeltables.h"
#include "labels/records.h"
#include "loggen.h"

#include "engine/engine.h"
#include "engine/table.h"
#include "report/devices/previewwindow.h"
#include "report/output/print.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using labelwords::Placed;
using labelwords::expectNoOverlap;
using labelwords::textsOf;
using labelwords::wordsByLabel;

std::size_t at(const QString& name)
{
    const auto& fields = labels::LabelRecord();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name)
            return std::size_t(i);
    ADD_FAILURE() << "no label field " << name.toStdString();
    return 0;
}

struct Contact {
    std::string band, mode, rst;
    bool blankDate = false;
};

// A label record as the builder writes it: the call and route cut to the
// table's width, a blank date kept as the zero of the date scale.
paradox::Record label(const std::string& call, const std::string& route, const std::vector<Contact>& contacts,
                      const std::string& country = "Federal Republic of Germany")
{
    paradox::Record r(labels::LabelRecord().size());
    r[at(QStringLiteral("Call"))] = call.substr(0, 12);
    r[at(QStringLiteral("Country"))] = country;
    if (!route.empty())
        r[at(QStringLiteral("Viacall"))] = labels::RouteLine(QString::fromStdString(route)).left(12).toStdString();
    for (std::size_t n = 1; n <= contacts.size(); ++n) {
        const QString s = QString::number(n);
        const Contact& c = contacts[n - 1];
        r[at("Date" + s)] = c.blankDate ? paradox::Date::fromYmd(1899, 12, 30) : paradox::Date::fromYmd(2014, 7, 10);
        r[at("Utc" + s)] = paradox::Time{c.blankDate ? 0 : (13 * 60 + 8) * 60 * 1000};
        r[at("Band" + s)] = c.band;
        r[at("Rst" + s)] = c.rst;
        r[at("2x" + s)] = c.mode;
        r[at("QSL" + s)] = labels::QslNote(n % 2 == 1).toStdString();
    }
    return r;
}

// The hard cases: long calls, two slashes, 15 characters (kept as 12), the
// widest band, mode and QSL texts in every slot, blank dates.
std::vector<paradox::Record> hardLabels()
{
    const std::vector<Contact> wide{{"2200", "PSK31", "599"}, {"160m", "RTTY", "5NN"}, {"70cm", "JT65", "59+"},
                                    {"2200", "AMTOR", "599"}};
    return {
        label("VP8ABCDEFGHI", "EA5KB direct", wide),
        label("9A/OH0OWN/P", "", wide, "Democratic Republic of the Congo"),
        label("9A/I5PEH/QRP", "W1AW", {{"20m", "SSB", "59", true}}),
        label("EA8/DL1ABC", "DL1ABC bureau", {{"40m", "CW", "599"}, {"80m", "CW", "579", true}}),
        label("VE3/DL1ABC/QRPP", "VE3AAA", wide),
        label("W1AW", "", {{"20m", "FT8", "-10"}}),
        label("MM0WWW/MM", "GM4WWW", wide, "Scotland"),
    };
}

class LabelLayouts : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
        data = scratch.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        engine::Session().AddStandardAlias(QString::fromLatin1(labels::kAliasName), data, QStringLiteral("PARADOX"));
    }

    // Prints the stock's layout into the test output, where the pages can be
    // looked at; answers the PDF.
    QString print(TppReport& report, const QString& name)
    {
        const QString dir = QStringLiteral(KORVEL_TEST_OUTPUT_DIR "/labels");
        QDir().mkpath(dir);
        const QString pdf = QDir(dir).filePath(name + QStringLiteral(".pdf"));
        output::printToPdf(report, pdf);
        return pdf;
    }

    QTemporaryDir scratch;
    QString data;
};

std::optional<labelstock::TppLabelStock> stock(const QString& brand, const QString& part)
{
    for (const labelstock::TppLabelStockCatalogue& c : {labelstock::TppLabelStockCatalogue::Default(), labelstock::TppLabelStockCatalogue::BuiltIn()})
        if (auto s = c.Find(brand, part))
            return s;
    return std::nullopt;
}

// The two ready stocks and four more of the catalogue, of other shapes; the
// last too small for the full layout, printed with the nearest sound one.
const QList<QPair<QString, QString>> kStocks{{"Avery", "5160"},  {"Avery", "L7160"}, {"Avery", "5161"},
                                             {"Avery", "L7163"}, {"Avery", "5163"},  {"Avery", "L7651"}};

TEST_F(LabelLayouts, PrintEveryCallAndRouteWholeWithNoWordsOnTopOfEachOtherOnEveryStock)
{
    const std::vector<paradox::Record> records = hardLabels();
    WriteLabels(data, records);
    for (const auto& [brand, part] : kStocks) {
        SCOPED_TRACE((brand + QLatin1Char(' ') + part).toStdString());
        const std::optional<labelstock::TppLabelStock> s = stock(brand, part);
        if (!s) {
            ADD_FAILURE() << "stock not in the catalogue";
            continue;
        }
        const std::optional<reporting::LabelLayoutOptions> options = reporting::NearestSoundLayout(*s);
        ASSERT_TRUE(options.has_value());
        TppReport report;
        reporting::BuildLabelLayout(report, *s, *options);
        const QString pdf = print(report, QStringLiteral("hard-") + part);
        EXPECT_EQ(report.ClipLog().count(), 0) << model::ClipWarning(report.ClipLog()).toStdString();

        const QList<Placed> placed = wordsByLabel(pdf, *s);
        expectNoOverlap(placed);
        // Records print in call order.
        QStringList calls;
        for (const paradox::Record& r : records)
            calls << QString::fromStdString(std::get<std::string>(r[at(QStringLiteral("Call"))]));
        QStringList sorted = calls;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < sorted.size(); ++k) {
            const QStringList texts = textsOf(placed, k);
            EXPECT_TRUE(texts.contains(sorted[k])) << sorted[k].toStdString() << " is not whole on its label";
            const paradox::Record& r = records[std::size_t(calls.indexOf(sorted[k]))];
            if (const auto* via = std::get_if<std::string>(&r[at(QStringLiteral("Viacall"))])) {
                EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QString::fromStdString(*via)))
                    << *via << " is not whole on the label of " << sorted[k].toStdString();
            }
            EXPECT_FALSE(texts.contains(QStringLiteral("1899-12-30")));
            EXPECT_FALSE(texts.contains(QStringLiteral("00:00")));
        }
    }
}

TEST_F(LabelLayouts, PrintAGeneratedLogWithNothingClippedAndNoZeroDate)
{
    const QString log = scratch.filePath(QStringLiteral("log.DB"));
    loggen::writeLog(log.toStdString(), 7, 2000);
    {
        QObject owner;
        engine::TTable* table = labels::MakeLogTable(&owner);
        table->SetTableName(log);
        korvelsetup::WriteTable(data, korvelsetup::LabelTable());
        labels::BuildLabels(*table, *labels::MakeLabelQuery(&owner), *labels::MakeLabelTable(&owner));
    }
    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports()) {
        SCOPED_TRACE(ready.Name.toStdString());
        TppReport report;
        reporting::BuildQslLabelLayout(report, reporting::StockOf(ready));
        const QString pdf = print(report, QStringLiteral("generated-") + ready.Part);
        EXPECT_EQ(report.ClipLog().count(), 0) << model::ClipWarning(report.ClipLog()).toStdString();
        const QList<Placed> placed = wordsByLabel(pdf, reporting::StockOf(ready));
        ASSERT_FALSE(placed.isEmpty());
        expectNoOverlap(placed);
        for (const Placed& p : placed)
            EXPECT_NE(p.word.text, QStringLiteral("1899-12-30"));
    }
}

// The report's call boxes cut to a sliver: every call clips even at the
// smallest size.
void narrowTheCalls(TppReport& report)
{
    for (TppCustomComponent* c : report.EnsureBand<TppDetailBand>()->Objects())
        if (c->Name() == QLatin1String("ppDBCall"))
            c->setmmWidth(4000);
}

const QString kSevenClipped = QStringLiteral(
    "7 texts were clipped, on 9A/I5PEH/QRP, 9A/OH0OWN/P, EA8/DL1ABC and 4 more (first on page 1)");

TEST_F(LabelLayouts, ALayoutTooNarrowForItsTextsCountsTheClippedOnesByLabel)
{
    WriteLabels(data, hardLabels());
    reporting::UseQslLabelLayouts();
    TppReport report;
    reporting::BuildLabelLayout(report, reporting::StockOf(reporting::ReadyLabelReports().at(0)));
    narrowTheCalls(report);
    print(report, QStringLiteral("too-narrow"));
    EXPECT_EQ(report.ClipLog().count(), 7);
    ASSERT_EQ(report.ClipLog().kept().size(), 7);
    EXPECT_EQ(report.ClipLog().kept().first().Element, QStringLiteral("ppDBCall"));
    EXPECT_EQ(model::ClipWarning(report.ClipLog()), kSevenClipped);
}

TEST_F(LabelLayouts, ClippedTextsAreToldBeforePrintingAndInThePreviewWithTheWayToTheFirst)
{
    WriteLabels(data, hardLabels());
    reporting::UseQslLabelLayouts();
    TppReport report;
    reporting::BuildLabelLayout(report, reporting::StockOf(reporting::ReadyLabelReports().at(0)));

    QStringList asked;
    bool answer = false;
    output::setClipQuestion([&](const QString& warning, QWidget*) {
        asked << warning;
        return answer;
    });
    // Nothing clipped: printing goes on unasked.
    EXPECT_TRUE(output::confirmClippedTexts(report));
    EXPECT_TRUE(asked.isEmpty());
    narrowTheCalls(report);
    EXPECT_FALSE(output::confirmClippedTexts(report));
    answer = true;
    EXPECT_TRUE(output::confirmClippedTexts(report));
    EXPECT_EQ(asked, QStringList({kSevenClipped, kSevenClipped}));
    // A report that prints no labels is not checked.
    report.setLabelStock({});
    EXPECT_TRUE(output::confirmClippedTexts(report));
    EXPECT_EQ(asked.size(), 2);
    output::setClipQuestion({});

    // Two labels on the first sheet, the others on the second: the preview
    // says so and goes back to the first page.
    report.setLabelStock(reporting::StockOf(reporting::ReadyLabelReports().at(0)).Name());
    report.setStartLabel(28);
    std::unique_ptr<devices::TppPreviewWindow> preview(output::createPreview(report));
    ASSERT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(preview->statusText(), kSevenClipped);
    preview->gotoPage(2);
    ASSERT_TRUE(preview->noticeButton()->isVisibleTo(preview.get()));
    preview->noticeButton()->click();
    EXPECT_EQ(preview->currentPage(), 1);
    // For a look at the status line.
    preview->resize(900, 700);
    preview->grab().save(QStringLiteral(KORVEL_TEST_OUTPUT_DIR "/labels/preview-clipped.png"));
}

TEST_F(LabelLayouts, ReportPrintCountsTheClippedTextsOnStandardError)
{
    WriteLabels(data, hardLabels());
    for (bool narrow : {false, true}) {
        TppReport report;
        reporting::BuildLabelLayout(report, reporting::StockOf(reporting::ReadyLabelReports().at(0)));
        if (narrow)
            narrowTheCalls(report);
        const QString layout = scratch.filePath(QStringLiteral("labels.rtm"));
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(report.SaveToText());
        file.close();
        const reportingtest::RunResult r =
            reportingtest::runReportPrint({layout, scratch.filePath(QStringLiteral("labels.pdf"))});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.trimmed().toStdString(),
                  narrow ? (QStringLiteral("report-print: ") + kSevenClipped).toStdString() : std::string());
    }
}

}  // namespace
