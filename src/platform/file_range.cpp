/*
 * Reads a byte range of an open file through repeated pread calls, and builds FileStamps from stat
 * results so CheckFileUnchanged can compare both the open descriptor and the file the path names
 * now against an earlier stamp.
 */
#include "platform/file_range.h"

#include <unistd.h>

#include <cerrno>

namespace burnmark {

int ReadFileAt(int fd, uint64_t offset, std::span<uint8_t> into) {
    std::size_t have = 0;
    while (have < into.size()) {
        // pread takes an explicit offset, so offset + have resumes right after a short read.
        const ssize_t n =
            ::pread(fd, into.data() + have, into.size() - have, static_cast<off_t>(offset + have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Asking 100 bytes at offset 950 of a 1000-byte file gets 50, then 0 here.
        if (n == 0) return kFileEndedEarly;
        have += static_cast<std::size_t>(n);
    }
    return 0;
}

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
    return stamp;
}

int CheckFileUnchanged(int fd, const std::string& path, const FileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    // Only this fstat failure yields an errno; the path check folds every failure into
    // kFileChanged.
    if (StampOf(st) != stamp) return kFileChanged;
    // The open file is untouched, but the name may now be another file's.
    if (::stat(path.c_str(), &st) != 0 || StampOf(st) != stamp) return kFileChanged;
    return 0;
}

}  // namespace burnmark
