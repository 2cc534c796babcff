/*
 * Builds a log in a temporary directory with special QSOs at fixed positions, and gives the tests
 * several views of it: records, identities, and the raw bytes of its files. SetUp() only prepares
 * the directories; makeLog() has to run before anything reads the log. For byte comparisons,
 * recordOffsets() walks the table's blocks to find where each record lies, and
 * outsideChangedRecords() uses those places to tell permitted changes from others.
 */
#include "markfixture.h"

#include "loggen.h"

#include <QDir>
#include <QFile>

namespace marktest {

namespace {

QString decoded(const std::string& s)
{
    return QString::fromStdString(s);
}

// The low byte comes first: 0x34 0x12 gives 0x1234. The casts to quint8 matter because char may be
// signed, and a byte above 0x7F would otherwise spoil the upper bits.
quint16 le16(const QByteArray& b, qint64 at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

}  // namespace

QByteArray readBytes(const QString& file)
{
    QFile f(file);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed open the result is empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void MarkingTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("log")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
    m_log = QDir(m_dir.path()).filePath(QStringLiteral("log/LOG.DB"));
    m_data = QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

QString MarkingTest::logDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("log"));
}

// Needs at least 61 QSOs, since positions up to 60 are changed below without a check.
void MarkingTest::makeLog(int qsos, std::uint64_t seed)
{
    loggen::QsoGenerator gen(seed);
    std::vector<paradox::Record> rs;
    for (int i = 0; i < qsos; ++i)
        rs.push_back(gen.next());
    const auto& fs = loggen::qsoFields();
    const auto at = [&](const char* name) {
        for (std::size_t i = 0; i < fs.size(); ++i)
            if (fs[i].name == name)
                return i;
        throw std::runtime_error(name);
    };
    const std::size_t call = at("Call"), qsent = at("QSent"), date = at("QslSentDate"), notes = at("Notes");
    // Makes a QSO count as not sent: the sent date is blanked as well, so that no generated date
    // contradicts the mark. An empty Value as mark gives a blank QSent.
    const auto unsent = [&](std::size_t i, paradox::Value mark = false) {
        rs[i][qsent] = mark;
        rs[i][date] = paradox::Value{};
    };
    rs[3][call] = paradox::Value{};   // a blank call
    unsent(3);
    unsent(10);
    // Copied after unsent(10), so both records agree in every field, the mark included, and only
    // their positions differ.
    rs[11] = rs[10];                  // the same QSO twice
    rs[20][call] = std::string("VP2E/DL1ABC/QRP");   // longer than a label's call
    unsent(20);
    for (std::size_t i = 30; i < 39; ++i) {           // nine QSOs: three labels
        rs[i][call] = std::string("DL9MANY");
        // Positions 30, 33 and 36 get a blank mark and the other six false, so one callsign has
        // both kinds.
        unsent(i, i % 3 ? paradox::Value{false} : paradox::Value{});
    }
    unsent(40, paradox::Value{});    // never marked either way
    unsent(41, paradox::Value{});
    rs[50][notes] = std::string(3000, 'n');   // a memo of its own in the .MB
    rs[60][qsent] = true;                     // sent long ago: its date must stay
    rs[60][date] = paradox::Date::fromYmd(2010, 5, 6);

    paradox::Table t = paradox::Table::create(QFile::encodeName(m_log).toStdString(), fs, {1252, 2});
    t.appendAll(rs);
}

std::vector<paradox::Record> MarkingTest::rows() const
{
    const paradox::Table t = paradox::Table::open(QFile::encodeName(m_log).toStdString());
    std::vector<paradox::Record> out;
    for (auto c = t.cursor(); c.next();)
        out.push_back(c.record());
    return out;
}

// Gives -1 for an unknown name. identities() uses the result as an index unchecked, so the names
// there must exist.
int MarkingTest::field(const char* name) const
{
    const auto& fs = loggen::qsoFields();
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i].name == name)
            return int(i);
    return -1;
}

QMap<QString, QByteArray> MarkingTest::logFiles() const
{
    QMap<QString, QByteArray> out;
    // Hidden files are included, so that a stray file left beside the log shows up in a comparison
    // too.
    for (const QString& name : QDir(logDir()).entryList(QDir::Files | QDir::Hidden))
        out.insert(name, readBytes(QDir(logDir()).filePath(name)));
    return out;
}

QList<marking::TQsoIdentity> MarkingTest::identities() const
{
    QList<marking::TQsoIdentity> out;
    qint64 recNo = 0;
    for (const paradox::Record& r : rows()) {
        marking::TQsoIdentity q;
        // Numbers the records from 0 in cursor order. A field that is blank leaves the default
        // value in the identity.
        q.RecNo = recNo++;
        if (const auto* s = std::get_if<std::string>(&r[std::size_t(field("Call"))]))
            q.Call = decoded(*s);
        if (const auto* d = std::get_if<paradox::Date>(&r[std::size_t(field("Date"))])) {
            int y = 0, m = 0, day = 0;
            d->toYmd(y, m, day);
            q.Date = QDate(y, m, day);
        }
        if (const auto* t = std::get_if<paradox::Time>(&r[std::size_t(field("Time"))]))
            q.Time = QTime::fromMSecsSinceStartOfDay(t->ms);
        if (const auto* b = std::get_if<std::int64_t>(&r[std::size_t(field("Band"))]))
            q.Band = int(*b);
        if (const auto* s = std::get_if<std::string>(&r[std::size_t(field("Mode"))]))
            q.Mode = decoded(*s);
        out.append(q);
    }
    return out;
}

std::vector<qint64> recordOffsets(const QByteArray& db, int* recordSize)
{
    const int rs = le16(db, 0);
    const qint64 header = le16(db, 2);
    const qint64 blockSize = qint64(quint8(db[5])) * 1024;
    if (recordSize)
        *recordSize = rs;
    std::vector<qint64> out;
    // Blocks are numbered from 1 and each begins with the number of the next, so 0 ends the chain.
    // The results follow this chain, not the order of blocks in the file.
    for (quint16 n = le16(db, 0x0C) ? le16(db, 0x0E) : 0; n != 0;) {
        const qint64 at = header + (n - 1) * blockSize;
        const int add = qint16(le16(db, at + 4));
        // The signed word gives the offset of the block's last record, and a negative one means an
        // empty block. With records of 100 bytes, 200 means three records.
        const int count = add < 0 ? 0 : add / rs + 1;
        // The records start after the six bytes at the head of the block.
        for (int s = 0; s < count; ++s)
            out.push_back(at + 6 + qint64(s) * rs);
        n = le16(db, at);
    }
    return out;
}

// Returns an empty text when the files differ only where they may, otherwise the first difference.
// The numbers in changed are record positions from 0 and must exist in the table.
std::string outsideChangedRecords(const QByteArray& before, const QByteArray& after, const std::set<qint64>& changed)
{
    if (before.size() != after.size())
        return "the file's size changed";
    int rs = 0;
    const auto offsets = recordOffsets(before, &rs);
    std::vector<bool> allowed(std::size_t(before.size()), false);
    // This one byte of the header may differ whichever records changed.
    allowed[0x2D] = true;
    // Opens the whole record, not single fields: with records of 100 bytes, position 2 permits the
    // 100 bytes from offsets[2] on.
    for (const qint64 pos : changed)
        for (int i = 0; i < rs; ++i)
            allowed[std::size_t(offsets[std::size_t(pos)] + i)] = true;
    for (qint64 i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !allowed[std::size_t(i)])
            return "byte " + std::to_string(i) + " changed";
    return {};
}

}  // namespace marktest
