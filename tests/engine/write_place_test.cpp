// A change is written where the record read still lies, or not at all; a
// change that cannot be written leaves the table readable as it was.
#include "support.h"

#include "engine/table.h"

#include <QDir>
#include <QFile>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

using paradox::FieldType;

namespace {

// Gives each test an open four-record table and two independent views of it: stored() reads the
// file afresh, names() goes through the open dataset. otherProgram() changes the file behind the
// dataset's back, so a test can edit a record, let the file change, and then see what Post does.
class WritePlace : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::vector<paradox::Record> items;
        // Builds ids 1 to 4 with matching letters; i = 2, for example, gives 3 and "Report C".
        for (int i = 0; i < 4; ++i)
            items.push_back({std::int64_t(i + 1), std::string("Report ") + char('A' + i)});
        makeTable(QStringLiteral("rbItem.DB"), {{"ItemId", FieldType::Long, 0}, {"Name", FieldType::Alpha, 20}}, items);
        table.setObjectName(QStringLiteral("tbItems"));
        table.SetDatabaseName(path(QString()));
        table.SetTableName(QStringLiteral("rbItem.DB"));
        table.Open();
    }
    // "ItemId Name" of every record as stored.
    QStringList stored() const
    {
        QStringList out;
        for (const paradox::Record& r : readAll(QStringLiteral("rbItem.DB")))
            out.append(QStringLiteral("%1 %2").arg(std::get<std::int64_t>(r[0])).arg(QString::fromStdString(std::get<std::string>(r[1]))));
        return out;
    }
    // Walks the dataset from the first record to the end, so it moves the current record; call it
    // only when no edit is in progress.
    QStringList names()
    {
        QStringList out;
        for (table.First(); !table.Eof(); table.Next())
            out.append(table.FieldByName(QStringLiteral("Name"))->AsString());
        return out;
    }
    // Another program's change, through a writer of its own.
    template <typename F>
    void otherProgram(F&& change)
    {
        // A second, separate handle on the same file, which goes out of scope before the function
        // returns, so the change is finished by the time the test posts.
        paradox::Table other = paradox::Table::open(stdPath(QStringLiteral("rbItem.DB")), paradox::OpenMode::ReadWrite);
        // The change receives a lookup from name to record id. It searches with a new cursor at
        // every call, so an id asked for after a removal is the one valid then.
        change(other, [&](const std::string& name) {
            for (paradox::Table::Cursor c = other.cursor(); c.next();)
                if (std::get<std::string>(c.value(1)) == name)
                    return c.id();
            ADD_FAILURE() << name;
            return paradox::RecordId{};
        });
    }
    // Leaves the record in edit without posting. The caller makes its outside change next and then
    // posts, so the record was read before the file changed.
    void editC()
    {
        ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Report C")));
        table.Edit();
        table.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Report C2"));
    }
    engine::TTable table;
};

}  // namespace

// The record located moved since it was read: the change follows it.
TEST_F(WritePlace, ChangeFollowsTheRecordAnotherProgramMoved)
{
    editC();
    // Removing A shifts the records behind it, so C no longer lies where editC read it. B changes
    // as well, to show that the post keeps the other program's work.
    otherProgram([](paradox::Table& t, auto idOf) {
        t.remove(idOf("Report A"));
        t.update(idOf("Report B"), {std::int64_t(2), std::string("Report B2")});
    });
    table.Post();
    EXPECT_EQ(stored(), (QStringList{"2 Report B2", "3 Report C2", "4 Report D"}));
    EXPECT_EQ(names(), (QStringList{"Report B2", "Report C2", "Report D"}));
}

// The record read is no longer there as it was: nothing is written.
TEST_F(WritePlace, ChangeOfARecordAnotherProgramChangedIsRefused)
{
    const struct {
        const char* name;
        std::function<void(paradox::Table&, std::function<paradox::RecordId(const std::string&)>)> change;
        QStringList stored;
    } cases[] = {
        {"changed", [](paradox::Table& t, auto idOf) { t.update(idOf("Report C"), {std::int64_t(3), std::string("Report X")}); },
         {"1 Report A", "2 Report B", "3 Report X", "4 Report D"}},
        {"deleted", [](paradox::Table& t, auto idOf) { t.remove(idOf("Report C")); }, {"1 Report A", "2 Report B", "4 Report D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeTable(QStringLiteral("rbItem.DB"), {{"ItemId", FieldType::Long, 0}, {"Name", FieldType::Alpha, 20}},
                  {{std::int64_t(1), std::string("Report A")}, {std::int64_t(2), std::string("Report B")},
                   {std::int64_t(3), std::string("Report C")}, {std::int64_t(4), std::string("Report D")}});
        // makeTable has just replaced the file, so the dataset is reopened to read the new records
        // rather than those of the previous case.
        table.Close();
        table.Open();
        editC();
        otherProgram(c.change);
        EXPECT_EQ(errorOf([&] { table.Post(); }),
                  QStringLiteral("The record was changed or deleted by another user since it was read; read the table again: %1")
                      .arg(path(QStringLiteral("rbItem.DB"))));
        // Gives up the refused change; the file must then hold the other program's result and no
        // trace of "Report C2".
        table.Cancel();
        EXPECT_EQ(stored(), c.stored);
    }
}

// Every way the open for writing can fail: the change is refused, and the
// table is still read as it was.
TEST_F(WritePlace, RefusedWriteKeepsTheTableReadable)
{
    const QString file = path(QStringLiteral("rbItem.DB"));
    // spoil runs once the table is open and locked, and message is the start of the expected
    // error. The locked case has nothing to spoil because the loop takes the lock for every case.
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    } cases[] = {
        {"locked", [] {}, "Table is locked by another user: "},
        {"gone", [&] { ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away"))); }, "Table does not exist: "},
        {"not a table",
         [&] {
             // Moved aside rather than overwritten, so the original table's bytes stay intact
             // while something else takes its name.
             ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
             QFile junk(file);
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write(QByteArray(64, 'x'));
         },
         ""},
        {"directory",
         [&] {
             ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
             ASSERT_TRUE(QDir().mkdir(file));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left under either name: the table moved aside, a
        // directory, or a plain file.
        QFile::remove(file + QStringLiteral(".away"));
        QDir(file).removeRecursively();
        QFile::remove(file);
        makeTable(QStringLiteral("rbItem.DB"), {{"ItemId", FieldType::Long, 0}, {"Name", FieldType::Alpha, 20}},
                  {{std::int64_t(1), std::string("Report A")}, {std::int64_t(2), std::string("Report B")}});
        table.Close();
        table.Open();
        // Opened before spoil, while the name still leads to the table.
        const int holder = ::open(file.toLocal8Bit().constData(), O_RDWR);
        ASSERT_GE(holder, 0);
        // A flock lock belongs to the open file description, so it conflicts with another open of
        // the same file even within one process. It also stays with the file through a rename: in
        // the cases that move the table away, whatever then bears its name is not locked, and the
        // refusal has another cause. LOCK_NB makes a failure show at once instead of hanging the
        // test.
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        c.spoil();
        // Locating and editing must still work after the file was spoiled; only Post is expected
        // to fail.
        ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Report B")));
        table.Edit();
        table.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Report B2"));
        const QString message = errorOf([&] { table.Post(); });
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
        table.Cancel();
        // Refresh comes after Cancel, so the names below show the records as they were, with
        // "Report B" and not the refused "Report B2".
        table.Refresh();
        EXPECT_EQ(names(), (QStringList{"Report A", "Report B"}));
        ::close(holder);
    }
}
