// Type names, calendar conversion and the files of a table's family.
#include <algorithm>
#include <cctype>

#include "paradox/table.h"

namespace paradox {

bool isBlobType(FieldType t) {
    return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::FmtMemo || t == FieldType::OLE ||
           t == FieldType::Graphic;
}

// The switch has no default, so a value outside the enumerators still yields a printable name.
const char* typeName(FieldType t) {
    switch (t) {
    case FieldType::Alpha: return "Alpha";
    case FieldType::Date: return "Date";
    case FieldType::Short: return "Short";
    case FieldType::Long: return "Long";
    case FieldType::Currency: return "Currency";
    case FieldType::Number: return "Number";
    case FieldType::Logical: return "Logical";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
    case FieldType::FmtMemo: return "FmtMemo";
    case FieldType::OLE: return "OLE";
    case FieldType::Graphic: return "Graphic";
    case FieldType::Time: return "Time";
    case FieldType::Timestamp: return "Timestamp";
    case FieldType::AutoInc: return "AutoInc";
    case FieldType::BCD: return "BCD";
    case FieldType::Bytes: return "Bytes";
    }
    return "Unknown";
}

// Day 1 is 0001-01-01; 1970-01-01 is day 719163.
Date Date::fromYmd(int y, int m, int d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    // Rounds down for negative years too; plain division would round toward zero and make yoe
    // negative.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of a year that starts on 1 March, so 1 January is 306.
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, which sum
    // to 719468, so the result is 719163.
    return Date{static_cast<std::int32_t>(era * 146097 + doe - 719468 + 719163)};
}

// Inverse of fromYmd, with the same March-based years. There is no range check: day 0 comes out as
// 0000-12-31.
void Date::toYmd(int& y, int& m, int& d) const {
    const long z = static_cast<long>(days) - 719163 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out of doe first, so that dividing by 365 cannot run into the next year
    // on a leap day.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Expects the extension in lower case and with its dot.
bool isFamilyExtension(const std::string& ext) {
    if (ext == ".db" || ext == ".mb" || ext == ".px" || ext == ".val") return true;
    auto digits = [&](std::size_t from) {
        // False when nothing follows `from`, because all_of alone would accept an empty range.
        return ext.size() > from && std::all_of(ext.begin() + static_cast<long>(from), ext.end(),
                                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    // .Xnn/.Ynn (two digits) and .XGn/.YGn (one digit)
    if (ext.size() == 4 && (ext[1] == 'x' || ext[1] == 'y')) {
        // ".xg3" passes with its one digit and ".y05" with two, but ".xgg" and ".x1a" do not.
        if (ext[2] == 'g') return digits(3);
        return digits(2);
    }
    return false;
}

}  // namespace

std::vector<std::filesystem::path> familyFiles(const std::filesystem::path& dbFile) {
    std::vector<std::filesystem::path> out;
    // A bare file name has an empty parent, which cannot be iterated, so the current directory
    // stands in.
    const auto dir = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
    const std::string stem = lower(dbFile.stem().string());
    std::error_code ec;
    // Errors go to ec and end the walk, so an unreadable directory gives an empty list instead of
    // an exception.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        // Stems are compared without case, so "ORDERS.DB" and "orders.px" belong together even on
        // a case-sensitive file system.
        if (lower(p.stem().string()) != stem || !isFamilyExtension(lower(p.extension().string()))) continue;
        if (!it->is_regular_file(ec)) continue;
        out.push_back(p);
    }
    // Puts the .db file first and orders the rest by name, since directory order is unspecified.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const bool adb = lower(a.extension().string()) == ".db", bdb = lower(b.extension().string()) == ".db";
        if (adb != bdb) return adb;
        return a.filename().string() < b.filename().string();
    });
    return out;
}

}  // namespace paradox
