/*
 * Replaces a table's whole set of files in one directory, so that a copy cut short can be dropped
 * or finished later. replaceFamily locks the directory, settles what earlier copies left, and
 * copies the new files into a staging directory beside the old ones. Writing the journal there
 * commits the copy; swapFamily then renames the files into place and unlinks old members without a
 * successor. Recovery reads the same journal: with one the swap is completed, without one the
 * staging directory is removed. Work in the directory goes through the descriptor that CopyLock
 * holds.
 */
#include "familycopy.h"

#include "engine/errors.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The context of this file's texts for the translators.
struct EngineFamilycopyText {
    Q_DECLARE_TR_FUNCTIONS(EngineFamilycopyText)
};
}  // namespace

namespace engine {

namespace {

CopyStepHook stepHook = nullptr;
bool exchangeDisabled = false;
// Restarted by each replaceFamily, so that the numbers given to the hook are counted within one
// copy.
int stepCount = 0;

// Recovery finds staging directories by this prefix alone; with another prefix, those already left
// on a disk would no longer be found.
const char kStagingPrefix[] = ".korvel-copy-";
const char kJournal[] = "journal";
const char kJournalDraft[] = "journal.new";

// Tells the hook, if one is set, which point the copy has reached. A copy of 2 members with
// nothing failing gives 10 steps: lock 1, recovery and checks 2, staging directory 3, files 4 and
// 5, journal 6, swaps 7 and 8, leftovers 9, end 10.
void step()
{
    if (stepHook)
        stepHook(++stepCount);
}

TEngineErrorKind kindOfErrno(int err)
{
    switch (err) {
    case ENOENT: return TEngineErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return TEngineErrorKind::PermissionDenied;
    default: return TEngineErrorKind::Io;
    }
}

[[noreturn]] void fail(int err, const QString& file)
{
    throw EDBEngineError(kindOfErrno(err), EngineFamilycopyText::tr("Cannot copy the table: %1: %2")
                                               .arg(QDir::toNativeSeparators(file),
                                                    QString::fromLocal8Bit(std::strerror(err))));
}

// Sole owner of a file descriptor. A move leaves -1 behind, so that the number is closed once and
// not again after the system has reused it.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, answering the error of the close (0 when none).
    int close()
    {
        // The member is cleared before the close, so the destructor does not repeat it even when
        // the close reports an error.
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A directory of `dirFd` (or the path itself when `dirFd` is AT_FDCWD).
Fd openDirectory(int dirFd, const QByteArray& name, const QString& shownPath)
{
    Fd fd(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(errno, shownPath);
    return fd;
}

void syncDirectory(int dirFd, const QString& shownPath)
{
    // EINVAL comes from file systems that cannot sync a directory; the copy goes on without it
    // there.
    if (::fsync(dirFd) != 0 && errno != EINVAL)
        fail(errno, shownPath);
}

bool statAt(int dirFd, const QByteArray& name, struct stat& st)
{
    // A symbolic link is examined itself and not followed, so it does not pass as a regular file
    // in the checks that use this.
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QList<QByteArray> entriesOf(int dirFd)
{
    QList<QByteArray> names;
    // closedir also closes the descriptor it was given, so a duplicate is handed over and the
    // caller's stays open. The duplicate shares its read offset with the original, which is why
    // the listing is rewound: a second one would otherwise start at the end.
    const int dup = ::dup(dirFd);
    if (dup < 0)
        return names;
    DIR* dir = ::fdopendir(dup);
    if (!dir) {
        ::close(dup);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    // A write may take just part of the data, so the rest is offered again. A result of 0 counts
    // as failure; it need not set errno, hence the EIO the callers fall back on.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Copies `from` to the new file `name` of `dirFd` and flushes it to disk.
void copyFile(const QString& from, int dirFd, const QByteArray& name, const QString& shownTo)
{
    Fd in(::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail(errno, from);
    // O_EXCL makes an existing file of that name an error instead of overwriting it.
    Fd out(::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0)
        fail(errno, shownTo);
    // The kernel's own copy is tried first. Both ways advance the offsets of the two descriptors,
    // so a switch to read and write carries on where the kernel copy stopped.
    bool inKernel = true;
    for (;;) {
        ssize_t n = 0;
        if (inKernel) {
            n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
            // These errors mean that this kernel or these file systems cannot do it, not that the
            // data is bad; the plain loop takes over.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
        } else {
            char buffer[1 << 16];
            n = ::read(in.get(), buffer, sizeof buffer);
            if (n > 0 && !writeAll(out.get(), buffer, std::size_t(n)))
                fail(errno ? errno : EIO, shownTo);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno, shownTo);
        if (n == 0)
            break;
    }
    // The contents must be on disk before a journal names the file, or a crash could leave a
    // committed copy with incomplete data.
    if (::fsync(out.get()) != 0)
        fail(errno, shownTo);
    // Some file systems report a failed write only at the close, so its result counts too.
    if (const int err = out.close())
        fail(err, shownTo);
}

// Removes the staging directory `name` of `dirFd`, the journal last, so that a
// crash part-way never leaves a journal over a swap that is half undone.
void removeStaging(int dirFd, const QByteArray& name)
{
    // Results are not checked here: a directory that cannot be emptied fails to be removed, keeps
    // its prefix and is met again by the next recovery.
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        const Fd staging(fd);
        for (const QByteArray& entry : entriesOf(staging.get()))
            if (entry != kJournal)
                ::unlinkat(staging.get(), entry.constData(), 0);
        ::unlinkat(staging.get(), kJournal, 0);
    }
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

bool isFamilySuffix(const QString& suffix)
{
    // Anchored at both ends and blind to letter case: ".px" and ".X0A" belong to a family,
    // ".DB.bak" and ".TXT" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(DB|MB|PX|VAL|TV|FAM|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(suffix).hasMatch();
}

// The members of family `base` among the entries of `dirFd`, case ignored.
QList<QByteArray> familyIn(int dirFd, const QString& base)
{
    QList<QByteArray> members;
    for (const QByteArray& entry : entriesOf(dirFd)) {
        const QString name = QFile::decodeName(entry);
        struct stat st{};
        // The rest after the base must be a family suffix as a whole. For base "orders",
        // "ORDERS.px" is a member, but "orders2.DB" leaves "2.DB" and is not.
        if (name.size() > base.size() && name.startsWith(base, Qt::CaseInsensitive)
            && isFamilySuffix(name.mid(base.size())) && statAt(dirFd, entry, st) && S_ISREG(st.st_mode))
            members.append(entry);
    }
    return members;
}

// One new file by name and inode. A rename within the file system keeps the inode, so recovery can
// tell whether a name already holds the new file or still the old one.
struct JournalEntry {
    QByteArray name;
    ino_t inode = 0;
};

struct Journal {
    QString base;
    std::vector<JournalEntry> members;
};

// One line for the base and one for each member. Percent encoding keeps a tab or line break in a
// name from splitting its line. Member orders.DB with inode 812 becomes "orders.DB", a tab and
// "812".
QByteArray journalText(const Journal& journal)
{
    QByteArray text = "base\t" + journal.base.toUtf8().toPercentEncoding() + '\n';
    for (const JournalEntry& m : journal.members)
        text += m.name.toPercentEncoding() + '\t' + QByteArray::number(qulonglong(m.inode)) + '\n';
    return text;
}

bool parseJournal(const QByteArray& text, Journal& journal)
{
    const QList<QByteArray> lines = text.split('\n');
    // The text must end with a line break, which makes the last piece of the split empty; a text
    // cut off inside a line is refused. Two members give 4 pieces, of which the loop reads numbers
    // 1 and 2.
    if (lines.size() < 2 || !lines.front().startsWith("base\t") || !lines.back().isEmpty())
        return false;
    journal.base = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.front().mid(5)));
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        bool ok = false;
        const qulonglong inode = parts.size() == 2 ? parts[1].toULongLong(&ok) : 0;
        if (!ok)
            return false;
        journal.members.push_back({QByteArray::fromPercentEncoding(parts[0]), ino_t(inode)});
    }
    // A journal without members is no commit.
    return !journal.members.empty();
}

bool readJournal(int stagingFd, Journal& journal)
{
    const Fd fd(::openat(stagingFd, kJournal, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        text.append(buffer, n);
    }
    return parseJournal(text, journal);
}

// The commit point: from the journal's appearance on the copy goes forward.
void commitJournal(int stagingFd, const Journal& journal, const QString& shownPath)
{
    const QByteArray text = journalText(journal);
    // Written and synced under the draft name, then renamed, so that the journal's own name
    // appears only with its full contents.
    Fd fd(::openat(stagingFd, kJournalDraft, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        fail(errno, shownPath);
    if (!writeAll(fd.get(), text.constData(), std::size_t(text.size())) || ::fsync(fd.get()) != 0)
        fail(errno ? errno : EIO, shownPath);
    if (const int err = fd.close())
        fail(err, shownPath);
    if (::renameat(stagingFd, kJournalDraft, stagingFd, kJournal) != 0)
        fail(errno, shownPath);
    // Makes the rename itself durable before the first old file is touched.
    syncDirectory(stagingFd, shownPath);
}

// How a new file went in decides whether it can be taken back: after Exchanged the old file lies
// in staging, after Replaced it is gone, and with Added there was none.
enum class Swap { Exchanged, Replaced, Added };

// Puts the staged `name` in place of the destination's, never leaving the
// name empty. An exchanged old file lands in the staging directory.
Swap swapIn(int stagingFd, int dirFd, const QByteArray& name, const QString& shownPath)
{
    struct stat st{};
    const bool present = statAt(dirFd, name, st);
    // An exchange needs both names to exist, so a new name goes straight to the plain rename.
    if (present && !exchangeDisabled) {
        if (::renameat2(stagingFd, name.constData(), dirFd, name.constData(), RENAME_EXCHANGE) == 0)
            return Swap::Exchanged;
        // Here the exchange itself is not supported. The plain rename still switches the name in
        // one step but gives up the old file, and with it the way back.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            fail(errno, shownPath);
    }
    if (::renameat(stagingFd, name.constData(), dirFd, name.constData()) != 0)
        fail(errno, shownPath);
    return present ? Swap::Replaced : Swap::Added;
}

// Unlinks the members of family `base` that the new family does not have.
void removeLeftovers(int dirFd, const QString& base, const std::vector<JournalEntry>& kept)
{
    for (const QByteArray& member : familyIn(dirFd, base)) {
        // Names are compared exactly, although familyIn ignores case: an old orders.db is unlinked
        // beside a new orders.DB, so the family does not end up with two main files.
        const bool isKept = std::any_of(kept.begin(), kept.end(),
                                        [&](const JournalEntry& k) { return k.name == member; });
        if (!isKept)
            ::unlinkat(dirFd, member.constData(), 0);
    }
}

// Finishes the committed swap of the staging directory `name`.
void rollForward(int dirFd, const QByteArray& name, const QString& directory)
{
    const QString shown = QDir(directory).filePath(QFile::decodeName(name));
    const Fd staging = openDirectory(dirFd, name, shown);
    Journal journal;
    // Without a readable journal the copy was not committed. Returning lets recoverLocked remove
    // the staging directory, and the old family stays.
    if (!readJournal(staging.get(), journal))
        return;
    for (const JournalEntry& m : journal.members) {
        struct stat st{};
        // This member was swapped in before the interruption. Skipping it allows the recovery to
        // be interrupted and repeated, and keeps an exchange from bringing the old file back.
        if (statAt(dirFd, m.name, st) && st.st_ino == m.inode)
            continue;
        // The new file is in neither place. The exception leaves before recoverLocked reaches
        // removeStaging, so the journal and the remaining files are kept.
        if (!statAt(staging.get(), m.name, st) || st.st_ino != m.inode)
            throw EDBEngineError(TEngineErrorKind::Io,
                                 EngineFamilycopyText::tr("Cannot finish an interrupted table copy: %1 is missing")
                                     .arg(QDir::toNativeSeparators(QDir(shown).filePath(QFile::decodeName(m.name)))));
        swapIn(staging.get(), dirFd, m.name, QDir(directory).filePath(QFile::decodeName(m.name)));
    }
    removeLeftovers(dirFd, journal.base, journal.members);
    syncDirectory(dirFd, directory);
}

// Temporaries that copies of earlier versions left when they were killed.
bool isOldTemporary(const QByteArray& name)
{
    // Matches names such as ".orders.DB.1234-0a1b2c3d.tmp".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9]+-[0-9a-f]{8}\\.tmp$"));
    return pattern.match(QFile::decodeName(name)).hasMatch();
}

// The caller must hold the copy lock; otherwise the staging directory of a copy still running
// would be taken for an abandoned one.
void recoverLocked(int dirFd, const QString& directory)
{
    for (const QByteArray& entry : entriesOf(dirFd)) {
        struct stat st{};
        if (!statAt(dirFd, entry, st))
            continue;
        if (S_ISDIR(st.st_mode) && entry.startsWith(kStagingPrefix)) {
            rollForward(dirFd, entry, directory);
            removeStaging(dirFd, entry);
        } else if (S_ISREG(st.st_mode) && isOldTemporary(entry)) {
            ::unlinkat(dirFd, entry.constData(), 0);
        }
    }
}

// Holds the directory's copy lock for its lifetime.
class CopyLock {
public:
    explicit CopyLock(const QString& directory) : fd_(openDirectory(AT_FDCWD, encoded(directory), directory))
    {
        // Waits until another holder is done; a signal only restarts the wait. The lock sits on
        // the open directory itself, so the system drops it with the descriptor, even when the
        // process is killed.
        while (::flock(fd_.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                fail(errno, directory);
    }
    int fd() const { return fd_.get(); }

private:
    Fd fd_;
};

struct Swapped {
    QByteArray name;
    Swap how;
};

// Puts the old family back after a failed swap; false when it cannot.
bool undoSwaps(int stagingFd, int dirFd, const std::vector<Swapped>& done)
{
    // Goes back from the last swap to the first. A second exchange returns the old file, and an
    // added file moves back to staging, which leaves its name free again. The first Replaced entry
    // ends the attempt, as its old file no longer exists.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        const char* name = it->name.constData();
        if (it->how == Swap::Replaced)
            return false;
        const bool undone = it->how == Swap::Exchanged
                                ? ::renameat2(stagingFd, name, dirFd, name, RENAME_EXCHANGE) == 0
                                : ::renameat(dirFd, name, stagingFd, name) == 0;
        if (!undone)
            return false;
    }
    return true;
}

void swapFamily(int dirFd, const QByteArray& stagingName, int stagingFd, const QString& directory,
                const Journal& journal)
{
    std::vector<Swapped> done;
    try {
        for (const JournalEntry& m : journal.members) {
            // The entry is added after swapIn has returned, so the member that failed is not among
            // those to undo.
            done.push_back({m.name, swapIn(stagingFd, dirFd, m.name,
                                           QDir(directory).filePath(QFile::decodeName(m.name)))});
            step();
        }
    } catch (const EDBEngineError&) {
        // After a full undo the journal goes first: were it left, the next recovery would install
        // the very family that was just taken back.
        if (undoSwaps(stagingFd, dirFd, done)) {
            ::unlinkat(stagingFd, kJournal, 0);
            removeStaging(dirFd, stagingName);
        }
        // Otherwise the journal stays, and the next copy finishes the swap.
        throw;
    }
    // Old members go only when every new one is in place, since an undo still needs them before
    // that.
    removeLeftovers(dirFd, journal.base, journal.members);
    step();
    syncDirectory(dirFd, directory);
}

// The .DB goes in last: a reader that finds the new .DB finds its new .MB.
QList<FamilyMember> dbLast(QList<FamilyMember> members)
{
    // The partition is stable, so the other files keep their order: A.DB, A.PX, A.MB becomes A.PX,
    // A.MB, A.DB.
    std::stable_partition(members.begin(), members.end(), [](const FamilyMember& m) {
        return !m.name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive);
    });
    return members;
}

}  // namespace

void setCopyStepHook(CopyStepHook hook)
{
    stepHook = hook;
}

void setRenameExchangeDisabled(bool disabled)
{
    exchangeDisabled = disabled;
}

void recoverInterruptedCopies(const QString& directory)
{
    const CopyLock lock(directory);
    recoverLocked(lock.fd(), directory);
}

// Looks without taking the lock, so a copy still running in another process counts as well.
bool HasInterruptedCopies(const QString& directory)
{
    const Fd dir(::open(encoded(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;   // the table's own open says what is wrong
    const QList<QByteArray> entries = entriesOf(dir.get());
    return std::any_of(entries.begin(), entries.end(), [](const QByteArray& e) { return e.startsWith(kStagingPrefix); });
}

void settleBeforeOpening(const QString& tablePath)
{
    const QString directory = QFileInfo(tablePath).absolutePath();
    // The lock is taken only when a staging directory is seen, so an ordinary open does not wait
    // for it. If a copy is still running, the recovery waits on its lock and the table is opened
    // after the swap.
    if (HasInterruptedCopies(directory))
        recoverInterruptedCopies(directory);
}

void replaceFamily(const QString& directory, const QString& base, const QList<FamilyMember>& members)
{
    stepCount = 0;
    const CopyLock lock(directory);
    step();
    // Earlier copies are settled first, so that a committed one cannot be rolled forward later
    // over the family installed now.
    recoverLocked(lock.fd(), directory);
    // A directory or a device where a member goes is not replaced: it would
    // be moved aside into the staging directory and stay there.
    for (const FamilyMember& member : members) {
        const QByteArray name = encoded(member.name);
        struct stat st{};
        if (statAt(lock.fd(), name, st) && !S_ISREG(st.st_mode))
            throw EDBEngineError(TEngineErrorKind::Io,
                EngineFamilycopyText::tr("Cannot copy the table: %1 is not a file")
                                                           .arg(QDir::toNativeSeparators(QDir(directory).filePath(QFile::decodeName(name)))));
    }
    step();

    // The staging directory is made inside the target directory because a rename cannot cross file
    // systems, and the swaps depend on renames.
    QByteArray pattern = encoded(QDir(directory).filePath(QString::fromLatin1(kStagingPrefix) + "XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        fail(errno, directory);
    const QByteArray stagingName = pattern.mid(pattern.lastIndexOf('/') + 1);
    const QString stagingPath = QFile::decodeName(pattern);
    step();
    try {
        const Fd staging = openDirectory(lock.fd(), stagingName, stagingPath);
        Journal journal{base, {}};
        for (const FamilyMember& m : dbLast(members)) {
            const QByteArray name = encoded(m.name);
            copyFile(m.source, staging.get(), name, QDir(directory).filePath(m.name));
            struct stat st{};
            if (!statAt(staging.get(), name, st))
                fail(errno, QDir(stagingPath).filePath(m.name));
            // The inode is taken from the staged copy, which is the file that will later stand
            // under the final name.
            journal.members.push_back({name, st.st_ino});
            step();
        }
        commitJournal(staging.get(), journal, stagingPath);
        step();
        swapFamily(lock.fd(), stagingName, staging.get(), directory, journal);
    } catch (...) {
        struct stat st{};
        // If swapFamily undid its work and removed the directory, this open fails and nothing is
        // left to do here.
        const Fd staging(::openat(lock.fd(), stagingName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // An uncommitted staging is dropped at once; a committed one waits
        // for the next copy to finish it.
        if (staging.get() >= 0 && !statAt(staging.get(), kJournal, st))
            removeStaging(lock.fd(), stagingName);
        throw;
    }
    // By now the staging directory holds the journal and the old files that were exchanged out;
    // removing it deletes the old family for good.
    removeStaging(lock.fd(), stagingName);
    syncDirectory(lock.fd(), directory);
    step();
}

}  // namespace engine
