// Reads of a range of an open file that must deliver every byte asked for,
// and the check that the file is still the version those reads began on.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

namespace burnmark {

// The file ended before the bytes asked for: another program cut it short.
inline constexpr int kFileEndedEarly = -1;
// The file is no longer the version its reads began on: another program
// rewrote it, or put another file in its place.
inline constexpr int kFileChanged = -2;

// Reads into.size() bytes at offset of the open file fd, going on after reads
// the kernel cut short or a signal broke off. 0 when every byte arrived;
// kFileEndedEarly when the file ended first; else the errno of the failed read.
[[nodiscard]] int ReadFileAt(int fd, uint64_t offset, std::span<uint8_t> into);

// What tells one version of a file from another: which file it is, its size,
// and its modification and change times to the nanosecond. A rewrite in place
// moves both times (the change time cannot be set back), a copy or a save over
// the name makes another file. A rewrite within the clock's tick of the last
// one, on a file system that keeps coarse times, is the one change it can miss.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st);

// Whether the open file fd, and the file its path names now, are still the
// version stamped: 0 when both are, kFileChanged when not (a path that names
// no file any more included), else the errno of a failed fstat.
[[nodiscard]] int CheckFileUnchanged(int fd, const std::string& path, const FileStamp& stamp);

}  // namespace burnmark
