/*
 * Turns table values into text cells and joins them into tab-separated lines. Control runs
 * downward: dump asks headerLine for the field line, then recordLine for each record the cursor
 * yields, and recordLine passes each value to formatValue, which picks the formatter for the type
 * it holds. Dates go through a day-number conversion shared with timestamps. The functions keep no
 * state between calls, and a reader can split the output on tabs and newlines because text and
 * field names are escaped first.
 */
#include "tsv.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "sha256.h"

namespace paradoxdump::tsv {
namespace {

// Gregorian date of a day number where 1 is 0001-01-01.
void civilFromDays(std::int64_t dayNumber, int& y, int& m, int& d) {
    // Shift to days since 0000-03-01, the start of a 400-year era.
    std::int64_t z = dayNumber + 305;
    // Division truncates toward zero, so a negative z is lowered by 146096 first to round down: z
    // = -1 gives era -1 and doe 146096, keeping doe within 0..146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing by 365. For the last day of an era, doe
    // 146096, they give (146096 - 100 + 4 - 1) / 365 = 399; plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0, which puts the leap day at the end of the year. Day number 1
    // has z = 306, yoe 0 and doy 306, so mp = 1532 / 153 = 10, d = 1 and m = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began before them, hence the added
    // 1.
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::string ymd(std::int64_t dayNumber) {
    int y, m, d;
    civilFromDays(dayNumber, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// Whole seconds only, the rest is cut off: 3661999 gives 01:01:01.
std::string hms(std::int64_t msOfDay) {
    const std::int64_t s = msOfDay / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buf;
}

}  // namespace

const char* columnTypeName(paradox::FieldType type) {
    using paradox::FieldType;
    switch (type) {
    case FieldType::Alpha: return "VARCHAR";
    case FieldType::Date: return "DATE";
    case FieldType::Short: return "INTEGER";
    case FieldType::Long: return "LONG";
    case FieldType::Currency: return "CURRENCY";
    case FieldType::Number: return "NUMBER";
    case FieldType::Logical: return "BOOLEAN";
    case FieldType::Memo: return "MEMO";
    case FieldType::Blob: return "BLOB";
    case FieldType::FmtMemo: return "FORMATTED_MEMO";
    case FieldType::OLE: return "OLE";
    case FieldType::Graphic: return "GRAPHIC";
    case FieldType::Time: return "TIME";
    case FieldType::Timestamp: return "TIMESTAMP";
    case FieldType::AutoInc: return "AUTO_INCREMENT";
    case FieldType::BCD: return "BCD";
    case FieldType::Bytes: return "BYTES";
    }
    return "UNKNOWN";
}

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and be escaped, while here they pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                out += "\\x";
                out += digits[(c >> 4) & 15];
                out += digits[c & 15];
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string formatDouble(double value) {
    // Handled before the fraction check below, which would otherwise turn these words into "nan.0"
    // or "inf.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Plain notation can be long: the largest double has 309 digits before the point, and the
    // smallest need over 320 places after it.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string out(buf, ec == std::errc{} ? end : buf);
    // A whole number comes out without a point, so 3 becomes "3.0" and stays distinct from an
    // integer cell.
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

std::string formatDate(paradox::Date date) { return ymd(date.days); }

std::string formatTime(paradox::Time time) { return hms(time.ms); }

std::string formatTimestamp(paradox::Timestamp stamp) {
    // Milliseconds counted so that day 1 starts at 86400000: 86401500 splits into day 1 and 1500
    // ms, printed as 0001-01-01 00:00:01.5. The tenth is cut, not rounded.
    const auto ms = static_cast<std::int64_t>(std::floor(stamp.ms));
    const std::int64_t msOfDay = ms % 86'400'000;
    return ymd(ms / 86'400'000) + ' ' + hms(msOfDay) + '.' + char('0' + msOfDay % 1000 / 100);
}

std::string formatBytes(std::string_view bytes) {
    return "bytes:" + std::to_string(bytes.size()) + ":sha256:" + sha256Hex(bytes);
}

std::string formatValue(const paradox::Value& value) {
    struct Formatter {
        // Null cannot be confused with text: a string holding \N has its backslash doubled by
        // escapeText, and an empty string gives an empty cell.
        std::string operator()(std::monostate) const { return "\\N"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatDouble(d); }
        std::string operator()(const std::string& s) const { return escapeText(s); }
        std::string operator()(paradox::Date d) const { return formatDate(d); }
        std::string operator()(paradox::Time t) const { return formatTime(t); }
        std::string operator()(paradox::Timestamp t) const { return formatTimestamp(t); }
        std::string operator()(const paradox::Bytes& b) const { return formatBytes(b.data); }
    };
    return std::visit(Formatter{}, value);
}

std::string headerLine(const std::vector<paradox::FieldDef>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += escapeText(fields[i].name);
        // A colon inside a field name is not escaped, so a reader has to split at the last one; no
        // type name contains a colon.
        line += ':';
        line += columnTypeName(fields[i].type);
    }
    return line;
}

std::string recordLine(const paradox::Record& record) {
    std::string line;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0) line += '\t';
        line += formatValue(record[i]);
    }
    return line;
}

void dump(const paradox::Table& table, std::ostream& out) {
    out << headerLine(table.fields()) << '\n';
    // The cursor must be advanced before the first record is read, so an empty table yields the
    // header alone. Stream errors are left for the caller to check.
    for (auto cursor = table.cursor(); cursor.next();) out << recordLine(cursor.record()) << '\n';
}

}  // namespace paradoxdump::tsv
