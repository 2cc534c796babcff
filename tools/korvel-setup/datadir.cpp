#include "datadir.h"

#include "samplelog.h"

#include "labels/records.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace korvelsetup {

namespace {

using paradox::FieldDef;
using paradox::FieldType;

FieldDef alpha(const char* name, int width) { return {name, FieldType::Alpha, width}; }
// For types whose size follows from the type itself, so the width stays 0.
FieldDef of(const char* name, FieldType type) { return {name, type, 0}; }

std::filesystem::path tablePath(const QString& directory, const QString& fileName)
{
    return std::filesystem::path(QDir(directory).filePath(fileName).toStdString());
}

// An existing table of that name in any letter case counts, as the engine
// would find it.
bool tableExists(const QString& directory, const QString& fileName)
{
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void removeFamily(const QString& directory, const QString& fileName)
{
    // Matches in any letter case, so on a case-sensitive file system both "rbitem.db" and
    // "rbItem.DB" go. The name as found on disk is passed on, since the files must be removed
    // under their real spelling.
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            for (const auto& member : paradox::familyFiles(tablePath(directory, name)))
                std::filesystem::remove(member);
}

// Tables are built in a directory of this name inside the data directory
// (same file system, so the finished files move in by renaming).
const char* const kStagingPrefix = ".korvel-setup.new.";

std::runtime_error systemError(const std::string& what, int error)
{
    return std::runtime_error(what + ": " + std::strerror(error));
}

// Staging directories that a killed run left behind.
void removeStaleStaging(const QString& directory)
{
    // The prefix starts with a dot, so without QDir::Hidden these directories would not be listed.
    const QStringList names = QDir(directory).entryList(
        {QString::fromLatin1(kStagingPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Errors are dropped on purpose: a leftover that cannot be removed does not stop the
        // set-up.
        std::error_code ec;
        std::filesystem::remove_all(tablePath(directory, name), ec);
    }
}

// Owns a uniquely named directory for as long as one table is being built. The destructor removes
// it with whatever is still inside, also when an exception leaves WriteTable.
class StagingDirectory {
public:
    explicit StagingDirectory(const QString& directory)
    {
        // mkdtemp overwrites the six X's in place, so this must be a writable string; afterwards
        // it holds the real name.
        std::string pattern = tablePath(directory, QString::fromLatin1(kStagingPrefix) + "XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw systemError("cannot make a working directory in " + directory.toStdString(), errno);
        path_ = pattern;
    }
    ~StagingDirectory()
    {
        // The overload with an error code is used because a destructor must not throw, least of
        // all while another exception is on its way.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time, perhaps while the other object still
    // uses it.
    StagingDirectory(const StagingDirectory&) = delete;
    StagingDirectory& operator=(const StagingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Forces a finished file to disk before it is renamed, so that a crash soon after cannot leave the
// final name on contents that were not yet written.
void syncFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw systemError(file.string(), errno);
    const int result = ::fsync(fd);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw systemError(file.string() + ": cannot flush", error);
}

// Works only within one file system, which holds because staging lies inside the data directory.
void renameInto(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw systemError("cannot put " + to.string() + " in place", errno);
}

}  // namespace

// The repository tables, with their fields in file order. "Template" is written out in full
// because it needs a size, which of() would set to 0.
std::vector<TDataTable> RepositoryTables()
{
    const int name = 60;
    const int flag = 10;
    return {
        {"rbFolder.db",
         {of("FolderId", FieldType::AutoInc), alpha("Name", name), of("ParentId", FieldType::Long)}},
        {"rbItem.DB",
         {of("ItemId", FieldType::AutoInc), of("FolderId", FieldType::Long), alpha("Name", name),
          of("ItemType", FieldType::Long), of("Modified", FieldType::Timestamp),
          of("Size", FieldType::Long), {"Template", FieldType::Memo, 20},
          of("Deleted", FieldType::Timestamp)}},
        {"rbTable.db", {alpha("TableName", name), alpha("TableAlias", name)}},
        {"rbField.db",
         {alpha("TableName", name), alpha("FieldName", name), alpha("FieldAlias", name),
          alpha("Selectable", flag), alpha("Searchable", flag), alpha("Sortable", flag),
          alpha("AutoSearch", flag), alpha("Mandatory", flag), alpha("DataType", 20)}},
        {"rbJoin.DB",
         {alpha("TableName1", name), alpha("TableName2", name), alpha("JoinType", 20),
          alpha("FieldNames1", 255), alpha("FieldNames2", 255), alpha("Operators", 60)}},
    };
}

TDataTable LabelTable()
{
    return {"QSLLabels.DB", labels::ParadoxFields(labels::LabelRecord())};
}

TDataTable LabelInfoTable()
{
    return {"QSLLabelInfo.DB", labels::ParadoxFields(labels::LabelInfoRecord())};
}

TDataTable SampleLogTable()
{
    return {"logSample.db", labels::ParadoxFields(labels::QsoRecord())};
}

// The table is built whole under a temporary name first: a run killed or out
// of space part-way leaves the directory as it was, never a short table.
void WriteTable(const QString& directory, const TDataTable& table,
                const std::vector<paradox::Record>& records)
{
    const StagingDirectory staging(directory);
    const std::filesystem::path staged = staging.path() / table.FileName.toStdString();
    const std::filesystem::path target = tablePath(directory, table.FileName);
    std::vector<std::filesystem::path> members;
    try {
        paradox::Table written = paradox::Table::create(staged, table.Fields);
        // Without records the table stays as create left it, which is a valid empty table.
        if (!records.empty())
            written.appendAll(records);
        // Asked for after the rows are in, so that companion files such as the one for memos are
        // in the list.
        members = paradox::familyFiles(staged);
        for (const auto& member : members)
            syncFile(member);
    } catch (const std::exception& e) {
        // Named as the user knows it, not by its working name.
        const std::string working = staging.path().string(), shown = target.parent_path().string();
        std::string message = e.what();
        // Turns "/data/.korvel-setup.new.ab12CD/rbItem.DB" into "/data/rbItem.DB". The replacement
        // is the parent directory and so shorter than what it replaces: the message shrinks with
        // each pass and the loop ends.
        for (std::size_t at; (at = message.find(working)) != std::string::npos;)
            message.replace(at, working.size(), shown);
        throw std::runtime_error(message);
    }
    // The old family goes first, the new .DB comes last: a crash in between
    // leaves no table, which the next run lays again, rather than a mix.
    removeFamily(directory, table.FileName);
    // Companions keep the file names they were staged under. The .DB itself is skipped here and
    // moved last.
    for (const auto& member : members)
        if (member != staged)
            renameInto(member, tablePath(directory, QString::fromStdString(member.filename().string())));
    renameInto(staged, target);
}

// Holds the directory for one run: a second run waits for the first, so
// neither takes the other's working directory for a stale one. Table copies
// into the directory take the same lock.
class DirectoryLock {
public:
    explicit DirectoryLock(const QString& directory)
        : fd_(::open(directory.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw systemError("cannot open " + directory.toStdString(), errno);
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                throw systemError("cannot lock " + directory.toStdString(), error);
            }
    }
    ~DirectoryLock() { ::close(fd_); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
};

TSetUpResult SetUpDataDirectory(const QString& directory, bool force, const TTableSeed& seed,
                                const TAfterLaying& after)
{
    if (!QFileInfo(directory).isDir())
        throw std::runtime_error("no such directory: " + directory.toStdString());
    const DirectoryLock lock(directory);
    removeStaleStaging(directory);
    std::vector<TDataTable> tables = RepositoryTables();
    tables.push_back(LabelTable());
    tables.push_back(LabelInfoTable());
    const TDataTable log = SampleLogTable();

    TSetUpResult result;
    auto lay = [&](const TDataTable& table, auto&& records) {
        if (!force && tableExists(directory, table.FileName)) {
            result.Kept.append(table.FileName);
            return;
        }
        WriteTable(directory, table, records());
        result.Created.append(table.FileName);
    };
    for (const TDataTable& table : tables)
        lay(table, [&] { return seed ? seed(table) : std::vector<paradox::Record>{}; });
    lay(log, [] { return SampleLogRecords(); });
    if (after)
        result.Renewed = after();
    return result;
}

}  // namespace korvelsetup
