// Datasets over tables: states, the record in progress, moves, Locate,
// IndexFieldNames, name resolution and the engine's errors.
#include "corpus.h"
#include "support.h"

#include <QFile>

#include <unistd.h>

using paradox::FieldType;

namespace {

// Exercises datasets over real Paradox files: states, moves, searches, ordering, finding the file,
// errors on opening, locking, notices and batches. The fixture leaves an empty label table
// configured but closed, so each test opens it when it needs to. Many tests write through the
// dataset and then read the file's own records with storedCalls(), which separates what was stored
// from what the dataset shows. Scripted cases play a list of steps on one table and compare the
// stored calls; the rest check states, positions and exact messages along the way.
class LabelTable : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeTable(QStringLiteral("QSLLabels.DB"), labelFields());
        addKorvelAlias();
        // The object name starts the dataset's messages, as in "tbQSLLabels: Dataset not in edit
        // or insert mode", so the expected texts depend on it.
        table.setObjectName(QStringLiteral("tbQSLLabels"));
        table.SetDatabaseName(QStringLiteral("korvel"));
        table.SetTableName(QStringLiteral("QSLLabels.DB"));
        declareLabelFields(&table);
    }
    // Reads the Call column, the second in the record, from the file in table order. Blank is
    // tested first because std::get would throw on a value that holds no string. Rows that a
    // running batch still keeps back are not seen until the table is closed.
    QStringList storedCalls() const
    {
        QStringList calls;
        for (const paradox::Record& r : readAll(QStringLiteral("QSLLabels.DB")))
            calls.append(paradox::isBlank(r[1]) ? QString() : QString::fromStdString(std::get<std::string>(r[1])));
        return calls;
    }
    engine::TField* call() const { return table.FieldByName(QStringLiteral("Call")); }
    engine::TwwTable table;
};

// One scripted run on a freshly opened, empty table. The calls in stored are what the file must
// hold after the final close, in table order. Step words have to be spelled as in the test's chain
// of comparisons, since a word that fits no branch does nothing.
struct Script {
    const char* name;
    std::vector<const char*> steps;   // append, post, cancel, close, edit, delete, first, next, or "=CALL" to write Call
    QStringList stored;
};

void PrintTo(const Script& c, std::ostream* os)
{
    *os << c.name;
}


// The scripts pin down what ends a record in progress. Append posts a record that was written to
// but drops an untouched one, a move posts an edit, and close or cancel discards. In
// MovingPostsAnEdit, first goes back to A, the edit makes it C and next stores it, giving C, B. In
// DeleteRemovesTheCurrentRecord the cursor is still on the freshly posted B, so A remains. The
// long call has 15 characters and is stored with its first 12.
const Script scripts[] = {
    {"AppendPostsAWrittenRecord", {"append", "=A", "append", "=B", "post"}, {"A", "B"}},
    {"AppendDiscardsAnUntouchedRecord", {"append", "append", "=B", "post"}, {"B"}},
    {"CloseDiscardsTheRecordInProgress", {"append", "=A", "close"}, {}},
    {"CancelDiscardsTheRecordInProgress", {"append", "=A", "cancel"}, {}},
    {"EditAndPostRewrites", {"append", "=A", "post", "edit", "=Z", "post"}, {"Z"}},
    {"EditAndCancelKeeps", {"append", "=A", "post", "edit", "=Z", "cancel"}, {"A"}},
    {"MovingPostsAnEdit", {"append", "=A", "post", "append", "=B", "post", "first", "edit", "=C", "next"}, {"C", "B"}},
    {"DeleteRemovesTheCurrentRecord", {"append", "=A", "post", "append", "=B", "post", "delete"}, {"A"}},
    {"RepeatedCallsAreAccepted", {"append", "=K1ABC", "append", "=K1ABC", "post"}, {"K1ABC", "K1ABC"}},
    {"LongCallIsStoredCut", {"append", "=DL1ABCDEFGHIJKL", "post"}, {"DL1ABCDEFGHI"}},
};

// LabelTable already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class StateMachine : public LabelTable, public ::testing::WithParamInterface<Script> {};

}  // namespace

TEST_P(StateMachine, LeavesTheTableAsExpected)
{
    table.Open();
    for (const char* step : GetParam().steps) {
        const QString s = QString::fromLatin1(step);
        // The mark keeps values apart from step words: "=K1ABC" writes K1ABC into the record in
        // progress.
        if (s.startsWith(u'='))
            call()->SetAsString(s.mid(1));
        else if (s == u"append")
            table.Append();
        else if (s == u"post")
            table.Post();
        else if (s == u"cancel")
            table.Cancel();
        else if (s == u"close")
            table.Close();
        else if (s == u"edit")
            table.Edit();
        else if (s == u"delete")
            table.Delete();
        else if (s == u"first")
            table.First();
        else if (s == u"next")
            table.Next();
    }
    // Ends every script, so whatever was not posted by now is lost. In the script that closes by
    // itself this is a second close, which must do nothing.
    table.Close();
    EXPECT_EQ(storedCalls(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Engine, StateMachine, ::testing::ValuesIn(scripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTable, StatesAndTheirErrors)
{
    EXPECT_EQ(table.State(), engine::TDataSetState::dsInactive);
    table.SetActive(true);
    EXPECT_EQ(table.State(), engine::TDataSetState::dsBrowse);
    // An empty table is at its end as soon as it opens, so a walk over it never enters its loop.
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(call()->AsString(), QString());   // empty table, no record in progress
    // Reading without a record gives an empty string, but writing needs a record in edit or insert
    // mode. errorOf hands back the message of what was thrown, or an empty string when nothing
    // was.
    EXPECT_EQ(errorOf([&] { call()->SetAsString(QStringLiteral("X")); }),
              QStringLiteral("tbQSLLabels: Dataset not in edit or insert mode"));
    EXPECT_EQ(errorOf([&] { table.Post(); }), QStringLiteral("tbQSLLabels: Dataset not in edit or insert mode"));
    table.Append();
    EXPECT_EQ(table.State(), engine::TDataSetState::dsInsert);
    // Another field is filled in first, so the record is no longer untouched and the post fails on
    // the missing Call.
    table.FieldByName(QStringLiteral("Viacall"))->SetAsString(QStringLiteral("Via: W1AW"));
    EXPECT_EQ(errorOf([&] { table.Post(); }), QStringLiteral("Field 'Call' must have a value"));
    // A refused post keeps the record and the insert state, so filling in Call and posting again
    // is enough.
    EXPECT_EQ(table.State(), engine::TDataSetState::dsInsert);
    call()->SetAsString(QStringLiteral("W1AW"));
    table.Post();
    EXPECT_EQ(table.State(), engine::TDataSetState::dsBrowse);
    EXPECT_EQ(call()->AsString(), QStringLiteral("W1AW"));
    table.Close();
    EXPECT_EQ(table.State(), engine::TDataSetState::dsInactive);
}

TEST_F(LabelTable, SettingActiveToItsValueDoesNothing)
{
    table.Open();
    for (const char* c : {"A", "B"}) {
        table.Append();
        call()->SetAsString(QString::fromLatin1(c));
        table.Post();
    }
    // Moves to the second row, so that a SetActive(true) or Open() that lost the position would
    // show in the checks below.
    table.First();
    table.Next();
    ASSERT_EQ(call()->AsString(), QStringLiteral("B"));
    table.SetActive(true);
    table.Open();
    EXPECT_EQ(call()->AsString(), QStringLiteral("B"));
    EXPECT_EQ(table.RecNo(), 2);
    table.Close();
    // Closing a table that is already closed must be as harmless as opening an open one.
    table.SetActive(false);
    EXPECT_FALSE(table.Active());
}

TEST_F(LabelTable, WalkWithFirstNextEof)
{
    table.Open();
    EXPECT_TRUE(table.Eof());
    // There is no Post inside the loop: appending B posts A, appending C posts B, and the Post
    // after the loop stores C.
    for (const char* c : {"A", "B", "C"}) {
        table.Append();
        call()->SetAsString(QString::fromLatin1(c));
    }
    table.Post();
    QStringList seen;
    // Next on the last row sets Eof without leaving that row, so the loop body runs once for each
    // of the three records and then stops.
    for (table.First(); !table.Eof(); table.Next())
        seen.append(call()->AsString());
    EXPECT_EQ(seen, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(call()->AsString(), QStringLiteral("C"));   // past the end stays on the last
}

TEST_F(LabelTable, TableNameCannotChangeWhileOpen)
{
    table.Open();
    table.SetTableName(QStringLiteral("QSLLabels.DB"));   // the same name is fine
    EXPECT_EQ(errorOf([&] { table.SetTableName(QStringLiteral("other.db")); }),
              QStringLiteral("tbQSLLabels: Cannot perform this operation on an open dataset"));
    // The refused change leaves the old name in place.
    EXPECT_EQ(table.TableName(), QStringLiteral("QSLLabels.DB"));
    table.Close();
    // No such file exists, yet a closed table takes the name: the file matters only when the table
    // is opened.
    table.SetTableName(QStringLiteral("other.db"));
    EXPECT_EQ(table.TableName(), QStringLiteral("other.db"));
}

TEST_F(LabelTable, EmptyTableOnAClosedTable)
{
    table.Open();
    for (const char* c : {"A", "B"}) {
        table.Append();
        call()->SetAsString(QString::fromLatin1(c));
        table.Post();
    }
    table.Close();
    table.EmptyTable();
    // Checked in the file first, then through a reopened dataset, so both views must agree that
    // the rows are gone.
    EXPECT_TRUE(storedCalls().isEmpty());
    table.Open();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(EngineTest, LocateOnSeveralFieldsIgnoringCase)
{
    // The blank ItemId values are numbered by the table as 1 to 4 in the order given, so ItemId
    // tells which row a search found. The rows share names across folders and types, so a search
    // that ignored one of its keys would stop at the wrong one.
    makeTable(QStringLiteral("rbItem.DB"),
              {{"ItemId", FieldType::AutoInc, 0}, {"FolderId", FieldType::Long, 0}, {"ItemType", FieldType::Long, 0},
               {"Name", FieldType::Alpha, 60}},
              {{std::monostate{}, std::int64_t(0), std::int64_t(1), std::string("log Book")},
               {std::monostate{}, std::int64_t(3), std::int64_t(1), std::string("Labels")},
               {std::monostate{}, std::int64_t(0), std::int64_t(2), std::string("LOG BOOK")},
               {std::monostate{}, std::int64_t(0), std::int64_t(1), std::string("Labels")}});
    engine::TTable items;
    items.setObjectName(QStringLiteral("tblItem"));
    items.SetDatabaseName(path(QString()));
    items.SetTableName(QStringLiteral("rbitem.db"));
    items.Open();
    const QString keys = QStringLiteral("FolderId;ItemType;Name");
    // Row 2 is also called Labels but lies in folder 3, so all three keys together lead to row 4.
    EXPECT_TRUE(items.Locate(keys, QVariantList{0, 1, QStringLiteral("LABELS")}, engine::loCaseInsensitive));
    EXPECT_EQ(items.FieldByName(QStringLiteral("ItemId"))->AsInteger(), 4);
    // Row 1 has the same name apart from case but type 1, so row 3 is the match.
    EXPECT_TRUE(items.Locate(keys, QVariantList{0, 2, QStringLiteral("log book")}, engine::loCaseInsensitive));
    EXPECT_EQ(items.FieldByName(QStringLiteral("ItemId"))->AsInteger(), 3);
    // Without the option case counts, and "log book" is not "LOG BOOK".
    EXPECT_FALSE(items.Locate(keys, QVariantList{0, 2, QStringLiteral("log book")}, 0));
    EXPECT_EQ(items.FieldByName(QStringLiteral("ItemId"))->AsInteger(), 3);   // stays put
    EXPECT_FALSE(items.Locate(keys, QVariantList{5, 1, QStringLiteral("Labels")}, engine::loCaseInsensitive));
    // A single field takes a plain value instead of a list. "lab" begins the names of rows 2 and
    // 4; the cursor is on row 3 and the answer is row 2, so the search begins at the top and not
    // at the current record.
    EXPECT_TRUE(items.Locate(QStringLiteral("Name"), QStringLiteral("lab"), engine::loCaseInsensitive | engine::loPartialKey));
    EXPECT_EQ(items.FieldByName(QStringLiteral("ItemId"))->AsInteger(), 2);
    // An unknown field is an error, unlike a value that is not found, which returns false.
    EXPECT_EQ(errorOf([&] { items.Locate(QStringLiteral("Nope"), 1); }), QStringLiteral("tblItem: Field 'Nope' not found"));
}

TEST_F(EngineTest, IndexFieldNamesOrdersTheRows)
{
    const auto row = [](const char* t, const char* f) { return paradox::Record{std::string(t), std::string(f)}; };
    // The names differ in case on purpose: an order that minded case would put the capitalised
    // names ahead of the lower-case ones and split the lb rows.
    makeTable(QStringLiteral("rbField.db"), {{"TableName", FieldType::Alpha, 60}, {"FieldName", FieldType::Alpha, 60}},
              {row("lb", "Call"), row("QSLLabels", "Call"), row("LB", "Band"), row("qsllabels", "Band"),
               row("lb", "band")});
    engine::TTable fields;
    fields.SetDatabaseName(path(QString()));
    fields.SetTableName(QStringLiteral("rbField.db"));
    fields.SetIndexFieldNames(QStringLiteral("TableName;FieldName"));
    fields.Open();
    // Lower-cases what it reads, because LB.Band and lb.band are equal under the index and either
    // may come first. It moves the cursor and leaves it on the last row.
    const auto walk = [&] {
        QStringList out;
        for (fields.First(); !fields.Eof(); fields.Next())
            out.append(fields.FieldByName(QStringLiteral("TableName"))->AsString().toLower() + u'.' +
                       fields.FieldByName(QStringLiteral("FieldName"))->AsString().toLower());
        return out;
    };
    EXPECT_EQ(walk(), (QStringList{"lb.band", "lb.band", "lb.call", "qsllabels.band", "qsllabels.call"}));
    fields.Append();
    fields.FieldByName(QStringLiteral("TableName"))->SetAsString(QStringLiteral("lb"));
    fields.FieldByName(QStringLiteral("FieldName"))->SetAsString(QStringLiteral("Az"));
    fields.Post();
    // Has to come before the next walk, which moves the cursor. "az" sorts before "band" within
    // lb, so the new row is the first of six.
    EXPECT_EQ(fields.RecNo(), 1);   // placed by the index
    EXPECT_EQ(walk().first(), QStringLiteral("lb.az"));
    // Clearing the index works on the open table, and the new row is last again because it was
    // appended last.
    fields.SetIndexFieldNames(QString());
    EXPECT_EQ(walk().last(), QStringLiteral("lb.az"));   // the table's own order
}

TEST_F(EngineTest, TableFilesResolveWithoutRegardToCaseExactFirst)
{
    // The name on disk differs in case from the one asked for below, so finding it takes a
    // comparison that ignores case.
    makeTable(QStringLiteral("rbFolder.DB"), {{"Name", FieldType::Alpha, 10}}, {{std::string("lower")}});
    engine::TTable t;
    t.SetDatabaseName(path(QString()));
    t.SetTableName(QStringLiteral("RBFOLDER.db"));
    EXPECT_TRUE(t.Exists());
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("lower"));
    t.Close();

    // Now two files fit the name apart from case. The dataset still asks for RBFOLDER.db and must
    // take the one spelled exactly so, which needs a file system that tells the two names apart.
    makeTable(QStringLiteral("RBFOLDER.db"), {{"Name", FieldType::Alpha, 10}}, {{std::string("exact")}});
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("exact"));
    t.Close();
    t.SetTableName(QStringLiteral("rbfolder"));   // no extension: ".db" is added
    EXPECT_TRUE(t.Exists());
}

TEST_F(EngineTest, FullPathIsUsedWhereItLies)
{
    QDir(dir_->path()).mkpath(QStringLiteral("elsewhere"));
    const QString logPath = QDir(dir_->path()).filePath(QStringLiteral("elsewhere/log2024.db"));
    // The table object is a temporary, gone at the end of the statement, so nothing holds the file
    // when the dataset opens it.
    paradox::Table::create(logPath.toStdString(), {{"Call", FieldType::Alpha, 15}}).append({std::string("K1ABC")});
    addKorvelAlias();
    engine::TTable t;
    // The alias leads to the directory above, where there is no log2024.db, so the open succeeds
    // only if the full path is used and the database left aside.
    t.SetDatabaseName(QStringLiteral("korvel"));
    t.SetTableName(logPath);
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("K1ABC"));
    EXPECT_EQ(t.FilePath(), logPath);
}

namespace {

// The message has to begin with cause and also contain the table's file name, so the text tells
// both what went wrong and where.
struct OpenFailure {
    const char* name;
    engine::TEngineErrorKind kind;
    const char* cause;
};

void PrintTo(const OpenFailure& c, std::ostream* os)
{
    *os << c.name;
}


const OpenFailure openFailures[] = {
    {"Missing", engine::TEngineErrorKind::NotFound, "Table does not exist: "},
    {"NotParadox", engine::TEngineErrorKind::NotParadox, "Not a Paradox table or damaged: "},
    {"Encrypted", engine::TEngineErrorKind::Encrypted, "Table is password-protected: "},
    {"PermissionDenied", engine::TEngineErrorKind::PermissionDenied, "Permission denied: "},
};

class OpenFailures : public EngineTest, public ::testing::WithParamInterface<OpenFailure> {};

}  // namespace

TEST_P(OpenFailures, GiveTheEnginesErrorNamingTheTable)
{
    const OpenFailure& c = GetParam();
    const QString file = path(QStringLiteral("t.db"));
    const QString name(QString::fromLatin1(c.name));
    // The Missing case has no branch, because t.db is simply never created.
    if (name == u"NotParadox") {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    } else if (name == u"Encrypted") {
        if (!korvel_test::corpusPresent())
            GTEST_SKIP() << korvel_test::corpusMissing();
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEL_SHARED_DIR "/corpus/paradox/encrypt/encrypted.db"), file));
    } else if (name == u"PermissionDenied") {
        // Permission bits do not stop root from reading, so the error could not be provoked.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads any file";
        makeTable(QStringLiteral("t.db"), {{"A", FieldType::Alpha, 4}});
        // The owner may write but not read, so the file is found and then refused on opening.
        QFile::setPermissions(file, QFileDevice::WriteOwner);
    }
    engine::TTable t;
    t.setObjectName(QStringLiteral("Table1"));
    t.SetDatabaseName(path(QString()));
    t.SetTableName(QStringLiteral("t.db"));
    try {
        t.Open();
        FAIL() << "opened";
    } catch (const engine::EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), c.kind);
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.cause))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("t.db"))) << e.Message().toStdString();
    }
    // A failed open must not leave the dataset half open.
    EXPECT_FALSE(t.Active());
}

INSTANTIATE_TEST_SUITE_P(Engine, OpenFailures, ::testing::ValuesIn(openFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A table is locked only while it is written: a program that wrote it and
// stays open does not keep another from writing, one writing now does.
TEST_F(LabelTable, AWriterHoldsTheTableOnlyWhileWriting)
{
    table.Open();
    table.Append();
    call()->SetAsString(QStringLiteral("A"));
    table.Post();

    engine::TTable second;
    second.setObjectName(QStringLiteral("tbSecond"));
    second.SetDatabaseName(QStringLiteral("korvel"));
    // Spelled in another case but the same file, so both datasets compete for one table.
    second.SetTableName(QStringLiteral("qsllabels.db"));
    second.Open();   // reading needs no lock
    EXPECT_EQ(second.RecordCount(), 1);
    second.Append();
    second.FieldByName(QStringLiteral("Call"))->SetAsString(QStringLiteral("B"));
    second.Post();   // the first has written and holds nothing
    {
        // Stands in for a program in the middle of writing: the lock lasts as long as this object,
        // that is until the end of the block.
        paradox::Table writing = paradox::Table::open(stdPath(QStringLiteral("QSLLabels.DB")), paradox::OpenMode::ReadWrite);
        second.Append();
        second.FieldByName(QStringLiteral("Call"))->SetAsString(QStringLiteral("C"));
        try {
            // Fails while the lock is held but keeps the appended record in progress, so the Post
            // after the block stores C without entering it again.
            second.Post();
            FAIL() << "posted";
        } catch (const engine::EDBEngineError& e) {
            EXPECT_EQ(e.Kind(), engine::TEngineErrorKind::Locked);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Table is locked by another user: "))) << e.Message().toStdString();
        }
    }
    second.Post();   // the lock went with the writer
    // The first dataset wrote A alone; it refreshes before counting the rows that the second one
    // added.
    table.Refresh();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(storedCalls(), (QStringList{"A", "B", "C"}));
}

TEST_F(LabelTable, DataSourceForwardsTheDataSetsNotices)
{
    engine::TDataSource source;
    int states = 0;
    QList<engine::TField*> changed;
    QObject::connect(&source, &engine::TDataSource::StateChange, [&] { ++states; });
    QObject::connect(&source, &engine::TDataSource::DataChange, [&](engine::TField* f) { changed.append(f); });
    EXPECT_EQ(source.State(), engine::TDataSetState::dsInactive);
    // Attached while the table is closed. This must not count as a state change, or the total
    // below would be 3.
    source.SetDataSet(&table);
    table.Open();
    EXPECT_EQ(source.State(), engine::TDataSetState::dsBrowse);
    table.Append();
    call()->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(states, 2);   // open, insert
    EXPECT_TRUE(changed.contains(call()));
    // Once detached, the source hears nothing of the close, so the count stays at 2.
    source.SetDataSet(nullptr);
    table.Close();
    EXPECT_EQ(states, 2);
}

// A batch of thousands of appends reads back as it was posted, whether read
// while the batch runs, after it ends, or after the table closed mid-batch.
TEST_F(LabelTable, BatchedAppendsAreAllWrittenInTheirOrder)
{
    table.Open();
    // The batch is never ended explicitly; closing the table has to finish it.
    table.BeginBatch();
    const int total = 9000;   // more than two batches
    for (int i = 0; i < total; ++i) {
        table.Append();
        call()->SetAsString(QStringLiteral("C%1").arg(i));
        table.Post();
        // Each row must be readable through the dataset right after its post, whether or not it
        // has reached the file yet.
        ASSERT_EQ(call()->AsString(), QStringLiteral("C%1").arg(i));
    }
    EXPECT_EQ(table.RecordCount(), total);
    ASSERT_TRUE(table.Locate(QStringLiteral("Call"), QStringLiteral("C4500")));
    // Counting starts at C0, so C4500 is the 4501st row.
    EXPECT_EQ(table.RecNo(), 4501);
    // The cursor is in the middle of the table after the search, and the new record must still go
    // to the end.
    table.Append();
    call()->SetAsString(QStringLiteral("LAST"));
    table.Post();
    table.Close();   // writes what the batch still keeps
    const QStringList calls = storedCalls();
    ASSERT_EQ(calls.size(), total + 1);
    EXPECT_EQ(calls.first(), QStringLiteral("C0"));
    EXPECT_EQ(calls[8999], QStringLiteral("C8999"));
    EXPECT_EQ(calls.last(), QStringLiteral("LAST"));
}
