// Runs a piece of work on a read-only file system: a child process gets a
// mount namespace of its own (through a user namespace where the tests do not
// run as the administrator), mounts a small tmpfs over a folder, lets the test
// lay its files there and mounts it again read-only, so that every write in
// it fails as on a read-only disk. Nothing is mounted for any other process.
// Where no namespace or mount is allowed (a container without the right),
// the answer starts with kNoReadOnlyMount and says why.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "support/child_process.h"

namespace burnmark::testing {

inline constexpr const char* kNoReadOnlyMount = "no read-only mount: ";

namespace read_only_mount_detail {

inline bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    return static_cast<bool>(out << text << std::flush);
}

// A mount namespace of our own; as an ordinary user, inside a user namespace
// in which we are the administrator.
inline std::string EnterOwnMounts() {
    if (::unshare(CLONE_NEWNS) == 0) return {};
    const int asIs = errno;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(asIs) +
               ", with a user namespace: " + std::strerror(errno);
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "the user namespace's identity cannot be set";
    return {};
}

}  // namespace read_only_mount_detail

// dir (an existing folder) holds, for `work`, what `lay` put there, read-only.
inline std::string OnReadOnlyFileSystem(const std::string& dir, const std::function<void()>& lay,
                                        const std::function<std::string()>& work) {
    return InChildProcess(
        [] { return true; },
        [&]() -> std::string {
            using namespace read_only_mount_detail;
            if (const std::string why = EnterOwnMounts(); !why.empty())
                return kNoReadOnlyMount + why;
            // Our mounts stay ours.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return kNoReadOnlyMount + std::string("private mounts: ") + std::strerror(errno);
            if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
                return kNoReadOnlyMount + std::string("tmpfs: ") + std::strerror(errno);
            lay();
            if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0)
                return kNoReadOnlyMount + std::string("read-only again: ") + std::strerror(errno);
            return work();
        });
}

}  // namespace burnmark::testing
