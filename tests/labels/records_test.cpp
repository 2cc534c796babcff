// The two record layouts, checked at the places where a slip is easy.
#include "labels/records.h"

#include <gtest/gtest.h>

namespace {

// One expected field. The position counts from 1, so expectPlaces() subtracts one to index the
// list.
struct Place {
    int position;   // from 1, as the layouts count
    const char* name;
    engine::TFieldType type;
    int size;
};

// Compares only the listed places. QList::at() needs an index within the list, so the tests assert
// the record's size before they call this.
void expectPlaces(const QList<labels::TRecordField>& record, std::initializer_list<Place> places)
{
    for (const Place& p : places) {
        const labels::TRecordField& f = record.at(p.position - 1);
        EXPECT_EQ(f.Name, QString::fromLatin1(p.name)) << p.position;
        EXPECT_EQ(f.Type, p.type) << p.name;
        EXPECT_EQ(f.Size, p.size) << p.name;
    }
}

using enum engine::TFieldType;

TEST(QsoRecord, SixtyFieldsInTheLogsOrder)
{
    const QList<labels::TRecordField>& r = labels::QsoRecord();
    ASSERT_EQ(r.size(), 60);
    // Several places are the ends of numbered runs: OptionBox1 at 24 and OptionBox16 at 39 leave
    // room for exactly sixteen fields, so a field lost or doubled between them would shift the
    // second.
    expectPlaces(r, {{1, "Date", ftDate, 0},          {2, "Time", ftTime, 0},
                     {3, "Call", ftString, 15},       {4, "Band", ftSmallint, 0},
                     {9, "QSent", ftBoolean, 0},      {13, "Route", ftString, 50},
                     {17, "CQ_Zone", ftSmallint, 0},  {21, "OptionButtons1", ftSmallint, 0},
                     {23, "OptionButtons3", ftSmallint, 0}, {24, "OptionBox1", ftBoolean, 0},
                     {39, "OptionBox16", ftBoolean, 0}, {40, "Notes", ftMemo, 50},
                     {42, "Freq", ftInteger, 0},      {44, "Operator", ftString, 12},
                     {46, "User1", ftString, 20},     {50, "User5", ftString, 20},
                     {53, "QslSentDate", ftDate, 0},  {57, "SatName", ftString, 10},
                     {60, "NewBandMode", ftBoolean, 0}});
    for (const labels::TRecordField& f : r)
        EXPECT_FALSE(f.Required) << f.Name.toStdString();
}

TEST(LabelRecord, TwentyEightFieldsWithCallRequired)
{
    const QList<labels::TRecordField>& r = labels::LabelRecord();
    ASSERT_EQ(r.size(), 28);
    // Each slot takes four fields, so Date1 at 3 puts Date2 at 7, and the last field of slot 4 at
    // 3 + 3 * 4 + 3 = 18. Bands and QSL texts then follow in groups of four, the order that
    // LabelLine() writes.
    expectPlaces(r, {{1, "Viacall", ftString, 12}, {2, "Call", ftString, 12},
                     {3, "Date1", ftDate, 0},      {4, "Utc1", ftTime, 0},
                     {5, "Rst1", ftString, 3},     {6, "2x1", ftString, 6},
                     {7, "Date2", ftDate, 0},      {18, "2x4", ftString, 6},
                     {19, "Band1", ftString, 4},   {22, "Band4", ftString, 4},
                     {23, "Country", ftString, 40}, {24, "QSL1", ftString, 15},
                     {27, "QSL4", ftString, 15},   {28, "Prefix", ftString, 5}});
    // Checks both directions: Call must be required, and no other field may be.
    for (const labels::TRecordField& f : r)
        EXPECT_EQ(f.Required, f.Name == QLatin1String("Call")) << f.Name.toStdString();
}

}  // namespace
