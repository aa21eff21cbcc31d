/*
 * Tests the one-call WriteFileAtomically, the piecewise AtomicFileWriter and WriteObstacle on real
 * files in a temporary folder. A write must replace the content while keeping the permission bits,
 * and must go through symbolic links without replacing them. On any refusal or failure, the old
 * file must stay whole with no temporary file beside it. A refusal carries an errno, and
 * WriteObstacle reports the same errno without writing. The piecewise writer runs as Open, then
 * any number of Write calls, then Commit; after a commit or a failed piece, further calls fail.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/read_only_mount.h"
#include "support/temp_dir.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WithFileSizeLimit;

// Sorted so the expected lists need not follow directory order; every entry but . and .. is
// listed, so a leftover temporary file, even a hidden one, fails the comparison.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The stat result is not checked: on failure the zero-initialised struct gives 0. The 07777 mask
// drops the file-type bits.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

FileWriteResult Write(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path, std::span<const char>(text));
}

TEST(AtomicFile, ReplacesTheContentAndKeepsThePermissionBits) {
    TempDir dir;
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {{"owner only", 0600}, {"group reads", 0640}, {"executable", 0755}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is longer than the new, so a write that only overwrote in place would
        // leave a tail behind.
        const std::string path = dir.Write(std::string(c.name) + ".bin", "a much longer old file");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(Write(path, "new"));
        EXPECT_EQ(dir.Read(std::string(c.name) + ".bin"), "new");
        EXPECT_EQ(ModeOf(path), c.mode);
    }
    // A new file gets the usual bits, less the umask.
    const mode_t old = ::umask(027);
    // Umask 027 clears group write and every bit for others, giving 0640. The old mask is restored
    // before any assertion can return early, so later tests see it unchanged.
    const FileWriteResult made = Write(dir.Path() + "fresh.bin", "x");
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(ModeOf(dir.Path() + "fresh.bin"), 0640u);
    // Nothing is left beside the files.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"executable.bin", "fresh.bin",
                                                             "group reads.bin", "owner only.bin"}));
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
    TempDir dir;
    dir.Write("data/real.hex", "old");
    struct Case {
        const char* name;
        std::string link;     // created in the folder, pointing at target
        std::string target;   // as the link text holds it
        std::string written;  // the file that must hold the new bytes
    } cases[] = {
        {"relative", "rel.hex", "data/real.hex", "data/real.hex"},
        {"absolute", "abs.hex", dir.Path() + "data/real.hex", "data/real.hex"},
        {"chain", "chain.hex", "rel.hex", "data/real.hex"},
        {"dangling", "later.hex", "data/later.hex", "data/later.hex"},
    };
    // Cases share the folder and run in order: the chain link points at rel.hex, so it relies on
    // the relative case having made that link first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.target, dir.Path() + c.link);
        ASSERT_TRUE(Write(dir.Path() + c.link, std::string("via ") + c.name));
        // The link must still be a link, so the new file takes the place of the resolved target.
        // In the dangling case that target did not exist, and the write creates it.
        EXPECT_TRUE(fs::is_symlink(dir.Path() + c.link));
        EXPECT_EQ(dir.Read(c.written), std::string("via ") + c.name);
    }
}

TEST(AtomicFile, RefusesTargetsThatCannotBeWritten) {
    TempDir dir;
    const std::string readOnly = dir.Write("ro.bin", "keep me");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    fs::create_directory(dir.Path() + "folder");
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe").c_str(), 0644), 0);
    fs::create_symlink("ro.bin", dir.Path() + "to-ro.bin");
    fs::create_symlink("loop-b", dir.Path() + "loop-a");
    fs::create_symlink("loop-a", dir.Path() + "loop-b");
    struct Case {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"read-only file", readOnly, EACCES},
        {"link to a read-only file", dir.Path() + "to-ro.bin", EACCES},
        {"folder", dir.Path() + "folder", EISDIR},
        {"pipe", dir.Path() + "pipe", EINVAL},
        {"missing folder", dir.Path() + "none/x.bin", ENOENT},
        {"empty name", "", ENOENT},
        {"links in a loop", dir.Path() + "loop-a", ELOOP},
    };
    // The link case gives EACCES, so permission is judged on the file the link leads to; a pipe is
    // refused with EINVAL rather than opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileWriteResult r = Write(c.path, "new");
        EXPECT_EQ(r.status, FileWriteStatus::CannotCreate);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.SystemText(), std::strerror(c.error));
        // Asked afterwards, the reason is the same.
        EXPECT_EQ(WriteObstacle(c.path), c.error);
    }
    // A name not yet taken, in a writable folder, has no obstacle.
    EXPECT_EQ(WriteObstacle(dir.Path() + "fresh.bin"), 0);
    EXPECT_EQ(dir.Read("ro.bin"), "keep me");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"folder", "loop-a", "loop-b", "pipe",
                                                             "ro.bin", "to-ro.bin"}));
}

// A disk mounted read-only is named as such, not as a missing permission,
// whatever the file's own bits say; nothing on it changes.
TEST(AtomicFile, AReadOnlyFileSystemIsNamed) {
    TempDir dir;
    fs::create_directory(dir.Path() + "disk");
    const std::string disk = dir.Path() + "disk/";
    // The link lies outside the read-only folder but leads into it, so following it must also end
    // in EROFS.
    fs::create_symlink(disk + "old.bin", dir.Path() + "link.bin");
    const std::string answer = testing::OnReadOnlyFileSystem(
        disk,
        [&] {
            // locked.bin is made 0444, so a permission check alone would say EACCES, which the
            // expected text rules out.
            dir.Write("disk/old.bin", "old");
            ::chmod(dir.Write("disk/locked.bin", "old").c_str(), 0444);
        },
        [&] {
            std::string seen;
            for (const char* name :
                 {"disk/old.bin", "disk/locked.bin", "disk/new.bin", "link.bin"}) {
                const std::string path = dir.Path() + name;
                const FileWriteResult r = Write(path, "new");
                // Each path also goes through the piecewise writer's Open, which must give the
                // same EROFS text.
                AtomicFileWriter writer;
                const FileWriteResult opened = writer.Open(path);
                seen += std::string(name) + ": " +
                        (r.status == FileWriteStatus::CannotCreate ? "refused, " : "written, ") +
                        r.SystemText() + "; in pieces " + opened.SystemText() + "; asked " +
                        std::strerror(WriteObstacle(path)) + "\n";
            }
            // Both old files must still read old, and the folder must hold just its two files: no
            // temporary and no new.bin.
            return seen + dir.Read("disk/old.bin") + " " + dir.Read("disk/locked.bin") + " " +
                   std::to_string(Entries(disk).size());
        });
    // The answer starts with kNoReadOnlyMount when no read-only mount could be made; the test is
    // then skipped, not failed.
    if (answer.rfind(testing::kNoReadOnlyMount, 0) == 0) GTEST_SKIP() << answer;
    const std::string readOnly = std::strerror(EROFS);
    std::string expected;
    for (const char* name : {"disk/old.bin", "disk/locked.bin", "disk/new.bin", "link.bin"})
        expected += std::string(name) + ": refused, " + readOnly + "; in pieces " + readOnly +
                    "; asked " + readOnly + "\n";
    EXPECT_EQ(answer, expected + "old old 2");
}

// The limit stops the temporary file part-way, as a full disk would: the old
// file stays whole and the program lives on to say so.
TEST(AtomicFile, AFileSizeLimitKeepsTheOldFileWhole) {
    TempDir dir;
    const std::string old(3000, 'o');
    const std::string path = dir.Write("big.bin", old);
    // The 3000-byte old file fits under the 4096-byte limit but the 65536 new bytes do not, so
    // writing the temporary file stops with EFBIG.
    const std::string answer = WithFileSizeLimit(4096, [&] {
        const FileWriteResult r = Write(path, std::string(65536, 'n'));
        // Any other status, success included, returns passed and so fails the comparison.
        return r.status == FileWriteStatus::WriteFailed ? r.SystemText() : std::string("passed");
    });
    EXPECT_EQ(answer, std::strerror(EFBIG));
    EXPECT_EQ(dir.Read("big.bin"), old);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"big.bin"});
}

// A file written in pieces replaces the old one only at the commit; a writer
// given up, or stopped by a failed piece, leaves the old file and nothing else.
TEST(AtomicFile, PiecesReplaceTheFileOnlyWhenCommitted) {
    TempDir dir;
    const std::string path = dir.Write("out.hex", "old");
    {  // a writer given up
        AtomicFileWriter writer;
        // Written pieces go to a temporary file beside the target, which stays unchanged until a
        // commit.
        ASSERT_TRUE(writer.Open(path));
        ASSERT_TRUE(writer.Write(std::string_view("ab")));
        EXPECT_EQ(dir.Read("out.hex"), "old");
        EXPECT_EQ(Entries(dir.Path()).size(), 2u);  // the file and its temporary
        // Opened again, it gives up the first temporary.
        ASSERT_TRUE(writer.Open(path));
        EXPECT_EQ(Entries(dir.Path()).size(), 2u);
    }
    // Leaving the scope destroys the uncommitted writer, which removes its temporary.
    EXPECT_EQ(dir.Read("out.hex"), "old");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"out.hex"});

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    // The empty piece is accepted and adds nothing: ab, cd and e join to abcde.
    for (const char* piece : {"ab", "", "cd", "e"})
        ASSERT_TRUE(writer.Write(std::string_view(piece)));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(dir.Read("out.hex"), "abcde");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"out.hex"});
    EXPECT_FALSE(writer.Write(std::string_view("late")));
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(AtomicFileWriter().Commit());  // never opened: nothing was written

    // Under a 512-byte limit the first 300 bytes fit, but the next 300 would make 600, so the
    // second piece fails with EFBIG. The writer then stays failed, and the later piece and the
    // commit must fail too.
    const std::string answer = WithFileSizeLimit(512, [&] {
        AtomicFileWriter limited;
        if (!limited.Open(path) || !limited.Write(std::string(300, 'x')))
            return std::string("early");
        const FileWriteResult second = limited.Write(std::string(300, 'y'));
        const FileWriteResult after = limited.Write(std::string_view("z"));
        const FileWriteResult commit = limited.Commit();
        if (second || after || commit) return std::string("went on");
        return second.SystemText();
    });
    EXPECT_EQ(answer, std::strerror(EFBIG));
    EXPECT_EQ(dir.Read("out.hex"), "abcde");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"out.hex"});

    // The place taken meanwhile by a folder: the commit fails and says why.
    AtomicFileWriter late;
    ASSERT_TRUE(late.Open(dir.Path() + "new.hex"));
    ASSERT_TRUE(late.Write(std::string_view("data")));
    // After the writer was opened, the target name becomes a folder holding a file; renaming a
    // file onto a folder fails with EISDIR, and the temporary is removed.
    dir.Write("new.hex/inside", "x");
    const FileWriteResult commit = late.Commit();
    EXPECT_EQ(commit.status, FileWriteStatus::WriteFailed);
    EXPECT_EQ(commit.error, EISDIR);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"new.hex", "out.hex"}));
}

}  // namespace
}  // namespace burnmark
