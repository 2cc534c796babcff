/*
 * Turns the text of a country file into a list of entities and two hash tables, one of exactly
 * listed calls and one of prefixes, both holding indices into that list. Load reads the bytes and
 * hands them to the parser for .dat or .csv, which splits the records and passes each entity with
 * its entries to add; ExactCall and LongestPrefix then search what add stored. The remaining
 * functions settle which path to read, from the user's settings or the packaged directory, and the
 * cache keeps the last result for that path, a failure included.
 */
#include "bureau/countryfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <stdexcept>

namespace {
// The context of this file's texts for the translators.
struct CountryFileText {
    Q_DECLARE_TR_FUNCTIONS(CountryFileText)
};
}  // namespace

namespace bureau {
namespace {

// An entry without its overrides of zones, place, continent and time
// ("=7O/DL7ZM(37)[48]" -> "=7O/DL7ZM").
QString bareEntry(QString entry)
{
    // Trimming also strips the line breaks of cty.dat's wrapped entries; upper case matches the
    // lookups, which raise their text the same way.
    entry = entry.trimmed().toUpper();
    for (qsizetype i = 0; i < entry.size(); ++i)
        if (QStringView(u"([<{~").contains(entry[i])) {
            entry.truncate(i);
            break;
        }
    return entry;
}

// `number` counts the non-blank records from 1, award-only ones included, so it can differ from
// the line number in the file.
std::runtime_error badEntry(const QString& what, int number)
{
    return std::runtime_error(
        CountryFileText::tr("entity %1 of the country file: %2").arg(number).arg(what).toStdString());
}

}  // namespace

void TCountryFile::add(const TEntity& entity, const QStringList& entries)
{
    // Award-only entities are not countries: their prefixes stay with the
    // entity they lie in.
    if (entity.MainPrefix.startsWith(u'*'))
        return;
    // Taken before the push, so it is the new entity's own place. The tables keep indices, not
    // pointers, which stay right when the vector grows or the whole object is copied or moved.
    const int index = int(entities_.size());
    entities_.push_back(entity);
    for (const QString& raw : entries) {
        const QString entry = bareEntry(raw);
        // Repeats are treated differently: a call listed twice goes to the later entity, a prefix
        // listed twice stays with the first. The main prefix is not indexed by itself; it is found
        // only if it stands among the entries.
        if (entry.startsWith(u'=')) {
            if (entry.size() > 1)
                exact_.insert(entry.mid(1), index);
        } else if (!entry.isEmpty() && !prefixes_.contains(entry)) {
            prefixes_.insert(entry, index);
            // Bounds the search in LongestPrefix; if it lagged behind, the longer prefixes would
            // never be tried.
            longestPrefix_ = std::max(longestPrefix_, int(entry.size()));
        }
    }
}

TCountryFile TCountryFile::FromDat(const QByteArray& text)
{
    TCountryFile file;
    const QStringList records = QString::fromLatin1(text).split(u';');
    int number = 0;
    for (const QString& record : records) {
        // A line break after the last ';' makes a blank record, skipped before it can fail the
        // field check.
        if (record.trimmed().isEmpty())
            continue;
        ++number;
        // Name, CQ zone, ITU zone, continent, latitude, longitude, time
        // offset and main prefix, each closed by a colon; then the entries.
        const QStringList parts = record.split(u':');
        // Eight closing colons make nine parts, the ninth holding the entries; hence one less in
        // the message.
        if (parts.size() != 9)
            throw badEntry(CountryFileText::tr("expected 8 header fields, found %1").arg(parts.size() - 1), number);
        const TEntity entity{parts[0].trimmed(), parts[7].trimmed(), parts[3].trimmed()};
        if (entity.Name.isEmpty() || entity.MainPrefix.isEmpty())
            throw badEntry(CountryFileText::tr("no name or main prefix"), number);
        file.add(entity, parts[8].split(u',', Qt::SkipEmptyParts));
    }
    return file;
}

TCountryFile TCountryFile::FromCsv(const QByteArray& text)
{
    TCountryFile file;
    const QStringList lines = QString::fromLatin1(text).split(u'\n');
    int number = 0;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        ++number;
        // Main prefix, name, entity number, continent, CQ, ITU, latitude,
        // longitude, time offset, then the entries split by blanks up to ';'.
        const QStringList parts = line.split(u',');
        if (parts.size() != 10)
            throw badEntry(CountryFileText::tr("expected 10 fields, found %1").arg(parts.size()), number);
        // Trimmed first, so that the '\r' of a CRLF file does not hide the closing ';'.
        QString entries = parts[9].trimmed();
        if (entries.endsWith(u';'))
            entries.chop(1);
        const TEntity entity{parts[1].trimmed(), parts[0].trimmed(), parts[3].trimmed()};
        if (entity.Name.isEmpty() || entity.MainPrefix.isEmpty())
            throw badEntry(CountryFileText::tr("no name or main prefix"), number);
        file.add(entity, entries.split(u' ', Qt::SkipEmptyParts));
    }
    return file;
}

TCountryFile TCountryFile::Load(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(CountryFileText::tr("cannot read the country file %1: %2").arg(path, in.errorString()).toStdString());
    const QByteArray text = in.readAll();
    try {
        TCountryFile file = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? FromCsv(text) : FromDat(text);
        // Thrown inside the try on purpose: like the parsers' errors it names no file, and the
        // catch below adds the path.
        if (file.EntityCount() == 0)
            throw std::runtime_error("it lists no entity");
        file.path_ = path;
        return file;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(CountryFileText::tr("the country file %1: %2").arg(path, QString::fromUtf8(e.what())).toStdString());
    }
}

const TEntity* TCountryFile::ExactCall(const QString& call) const
{
    const auto it = exact_.constFind(call.toUpper());
    return it == exact_.cend() ? nullptr : &entities_[std::size_t(*it)];
}

const TEntity* TCountryFile::LongestPrefix(const QString& text) const
{
    // Cut in place, longest first: the key keeps its storage.
    QString key = text.toUpper();
    // Starts no longer than the longest stored prefix: with that at 4, EA8ABC is tried as EA8A,
    // EA8, EA and E, and the first hit is the longest. Empty text runs no step and gives null.
    for (qsizetype n = std::min<qsizetype>(key.size(), longestPrefix_); n > 0; --n) {
        key.truncate(n);
        const auto it = prefixes_.constFind(key);
        if (it != prefixes_.cend())
            return &entities_[std::size_t(*it)];
    }
    return nullptr;
}

QString PackagedCountryFileDirectory()
{
    return QStringLiteral("/usr/share/hamradio-files");
}

QString FindCountryFile(const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    for (const char* name : {"cty.dat", "cty.csv"}) {
        const QString path = PackagedCountryFileDirectory() + u'/' + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

namespace {

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvel"), QStringLiteral("bureau"));
}

}  // namespace

QString ChosenCountryFile()
{
    return settings().value(QStringLiteral("CountryFile")).toString();
}

void SetChosenCountryFile(const QString& path)
{
    QSettings s = settings();
    if (path.isEmpty())
        s.remove(QStringLiteral("CountryFile"));
    else
        s.setValue(QStringLiteral("CountryFile"), path);
}

const TCountryFile* TCountryFileCache::Get(QString* notice)
{
    const QString path = FindCountryFile(ChosenCountryFile());
    // looked_ tells the first call from a later one whose path is empty too. Only the path is
    // compared: a file changed in place is not read again, and a failed load is not retried until
    // the path changes.
    if (looked_ && path == path_)
        return file_ ? &*file_ : nullptr;
    looked_ = true;
    path_ = path;
    // Destroys the file handed out before, and with it the entities its lookups pointed to, so
    // callers must not keep either across a call that finds a new path.
    file_.reset();
    QString problem;
    if (path.isEmpty()) {
        problem = CountryFileText::tr("No country file found in %1").arg(PackagedCountryFileDirectory());
    } else {
        try {
            file_ = TCountryFile::Load(path);
        } catch (const std::runtime_error& e) {
            problem = QString::fromUtf8(e.what());
        }
    }
    if (notice && !problem.isEmpty())
        *notice = problem + CountryFileText::tr(": the bureau order follows the log's Prefix field.");
    return file_ ? &*file_ : nullptr;
}

}  // namespace bureau
