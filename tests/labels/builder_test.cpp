// The label records built from small logs, checked record by record in the
// dump form of QSLLabels.DB.
#include "labelfixture.h"

#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"

#include <QFile>

namespace {

// Each case pairs a short log with the full list of label lines it must give, in table order, so a
// missing, extra or misplaced record fails as surely as a wrong field. The log side is made with
// q, the label side with slot and LabelLine, and their defaults describe the same QSO, so a case
// spells out just what differs. One parameterized test builds once per case, then checks the
// labels, the companion and the state the datasets are left in.
const std::string kUsa = "United States";
const std::string kPlease = "-Please QSL-";
const std::string kThanks = "QSL Rcvd THX";

// One slot as LabelLine takes it: a QSO of May 2024 at 12:00 on 20 m, 59 SSB.
std::string slot(int day, const std::string& band = "20m", const std::string& qsl = kPlease,
                 const std::string& date = {}, const std::string& time = "12:00:00")
{
    // An explicit date replaces the one made from the day. Otherwise the day is padded to two
    // digits: slot(5) starts with 2024-05-05.
    const std::string d = date.empty() ? "2024-05-" + std::string(day < 10 ? "0" : "") + std::to_string(day) : date;
    return d + '|' + time + '|' + band + "|59|SSB|" + qsl;
}

// Fields not set here keep TQso's defaults, which must stay in step with the defaults of slot. Day
// 0 gives a blank date, which the labels show as 1899-12-30.
TQso q(const std::string& call, int day = 1)
{
    TQso qso;
    qso.Call = call;
    qso.Day = day;
    return qso;
}

template <class Change>
TQso q(const std::string& call, int day, Change change)
{
    TQso qso = q(call, day);
    change(qso);
    return qso;
}

// The name becomes part of the gtest test name, so it must be unique and hold no spaces or
// punctuation. Empty labels mean that the build must write no record.
struct TLabelCase {
    const char* name;
    std::vector<TQso> log;
    std::vector<std::string> labels;
};

// gtest finds this by argument-dependent lookup and shows the name instead of the struct's bytes.
void PrintTo(const TLabelCase& c, std::ostream* os)
{
    *os << c.name;
}

// A QSO counts when QSent is false; true and blank are both left out, as is a blank callsign.
// Records follow the full callsign, uppercase before lowercase, and within a call the log's order
// holds, so days 9, 3, 5 stay so. Four QSOs fill a record: nine of one call make 4 + 4 + 1. The
// calls longer than twelve characters are cut to twelve and get one record per QSO.
std::vector<TLabelCase> labelCases()
{
    const auto sent = [](TQso& x) { x.QSent = true; };
    const auto received = [](TQso& x) { x.QRcvd = true; };
    // The inner lambda copies r, because the parameter is gone once the outer one returns.
    const auto route = [](const char* r) { return [r](TQso& x) { x.Route = r; }; };
    const auto band = [](std::optional<std::int64_t> b) { return [b](TQso& x) { x.Band = b; }; };
    // A band is its number plus m, cut to four characters: 160 gives 160m, 1296 gives 1296 and
    // 10368 gives 1036. A route keeps seven characters, so EA5QSLBUREAU becomes EA5QSLB. The route
    // is chosen per record, not per call: with routes on QSOs 1 and 3 of five, the first record
    // takes the later one, N2QSL, and the second, holding QSO 5 alone, has none.
    return {
        {"NoneQualifies", {q("K1ABC", 1, sent), q("W2XYZ", 2, sent)}, {}},
        {"FourOfOneCall",
         {q("K1ABC", 1), q("K1ABC", 2), q("K1ABC", 3), q("K1ABC", 4)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1), slot(2), slot(3), slot(4)})}},
        {"FiveOfOneCall",
         {q("K1ABC", 1), q("K1ABC", 2), q("K1ABC", 3), q("K1ABC", 4), q("K1ABC", 5)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1), slot(2), slot(3), slot(4)}),
          LabelLine("", "K1ABC", kUsa, "K", {slot(5)})}},
        {"SixOfOneCall",
         {q("K1ABC", 1), q("K1ABC", 2), q("K1ABC", 3), q("K1ABC", 4), q("K1ABC", 5), q("K1ABC", 6)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1), slot(2), slot(3), slot(4)}),
          LabelLine("", "K1ABC", kUsa, "K", {slot(5), slot(6)})}},
        {"TwoCallsInARowEachGetTheirOwnRecord",
         {q("W2XYZ", 3), q("K1ABC", 1), q("K1ABC", 2)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1), slot(2)}), LabelLine("", "W2XYZ", kUsa, "K", {slot(3)})}},
        {"TwelveCharacterCallGroups",
         {q("VP2E/K1ABCDE", 1), q("VP2E/K1ABCDE", 2)},
         {LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(1), slot(2)})}},
        {"FifteenCharacterCallIsCutAndNeverGroups",
         {q("VP2E/K1ABCDE/QR", 1), q("VP2E/K1ABCDE/QR", 2)},
         {LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(1)}), LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(2)})}},
        {"CaseTwinsAreDifferentCalls",
         {q("k1abc", 1), q("K1ABC", 2), q("k1abc", 3)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(2)}), LabelLine("", "k1abc", kUsa, "K", {slot(1), slot(3)})}},
        {"RouteOfTheLastQsoThatHasOne",
         {q("K1ABC", 1, route("W1AW")), q("K1ABC", 2), q("K1ABC", 3, route("N2QSL")), q("K1ABC", 4),
          q("K1ABC", 5), q("W2XYZ", 6)},
         {LabelLine("Via: N2QSL", "K1ABC", kUsa, "K", {slot(1), slot(2), slot(3), slot(4)}),
          LabelLine("", "K1ABC", kUsa, "K", {slot(5)}), LabelLine("", "W2XYZ", kUsa, "K", {slot(6)})}},
        {"RouteLongerThanSevenIsCut",
         {q("K1ABC", 1, route("EA5QSLBUREAU"))},
         {LabelLine("Via: EA5QSLB", "K1ABC", kUsa, "K", {slot(1)})}},
        {"QslNotes",
         {q("K1ABC", 1, received), q("K1ABC", 2), q("K1ABC", 3, [](TQso& x) { x.QRcvd.reset(); })},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1, "20m", kThanks), slot(2), slot(3)})}},
        {"BandTexts",
         {q("K1ABC", 1, band(160)), q("K1ABC", 2, band(std::nullopt)), q("K1ABC", 3, band(1296)),
          q("K1ABC", 4, band(-2)), q("K2ABC", 5, band(-160)), q("K2ABC", 6, band(10368))},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(1, "160m"), slot(2, "0m"), slot(3, "1296"), slot(4, "-2m")}),
          LabelLine("", "K2ABC", kUsa, "K", {slot(5, "-160"), slot(6, "1036")})}},
        {"BlankDateAndTimeAreTheZeroPoint",
         {q("K1ABC", 0), q("K1ABC", 2, [](TQso& x) { x.Minute = -1; })},
         {LabelLine("", "K1ABC", kUsa, "K",
                    {slot(0, "20m", kPlease, "1899-12-30"), slot(2, "20m", kPlease, {}, "00:00:00")})}},
        {"BlankCallsignsAreSkipped",
         {q("", 1), q("K1ABC", 2), q("", 3, route("W1AW"))},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(2)})}},
        {"BlankQSentIsLeftOut",
         {q("K1ABC", 1, [](TQso& x) { x.QSent.reset(); }), q("K1ABC", 2), q("K1ABC", 3, sent)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(2)})}},
        {"CountryAndPrefixOfTheFirstQso",
         {q("KL7AB", 1, [](TQso& x) { x.Country = "Alaska"; x.Prefix = "KL7"; }), q("KL7AB", 2)},
         {LabelLine("", "KL7AB", "Alaska", "KL7", {slot(1), slot(2)})}},
        {"QsosOfOneCallKeepTheLogsOrder",
         {q("K1ABC", 9), q("W2XYZ", 1), q("K1ABC", 3), q("W2XYZ", 7), q("K1ABC", 5)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(9), slot(3), slot(5)}),
          LabelLine("", "W2XYZ", kUsa, "K", {slot(1), slot(7)})}},
        {"NineTwinQsosMakeThreeLabels",
         {q("K1ABC", 2), q("K1ABC", 2), q("K1ABC", 2), q("K1ABC", 2), q("K1ABC", 2), q("K1ABC", 2),
          q("K1ABC", 2), q("K1ABC", 2), q("K1ABC", 2)},
         {LabelLine("", "K1ABC", kUsa, "K", {slot(2), slot(2), slot(2), slot(2)}),
          LabelLine("", "K1ABC", kUsa, "K", {slot(2), slot(2), slot(2), slot(2)}),
          LabelLine("", "K1ABC", kUsa, "K", {slot(2)})}},
        {"LongCallTwinsAndTheirTwelveCharacterCut",
         {q("VP2E/K1ABCDE/QR", 1), q("VP2E/K1ABCDE", 2), q("VP2E/K1ABCDE/QR", 1), q("VP2E/K1ABCDE/P", 3)},
         {LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(2)}), LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(3)}),
          LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(1)}), LabelLine("", "VP2E/K1ABCDE", kUsa, "K", {slot(1)})}},
        {"WorkedExample",
         {q("A1A", 1), q("A1A", 2, route("W1QSL")), q("A1A", 3), q("A1A", 4), q("A1A", 5), q("A1A", 6),
          q("B1B", 7), q("B1B", 8), q("C1C", 9)},
         {LabelLine("Via: W1QSL", "A1A", kUsa, "K", {slot(1), slot(2), slot(3), slot(4)}),
          LabelLine("", "A1A", kUsa, "K", {slot(5), slot(6)}), LabelLine("", "B1B", kUsa, "K", {slot(7), slot(8)}),
          LabelLine("", "C1C", kUsa, "K", {slot(9)})}},
    };
}

class LabelRecords : public LabelTest, public ::testing::WithParamInterface<TLabelCase> {};

TEST_P(LabelRecords, FromTheLog)
{
    // The log has to be in place before the build, which is given the datasets but no path. The
    // path returned here is kept for the companion check.
    const QString log = writeLog(QStringLiteral("log2024.db"), GetParam().log);
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    EXPECT_EQ(labelLines(), GetParam().labels);
    expectCompanionOf(log);
    // The build closes the log table but leaves the query open at its end, and the label table in
    // browse state, with no edit pending.
    EXPECT_FALSE(Table1->Active());
    EXPECT_TRUE(wwQuery1->Active());
    EXPECT_TRUE(wwQuery1->Eof());
    EXPECT_EQ(tbQSLLabels->State(), engine::TDataSetState::dsBrowse);
}

INSTANTIATE_TEST_SUITE_P(Builder, LabelRecords, ::testing::ValuesIn(labelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
