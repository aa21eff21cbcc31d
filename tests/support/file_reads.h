// What a test of a reader that keeps what it read needs: how many bytes the
// process has read from files so far, so that a test tells a reader that
// kept its data from one that read it again; and a wait until files are old
// enough that a later rewrite cannot leave their times as they were (a file
// changed within a tick of the file system's clock is never kept).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace burnmark::testing {

// The bytes the process has read through read() and its kin ("rchar" of
// /proc/self/io); nullopt where the kernel does not count them. Reading the
// count itself adds a few hundred bytes to the next count.
inline std::optional<uint64_t> BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

// Waits until the last change of every path (its modification and change
// times) lies more than a tick of its file system's clock in the past: a
// tenth of a second where the times have nanoseconds, two seconds where they
// are whole seconds. Paths that do not exist are skipped.
inline void WaitUntilSettled(const std::vector<std::string>& paths) {
    using namespace std::chrono;
    for (;;) {
        const int64_t now =
            duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        bool settled = true;
        for (const std::string& path : paths) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) continue;
            const bool coarse = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
            const int64_t margin = coarse ? 2'100'000'000 : 150'000'000;
            for (const timespec& t : {st.st_mtim, st.st_ctim})
                settled &= int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec + margin <= now;
        }
        if (settled) return;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

}  // namespace burnmark::testing
