// Random access to the bytes of a table file, held open or in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "paradox/table.h"

namespace paradox::detail {

class Source {
public:
    // Opens `path`; errors name the file (not found, permission denied, ...).
    static Source openFile(const std::filesystem::path& path, bool writable);
    static Source fromMemory(std::string bytes, std::filesystem::path name);

    Source(Source&&) noexcept;
    Source& operator=(Source&&) noexcept;
    ~Source();

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    int fd() const { return fd_; }

    // Copies up to `n` bytes at `offset` into `dst`; returns how many there were.
    std::size_t read(std::uint64_t offset, void* dst, std::size_t n);
    // Reads exactly `n` bytes or reports the file as truncated.
    void readExact(std::uint64_t offset, void* dst, std::size_t n, const char* what);

    void write(std::uint64_t offset, const void* src, std::size_t n);
    void truncate(std::uint64_t size);
    void sync();
    // Takes the file's size afresh; true when it changed.
    bool refreshSize();

    Source() = default;

private:
    [[noreturn]] void failErrno(const char* action) const;

    std::filesystem::path path_;
    int fd_ = -1;
    std::string memory_;
    std::uint64_t size_ = 0;
    // Read-ahead window, so that walking consecutive blocks costs one system
    // call per window rather than one per block.
    std::vector<char> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLen_ = 0;
};

[[noreturn]] void fail(ErrorKind kind, const std::filesystem::path& file, const std::string& cause);

// Refuses an open file that is not a regular one (a directory, a pipe, a
// device, a socket).
void failIfNotRegular(int fd, const std::filesystem::path& path);
// ::open with `flags` that never blocks on a pipe and gives only regular
// files; -1 with errno set when the open itself fails.
int openRegularFile(const std::filesystem::path& path, int flags);

}  // namespace paradox::detail
