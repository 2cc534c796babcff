// Paradox table files (.DB with its .MB blob file): reading and writing.
//
// Standard C++ only. Text crosses this interface as UTF-8; the table's code
// page is applied inside. Every failure is a paradox::Error naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paradox {

// Field type codes as stored in the field descriptors of the header.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    OLE = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    BCD = 0x17,
    Bytes = 0x18,
};

bool isBlobType(FieldType t);         // Memo, Blob, FmtMemo, OLE, Graphic
const char* typeName(FieldType t);    // "Alpha", "Date", ... for messages

// One column. `size` is the header's size byte: the width of Alpha and Bytes,
// the in-record size (leader + 10) of blob types, the number of decimals of
// BCD, and the fixed width of the other types (0 lets create() choose it).
struct FieldDef {
    std::string name;
    FieldType type = FieldType::Alpha;
    int size = 0;
};

enum class ErrorKind {
    FileNotFound,
    PermissionDenied,
    Locked,
    NotParadox,
    Truncated,
    VersionNotSupported,
    UnknownFieldType,
    BlockOutOfRange,
    BlobOutOfRange,
    Encrypted,
    BadValue,     // a value that does not fit its field on write
    Io,           // any other system error while reading or writing
    Damaged,      // the block list disagrees with the header
    Changed,      // another process changed the table while it was read
    NotRegular,   // a device, pipe, socket or directory where a file belongs
    InvalidPath,  // a path no file can have (a NUL character in it)
};

// what() is "FILE: cause": the file once, then what is wrong with it.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, std::filesystem::path file, const std::string& cause);
    ErrorKind kind() const { return kind_; }
    const std::filesystem::path& file() const { return file_; }
    const std::string& cause() const { return cause_; }

private:
    ErrorKind kind_;
    std::filesystem::path file_;
    std::string cause_;
};

// Calendar values on Paradox's own scales.
struct Date {            // day number, 1 = 0001-01-01 (proleptic Gregorian)
    std::int32_t days = 0;
    static Date fromYmd(int y, int m, int d);
    void toYmd(int& y, int& m, int& d) const;
    friend bool operator==(Date, Date) = default;
};
struct Time {            // milliseconds since midnight
    std::int32_t ms = 0;
    friend bool operator==(Time, Time) = default;
};
struct Timestamp {       // milliseconds, days * 86'400'000 + ms of the day
    double ms = 0;
    friend bool operator==(Timestamp, Timestamp) = default;
};
struct Bytes {           // raw bytes of Blob, OLE, Graphic, FmtMemo and Bytes fields
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

// One field value. std::monostate is blank (null).
//   Alpha, Memo            -> std::string (UTF-8)
//   Short, Long, AutoInc   -> std::int64_t
//   Number, Currency, BCD  -> double
//   Logical                -> bool
//   Date, Time, Timestamp  -> Date, Time, Timestamp
//   Blob, FmtMemo, OLE, Graphic, Bytes -> Bytes (Graphic and OLE without
//                             the 8-byte prefix the .MB stores in front)
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                           Date, Time, Timestamp, Bytes>;
using Record = std::vector<Value>;

inline bool isBlank(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Where a record lies: its data block (1-based, as the header counts them)
// and its slot inside the block. Valid until the table is next written.
struct RecordId {
    std::uint16_t block = 0;
    std::uint16_t slot = 0;
    friend bool operator==(RecordId, RecordId) = default;
};

struct TableInfo {
    int fileVersion = 0;         // header byte 0x39 (3 = 3.0 ... 12 = 7.x)
    int blockSizeKb = 0;         // 1, 2, 3, 4, 8, 16 or 32
    int recordSize = 0;
    int headerSize = 0;
    std::uint32_t recordCount = 0;
    bool keyed = false;          // primary-keyed table (.PX present in the family)
    int keyFieldCount = 0;
    int codePage = 1252;
    std::int32_t autoIncValue = 0;   // the last autoincrement value handed out
    std::string sortOrder;
    std::vector<FieldDef> fields;
};

struct CreateOptions {
    int codePage = 1252;
    int blockSizeKb = 4;
};

enum class OpenMode { Read, ReadWrite };

// One open table. Reading streams block by block: memory does not grow with
// the number of records. Writes put data blocks first and the header last,
// flushed, so a table never tears (old or new record, nothing in between).
class Table {
public:
    static Table open(const std::filesystem::path& dbFile, OpenMode mode = OpenMode::Read);
    static Table create(const std::filesystem::path& dbFile, const std::vector<FieldDef>& fields,
                        const CreateOptions& options = {});
    // A table whose .DB (and .MB, may be empty) bytes are held in memory;
    // read-only. `name` is used in error messages.
    static Table openMemory(std::string dbBytes, std::string mbBytes,
                            const std::filesystem::path& name = "memory.DB");

    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();

    const TableInfo& info() const;
    const std::vector<FieldDef>& fields() const;
    const std::filesystem::path& path() const;
    int fieldIndex(const std::string& name) const;   // case-insensitive; -1 when absent
    // The header bytes that every change of a writer rewrites (its change
    // count among them), as this table read them when it was opened: two
    // opens with the same stamp see the same records in the same places.
    std::string stamp() const;
    // Memos of `bytes` or more are handed over as Bytes holding their text
    // as the table stores it, one byte a character in its code page
    // (info().codePage, see highCharacters), instead of decoded to UTF-8: a
    // long memo is then held once, in its own size, and decoded a piece at a
    // time by whoever shows it. 0, the default, decodes every memo.
    void setMemoBytesFrom(std::size_t bytes);

    // Forward cursor over the records in data-block order.
    class Cursor {
    public:
        // Moves to the next record; false past the last one.
        bool next();
        RecordId id() const;
        // Decodes one field / the whole record of the current position.
        // Blob values are read from the .MB only when asked for.
        Value value(int field) const;
        Record record() const;
        // Same as record(), reusing the storage `out` already holds (the fast
        // path for walking big tables: no allocation per text value).
        void record(Record& out) const;
        // The current record's bytes as the table stores them (recordSize
        // of them), valid until the cursor moves; see Table::decodeStored.
        const std::uint8_t* stored() const;

        Cursor(Cursor&&) noexcept;
        ~Cursor();

    private:
        friend class Table;
        struct State;
        explicit Cursor(std::unique_ptr<State>);
        std::unique_ptr<State> s_;
    };
    // The cursor reads through this table, which must outlive it.
    Cursor cursor() const;

    // Decodes field `field` of a record kept in its stored form (a copy of
    // Cursor::stored's bytes), as Cursor::value would. The copy must be
    // followed by kStoredPadding more bytes that may be read; a blob is read
    // from the .MB now.
    static constexpr std::size_t kStoredPadding = 16;
    void decodeStored(Value& out, int field, const std::uint8_t* record) const;

    Record read(RecordId id) const;
    RecordId append(const Record& values);
    // Appends many records with one flush sequence: all of them or none
    // survive a crash. The fast way to fill a big table.
    void appendAll(const std::vector<Record>& records);
    // Bulk filling: between beginBulk and endBulk, appendAll writes without
    // flushing and leaves the header marked as changing; endBulk flushes the
    // records once and then the header. A writer stopped in between leaves
    // the mark behind, and the next open counts the records the chain holds
    // (as after any interrupted change): a table filled in bulk may hold
    // fewer records than were appended, never a torn one.
    void beginBulk();
    void endBulk();
    // A record's bytes as this table stores them, for appendEncoded; blobs
    // go to the .MB at once and autoincrement values are handed out here.
    void encode(const Record& values, std::vector<std::uint8_t>& out);
    // Appends records made by encode(), back to back in `bytes`, as appendAll
    // does.
    void appendEncoded(const std::vector<std::uint8_t>& bytes);
    // The values of one record's bytes, as made by encode().
    void decode(const std::uint8_t* recordBytes, Record& out) const;
    // Whether field `field` lies wholly in the record: every field but the
    // blobs (whose values go to the .MB) and autoincrement fields (whose
    // values encode() hands out).
    bool holdsInRecord(int field) const;
    // One value of such a field encoded where it lies in `record` (a record
    // of this table's bytes, as encode() lays them), as encode() encodes it;
    // a blank leaves zeros. Refused as encode() refuses the value.
    void encodeField(int field, const Value& value, std::uint8_t* record) const;
    // The same for a text given in UTF-8, without making a Value of it.
    void encodeText(int field, std::string_view utf8, std::uint8_t* record) const;
    // The same for a text of an alphanumeric field given in UTF-16, when it
    // is plain ASCII; false, and nothing written, when it is not (give it in
    // UTF-8 then).
    bool encodeAscii(int field, std::u16string_view text, std::uint8_t* record) const;
    void update(RecordId id, const Record& values);
    // Sets single fields of existing records where they lie, all or none:
    // one transaction with a rollback journal beside the table (see
    // journalPath). The blocks the changes touch are saved in the journal and
    // flushed before the first of them is written, and a table opened with a
    // journal left behind is first put back as it was. Every other byte of
    // the table stays as it is, but the header's change count, which tells
    // readers the table changed; the .MB is never touched (blob fields are
    // refused, as are key fields and fields with a secondary index).
    struct FieldChange {
        RecordId id;
        int field = 0;
        Value value;
    };
    void changeFields(const std::vector<FieldChange>& changes);
    void remove(RecordId id);
    void empty();   // every record gone, structure kept, .MB emptied

private:
    struct Impl;
    explicit Table(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> d_;
};

// The characters of bytes 0x80..0xFF of the single-byte code page
// `codePage` (0 is 1252), 128 Unicode code points, all below U+10000; each
// is U+FFFD for a code page this library does not know. Bytes below 0x80
// are ASCII in every code page.
const std::uint16_t* highCharacters(int codePage);
// Text of that code page in UTF-8, as the table's text is handed over.
std::string decodeText(std::string_view bytes, int codePage);

// Names of the files that belong to a table: the .DB and any .MB, .PX, .VAL,
// .Xnn/.Ynn, .XGn/.YGn beside it (matched without regard to letter case).
std::vector<std::filesystem::path> familyFiles(const std::filesystem::path& dbFile);

// The rollback journal of a change in place: "<table file>-journal" beside it.
std::filesystem::path journalPath(const std::filesystem::path& dbFile);

// Puts back the table as it was before a change in place that did not
// finish, when its journal is still there; true when it did. Table::open
// does this first, for readers too. Refused (Locked) while a writer holds
// the table, whose journal is then its own, live one.
bool rollBackJournal(const std::filesystem::path& dbFile);

// The lock files programs of the Paradox family leave while they use a
// table: PARADOX.LCK and PDOXUSRS.LCK in its directory and its own .LCK
// beside it (letter case ignored). Empty when none is there.
std::vector<std::filesystem::path> foreignLockFiles(const std::filesystem::path& dbFile);

// For tests: called with its ordinal (from 1) before each write, flush and
// removal of a change in place and of a roll-back.
using JournalStepHook = void (*)(int step);
void setJournalStepHook(JournalStepHook hook);

}  // namespace paradox
