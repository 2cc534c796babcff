// The amateur-radio country file: the entities (DXCC countries) with their
// main prefixes, the prefixes that belong to each and the calls listed
// exactly. Read from either of its two published forms, cty.dat (one entity
// header line, then its prefixes across lines up to a ';') or cty.csv (one
// line per entity). Entities whose main prefix starts with '*' count only
// for awards; they are left out, so their calls fall to their parent.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bureau {

struct TEntity {
    QString Name;        // "Canary Islands"
    QString MainPrefix;  // "EA8"
    QString Continent;   // "AF"
};

class TCountryFile {
public:
    // Reads `path`, in the form its name ends with (".csv", else cty.dat's).
    // Throws std::runtime_error with the file's name on a file it cannot
    // open or an entry it cannot read.
    static TCountryFile Load(const QString& path);
    static TCountryFile FromDat(const QByteArray& text);
    static TCountryFile FromCsv(const QByteArray& text);

    // The entity of a call listed exactly ("=DL1AA"), else null.
    const TEntity* ExactCall(const QString& call) const;
    // The entity of the longest listed prefix that `text` starts with.
    const TEntity* LongestPrefix(const QString& text) const;
    int EntityCount() const { return int(entities_.size()); }
    const std::vector<TEntity>& Entities() const { return entities_; }
    QString Path() const { return path_; }

private:
    void add(const TEntity& entity, const QStringList& entries);

    std::vector<TEntity> entities_;
    QHash<QString, int> exact_;
    QHash<QString, int> prefixes_;
    int longestPrefix_ = 0;
    QString path_;
};

// Where the packaged country file lies.
QString PackagedCountryFileDirectory();

// The country file to read: `chosen` when it is set (a user's newer copy,
// used even if it does not exist, so that the error names it), else the
// packaged cty.dat, else the packaged cty.csv; empty when there is none.
QString FindCountryFile(const QString& chosen);

// The user's newer copy of the country file, kept in the program's settings
// (korvel/bureau.ini, key CountryFile); empty for the packaged one.
QString ChosenCountryFile();
void SetChosenCountryFile(const QString& path);

// The country file a program's label builds place calls with: the chosen
// copy, else the packaged one, read again only when that changes. Without
// one (or when it cannot be read) it answers null, and `notice` says so the
// first time for that file.
class TCountryFileCache {
public:
    const TCountryFile* Get(QString* notice);

private:
    QString path_;
    std::optional<TCountryFile> file_;
    bool looked_ = false;
};

}  // namespace bureau
