// Marking printed QSOs as sent: exactly those QSOs change, and only in QSent
// and QslSentDate; the rest of the log and its memo file stay byte-identical;
// a held log is refused untouched; undo puts back what the marking wrote.
#include "markfixture.h"

#include <QDir>
#include <QFile>

using namespace marktest;

namespace {

// Runs the marking and its undo on a small generated log and compares three things with what they
// should be: the decoded rows, the raw bytes of the log's files, and what lands in the data
// directory. The fixture reads the rows and identities once, before any marking, and the tests
// build their expected rows from that snapshot rather than from a later read. Refusals are checked
// by the kind of the exception and by the names in its message. The marking date is fixed, so no
// expected value depends on the clock.
const QDate kToday(2027, 1, 2);

paradox::Value sentOn(QDate d)
{
    return paradox::Date::fromYmd(d.year(), d.month(), d.day());
}

class Marking : public MarkingTest {
protected:
    // The order matters: the base class sets up the directories, makeLog fills the log, and only
    // then can the snapshots be read from it.
    void SetUp() override
    {
        MarkingTest::SetUp();
        makeLog();
        original = rows();
        ids = identities();
    }

    // Looks at the snapshot, not at the log as it is now. A blank mark holds no bool, so get_if
    // gives null and the QSO counts as unsent, just like one holding false.
    bool isSent(std::size_t pos) const
    {
        const auto* b = std::get_if<bool>(&original[pos][std::size_t(field("QSent"))]);
        return b && *b;
    }

    // The rows `original` with the positions `marked` set as sent on `day`.
    std::vector<paradox::Record> markedRows(const std::set<qint64>& marked, QDate day = kToday) const
    {
        // Works on a copy, so the snapshot stays usable for later comparisons. Positions index the
        // rows directly and must lie inside the log.
        auto want = original;
        for (const qint64 p : marked) {
            want[std::size_t(p)][std::size_t(field("QSent"))] = true;
            want[std::size_t(p)][std::size_t(field("QslSentDate"))] = sentOn(day);
        }
        return want;
    }

    // Backup folder names in name order; the list is empty while no backup directory exists.
    QStringList backups() const
    {
        return QDir(QDir(dataDir()).filePath(QStringLiteral("QslMarking/Backups")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Both lists are in record order, and the tests use a QSO's RecNo as its index in either of
    // them.
    std::vector<paradox::Record> original;
    QList<marking::TQsoIdentity> ids;
};

void expectRows(const std::vector<paradox::Record>& want, const std::vector<paradox::Record>& got)
{
    // A fatal assertion leaves only this helper, not the calling test, but that is enough to keep
    // the loop from indexing past the shorter list.
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(want[i] == got[i]) << "record " << i << " is not what it should be";
}

TEST_F(Marking, ExactlyThePrintedUnsentQsosAreMarkedAndEveryOtherByteStays)
{
    // Printed: the unsent QSOs with a call, but every seventh (a page left
    // out); also the QSO sent long ago and one QSO given twice.
    QList<marking::TQsoIdentity> printed;
    // Collects positions in step with the printed list, so its size is also the number of QSOs
    // that must be marked.
    std::set<qint64> expected;
    for (const marking::TQsoIdentity& q : ids) {
        const bool sent = isSent(std::size_t(q.RecNo));
        // The remainder test leaves out positions 8, 17, 26 and so on, so there are unsent QSOs
        // with a call that must stay unmarked.
        if (sent || q.Call.isEmpty() || q.RecNo % 9 == 8)
            continue;
        printed.append(q);
        expected.insert(q.RecNo);
    }
    // Guards the test itself: if the generated log or the filter above shifts, these special cases
    // would silently drop out and the test would prove less.
    for (const qint64 p : {20, 30, 38, 40, 41, 10, 11})
        ASSERT_TRUE(expected.count(p)) << "the fixture's case at " << p << " is not printed";
    // Position 60 is the QSO already sent, which the loop skipped; position 20 is in the list
    // already. They account for the one AlreadySent and the one Duplicates below, and neither adds
    // to Marked.
    printed.append(ids[60]);
    printed.append(ids[20]);
    const QMap<QString, QByteArray> before = logFiles();

    const marking::TMarkOutcome out = marking::MarkQslSent(logPath(), printed, kToday, dataDir());
    EXPECT_EQ(out.Marked, qint64(expected.size()));
    EXPECT_EQ(out.AlreadySent, 1);
    EXPECT_EQ(out.Duplicates, 1);
    EXPECT_TRUE(out.Changed.isEmpty());
    expectRows(markedRows(expected), rows());
    const QMap<QString, QByteArray> after = logFiles();
    EXPECT_EQ(after.keys(), before.keys()) << "a file was left beside the log";
    EXPECT_EQ(after.value(QStringLiteral("LOG.MB")), before.value(QStringLiteral("LOG.MB"))) << "the memo file changed";
    // Decoded rows can't show a stray change in the header, in unused block space or in an
    // unlisted record, so the raw bytes are compared too.
    EXPECT_EQ(outsideChangedRecords(before.value(QStringLiteral("LOG.DB")), after.value(QStringLiteral("LOG.DB")), expected),
              "");
    // The backup holds the family as it was.
    ASSERT_FALSE(out.BackupPath.isEmpty());
    for (const QString& name : before.keys())
        EXPECT_EQ(readBytes(QDir(out.BackupPath).filePath(name)), before.value(name)) << name.toStdString();

    // A second run finds everything sent and writes nothing.
    const marking::TMarkOutcome again = marking::MarkQslSent(logPath(), printed, kToday.addDays(1), dataDir());
    // The run is given the next day's date, so re-dating a sent QSO would show up in the file
    // comparison. AlreadySent is one more than the expected set because of position 60, and the
    // backup count stays at one since nothing was written.
    EXPECT_EQ(again.Marked, 0);
    EXPECT_EQ(again.AlreadySent, qint64(expected.size()) + 1);
    EXPECT_EQ(logFiles(), after);
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(Marking, QsosTheLoggerChangedAreReportedAndSkipped)
{
    // Each case alters one identity taken from the log, so that it no longer fits the record at
    // its RecNo. The change is a std::function because one case captures the fixture.
    struct Case {
        const char* name;
        qint64 pos;
        std::function<void(marking::TQsoIdentity&)> change;
    };
    const Case cases[] = {
        {"the call cut to the label's twelve characters", 20, [](marking::TQsoIdentity& q) { q.Call.truncate(12); }},
        {"the call in other letter case", 30, [](marking::TQsoIdentity& q) { q.Call = q.Call.toLower(); }},
        {"another date", 31, [](marking::TQsoIdentity& q) { q.Date = q.Date->addDays(1); }},
        {"a blank date for one there", 32, [](marking::TQsoIdentity& q) { q.Date.reset(); }},
        {"another time", 33, [](marking::TQsoIdentity& q) { q.Time = q.Time->addSecs(1); }},
        {"another band", 34, [](marking::TQsoIdentity& q) { q.Band = *q.Band == 20 ? 40 : 20; }},
        {"another mode", 35, [](marking::TQsoIdentity& q) { q.Mode = q.Mode == QLatin1String("CW") ? "SSB" : "CW"; }},
        {"a record past the end", 36, [](marking::TQsoIdentity& q) { q.RecNo = 100000; }},
        {"a negative record number", 37, [](marking::TQsoIdentity& q) { q.RecNo = -1; }},
        {"another record's identity", 38, [this](marking::TQsoIdentity& q) { q = ids[39]; q.RecNo = 38; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the log afresh for each case. The default seed gives the same QSOs every time, so
        // the snapshots from SetUp still fit.
        makeLog();
        marking::TQsoIdentity stale = ids[c.pos];
        c.change(stale);
        // QSO 40 goes along unaltered, to show that a stale identity is skipped without stopping
        // the rest of the list.
        const marking::TMarkOutcome out = marking::MarkQslSent(logPath(), {stale, ids[40]}, kToday, dataDir());
        EXPECT_EQ(out.Marked, 1);
        ASSERT_EQ(out.Changed.size(), 1);
        // The report must return the identity as it was passed in, even with a RecNo of -1 or
        // 100000, and not what the log holds.
        EXPECT_TRUE(out.Changed.front() == stale);
        expectRows(markedRows({40}), rows());
    }
}

TEST_F(Marking, AHeldLogIsRefusedAndLeftByteIdentical)
{
    struct Case {
        const char* name;
        const char* lockFile;   // laid beside the log; null: a writer holds it
    };
    for (const Case& c : {Case{"the engine's directory lock", "PARADOX.LCK"}, Case{"its users' lock", "pdoxusrs.lck"},
                          Case{"the table's own lock", "LOG.LCK"}, Case{"our own lock, taken", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop, so a table held open for writing is released before the
        // next case.
        std::optional<paradox::Table> writer;
        if (c.lockFile)
            writeBytes(QDir(logDir()).filePath(QLatin1String(c.lockFile)), "lock");
        else
            writer.emplace(paradox::Table::open(QFile::encodeName(logPath()).toStdString(), paradox::OpenMode::ReadWrite));
        // Taken after the lock is in place, so a lock file is part of both sides of the
        // comparison.
        const QMap<QString, QByteArray> before = logFiles();
        try {
            marking::MarkQslSent(logPath(), ids, kToday, dataDir());
            ADD_FAILURE() << "not refused";
        } catch (const marking::EMarkingError& e) {
            EXPECT_EQ(e.kind(), marking::EMarkingError::Kind::Locked);
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(logPath()))) << e.message().toStdString();
            if (c.lockFile) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.lockFile))) << e.message().toStdString();
            }
        }
        EXPECT_EQ(logFiles(), before);
        // The refusal has to come before anything is prepared, backup included. The directory is
        // shared by all four rounds, so a leftover from one would also fail the next.
        EXPECT_TRUE(QDir(dataDir()).isEmpty()) << "a backup or a record was written";
        if (c.lockFile)
            QFile::remove(QDir(logDir()).filePath(QLatin1String(c.lockFile)));
    }
}

TEST_F(Marking, ATableWithoutTheLogsFieldsIsRefusedByName)
{
    const QString other = QDir(logDir()).filePath(QStringLiteral("OTHER.DB"));
    // The table is valid and even has a Call field, so only the missing other fields can be the
    // reason for the refusal.
    paradox::Table::create(QFile::encodeName(other).toStdString(), {{"Call", paradox::FieldType::Alpha, 15}});
    try {
        marking::MarkQslSent(other, {ids[0]}, kToday, dataDir());
        ADD_FAILURE() << "not refused";
    } catch (const marking::EMarkingError& e) {
        EXPECT_EQ(e.kind(), marking::EMarkingError::Kind::NotALog);
        EXPECT_TRUE(e.message().contains(QLatin1String("OTHER.DB"))) << e.message().toStdString();
    }
}

TEST_F(Marking, UndoPutsBackWhatTheMarkingWroteWhereTheRecordsStillHoldIt)
{
    const QList<marking::TQsoIdentity> printed = {ids[3], ids[10], ids[20], ids[30], ids[31], ids[40], ids[41]};
    // With no marking made yet, the answer must be a plain false, not an exception.
    EXPECT_FALSE(marking::CanUndoLastMarking(dataDir()));
    const marking::TMarkOutcome out = marking::MarkQslSent(logPath(), printed, kToday, dataDir());
    ASSERT_EQ(out.Marked, 7);
    const auto summary = marking::LastMarking(dataDir());
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->Marked, 7);
    EXPECT_EQ(summary->SentDate, kToday);
    EXPECT_EQ(summary->LogPath, QFileInfo(logPath()).absoluteFilePath());

    // The logger meanwhile unmarks QSO 30 and sends QSO 31 again another day.
    {
        // The inner block closes this writing table before the undo runs, since an open writer
        // makes the log count as held.
        paradox::Table t = paradox::Table::open(QFile::encodeName(logPath()).toStdString(), paradox::OpenMode::ReadWrite);
        std::vector<paradox::RecordId> at;
        // Gathers record ids by position, so that at[30] and at[31] address the same records as
        // ids[30] and ids[31].
        for (auto c = t.cursor(); c.next();)
            at.push_back(c.id());
        t.changeFields({{at[30], field("QSent"), false}, {at[31], field("QslSentDate"), sentOn(kToday.addDays(3))}});
    }
    // Starting from the snapshot covers the five QSOs that are put back. Records 30 and 31 are set
    // to what the logger left: 30 keeps the marking's date although its mark is now false, because
    // a changed record is left alone as a whole.
    auto expected = original;
    expected[30][std::size_t(field("QSent"))] = false;
    expected[30][std::size_t(field("QslSentDate"))] = sentOn(kToday);
    expected[31][std::size_t(field("QSent"))] = true;
    expected[31][std::size_t(field("QslSentDate"))] = sentOn(kToday.addDays(3));

    const marking::TUndoOutcome undo = marking::UndoLastMarking(dataDir());
    // Seven were marked and two changed since, which leaves five to restore.
    EXPECT_EQ(undo.Restored, 5);
    ASSERT_EQ(undo.Changed.size(), 2);
    EXPECT_EQ(undo.Changed[0].RecNo, 30);
    EXPECT_EQ(undo.Changed[1].RecNo, 31);
    expectRows(expected, rows());   // blank marks come back blank, false ones false
    // The undo is used up even though two records were skipped.
    EXPECT_FALSE(marking::CanUndoLastMarking(dataDir()));
    try {
        marking::UndoLastMarking(dataDir());
        ADD_FAILURE() << "undone twice";
    } catch (const marking::EMarkingError& e) {
        EXPECT_EQ(e.kind(), marking::EMarkingError::Kind::NothingToUndo);
    }
}

TEST_F(Marking, ADamagedRecordOfTheLastMarkingIsNamedAndTheLogLeftAlone)
{
    ASSERT_EQ(marking::MarkQslSent(logPath(), {ids[30], ids[31]}, kToday, dataDir()).Marked, 2);
    const QString dir = QDir(dataDir()).filePath(QStringLiteral("QslMarking"));
    const QStringList records = QDir(dir).entryList({QStringLiteral("*.marking")}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    const QString record = QDir(dir).filePath(records.front());
    QByteArray bytes = readBytes(record);
    // Cuts from the last line break before a qso line to the end: in 100 bytes with that break at
    // 80, chop removes 20 and keeps 80. The record then lists fewer QSOs than were marked.
    bytes.chop(bytes.size() - bytes.lastIndexOf("\nqso"));   // the last QSO's line lost
    writeBytes(record, bytes);
    const QByteArray log = readBytes(logPath());

    // The damage isn't noticed here; it comes out only when the undo reads the record, which must
    // then fail before touching the log.
    EXPECT_TRUE(marking::CanUndoLastMarking(dataDir()));
    try {
        marking::UndoLastMarking(dataDir());
        ADD_FAILURE() << "undone";
    } catch (const marking::EMarkingError& e) {
        EXPECT_EQ(e.kind(), marking::EMarkingError::Kind::Io);
        EXPECT_TRUE(e.message().contains(records.front())) << e.message().toStdString();
    }
    EXPECT_EQ(readBytes(logPath()), log);
}

TEST_F(Marking, TheLastFiveBackupsAreKept)
{
    QByteArray beforeLast;
    // Each round marks a different QSO, 30 to 36, because a run that finds everything sent makes
    // no backup. After the loop beforeLast holds the log as it was before the seventh marking.
    for (int i = 0; i < 7; ++i) {
        beforeLast = readBytes(logPath());
        ASSERT_EQ(marking::MarkQslSent(logPath(), {ids[30 + i]}, kToday, dataDir()).Marked, 1);
    }
    const QStringList kept = backups();
    ASSERT_EQ(kept.size(), 5);
    // Relies on backup names sorting by age, so the last name is the newest. Its content shows
    // that the oldest ones were dropped, not the latest.
    const QString newest = QDir(QDir(dataDir()).filePath(QStringLiteral("QslMarking/Backups"))).filePath(kept.last());
    EXPECT_EQ(readBytes(QDir(newest).filePath(QStringLiteral("LOG.DB"))), beforeLast);
}

}  // namespace
