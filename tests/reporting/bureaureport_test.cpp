// The ready labels in QSL-bureau order over generated logs: every label
// printed once, each bundle one run opened by a place that names it and
// counts its cards, in the order a second, separate reading of the log and
// the country file gives (bureaucheck.h), and a last page that lists the
// bundles, the electronic QSOs left out and the calls not placed.
#include "bureaucheck.h"
#include "labeldata.h"

#include "reporting/labelreport.h"

#include "bureau/countryfile.h"
#include "datadir.h"
#include "labels/builder.h"
#include "labels/labeltables.h"
#include "loggen.h"

#include "engine/engine.h"
#include "engine/query.h"
#include "engine/table.h"
#include "report/devices/pdfdevice.h"
#include "report/generator/pagegenerator.h"
#include "report/model/report.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kPackagedDat[] = "/usr/share/hamradio-files/cty.dat";

struct Place {
    int page, row, column;
    QString component, text;
};

// The bundle headers, the calls and the last page's text, in the order the
// sheets show them: page by page, each page's places across then down.
struct Sheets {
    std::vector<Place> places;
    QString lastPage;           // the summary's text, on the pages after the labels
    int firstSummaryPage = -1;
};

Sheets read(const TppPageList& pages, const labelstock::TppLabelStock& stock)
{
    Sheets sheets;
    for (int p = 0; p < pages.count(); ++p)
        for (const TppDrawCommand* c : pages.page(p)->drawCommands()) {
            const auto* t = qobject_cast<const TppDrawText*>(c);
            if (!t || !c->Component())
                continue;
            const QString name = c->Component()->objectName();
            // The label place the text stands in, by the sheet's pitch.
            const int row = (t->rect().top() - stock.OriginY) / stock.PitchY;
            const int column = (t->rect().left() - stock.OriginX) / stock.PitchX;
            if (name == QLatin1String("ppDBCall") || name == QLatin1String("ppDBBundleHeader"))
                sheets.places.push_back({p, row, column, name, t->Text()});
            if (name == QLatin1String("ppDBSummary")) {
                sheets.lastPage += t->Text() + u'\n';
                if (sheets.firstSummaryPage < 0)
                    sheets.firstSummaryPage = p;
            }
        }
    std::stable_sort(sheets.places.begin(), sheets.places.end(), [](const Place& a, const Place& b) {
        return std::tuple(a.page, a.row, a.column) < std::tuple(b.page, b.row, b.column);
    });
    return sheets;
}

class BureauReport : public testing::TestWithParam<std::uint64_t> {
protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<QTemporaryDir>();
        data = LayLabelData(*scratch, {});
    }
    static void TearDownTestSuite() { scratch.reset(); }

    // Builds the labels of a generated log as "Reporter" does, placing calls
    // by the packaged country file.
    std::string buildLabels(std::uint64_t seed)
    {
        const std::string log = scratch->filePath(QStringLiteral("log%1.db").arg(seed)).toStdString();
        loggen::writeLog(log, seed, 1500, true);
        const bureau::TCountryFile cty = bureau::TCountryFile::Load(QLatin1String(kPackagedDat));
        QObject owner;
        engine::TTable* table = labels::MakeLogTable(&owner);
        engine::TwwQuery* query = labels::MakeLabelQuery(&owner);
        engine::TwwTable* labels = labels::MakeLabelTable(&owner);
        table->SetTableName(QString::fromStdString(log));
        labels::BuildLabels(*table, *query, *labels, &cty);
        return log;
    }

    static inline std::unique_ptr<QTemporaryDir> scratch;
    static inline QString data;
};

TEST_P(BureauReport, BundlesRunInTheOrderOfASecondReadingWithTheirCountsAndALastPage)
{
    if (!QFileInfo::exists(QLatin1String(kPackagedDat)))
        GTEST_SKIP() << "no packaged country file " << kPackagedDat;
    const std::string log = buildLabels(GetParam());
    const bureaucheck::TExpected expected = bureaucheck::expectedBundles(log, bureaucheck::readCty(kPackagedDat));
    ASSERT_GT(expected.bundles.size(), 20u);

    for (const reporting::ReadyLabelReport& ready : reporting::BureauLabelReports()) {
        SCOPED_TRACE(ready.Name.toStdString());
        TppReport report;
        reporting::BuildReadyLabelLayout(report, ready);
        generator::TppPageGenerator generator(report);
        const TppPageList pages = TppPageList::collect(generator);
        const Sheets sheets = read(pages, reporting::StockOf(ready));

        // Walk the places: a header, then as many calls as it counts.
        std::vector<std::pair<std::string, int>> printed;
        std::map<std::string, std::multiset<std::string>> callsOf;
        static const std::regex header("(.+) \xC2\xB7 ([0-9]+) cards?");
        std::string bundle;
        int left = 0;
        for (const Place& place : sheets.places) {
            const std::string text = place.text.toStdString();
            if (place.component == QLatin1String("ppDBBundleHeader")) {
                EXPECT_EQ(left, 0) << "bundle " << bundle << " ends " << left << " cards short";
                std::smatch m;
                ASSERT_TRUE(std::regex_match(text, m, header)) << text;
                bundle = m[1];
                left = std::stoi(m[2]);
                printed.emplace_back(bundle, left);
            } else {
                ASSERT_FALSE(bundle.empty()) << "a label before the first bundle: " << text;
                EXPECT_GT(left--, 0) << text << " beyond the count of " << bundle;
                callsOf[bundle].insert(text);
            }
        }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(printed, expected.bundles);
        // Each bundle holds its own labels, each once, its callsigns whole
        // (from the companion, though the label table cuts them to 12).
        for (const auto& [name, calls] : expected.callsOf)
            EXPECT_EQ(callsOf[name], calls) << name;

        // The last page (pages, for a long list) comes after the last label.
        ASSERT_GE(sheets.firstSummaryPage, 0);
        EXPECT_GT(sheets.firstSummaryPage, sheets.places.back().page);
        // It lists every bundle with its count, the electronic QSOs
        // left out, and the calls not placed.
        for (const auto& [name, cards] : expected.bundles)
            EXPECT_TRUE(sheets.lastPage.contains(QString::fromStdString(name + " \xC2\xB7 " + std::to_string(cards) +
                                                                       (cards == 1 ? " card\n" : " cards\n"))))
                << name;
        EXPECT_TRUE(sheets.lastPage.contains(QStringLiteral("Left out: %1 electronic-route QSOs").arg(expected.electronicQsos)))
            << sheets.lastPage.toStdString();
        EXPECT_GT(expected.electronicQsos, 0);
        QString unplaced = sheets.lastPage.mid(sheets.lastPage.indexOf(QStringLiteral("Calls not placed: ")));
        unplaced.remove(QStringLiteral("Calls not placed: ")).replace(u'\n', u' ');
        std::set<std::string> listed;
        for (const QString& call : unplaced.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            listed.insert(call.trimmed().toStdString());
        EXPECT_EQ(listed, expected.unplacedCards);

        const QString pdf = QDir(QStringLiteral(KORVEL_TEST_OUTPUT_DIR))
                                .filePath(QStringLiteral("bureau-%1-%2.pdf").arg(GetParam()).arg(ready.Part));
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        generator::TppPageGenerator again(report);
        EXPECT_EQ(devices::TppPdfDevice(pdf).print(again), pages.count());
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, BureauReport, testing::Values(std::uint64_t(11), std::uint64_t(20270102)),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
