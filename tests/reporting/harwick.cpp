/*
 * Fills a Paradox table with contacts whose values are all computed from the contact's index, so a
 * test can work out what a row holds without reading it. The writer gets its callsigns and remarks
 * from the same two functions that tests can call, which keeps expectation and data in step.
 * Setting the alias is a separate step that neither writes nor checks the table, so both calls
 * need the same directory.
 */
#include "harwick.h"

#include "engine/database.h"

#include "paradox/table.h"

#include <QDir>

namespace harwick {
namespace {

using paradox::FieldDef;
using paradox::FieldType;

// The order matters: writeContacts fills the fields by position, so adding or moving one here
// means renumbering its assignments.
const std::vector<FieldDef> kFields = {
    {"Address", FieldType::Alpha, 255}, {"Band", FieldType::Alpha, 10},     {"Callsign", FieldType::Alpha, 11},
    {"City", FieldType::Alpha, 25},     {"County", FieldType::Alpha, 20},   {"DXCC", FieldType::Alpha, 5},
    {"Date", FieldType::Alpha, 10},     {"Frequency", FieldType::Alpha, 8}, {"Grid", FieldType::Alpha, 10},
    {"His_RST", FieldType::Alpha, 3},   {"Mode", FieldType::Alpha, 10},     {"My_RST", FieldType::Alpha, 3},
    {"Name", FieldType::Alpha, 40},     {"NetName", FieldType::Alpha, 75},  {"Operator", FieldType::Alpha, 15},
    {"QSLMessage", FieldType::Memo, 11}, {"QSL_R", FieldType::Alpha, 1},    {"QSL_S", FieldType::Alpha, 1},
    {"Remarks", FieldType::Alpha, 50},  {"State", FieldType::Alpha, 2},     {"Time", FieldType::Alpha, 8},
};

// Runs parallel to kFrequencies: one index picks from both, so contact 2 gets 40m and 7.074.
const char* const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
const char* const kFrequencies[] = {"1.840", "3.573", "7.074", "14.074", "21.074", "28.074"};
const char* const kModes[] = {"FT8", "SSB", "CW", "RTTY"};
const char* const kStates[] = {"MA", "NY", "OH", "TX", "CA", "WA"};

std::string text(const QString& s)
{
    return s.toStdString();
}

}  // namespace

// Contact 7 is K007 and contact 1234 is K1234. From 1000 on text order departs from number order,
// as K1000 sorts before K999.
QString callsign(int n)
{
    // "K" and a number of at least three digits: unique, sorted as numbered
    // below 1000, and narrow enough for the callsign's box.
    return QStringLiteral("K%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString remarks(int n)
{
    return QStringLiteral("Remark %1").arg(n);
}

// With a count of 0 the table is still created, without records.
void writeContacts(const QString& dir, int count)
{
    const QString file = QDir(dir).filePath(QStringLiteral("Contacts.DB"));
    paradox::Table table = paradox::Table::create(file.toStdString(), kFields);
    // In batches: one flush sequence each, and bounded memory for big tables.
    constexpr int kBatch = 5000;
    std::vector<paradox::Record> batch;
    batch.reserve(kBatch);
    for (int n = 0; n < count; ++n) {
        paradox::Record& r = batch.emplace_back(kFields.size());
        const int band = n % 6;
        // 2023 has 365 days, so dates stay within that year and contact 365 is back at January 1.
        const QDate date = QDate(2023, 1, 1).addDays(n % 365);
        // Steps of 6 minutes 37 seconds, wrapped at midnight: contact 217 is at 23:55:49, contact
        // 218 at 00:02:26.
        const QTime time = QTime(0, 0).addSecs((n * 397) % 86400);
        r[0] = text(QStringLiteral("%1 Elm Street").arg(n % 900 + 1));
        r[1] = std::string(kBands[band]);
        r[2] = text(callsign(n));
        r[3] = text(QStringLiteral("Town %1").arg(n % 40));
        r[4] = text(QStringLiteral("County %1").arg(n % 12));
        r[5] = text(QString::number(n % 340));
        r[6] = text(date.toString(QStringLiteral("MM/dd/yyyy")));
        r[7] = std::string(kFrequencies[band]);
        r[8] = text(QStringLiteral("FN%1").arg(n % 100, 2, 10, QLatin1Char('0')));
        r[9] = std::string(n % 2 ? "599" : "579");
        r[10] = std::string(kModes[n % 4]);
        r[11] = std::string(n % 3 ? "589" : "599");
        r[12] = text(QStringLiteral("Operator %1").arg(n));
        r[13] = text(QStringLiteral("Harwick Net %1").arg(n % 7));
        r[14] = std::string("W1HWK");
        r[15] = text(QStringLiteral("TNX QSO %1").arg(n));
        r[16] = std::string(n % 5 ? "N" : "Y");
        r[17] = std::string("N");
        r[18] = text(remarks(n));
        // Same cycle of six as the band, so each state goes with one band: MA with 160m, for
        // example.
        r[19] = std::string(kStates[n % 6]);
        r[20] = text(time.toString(QStringLiteral("HH:mm:ss")));
        // The second condition writes the last, partly filled batch: 12000 contacts go out as
        // 5000, 5000 and 2000.
        if (int(batch.size()) == kBatch || n + 1 == count) {
            table.appendAll(batch);
            batch.clear();
        }
    }
}

void addAlias(const QString& dir)
{
    engine::Session().AddStandardAlias(QStringLiteral("Harwick"), dir, QStringLiteral("PARADOX"));
}

}  // namespace harwick
