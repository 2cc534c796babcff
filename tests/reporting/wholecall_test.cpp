// The ready label reports print the callsign and the route whole, as the
// label table's companion holds them, though the label table cuts both to
// 12 characters: on both ready stocks, in call order and in QSL-bureau
// order, read back from the PDF's word boxes. Where the companion has no
// row for a label, or its row is of another build (the labels written by
// another program), the label prints as the label table holds it.
#include "labeldata.h"
#include "labelwords.h"

#include "reporting/labelreport.h"

#include "labels/builder.h"
#include "labels/companion.h"
#include "labels/labeltables.h"
#include "labels/records.h"
#include "loggen.h"
#include "readyreports.h"

#include "engine/table.h"
#include "report/output/print.h"
#include "report/model/report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using labelwords::Placed;

struct Contacted {
    std::string call, route;
    int qsos;
};

// Calls of 13 to 15 characters (two alike in their first 12), portable
// calls with two slashes, routes longer than the label's 7 characters, and
// an electronic route, which bureau order leaves out.
const std::vector<Contacted> kContacted{
    {"9A/OK4XOA/QRP", "EA5KB direct", 1}, {"9A/OK4XOA/QRA", "DL5XYZ", 1},
    {"VE3/DL1ABC/QRPP", "via bureau", 2}, {"VP2V/OK4XOA/MM", "QSL via DL1MGR", 1},
    {"9A/OH0OWN/P", "", 3},               {"EA8/DL1ABC", "via bureau", 5},
    {"W1AW", "EA5KB direct", 1},          {"DL1ABC", "LoTW", 1},
};

std::size_t fieldOf(const char* name)
{
    const std::vector<paradox::FieldDef>& fields = loggen::qsoFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    throw std::logic_error(name);
}

// A log of the contacts above, each QSO otherwise as the generator makes it.
void writeLog(const QString& path)
{
    loggen::QsoGenerator generate(5);
    std::vector<paradox::Record> qsos;
    for (const Contacted& c : kContacted)
        for (int i = 0; i < c.qsos; ++i) {
            paradox::Record r = generate.next();
            r[fieldOf("Call")] = c.call;
            r[fieldOf("Route")] = c.route.empty() ? paradox::Value() : paradox::Value(c.route);
            r[fieldOf("QSent")] = false;
            qsos.push_back(std::move(r));
        }
    paradox::Table::create(path.toStdString(), loggen::qsoFields()).appendAll(qsos);
}

int labelsOf(const Contacted& c)
{
    return c.call.size() > 12 ? c.qsos : (c.qsos + 3) / 4;
}

class WholeCalls : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        data = LayLabelData(scratch, {});
        const QString log = scratch.filePath(QStringLiteral("log.DB"));
        writeLog(log);
        QObject owner;
        engine::TTable* table = labels::MakeLogTable(&owner);
        table->SetTableName(log);
        labels::BuildLabels(*table, *labels::MakeLabelQuery(&owner), *labels::MakeLabelTable(&owner));
    }

    // The report printed into the test output, where its pages can be
    // looked at, and the words of its label pages.
    QList<Placed> print(const reporting::ReadyLabelReport& ready, const QString& name)
    {
        TppReport report;
        reporting::BuildReadyLabelLayout(report, ready);
        const QString dir = QStringLiteral(KORVEL_TEST_OUTPUT_DIR "/labels");
        QDir().mkpath(dir);
        const QString pdf = QDir(dir).filePath(name + QStringLiteral(".pdf"));
        output::printToPdf(report, pdf);
        EXPECT_EQ(report.ClipLog().count(), 0) << model::ClipWarning(report.ClipLog()).toStdString();
        // The bundle list of bureau order takes the pages after the labels.
        int labelPages = 0;
        for (const pdftest::Word& w : pdftest::words(pdf))
            if (w.text == QLatin1String("Bundles")) {
                labelPages = w.page - 1;
                break;
            }
        const QList<Placed> placed = labelwords::wordsByLabel(pdf, reporting::StockOf(ready), labelPages);
        labelwords::expectNoOverlap(placed);
        return placed;
    }

    QTemporaryDir scratch;
    QString data;
};

// The labels whose words hold `call` whole, each label's words joined.
QStringList labelsWith(const QList<Placed>& placed, const QString& call)
{
    QStringList labels;
    int last = -1;
    for (const Placed& p : placed)
        if (p.label != last && p.word.text == call) {
            labels << labelwords::textsOf(placed, p.label).join(u' ') + u' ';
            last = p.label;
        }
    return labels;
}

TEST_F(WholeCalls, EveryCallAndRouteIsWholeOnTheReadyReportsInCallAndInBureauOrder)
{
    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports() + reporting::BureauLabelReports()) {
        SCOPED_TRACE(ready.Name.toStdString());
        const QList<Placed> placed = print(ready, QStringLiteral("whole-") + ready.Name);
        for (const Contacted& c : kContacted) {
            const QString call = QString::fromStdString(c.call);
            const QStringList labels = labelsWith(placed, call);
            const bool leftOut = ready.BureauOrder && c.route == "LoTW";
            EXPECT_EQ(labels.size(), leftOut ? 0 : labelsOf(c)) << c.call;
            for (const QString& label : labels) {
                if (!c.route.empty())
                    EXPECT_TRUE(label.contains(QStringLiteral("Via: %1 ").arg(QString::fromStdString(c.route))))
                        << c.route << " is not whole on " << label.toStdString();
                else
                    EXPECT_FALSE(label.contains(QStringLiteral("Via:"))) << label.toStdString();
            }
        }
        // No callsign or route cut to the label table's width is printed.
        for (const Placed& p : placed)
            for (const char* cut : {"9A/OK4XOA/QR", "VE3/DL1ABC/Q", "VP2V/OK4XOA/", "d", "bur"})
                EXPECT_NE(p.word.text, QLatin1String(cut)) << "label " << p.label;
    }
}

// Labels another program wrote beside a companion of our last build: where
// a label's call, first date and first time are not those of the
// companion's row, the label prints its own cut call and route, even when
// its cut call is that of the row's call (9A/OK4XOA/QR). Without a
// companion (an older data directory) the program's start lays an empty
// one and every label prints as the label table holds it.
TEST_F(WholeCalls, LabelsTheCompanionDoesNotDescribePrintAsTheLabelTableHoldsThem)
{
    const auto label = [](const std::string& call, const std::string& via, int day) {
        paradox::Record r(labels::LabelRecord().size());
        const auto at = [](const char* name) {
            for (qsizetype i = 0; i < labels::LabelRecord().size(); ++i)
                if (labels::LabelRecord()[i].Name == QLatin1String(name))
                    return std::size_t(i);
            throw std::logic_error(name);
        };
        r[at("Call")] = call;
        if (!via.empty())
            r[at("Viacall")] = via;
        r[at("Date1")] = paradox::Date::fromYmd(2020, 1, day);
        r[at("Utc1")] = paradox::Time{0};
        r[at("Band1")] = std::string("20m");
        r[at("Country")] = std::string("Croatia");
        return r;
    };
    const std::vector<paradox::Record> theirs{label("9A/OK4XOA/QR", "Via: EA5KB d", 1), label("9A/OK4XOA/QR", "Via: GM4WWW", 2),
                                              label("VE3/DL1ABC/Q", "Via: via bur", 3)};
    const std::vector<labels::TLabelInfo> ours = labels::ReadLabelInfo(data);
    ASSERT_GT(ours.size(), theirs.size());
    const auto expectTheirs = [&](const QString& name) {
        const QList<Placed> placed = print(reporting::ReadyLabelReports().at(0), name);
        EXPECT_EQ(labelsWith(placed, QStringLiteral("9A/OK4XOA/QR")).size(), 2);
        EXPECT_EQ(labelsWith(placed, QStringLiteral("VE3/DL1ABC/Q")).size(), 1);
        for (const QString& whole : {QStringLiteral("9A/OK4XOA/QRA"), QStringLiteral("9A/OK4XOA/QRP")})
            EXPECT_TRUE(labelsWith(placed, whole).isEmpty()) << whole.toStdString();
        QString all;
        for (const Placed& p : placed)
            all += p.word.text + u' ';
        for (const char* via : {"Via: EA5KB d ", "Via: GM4WWW ", "Via: via bur "})
            EXPECT_TRUE(all.contains(QLatin1String(via))) << via << " in " << all.toStdString();
    };
    korvelsetup::WriteTable(data, korvelsetup::LabelTable(), theirs);
    expectTheirs(QStringLiteral("theirs-beside-ours"));

    QFile::remove(labels::LabelInfoPath(data));
    korvelsetup::RenewReadyReports(data);
    EXPECT_TRUE(QFile::exists(labels::LabelInfoPath(data)));
    EXPECT_TRUE(labels::ReadLabelInfo(data).empty());
    expectTheirs(QStringLiteral("theirs-alone"));
}

}  // namespace
