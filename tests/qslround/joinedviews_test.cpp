// Which label records a print put on its pages, for label views of every
// kind: one table read in place, the ready views that join the label table
// with its companion and carry the label's rowid (LabelRec), in call order,
// in bureau order and filtered; and the views that cannot tell, which stay
// refused. Where a print tells, every label place of its pages holds the
// callsign of the label record it names.
#include "labelfixture.h"

#include "datadir.h"
#include "readyreports.h"
#include "reportsource.h"

#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"
#include "labels/companion.h"
#include "qslround/printedlabels.h"
#include "report/devices/printed.h"
#include "report/draw/drawcommand.h"
#include "report/generator/pagegenerator.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include <QRegularExpression>

#include <set>

namespace {

// 37 labels over two sheets of 21: a call of nine QSOs (three labels), a
// 15-character call (a label per QSO), an electronic route, which bureau
// order leaves out, and calls of three prefixes (three bundles).
std::vector<TQso> viewLog()
{
    std::vector<TQso> log;
    const auto q = [&](const std::string& call, const std::string& route, const std::string& prefix) {
        TQso qso;
        qso.Call = call;
        qso.Day = 1 + int(log.size()) % 28;
        qso.Route = route;
        qso.Prefix = prefix;
        log.push_back(qso);
    };
    for (int i = 0; i < 9; ++i)
        q("K1ABC", i == 4 ? "via bureau" : "", "K");
    q("VP2E/K1ABCDE/QR", "EA5KB direct", "VP2");
    q("VP2E/K1ABCDE/QR", "", "VP2");
    q("DL1ABC", "LoTW", "DL");
    q("DL1ABC", "", "DL");
    q("DL2XYZ", "", "DL");
    const char* prefixes[] = {"K", "DL", "G"};
    for (int i = 0; i < 30; ++i)
        q(std::string(prefixes[i % 3]) + std::to_string(i) + "XX", "", prefixes[i % 3]);
    return log;
}

enum class Told { Labels, Refused };

struct ViewCase {
    const char* name;
    const char* report;   // the stored ready report whose view it prints
    const char* sql;      // replaces the view's SQL; empty: the view as it is
    Told told;
    // Which labels it prints, by their companion row; every one when empty.
    std::function<bool(const labels::TLabelInfo&)> prints;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

const char kJoin[] = "FROM \"QSLLabels.DB\" QSLLabels LEFT JOIN \"QSLLabelInfo.DB\" QSLLabelInfo"
                     " ON QSLLabelInfo.rowid = QSLLabels.rowid ";

const std::vector<ViewCase>& viewCases()
{
    static const std::string join = kJoin;
    static const std::string sqls[] = {
        "SELECT * FROM \"QSLLabels.DB\" QSLLabels ORDER BY QSLLabels.Call",
        "SELECT QSLLabels.*, QSLLabels.rowid AS LabelRec " + join + "ORDER BY lower(QSLLabels.Call), QSLLabels.rowid DESC",
        "SELECT QSLLabels.*, QSLLabelInfo.BureauKey " + join + "ORDER BY QSLLabels.Call",
        "SELECT QSLLabels.*, QSLLabelInfo.LabelNo " + join + "ORDER BY QSLLabels.Call",
        "SELECT * FROM \"QSLLabels.DB\" QSLLabels ORDER BY lower(QSLLabels.Call)",
    };
    static const std::vector<ViewCase> cases{
        {"OneTableInPlace", "QSL Labels 3x7", sqls[0].c_str(), Told::Labels, {}},
        {"ReadyJoinInCallOrder", "QSL Labels 3x7", "", Told::Labels, {}},
        {"ReadyJoinInBureauOrder", "QSL Labels 3x7 (bureau order)", "", Told::Labels,
         [](const labels::TLabelInfo& row) { return row.Bureau.Kind != bureau::TRouteKind::Electronic; }},
        {"ReadyJoinFiltered", "QSL Labels 3x7", "WHERE QSLLabels.Call LIKE 'D%' ", Told::Labels,
         [](const labels::TLabelInfo& row) { return row.Call.startsWith(u'D'); }},
        {"JoinSortedBySQLiteWithRowid", "QSL Labels 3x7", sqls[1].c_str(), Told::Labels, {}},
        {"JoinWithoutRowid", "QSL Labels 3x7", sqls[2].c_str(), Told::Refused, {}},
        // LabelNo is the companion's number for its row, not the label's place.
        {"JoinWithTheCompanionsLabelNo", "QSL Labels 3x7", sqls[3].c_str(), Told::Refused, {}},
        {"OneTableSortedBySQLite", "QSL Labels 3x7", sqls[4].c_str(), Told::Refused, {}},
    };
    return cases;
}

class JoinedViews : public LabelTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        korvelsetup::SetUpDataDirectory(dataDir(), false, korvelsetup::ReadyReportsSeed(dataDir()));
        writeLog(QStringLiteral("log2024.db"), viewLog());
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        tbQSLLabels->Close();
    }
};

// The report's view with the case's SQL: a whole statement replaces it, a
// WHERE clause goes before its ORDER BY.
void applySql(TppReport& report, const QString& sql)
{
    if (sql.isEmpty())
        return;
    auto* view = qobject_cast<TdaQueryDataView*>(report.DataModule()->DataViews().first());
    ASSERT_TRUE(view && view->SQL());
    QStringList text = view->SQL()->SQLText();
    if (sql.startsWith(QLatin1String("WHERE"))) {
        const qsizetype orderBy = text.indexOf(QRegularExpression(QStringLiteral("ORDER BY .*")));
        ASSERT_GT(orderBy, 0);
        text.insert(orderBy, sql);
    } else {
        text = QStringList{sql};
    }
    view->SQL()->setSQLText(text);
}

TEST_P(JoinedViews, TellTheLabelRecordsTheyPrintedOrAreRefused)
{
    const ViewCase& c = GetParam();
    TppReport report;
    reportprint::loadStoredItem(report, QStringLiteral("korvel"), QString::fromLatin1(c.report));
    applySql(report, QString::fromLatin1(c.sql));
    generator::TppPageGenerator generator(report);
    const TppPageList pages = TppPageList::collect(generator);
    ASSERT_GT(pages.count(), 0);
    const devices::PrintedPages printed = devices::printedPagesOf(pages, pages.count());
    const qslround::TPrintedLabels labels = qslround::PrintedLabels(dataDir(), printed.Table, printed.Pages);
    if (c.told == Told::Refused) {
        EXPECT_NE(labels.Refusal.indexOf(QStringLiteral("does not tell which label records it printed")), -1)
            << labels.Refusal.toStdString();
        EXPECT_TRUE(labels.Pages.empty());
        return;
    }
    ASSERT_TRUE(labels.Refusal.isEmpty()) << labels.Refusal.toStdString();
    ASSERT_EQ(labels.Pages.size(), std::size_t(pages.count()));

    // Each label place holds the callsign of the record it is told to hold.
    std::set<qint64> seen;
    for (int p = 0; p < pages.count(); ++p) {
        QStringList calls;
        for (const TppDrawCommand* d : pages.page(p)->drawCommands())
            if (auto* t = qobject_cast<const TppDrawText*>(d); t && d->Component() &&
                                                               d->Component()->objectName() == QLatin1String("ppDBCall"))
                calls << t->Text();
        const QList<qint64>& numbers = labels.Pages[std::size_t(p)];
        ASSERT_EQ(calls.size(), numbers.size()) << "page " << p + 1;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const labels::TLabelInfo& row = labels.Rows[std::size_t(numbers[i] - 1)];
            EXPECT_EQ(calls[i].left(12), row.Call.left(12)) << "page " << p + 1 << ", place " << i;
            EXPECT_TRUE(seen.insert(numbers[i]).second) << "label " << numbers[i] << " printed twice";
        }
    }
    // And they are the labels the view prints, each once.
    std::set<qint64> expected;
    for (const labels::TLabelInfo& row : labels.Rows)
        if (!c.prints || c.prints(row))
            expected.insert(row.LabelNo);
    EXPECT_EQ(seen, expected);
    if (c.prints) {
        EXPECT_LT(expected.size(), labels.Rows.size()) << "the case leaves no label out";
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, JoinedViews, ::testing::ValuesIn(viewCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
