#include "querycursor.h"

#include "../familycopy.h"
#include "../paths.h"
#include "../values.h"
#include "engine/errors.h"
#include "authorizer.h"
#include "bounds.h"
#include "placecolumn.h"
#include "rewrite.h"
#include "scan.h"
#include "vtab.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {
// The context of this file's texts for the translators.
struct EngineQuerycursorText {
    Q_DECLARE_TR_FUNCTIONS(EngineQuerycursorText)
};
}  // namespace

namespace engine {

namespace sql {

namespace {

// The form a column's value is converted to. It is chosen once per result column by convFor, kept
// in Impl::convs and applied by convert to each value read.
enum class Conv { Text, Integer, Boolean, Real, Date, Time, DateTime, Blob, Memo };

Conv convFor(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint: return Conv::Integer;
    case TFieldType::ftBoolean: return Conv::Boolean;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return Conv::Real;
    case TFieldType::ftDate: return Conv::Date;
    case TFieldType::ftTime: return Conv::Time;
    case TFieldType::ftDateTime: return Conv::DateTime;
    // Memos have a case of their own so that they are read as text and never reach the blob test
    // below.
    case TFieldType::ftMemo: return Conv::Memo;
    default: return IsBlobType(t) || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes ? Conv::Blob : Conv::Text;
    }
}

// "TEXT String(15)" -> String, 15; see vtab.h.
bool parseDeclared(const char* decl, TFieldDef& def)
{
    // SQLite gives no declared type for an expression, only for a plain table column. The false
    // returned here is what marks a column as computed.
    if (!decl)
        return false;
    const QString text = QString::fromUtf8(decl);
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return false;
    QString name = text.mid(space + 1);
    int size = 0;
    if (const qsizetype open = name.indexOf(u'('); open > 0) {
        // For "String(15)" the bracket is at 6 and the length is 10, so the two characters from 7
        // on are read: "15". A type without brackets keeps size 0.
        size = name.mid(open + 1, name.size() - open - 2).toInt();
        name = name.left(open);
    }
    static const TFieldType all[] = {
        TFieldType::ftString, TFieldType::ftSmallint, TFieldType::ftInteger, TFieldType::ftWord,
        TFieldType::ftBoolean, TFieldType::ftFloat, TFieldType::ftCurrency, TFieldType::ftBCD,
        TFieldType::ftDate, TFieldType::ftTime, TFieldType::ftDateTime, TFieldType::ftBytes,
        TFieldType::ftAutoInc, TFieldType::ftBlob, TFieldType::ftMemo, TFieldType::ftGraphic,
        TFieldType::ftFmtMemo, TFieldType::ftParadoxOle,
    };
    for (TFieldType t : all)
        if (FieldTypeName(t) == name) {
            // `def` is written only on a match, so a declaration that is not recognised leaves it
            // as the caller set it.
            def.DataType = t;
            def.Size = size;
            return true;
        }
    return false;
}

// Types a computed column by its value in the first row. A null there falls to the default and
// makes the column a string.
TFieldType typeOfValue(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return TFieldType::ftInteger;
    case SQLITE_FLOAT: return TFieldType::ftFloat;
    case SQLITE_BLOB: return TFieldType::ftBlob;
    default: return TFieldType::ftString;
    }
}

// SQL names columns without regard to letter case, so a table whose field
// names differ only in it cannot be a table of local SQL.
void refuseFieldsAlike(const paradox::Table& table, const QString& path, const std::function<void(const QString&)>& fail)
{
    const std::vector<paradox::FieldDef>& fields = table.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t j = i + 1; j < fields.size(); ++j)
            if (sqlite3_stricmp(fields[i].name.c_str(), fields[j].name.c_str()) == 0)
                fail(
                    EngineQuerycursorText::tr("Table %1 has two fields whose names differ only in letter case: \"%2\" and \"%3\"")
                         .arg(QDir::toNativeSeparators(path), QString::fromStdString(fields[i].name),
                              QString::fromStdString(fields[j].name)));
}

// The column forms of vtab.h, read back without Qt's general parsers:
// "YYYY-MM-DD", "HH:MM:SS[.mmm]" and the two joined by a blank.
int digits(const char* p, int n)
{
    // Gives -1 as soon as a character is not a digit, a value no run of digits can yield. Callers
    // ask for at most four digits, so the sum cannot overflow.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDate parseDate(const char* p, int n)
{
    // The length is tested first, so p[4] and p[7] are read only when they exist. Text of another
    // length goes to Qt's own ISO parser.
    if (n != 10 || p[4] != '-' || p[7] != '-')
        return QDate::fromString(QString::fromUtf8(p, n), Qt::ISODate);
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

QTime parseTime(const char* p, int n)
{
    if (n < 8 || p[2] != ':' || p[5] != ':')
        return {};
    // Milliseconds count only when a point and three more characters follow: "14:30:05.250" gives
    // 250, while "14:30:05.2" is too short and gives 0. A fraction that is not numeric also counts
    // as 0, but a bad hour, minute or second makes the time invalid.
    const int ms = n >= 12 && p[8] == '.' ? digits(p + 9, 3) : 0;
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), ms < 0 ? 0 : ms);
}

// A text column's bytes without the terminator sqlite3_column_text would
// add: for a value a table handed over with its length, that costs SQLite a
// reallocation on every read. The blob view of a text is its UTF-8 as it is.
const char* textBytes(sqlite3_stmt* stmt, int i)
{
    return static_cast<const char*>(sqlite3_column_blob(stmt, i));
}

// Binds `params` to the placeholders of `stmt` in order; the reason when
// they do not fit ("" when bound).
QString bindParams(sqlite3_stmt* stmt, const QVariantList& params)
{
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (wanted != params.size())
        return QStringLiteral("The SQL has %1 parameters but %2 values were given").arg(wanted).arg(params.size());
    for (int i = 0; i < wanted; ++i) {
        const QVariant& v = params[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        QByteArray bytes;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int64(stmt, at, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt, at, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, at, v.toDouble()); break;
            case QMetaType::QByteArray:
                bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            default:
                // Dates and times in the column forms of vtab.h.
                if (v.typeId() == QMetaType::QDate)
                    bytes = v.toDate().toString(Qt::ISODate).toUtf8();
                else if (v.typeId() == QMetaType::QTime)
                    bytes = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
                else if (v.typeId() == QMetaType::QDateTime)
                    bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                else
                    bytes = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK)
            return EngineQuerycursorText::tr("cannot bind parameter %1").arg(at);
    }
    return {};
}

}  // namespace

// The value of a column in the form its field takes. A value of another kind
// than the field's (only computed columns have them) was already converted
// by SQLite when it reaches here from a statement; from a scan the kinds are
// those of the table's fields, converted here as SQLite would.
std::int64_t integerOf(const ColumnValue& v)
{
    switch (v.kind) {
    case ColumnValue::Integer: return v.i;
    // Converting a double beyond the range of 64 bits is undefined in C++, so values from 9.2e18
    // up are pinned to the largest integer and those from -9.2e18 down to the smallest. Others
    // lose their fraction: 3.9 gives 3 and -3.9 gives -3.
    case ColumnValue::Real: return v.d >= 9.2e18 ? INT64_MAX : (v.d <= -9.2e18 ? INT64_MIN : std::int64_t(v.d));
    default: return QByteArray(v.p, qsizetype(v.n)).trimmed().toLongLong();
    }
}

double realOf(const ColumnValue& v)
{
    switch (v.kind) {
    case ColumnValue::Integer: return double(v.i);
    case ColumnValue::Real: return v.d;
    default: return QByteArray(v.p, qsizetype(v.n)).trimmed().toDouble();
    }
}

// Fifteen significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 reads "0.3",
// not "0.30000000000000004".
QByteArray numberText(const ColumnValue& v)
{
    return v.kind == ColumnValue::Integer ? QByteArray::number(qlonglong(v.i)) : QByteArray::number(v.d, 'g', 15);
}

// Expects a number's value in i or d and that of other kinds in p and n. The result holds its own
// copy of text and bytes, so it stays valid after the statement or scan moves on.
QVariant convert(Conv conv, ColumnValue v)
{
    if (v.kind == ColumnValue::Null)
        return {};
    // Declared outside the block below because v.p points into it until the conversion is done.
    QByteArray number;
    if ((v.kind == ColumnValue::Integer || v.kind == ColumnValue::Real) && conv != Conv::Integer && conv != Conv::Boolean &&
        conv != Conv::Real) {
        number = numberText(v);
        v.p = number.constData();
        v.n = std::size_t(number.size());
    }
    const char* p = v.p;
    const int n = int(v.n);
    QVariant out;
    switch (conv) {
    case Conv::Integer: return qlonglong(integerOf(v));
    case Conv::Boolean: return integerOf(v) != 0;
    case Conv::Real: return realOf(v);
    case Conv::Date: out = parseDate(p, n); break;
    case Conv::Time: out = parseTime(p, n); break;
    case Conv::DateTime: {
        // "2024-03-05 14:30:00" is split into the first 10 characters and what follows position
        // 11. A value with nothing after the blank gets midnight.
        const QDate date = parseDate(p, std::min(n, 10));
        const QTime time = n > 11 ? parseTime(p + 11, n - 11) : QTime(0, 0);
        if (date.isValid() && time.isValid())
            out = QDateTime(date, time, Qt::UTC);
        break;
    }
    case Conv::Blob: return QByteArray(p, n);
    case Conv::Memo:
    // An empty value may come with a null pointer, from which fromUtf8 would make a null string;
    // the literal keeps an empty text apart from a missing one.
    case Conv::Text: return n == 0 ? QStringLiteral("") : QString::fromUtf8(p, n);
    }
    return out.isNull() ? QVariant() : out;
}

// Opcodes after which the row a statement gives is no longer the row its
// table's cursor stands on.
bool detachesRows(const char* opcode)
{
    // These opcodes store rows in a sorter or temporary table, accumulate them into aggregates, or
    // pass control through subroutines and coroutines. By the time a result row is given, the
    // table's cursor may have moved on.
    static const char* const detaching[] = {
        "SorterOpen", "OpenEphemeral", "OpenAutoindex", "OpenDup", "OpenPseudo", "AggStep", "AggStep1",
        "AggFinal", "AggValue", "AggInverse", "InitCoroutine", "Yield", "Gosub",
    };
    for (const char* d : detaching)
        if (std::strcmp(opcode, d) == 0)
            return true;
    return false;
}

// Whether `stmtSql` reads one table through one cursor and gives each of its
// rows as the cursor reads it.
bool readsRowsInPlace(sqlite3* db, const QByteArray& stmtSql)
{
    // EXPLAIN lists the program SQLite would run without running it, one instruction per row with
    // the opcode's name in column 1.
    const QByteArray explain = "EXPLAIN " + stmtSql;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    int opens = 0, results = 0;
    bool detached = false;
    while (!detached && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (!opcode)
            continue;
        opens += std::strcmp(opcode, "VOpen") == 0;
        results += std::strcmp(opcode, "ResultRow") == 0;
        detached = detachesRows(opcode);
    }
    sqlite3_finalize(stmt);
    // A self-join opens two cursors, and a union gives its rows in two places; in either case one
    // scan could not stand for every result row.
    return !detached && opens == 1 && results == 1;
}

struct QueryCursor::Impl {
    TableRegistry registry;
    Authorizer authorizer;
    Watch watch;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    QString sql;
    QVariantList params;
    QList<TableRef> tables;   // the statement's tables, for its messages
    std::vector<Conv> convs;
    std::vector<int> direct;   // see directColumns: the table column of each result column
    Scan* scan = nullptr;      // a direct statement's scan, while it stands on a row
    bool inPlace = false;      // one table's rows, each given as its scan stands on it
    PlaceColumn places;        // else the column that tells each row's record, if any
    int position = -1;      // row the statement stands on; -1 before the first
    bool done = false;
    bool running = false;   // a call is on the connection (see Call)
    int total = -1;

    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Members are destroyed after this body, so the registry is still there while SQLite lets
    // go of its tables. Both calls accept null, which matters when the constructor fails early.
    ~Impl()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    bool step()
    {
        if (done)
            return false;
        watch.arm();
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            ++position;
            if (!direct.empty())
                scan = registry.scan(sqlite3_column_int64(stmt, 0));
            return true;
        }
        scan = nullptr;
        done = true;
        if (rc != SQLITE_DONE)
            throw EDBEngineError(TEngineErrorKind::Sql, reason(QString::fromUtf8(sqlite3_errmsg(db))));
        return false;
    }

    // SQLite's reason, in the words of the engine where it has its own.
    QString reason(const QString& why) const
    {
        if (const QString stopped = watch.reason(); !stopped.isEmpty())
            return stopped;
        if (sqlite3_errcode(db) == SQLITE_TOOBIG)
            return QStringLiteral("A value of the query would be longer than local SQL allows (%1 MB)")
                .arg(kSqlMaxValueBytes / (1024 * 1024));
        if (sqlite3_errcode(db) == SQLITE_NOMEM)
            return QStringLiteral("The query needs more memory than local SQL allows");
        const QString refusal = authorizer.refusal(why);
        if (!refusal.isEmpty())
            return refusal;
        if (why.contains(QLatin1String("may not be modified")))
            return QStringLiteral("Only reading is allowed in local SQL");
        // The tables by the names the statement gave them, not the engine's.
        QString named = why;
        for (auto ref = tables.crbegin(); ref != tables.crend(); ++ref)
            named.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(ref->vtab)), ref->name);
        return named;
    }

    void restart()
    {
        // A reset keeps the bound parameters, so the statement runs again with the same values.
        sqlite3_reset(stmt);
        scan = nullptr;
        position = -1;
        done = false;
    }

    QVariant column(int i) const
    {
        // `direct` maps result columns to table columns: for SELECT b, a over the fields a, b it
        // is {1, 0}. SQLite is not asked for these values, as the statement no longer selects
        // them.
        if (!direct.empty())
            return convert(convs[std::size_t(i)], scan ? scan->column(direct[std::size_t(i)]) : ColumnValue{});
        ColumnValue v;
        // The type is asked for first because SQLite's getters turn a null into 0, which could not
        // be told from a real zero.
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL: return {};
        default:
            switch (convs[std::size_t(i)]) {
            case Conv::Integer:
            case Conv::Boolean: v = {ColumnValue::Integer, sqlite3_column_int64(stmt, i), 0, nullptr, 0}; break;
            case Conv::Real: v = {ColumnValue::Real, 0, sqlite3_column_double(stmt, i), nullptr, 0}; break;
            default:
                v.kind = ColumnValue::Text;
                // The pointer is fetched before the length: the first call may convert the value,
                // and sqlite3_column_bytes then gives the length of the converted form.
                v.p = textBytes(stmt, i);
                v.n = std::size_t(sqlite3_column_bytes(stmt, i));
            }
        }
        return convert(convs[std::size_t(i)], v);
    }

    // Switches to the direct form of the statement when it has one (see
    // directColumns); `table` is the statement's only table.
    void tryDirect(const TableRef& table, const QString& rewrittenSql)
    {
        const std::optional<QString> rest = afterPlainColumns(rewrittenSql);
        const std::shared_ptr<paradox::Table> source = registry.tables.value(table.vtab);
        if (!rest || !source || !hasSlotColumn(*source))
            return;
        std::vector<int> columns;
        const std::vector<paradox::FieldDef>& fields = source->fields();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const char* from = sqlite3_column_table_name(stmt, i);
            const char* origin = sqlite3_column_origin_name(stmt, i);
            if (!from || !origin || table.vtab != QString::fromUtf8(from))
                return;
            const auto field = std::find_if(fields.begin(), fields.end(), [&](const paradox::FieldDef& f) {
                return QString::fromStdString(f.name) == QString::fromUtf8(origin);
            });
            if (field == fields.end())
                return;
            columns.push_back(int(field - fields.begin()));
        }
        const QString directSql = QStringLiteral("SELECT %1 %2").arg(QuotedSQLName(QString::fromLatin1(slotColumn)), *rest);
        const QByteArray utf8 = directSql.toUtf8();
        if (!readsRowsInPlace(db, utf8))
            return;
        sqlite3_stmt* directStmt = nullptr;
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &directStmt, nullptr) != SQLITE_OK ||
            sqlite3_column_count(directStmt) != 1 || !bindParams(directStmt, params).isEmpty()) {
            sqlite3_finalize(directStmt);
            return;
        }
        sqlite3_finalize(stmt);
        stmt = directStmt;
        sql = directSql;
        direct = std::move(columns);
    }

    // Brings the statement to row `target`; false past the last row. A row
    // behind the statement, or the last one once the end was reached, is
    // reached by running the statement again.
    bool moveTo(int target)
    {
        // After the last of three rows `position` stays 2 and `done` is set. Asking for row 2 then
        // runs the statement again from the start, while asking for row 3 ends at once with false.
        if (target < position || (done && target <= position))
            restart();
        while (position < target)
            if (!step())
                return false;
        return !done;
    }
};

namespace {

// One call on the statement's connection. SQLite must not be entered again
// on a connection while one of its steps runs, and what the watch lets
// happen meanwhile (events of the user interface) could try: a call made
// then is refused and the running one goes on as it was.
class Call {
public:
    Call(QueryCursor::Impl& d, const QString& component) : d_(d)
    {
        if (d_.running)
            throw EDBEngineError(TEngineErrorKind::Sql, component + QStringLiteral(": The query is still running"));
        d_.running = true;
        d_.watch.begin();
    }
    ~Call()
    {
        d_.running = false;
        d_.watch.end();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    QueryCursor::Impl& d_;
};

}  // namespace

QueryCursor::QueryCursor(const QString& component, const QString& directory, const QString& sqlText, bool expectRows,
                         const QVariantList& params)
    : d_(std::make_unique<Impl>()), component_(component)
{
    d_->params = params;
    const auto fail = [&](TEngineErrorKind kind, const QString& why) {
        throw EDBEngineError(kind, component_ + QStringLiteral(": ") + why);
    };
    Rewritten rewritten;
    try {
        rewritten = rewrite(sqlText);
    } catch (const RewriteError& e) {
        fail(TEngineErrorKind::Sql, QStringLiteral("Invalid SQL: %1").arg(QString::fromUtf8(e.what())));
    }

    if (sqlite3_open_v2(":memory:", &d_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        fail(TEngineErrorKind::Other, QStringLiteral("cannot start the SQL engine"));
    if (!Authorizer::harden(d_->db) || !bound(d_->db))
        fail(TEngineErrorKind::Other, QStringLiteral("cannot secure the SQL engine"));
    d_->watch.install(d_->db);
    // Sorts that the tables cannot do themselves spill to temporary files
    // rather than growing in memory.
    sqlite3_exec(d_->db, "PRAGMA temp_store=FILE; PRAGMA cache_size=-8192;", nullptr, nullptr, nullptr);
    registerModule(d_->db, &d_->registry);

    for (const TableRef& ref : rewritten.tables) {
        // The table's own open tells a missing file from one that cannot be
        // read (an unreadable directory says "Permission denied").
        const QString path = resolveTablePath(directory, ref.name);
        try {
            settleBeforeOpening(path);
        } catch (const EDBEngineError& e) {
            fail(e.Kind(), e.Message());
        }
        try {
            d_->registry.tables.insert(ref.vtab, std::make_shared<paradox::Table>(
                                                     paradox::Table::open(path.toStdString(), paradox::OpenMode::Read)));
        } catch (const paradox::Error& e) {
            try {
                rethrowParadox(e);
            } catch (const EDBEngineError& engineError) {
                fail(engineError.Kind(), engineError.Message());
            }
        }
        refuseFieldsAlike(*d_->registry.tables.value(ref.vtab), path,
                          [&](const QString& why) { fail(TEngineErrorKind::Sql, why); });
        const QByteArray create = QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING paradox").arg(QuotedSQLName(ref.vtab)).toUtf8();
        char* err = nullptr;
        if (sqlite3_exec(d_->db, create.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString why = QString::fromUtf8(err ? err : "cannot register the table");
            sqlite3_free(err);
            fail(TEngineErrorKind::Sql, why);
        }
    }
    if (!d_->authorizer.install(d_->db))
        fail(TEngineErrorKind::Other, QStringLiteral("cannot start the SQL engine"));

    d_->sql = rewritten.sql;
    d_->tables = rewritten.tables;
    const QByteArray utf8 = rewritten.sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(d_->db, utf8.constData(), int(utf8.size()), &d_->stmt, &tail) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(d_->db));
        if (d_->reason(why) != why)
            fail(TEngineErrorKind::Sql, d_->reason(why));
        fail(TEngineErrorKind::Sql, QStringLiteral("Invalid SQL: %1").arg(why));
    }
    if (!d_->stmt)
        fail(TEngineErrorKind::Sql, QStringLiteral("Invalid SQL: the text holds no statement"));
    for (const char* p = tail; p && *p; ++p)
        if (!std::strchr(" \t\r\n;", *p))
            fail(TEngineErrorKind::Sql, QStringLiteral("Invalid SQL: only one statement can be run"));
    if (const QString why = bindParams(d_->stmt, params); !why.isEmpty())
        fail(TEngineErrorKind::Sql, why);

    const int columns = sqlite3_column_count(d_->stmt);
    if (expectRows && columns == 0)
        fail(TEngineErrorKind::Sql, QStringLiteral("The SQL returns no rows; it must be run, not opened"));
    if (!expectRows)
        return;

    QHash<QString, int> seen;
    bool allDeclared = true;
    for (int i = 0; i < columns; ++i) {
        TFieldDef def;
        const QString base = QString::fromUtf8(sqlite3_column_name(d_->stmt, i));
        int& count = seen[base.toLower()];
        def.Name = count == 0 ? base : QStringLiteral("%1_%2").arg(base).arg(count);
        ++count;
        if (!parseDeclared(sqlite3_column_decltype(d_->stmt, i), def)) {
            def.DataType = TFieldType::ftUnknown;
            allDeclared = false;
        }
        defs_.append(def);
    }
    if (directColumns && allDeclared && rewritten.tables.size() == 1)
        d_->tryDirect(rewritten.tables.front(), rewritten.sql);
    d_->inPlace = rewritten.tables.size() == 1 && (!d_->direct.empty() || readsRowsInPlace(d_->db, d_->sql.toUtf8()));
    if (!d_->inPlace)
        d_->places = placeColumnOf(d_->stmt, d_->sql, d_->registry);

    // The first row tells the types of computed columns.
    bool haveRow = false;
    try {
        const Call call(*d_, component_);
        haveRow = d_->step();
    } catch (const EDBEngineError& e) {
        fail(TEngineErrorKind::Sql, e.Message());
    }
    for (int i = 0; i < columns; ++i) {
        TFieldDef& def = defs_[i];
        if (def.DataType == TFieldType::ftUnknown) {
            def.DataType = haveRow ? typeOfValue(sqlite3_column_type(d_->stmt, i)) : TFieldType::ftString;
            def.Size = def.DataType == TFieldType::ftString ? 255 : 0;
        }
        d_->convs.push_back(convFor(def.DataType));
    }
}

// Switches the direct form on or off for cursors made afterwards; those already made keep their
// form.
bool directColumns = true;

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
QueryCursor::~QueryCursor() = default;

bool QueryCursor::direct() const
{
    return !d_->direct.empty();
}

bool QueryCursor::running() const
{
    return d_->running;
}

bool QueryCursor::fetch(int position, Row& row)
{
    const Call call(*d_, component_);
    if (!moveTo(position))
        return false;
    row.resize(qsizetype(d_->convs.size()));
    for (int i = 0; i < int(d_->convs.size()); ++i)
        row[i] = d_->column(i);
    return true;
}

bool QueryCursor::seek(int position)
{
    const Call call(*d_, component_);
    return moveTo(position);
}

bool QueryCursor::moveTo(int position)
{
    if (position < 0)
        return false;
    try {
        return d_->moveTo(position);
    } catch (const EDBEngineError& e) {
        throw EDBEngineError(TEngineErrorKind::Sql, component_ + QStringLiteral(": ") + e.Message());
    }
}

// The statement's one table cursor stands on the row it gave; a count of
// the rows runs on a cursor of its own that is closed again by then. Other
// statements tell it where they select a table's rowid (placecolumn.h).
qint64 QueryCursor::sourcePosition(int position)
{
    const Call call(*d_, component_);
    if (!d_->inPlace && d_->places.column < 0)
        return -1;
    if ((position != d_->position || d_->done) && !moveTo(position))
        return -1;
    if (!d_->inPlace) {
        const QVariant place = d_->column(d_->places.column);
        return place.isNull() ? -1 : place.toLongLong();
    }
    if (d_->scan)
        return d_->scan->place();
    const Scan* only = nullptr;
    for (const Scan* s : d_->registry.scans) {
        if (s && only)
            return -1;
        if (s)
            only = s;
    }
    return only ? only->place() : -1;
}

QString QueryCursor::sourceTable() const
{
    if (!d_->inPlace && d_->places.column >= 0)
        return QString::fromStdString(d_->registry.tables.value(d_->places.vtab)->path().string());
    if (!d_->inPlace || d_->registry.tables.size() != 1)
        return {};
    return QString::fromStdString(d_->registry.tables.begin().value()->path().string());
}

QVariant QueryCursor::value(int position, int column)
{
    const Call call(*d_, component_);
    if (column < 0 || column >= int(d_->convs.size()))
        return {};
    if ((position != d_->position || d_->done) && !moveTo(position))
        return {};
    return d_->column(column);
}

int QueryCursor::count()
{
    const Call call(*d_, component_);
    if (d_->total >= 0)
        return d_->total;
    const QByteArray utf8 = (QStringLiteral("SELECT count(*) FROM (") + d_->sql.trimmed().remove(QRegularExpression(QStringLiteral(";+$"))) +
                             QStringLiteral(")"))
                                .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_ERROR;
    if (sqlite3_prepare_v2(d_->db, utf8.constData(), int(utf8.size()), &stmt, nullptr) == SQLITE_OK &&
        bindParams(stmt, d_->params).isEmpty()) {
        d_->watch.arm();
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_ROW)
        d_->total = int(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    // A count stopped for its time or its size would be stopped again by a walk.
    if (rc == SQLITE_INTERRUPT || rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM)
        throw EDBEngineError(TEngineErrorKind::Sql, component_ + QStringLiteral(": ") + d_->reason(QString::fromUtf8(sqlite3_errstr(rc))));
    if (d_->total < 0) {
        // Count by walking when the statement cannot be wrapped.
        int n = 0;
        while (moveTo(n))
            ++n;
        d_->total = n;
    }
    return d_->total;
}

void QueryCursor::execute()
{
    const Call call(*d_, component_);
    try {
        while (d_->step()) {
        }
    } catch (const EDBEngineError& e) {
        throw EDBEngineError(TEngineErrorKind::Sql, component_ + QStringLiteral(": ") + e.Message());
    }
}

}  // namespace sql

}  // namespace engine
