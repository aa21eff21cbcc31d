// The Save command: the [SaveDlg] hand-back to the writers and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/read_only_mount.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

struct SaveCase {
    const char* name;
    Keys keys;  // besides "Name", which names out.dat in the test folder
    // The end the flow must report for this case.
    SaveEnd end;
    std::string fileAfter;  // "<none>": no file written
    // The message texts, in the order they were shown.
    std::vector<std::string> shown;
    // The title of the first message; an empty title skips that check.
    std::string title;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveCommand : public FlowTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override {
        // The lock is held for the whole loop. Each byte gets its index's low byte, so addresses
        // 65..69 hold 0x41..0x45, which the Binary case reads back as "ABCDE".
        BufferLock lock = buffer.GetBufferHandle();
        for (std::size_t i = 0; i < lock.size(); ++i) lock[i] = static_cast<uint8_t>(i);
    }
};

TEST_P(SaveCommand, SavesWhatTheDialogHandedBack) {
    const SaveCase& c = GetParam();
    Keys keys = c.keys;
    keys["Name"] = dir.Path() + "out.dat";
    ScriptedSaveDialog dialog;
    // The dialog's run stands in for the user by writing [SaveDlg], which the flow reads back as
    // the answer.
    dialog.onRun = [&] { WriteSection("SaveDlg", keys); };

    SaveFlow flow(Context());
    EXPECT_EQ(flow.SaveFileClick(dialog), c.end);
    EXPECT_EQ(dialog.runs, 1);
    const bool written = std::filesystem::exists(dir.Path() + "out.dat");
    EXPECT_EQ(written ? dir.Read("out.dat") : "<none>", c.fileAfter);
    EXPECT_EQ(messages.Texts(), c.shown);
    if (!c.title.empty()) {
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].title, c.title);
    }
    // The busy flag is released at every end, refusals and cancels included.
    EXPECT_FALSE(busy.Busy());
}

// A file only appears when the range is accepted. End 65536 is 0x10000, past the 16-bit address of
// an S1 record. The two refusals share a text and differ only by title.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCommand,
    ::testing::Values(
        SaveCase{"Binary",
                 {{"SourceSAdd", "65"}, {"SourceEAdd", "69"}, {"Format", "0"}, {"OK", "1"}},
                 SaveEnd::Saved,
                 "ABCDE",
                 {},
                 ""},
        SaveCase{"MotorolaS1",
                 {{"SourceSAdd", "0"}, {"SourceEAdd", "3"}, {"Format", "2"}, {"OK", "1"}},
                 SaveEnd::Saved,
                 "S0030000FC\r\nS1130000000102030405060708090A0B0C0D0E0F74\r\n"
                 "S1130010101112131415161718191A1B1C1D1E1F64\r\nS9030000FC\r\n",
                 {},
                 ""},
        SaveCase{"Cancelled",
                 {{"SourceSAdd", "0"}, {"SourceEAdd", "3"}, {"Format", "0"}, {"OK", "0"}},
                 SaveEnd::Cancelled,
                 "<none>",
                 {},
                 ""},
        SaveCase{"TooLargeForS1",
                 {{"SourceSAdd", "0"}, {"SourceEAdd", "65536"}, {"Format", "2"}, {"OK", "1"}},
                 SaveEnd::Refused,
                 "<none>",
                 {"File Too Big for Motorola %S[S1],\nPlease Select other Format."},
                 "SAVE"},
        SaveCase{"BackwardsRange",
                 {{"SourceSAdd", "10"}, {"SourceEAdd", "5"}, {"Format", "0"}, {"OK", "1"}},
                 SaveEnd::Refused,
                 "<none>",
                 {"Input Value Error !"},
                 "Error"},
        SaveCase{"OutsideTheBuffer",
                 {{"SourceSAdd", "0"}, {"SourceEAdd", "9000"}, {"Format", "0"}, {"OK", "1"}},
                 SaveEnd::Refused,
                 "<none>",
                 {"Input Value Error !"},
                 "ERROR"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

// A path through a missing folder ends in FileError with a single message that names the path
// under the title "Error".
TEST_F(SaveCommand, UnwritableFileIsReported) {
    ScriptedSaveDialog dialog;
    dialog.onRun = [&] {
        WriteSection("SaveDlg", {{"Name", dir.Path() + "no/such/folder/out.bin"},
                                 {"SourceSAdd", "0"},
                                 {"SourceEAdd", "3"},
                                 {"Format", "0"},
                                 {"OK", "1"}});
    };
    SaveFlow flow(Context());
    EXPECT_EQ(flow.SaveFileClick(dialog), SaveEnd::FileError);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("no/such/folder/out.bin"), std::string::npos);
    EXPECT_EQ(messages.shown[0].title, "Error");
}

// A disk mounted read-only: the operator reads that the disk is read-only,
// for a file that is there (whose own bits allow the write) as for a new one.
TEST_F(SaveCommand, AReadOnlyDiskIsNamed) {
    std::filesystem::create_directory(dir.Path() + "disk");
    // The first lambda writes old.bin before the folder is used read-only. The second runs both
    // saves and returns what they showed.
    const std::string answer = OnReadOnlyFileSystem(
        dir.Path() + "disk", [&] { dir.Write("disk/old.bin", "old"); },
        [&] {
            std::string seen;
            for (const char* name : {"old.bin", "new.bin"}) {
                const std::string path = dir.Path() + "disk/" + name;
                ScriptedSaveDialog dialog;
                dialog.onRun = [&] {
                    WriteSection("SaveDlg", {{"Name", path},
                                             {"SourceSAdd", "0"},
                                             {"SourceEAdd", "3"},
                                             {"Format", "1"},
                                             {"OK", "1"}});
                };
                messages.Clear();
                // A save that did not end in FileError still has its messages recorded, marked
                // "saved? ", so the mismatch shows in the comparison.
                const bool failed = SaveFlow(Context()).SaveFileClick(dialog) == SaveEnd::FileError;
                for (const auto& shown : messages.shown)
                    seen += (failed ? "" : "saved? ") + shown.title + ": " + shown.text + "\n";
            }
            // old.bin's content is appended to show that the refused save left "old" untouched.
            return seen + dir.Read("disk/old.bin");
        });
    // An answer starting with kNoReadOnlyMount means the read-only folder could not be set up, so
    // the test is skipped instead of failed.
    if (answer.rfind(kNoReadOnlyMount, 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "Error: Cannot create file \"" + dir.Path() +
                          "disk/old.bin\". Read-only file system\n"
                          "Error: Cannot create file \"" +
                          dir.Path() + "disk/new.bin\". Read-only file system\nold");
}

TEST_F(SaveCommand, SaveWhileBusyIsIgnored) {
    // While the scope holds the busy flag, a click returns Ignored and never runs the dialog.
    BusyScope held(busy);
    ScriptedSaveDialog dialog;
    SaveFlow flow(Context());
    EXPECT_EQ(flow.SaveFileClick(dialog), SaveEnd::Ignored);
    EXPECT_EQ(dialog.runs, 0);
}

}  // namespace
}  // namespace burnmark::testing
