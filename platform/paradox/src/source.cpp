/*
 * Gives random access to a file's bytes, or to a string standing in for them, behind one set of
 * calls. Opening turns away what is not a regular file, and system errors become thrown Error
 * values naming the path. The size is cached: reads are clamped to it, and writing, truncating or
 * refreshing updates it. Small file reads go through one read-ahead window, which those same three
 * operations discard so that later reads see the file's current bytes.
 */
#include "source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace paradox::detail {

namespace {
// Both the length of a window and the request size from which reads bypass it.
constexpr std::size_t kWindow = 256 * 1024;

ErrorKind kindOfErrno(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR: return ErrorKind::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::PermissionDenied;
    default: return ErrorKind::Io;
    }
}
}  // namespace

void fail(ErrorKind kind, const std::filesystem::path& file, const std::string& cause) {
    throw Error(kind, file, cause);
}

namespace {
// Expects a mode already known not to be regular; it does not test for that itself.
const char* notRegular(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}
}  // namespace

void failIfNotRegular(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        fail(kindOfErrno(e), path, std::string("cannot inspect: ") + std::strerror(e));
    }
    // A directory can be opened for reading, so it gets this far and must be refused here.
    if (S_ISDIR(st.st_mode)) fail(ErrorKind::NotParadox, path, "is a directory, not a Paradox table");
    if (!S_ISREG(st.st_mode)) fail(ErrorKind::NotRegular, path, notRegular(st.st_mode));
}

// Opens without waiting (a named pipe would block until a writer came) and
// only then finds out what was opened.
int openRegularFile(const std::filesystem::path& path, int flags) {
    // c_str() ends at the first NUL for the system, so "a.db\0x" would open "a.db" instead.
    if (path.native().find('\0') != std::string::npos)
        fail(ErrorKind::InvalidPath, path, "the path is invalid: it holds a NUL character");
    // The 0644 mode counts only when `flags` ask for the file to be created.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A socket, or a pipe opened to write with no reader, is refused by
        // the open itself; say what it is rather than the system's words.
        const int e = errno;
        struct stat st {};
        if ((e == ENXIO || e == ENODEV || e == EOPNOTSUPP) && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            fail(ErrorKind::NotRegular, path, notRegular(st.st_mode));
        // stat may have overwritten errno, and the caller reads it to explain the -1.
        errno = e;
        return fd;
    }
    // No Source owns the descriptor yet, so a refusal has to close it here.
    try {
        failIfNotRegular(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Source Source::openFile(const std::filesystem::path& path, bool writable) {
    Source s;
    s.path_ = path;
    // From here `s` owns the descriptor, and its destructor closes it if a later step throws.
    s.fd_ = openRegularFile(path, writable ? O_RDWR : O_RDONLY);
    if (s.fd_ < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) fail(ErrorKind::FileNotFound, path, "file not found");
        // Tested before the general permission case, which would replace the system's wording for
        // a read-only file system.
        if (e == EROFS) fail(ErrorKind::PermissionDenied, path, std::strerror(e));
        if (kindOfErrno(e) == ErrorKind::PermissionDenied) fail(ErrorKind::PermissionDenied, path, "permission denied");
        fail(ErrorKind::Io, path, std::string("cannot open: ") + std::strerror(e));
    }
    struct stat st {};
    if (::fstat(s.fd_, &st) != 0) s.failErrno("cannot inspect");
    s.size_ = static_cast<std::uint64_t>(st.st_size);
    return s;
}

Source Source::fromMemory(std::string bytes, std::filesystem::path name) {
    Source s;
    s.path_ = std::move(name);
    // Taken before the move below, which may leave `bytes` empty. fd_ stays -1, which marks a
    // source held in memory.
    s.size_ = bytes.size();
    s.memory_ = std::move(bytes);
    return s;
}

// The member initialisers run first, so the assignment finds fd_ at -1 and closes nothing.
Source::Source(Source&& o) noexcept { *this = std::move(o); }

Source& Source::operator=(Source&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(o.path_);
        fd_ = o.fd_;
        o.fd_ = -1;
        memory_ = std::move(o.memory_);
        size_ = o.size_;
        window_ = std::move(o.window_);
        windowStart_ = o.windowStart_;
        windowLen_ = o.windowLen_;
        // The buffer has moved away, so no read on `o` may match the old window.
        o.windowLen_ = 0;
    }
    return *this;
}

Source::~Source() {
    if (fd_ >= 0) ::close(fd_);
}

// Must follow the failed call directly: errno is copied before building the message can change it.
void Source::failErrno(const char* action) const {
    const int e = errno;
    detail::fail(kindOfErrno(e), path_, std::string(action) + ": " + std::strerror(e));
}

std::size_t Source::read(std::uint64_t offset, void* dst, std::size_t n) {
    if (offset >= size_) return 0;
    // Subtracting cannot wrap, as offset < size_ here. With size 100, offset 90 and n 20, n
    // becomes 10.
    if (n > size_ - offset) n = static_cast<std::size_t>(size_ - offset);
    if (fd_ < 0) {
        std::memcpy(dst, memory_.data() + offset, n);
        return n;
    }
    // The window must hold the whole request. If it covers 0 to 262144, 10 bytes at 262140 reload
    // it from 262140.
    if (offset < windowStart_ || offset + n > windowStart_ + windowLen_) {
        // Large requests go straight to `dst` and leave the window as it was.
        if (n >= kWindow) {
            std::size_t done = 0;
            while (done < n) {
                const ssize_t r = ::pread(fd_, static_cast<char*>(dst) + done, n - done, static_cast<off_t>(offset + done));
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) failErrno("cannot read");
                if (r == 0) break;
                done += static_cast<std::size_t>(r);
            }
            return done;
        }
        window_.resize(kWindow);
        windowStart_ = offset;
        windowLen_ = 0;
        while (windowLen_ < kWindow) {
            const ssize_t r = ::pread(fd_, window_.data() + windowLen_, kWindow - windowLen_,
                                      static_cast<off_t>(offset + windowLen_));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                // Drops a partly filled window before the error is thrown.
                windowLen_ = 0;
                failErrno("cannot read");
            }
            if (r == 0) break;
            windowLen_ += static_cast<std::size_t>(r);
        }
        // The file may have shrunk since size_ was taken, so the count can still fall short.
        if (n > windowLen_) n = windowLen_;
    }
    std::memcpy(dst, window_.data() + (offset - windowStart_), n);
    return n;
}

void Source::readExact(std::uint64_t offset, void* dst, std::size_t n, const char* what) {
    if (read(offset, dst, n) != n) detail::fail(ErrorKind::Truncated, path_, std::string("truncated: ") + what + " ends past the end of the file");
}

void Source::write(std::uint64_t offset, const void* src, std::size_t n) {
    // Dropped before writing, so that even a write failing halfway leaves no stale bytes to serve.
    windowLen_ = 0;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, static_cast<const char*>(src) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failErrno("cannot write");
        done += static_cast<std::size_t>(r);
    }
    // Grows but never shrinks: with size 100, 10 bytes at 95 give 105, while 10 at 0 leave 100.
    if (offset + n > size_) size_ = offset + n;
}

void Source::truncate(std::uint64_t size) {
    windowLen_ = 0;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) failErrno("cannot truncate");
    size_ = size;
}

bool Source::refreshSize() {
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) failErrno("cannot inspect");
    const auto now = static_cast<std::uint64_t>(st.st_size);
    // Dropped even if the size is the same, since the contents may have changed.
    windowLen_ = 0;
    const bool changed = now != size_;
    size_ = now;
    return changed;
}

void Source::sync() {
    if (fd_ >= 0 && ::fsync(fd_) != 0) failErrno("cannot flush");
}

}  // namespace paradox::detail
