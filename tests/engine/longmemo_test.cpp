// Long memos are held as the bytes their table stores: they read whole and
// in pieces as the table's code page gives them, are written back as they
// were, and sit beside short and blank memos without changing them.
#include "support.h"

#include "engine/memotext.h"

#include <paradox/table.h>

#include <QDir>

namespace {

constexpr std::size_t kLong = (1u << 20) + 4321;   // past the size held as bytes

// Every character of a code page, ASCII and its high half, again and again
// in lines, as UTF-8; `size` bytes once stored.
std::string everyCharacter(int codePage, std::size_t size)
{
    const std::uint16_t* high = paradox::highCharacters(codePage);
    const QString all = [&] {
        QString s;
        for (int b = 0x20; b < 0x7F; ++b)
            s += QChar(b);
        for (int b = 0; b < 128; ++b)
            if (high[b] != 0xFFFD && QChar(high[b]).isPrint())
                s += QChar(high[b]);
        return s + QLatin1Char('\n');
    }();
    QString text;
    while (text.size() < qsizetype(size))
        text += all;
    text.truncate(qsizetype(size));
    return text.toStdString();
}

class LongMemo : public EngineTest {
protected:
    // memos.db in code page `codePage` holding `memos` after their numbers.
    void makeMemos(int codePage, const std::vector<paradox::Value>& memos)
    {
        paradox::Table table = paradox::Table::create(stdPath(QStringLiteral("memos.db")),
                                                      {{"N", paradox::FieldType::Long, 0}, {"Notes", paradox::FieldType::Memo, 11}},
                                                      paradox::CreateOptions{codePage, 4});
        std::int64_t n = 0;
        for (const paradox::Value& memo : memos)
            table.append({++n, memo});
    }
    // The memos as the table library decodes them.
    std::vector<paradox::Value> libraryMemos()
    {
        std::vector<paradox::Value> out;
        for (const paradox::Record& r : readAll(QStringLiteral("memos.db")))
            out.push_back(r[1]);
        return out;
    }
    void open()
    {
        table_.SetDatabaseName(path(QString()));
        table_.SetTableName(QStringLiteral("memos.db"));
        table_.Open();
    }
    engine::TField* notes() { return table_.FieldByName(QStringLiteral("Notes")); }

    engine::TTable table_;
};

TEST_F(LongMemo, ReadsAsTheTableLibraryDecodesItInEveryCodePage)
{
    for (const int codePage : {1252, 437, 850, 852, 866, 1250, 1251, 1253, 10000, 1051}) {
        SCOPED_TRACE(codePage);
        makeMemos(codePage, {everyCharacter(codePage, kLong)});
        const QString expected = QString::fromStdString(std::get<std::string>(libraryMemos()[0]));
        ASSERT_EQ(expected.size(), qsizetype(kLong));
        open();
        const engine::TMemoText memo = notes()->AsMemoText();
        ASSERT_FALSE(memo.isNull());
        EXPECT_EQ(memo.size(), expected.size());
        EXPECT_TRUE(notes()->AsString() == expected);
        EXPECT_TRUE(notes()->Value().toString() == expected);
        EXPECT_EQ(memo.toUtf8(), expected.toStdString());
        // In pieces of an odd size, from first to last.
        QString pieces;
        for (qsizetype at = 0; at < memo.size(); at += 4099)
            pieces += memo.mid(at, 4099);
        EXPECT_TRUE(pieces == expected);
        EXPECT_TRUE(memo.mid(memo.size() - 3, 10) == expected.right(3));
        EXPECT_TRUE(memo.mid(memo.size(), 10).isEmpty());
        table_.Close();
    }
}

TEST_F(LongMemo, IsWrittenBackAsItWasWhenAnotherFieldChanges)
{
    const std::string text = everyCharacter(850, kLong);
    makeMemos(850, {text, std::string("short")});
    open();
    table_.Edit();
    table_.FieldByName(QStringLiteral("N"))->SetAsInteger(7);
    table_.Post();
    table_.Close();
    const std::vector<paradox::Value> memos = libraryMemos();
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_TRUE(std::get<std::string>(memos[0]) == text);
    EXPECT_EQ(std::get<std::string>(memos[1]), "short");
    EXPECT_EQ(std::get<std::int64_t>(readAll(QStringLiteral("memos.db"))[0][0]), 7);
}

// A long memo's value copied into another record's memo goes as it is held.
TEST_F(LongMemo, CopiedIntoAnotherRecordKeepsItsText)
{
    const std::string text = everyCharacter(1252, kLong);
    makeMemos(1252, {text, std::monostate{}});
    open();
    const QVariant held = QVariant::fromValue(notes()->AsMemoText());
    table_.Next();
    table_.Edit();
    notes()->SetValue(held);
    table_.Post();
    table_.Close();
    const std::vector<paradox::Value> memos = libraryMemos();
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_TRUE(std::get<std::string>(memos[1]) == text);
}

TEST_F(LongMemo, StandsBesideShortAndBlankMemos)
{
    const std::string text = everyCharacter(1252, kLong);
    makeMemos(1252, {std::monostate{}, text, std::string("short"), std::string(), text + "!"});
    struct Expected {
        bool null;
        bool held;   // as engine::TMemoText
        QString text;
    };
    const Expected expected[] = {{true, false, {}},
                                 {false, true, QString::fromStdString(text)},
                                 {false, false, QStringLiteral("short")},
                                 {true, false, {}},   // an empty memo is stored blank
                                 {false, true, QString::fromStdString(text + "!")}};
    open();
    for (const Expected& e : expected) {
        SCOPED_TRACE(table_.RecNo());
        ASSERT_FALSE(table_.Eof());
        EXPECT_EQ(notes()->IsNull(), e.null);
        EXPECT_EQ(!notes()->AsMemoText().isNull(), e.held);
        EXPECT_TRUE(notes()->AsString() == e.text);
        table_.Next();
    }
    EXPECT_TRUE(table_.Eof());
    // Found by its text, as a string memo would be.
    EXPECT_TRUE(table_.Locate(QStringLiteral("Notes"), QString::fromStdString(text + "!")));
    EXPECT_EQ(table_.RecNo(), 5);
}

}  // namespace
