// The load of what the load dialog hands back in [LoadDlg]: range, format,
// destination and fill, over small files written by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "flow/dialog_hand_back.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

// Three small files in the hex formats, each with the data bytes 01 02 03 04 at address 0 that the
// cases expect (summing to 10), followed by an end record.
const std::string kIntel = ":0400000001020304F2\r\n:00000001FF\r\n";
const std::string kMotorola = "S00600004844521B\r\nS107000001020304EE\r\nS9030000FC\r\n";
const std::string kTektronix = "/00000404010203040A\r\n/00000000\r\n";

// 512 bytes of 0x4D, then bytes counting up from 0. So 600 bytes leave 88 after the header, with
// byte k of them equal to k.
std::string Exe(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i < 512 ? 0x4D : i - 512);
    return bytes;
}

// Bytes that differ from one 64 KB read piece to the next: byte i is i % 251.
std::string Counting251(std::size_t size) {
    std::string bytes(size, '\0');
    // 251 does not divide 0x10000 (it leaves 25), so the pattern shifts from one 64 KB piece to
    // the next, and a piece placed at the wrong offset shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

struct Shown {
    std::string text;
    std::string title;
};

// One hand-back case. keys override HandBack's defaults, and loadedStart and loadedEnd are the
// half-open range the buffer reports. bytes are spot checks, formatAfter is the Format in
// [LoadDlg] after the load, and sum, when set, is the buffer checksum.
struct HandBackCase {
    const char* name;
    std::string file;
    Keys keys;
    LoadEnd end;
    std::vector<Shown> shown;
    uint32_t loadedStart = 0;
    uint32_t loadedEnd = 0;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;  // address, expected value
    std::string formatAfter;                          // [LoadDlg] "Format" afterwards
    std::optional<uint32_t> sum;
};

void PrintTo(const HandBackCase& c, std::ostream* os) { *os << c.name; }

class LoadHandBack : public FlowTest, public ::testing::WithParamInterface<HandBackCase> {};

TEST_P(LoadHandBack, LoadsWhatTheDialogHandedBack) {
    const HandBackCase& c = GetParam();
    const std::string path = WriteData("file.dat", c.file);
    Keys keys = c.keys;
    // Name is made absolute under the test directory, except the literal NULL, which is handed on
    // as it is.
    if (keys.count("Name") && keys["Name"] != "NULL") keys["Name"] = dir.Path() + keys["Name"];
    HandBack(path, keys);

    LoadFlow flow(Context());
    // RunLoad gets the answer read back from [LoadDlg], as the dialog would have left it.
    EXPECT_EQ(flow.RunLoad(HandedBack()), c.end);

    // Messages are compared as text and title pairs, in order.
    std::vector<std::pair<std::string, std::string>> shown, expected;
    for (const auto& s : messages.shown) shown.emplace_back(s.text, s.title);
    for (const auto& s : c.shown) expected.emplace_back(s.text, s.title);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(buffer.GetLoadedStart(), c.loadedStart);
    EXPECT_EQ(buffer.GetLoadedEnd(), c.loadedEnd);
    for (const auto& [address, value] : c.bytes)
        EXPECT_EQ(Byte(address), value) << "at 0x" << std::hex << address;
    EXPECT_EQ(ReadKey("LoadDlg", "Format"), c.formatAfter);
    if (c.sum) {
        EXPECT_EQ(buffer.GetCheckSum(), *c.sum);
    }
    // Every case, loaded or refused, leaves the program not busy.
    EXPECT_FALSE(busy.Busy());
}

// Source 2 to 5 of ABCDEFGH placed at 16 loads CDEF at 16 to 19, with fill 170 (0xAA) on both
// sides. The 0x20010-byte file read from offset 3 ends at 0x2000D, and byte 0xFFFF holds file byte
// 0x10002. End 1000 from 6 on eight bytes is clamped to G and H. Auto detection writes the found
// format back: 4 Intel, 5 Motorola, 6 Tektronix, 3 binary. Tektronix leaves the checksum at 0. A
// lone end record loads as binary, and an EXE shorter than its 512-byte header is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadHandBack,
    ::testing::Values(
        HandBackCase{"BinaryRangeWithFill",
                     "ABCDEFGH",
                     {{"SourceSAdd", "2"},
                      {"SourceEAdd", "5"},
                      {"DistSAdd", "16"},
                      {"UnuserFillCheck", "1"},
                      {"UserFill", "170"},
                      {"Format", "3"}},
                     LoadEnd::Loaded,
                     {},
                     16,
                     20,
                     {{0, 0xAA}, {15, 0xAA}, {16, 'C'}, {19, 'F'}, {20, 0xAA}, {8191, 0xAA}},
                     "3",
                     std::nullopt},
        HandBackCase{"BinaryWithoutFillKeepsTheRest",
                     "ABCDEFGH",
                     {{"DistSAdd", "4"}, {"Format", "3"}},
                     LoadEnd::Loaded,
                     {},
                     4,
                     12,
                     {{3, 0xFF}, {4, 'A'}, {11, 'H'}, {12, 0xFF}},
                     "3",
                     std::nullopt},
        // The file is read in pieces below 64 KB; each lands at its own place.
        HandBackCase{
            "BinaryOfSeveralReadPieces",
            Counting251(0x20010),
            {{"SourceSAdd", "3"}, {"Format", "3"}},
            LoadEnd::Loaded,
            {},
            0,
            0x2000D,
            {{0, 3}, {0xFFFE, 0x10001 % 251}, {0xFFFF, 0x10002 % 251}, {0x2000C, 0x2000F % 251}},
            "3",
            std::nullopt},
        HandBackCase{"RangeEndBeyondTheFileIsClamped",
                     "ABCDEFGH",
                     {{"SourceSAdd", "6"}, {"SourceEAdd", "1000"}, {"Format", "2"}},
                     LoadEnd::Loaded,
                     {},
                     0,
                     2,
                     {{0, 'G'}, {1, 'H'}, {2, 0xFF}},
                     "2",
                     std::nullopt},
        HandBackCase{"ReversedRangeIsRefused",
                     "ABCDEFGH",
                     {{"SourceSAdd", "5"}, {"SourceEAdd", "2"}, {"Format", "3"}},
                     LoadEnd::ReadFailed,
                     {{"Input Value Error !", "Error"}},
                     0,
                     0,
                     {{0, 0xFF}},
                     "3",
                     std::nullopt},
        HandBackCase{"RangeStartingPastTheFileIsRefused",
                     "ABCDEFGH",
                     {{"SourceSAdd", "8"}, {"SourceEAdd", "20"}, {"Format", "3"}},
                     LoadEnd::ReadFailed,
                     {{"Input Value Error !", "ERROR"}},
                     0,
                     0,
                     {{0, 0xFF}},
                     "3",
                     std::nullopt},
        HandBackCase{"NegativeDestinationIsRefused",
                     "ABCDEFGH",
                     {{"DistSAdd", "-1"}, {"Format", "3"}},
                     LoadEnd::LoadFailed,
                     {{"Input Value Error !", "ERROR"}},
                     0,
                     0,
                     {{0, 0xFF}},
                     "3",
                     std::nullopt},
        HandBackCase{"MissingFile",
                     "x",
                     {{"Name", "no-such-file.bin"}, {"SourceEAdd", "0"}},
                     LoadEnd::ReadFailed,
                     {{"Format Error !", ""}},
                     0,
                     0,
                     {},
                     "0",
                     std::nullopt},
        HandBackCase{"NullNameFailsSilently",
                     "x",
                     {{"Name", "NULL"}, {"SourceEAdd", "0"}},
                     LoadEnd::ReadFailed,
                     {},
                     0,
                     0,
                     {},
                     "0",
                     std::nullopt},
        HandBackCase{"AutoDetectedIntel",
                     kIntel,
                     {},
                     LoadEnd::Loaded,
                     {{"This is Intel Hex format !", "Auto detect"}},
                     0,
                     4,
                     {{0, 1}, {3, 4}, {4, 0xFF}},
                     "4",
                     10},
        HandBackCase{"AutoDetectedMotorola",
                     kMotorola,
                     {},
                     LoadEnd::Loaded,
                     {{"This is Motorola Hex format !", "Auto detect"}},
                     0,
                     4,
                     {{0, 1}, {3, 4}},
                     "5",
                     10},
        HandBackCase{"AutoDetectedTektronixLeavesTheSum",
                     kTektronix,
                     {},
                     LoadEnd::Loaded,
                     {{"This is Tektronix Hex format !", "Auto detect"}},
                     0,
                     4,
                     {{0, 1}, {3, 4}},
                     "6",
                     0},
        HandBackCase{"AutoDetectFallsBackToBinary",
                     "hello",
                     {},
                     LoadEnd::Loaded,
                     {{"Binary Code File", "Detect"}},
                     0,
                     5,
                     {{0, 'h'}, {4, 'o'}, {5, 0xFF}},
                     "3",
                     std::nullopt},
        HandBackCase{"EndRecordAloneIsNoIntelFile",
                     ":00000001FF",
                     {},
                     LoadEnd::Loaded,
                     {{"Binary Code File", "Detect"}},
                     0,
                     11,
                     {{0, ':'}, {10, 'F'}},
                     "3",
                     std::nullopt},
        HandBackCase{"ChosenFormatThatDoesNotMatch",
                     "hello",
                     {{"Format", "4"}},
                     LoadEnd::LoadFailed,
                     {{"File is not Intel Hex format !", "ERROR !"}},
                     0,
                     0,
                     {{0, 0xFF}},
                     "4",
                     std::nullopt},
        HandBackCase{"ExeDropsItsHeader",
                     Exe(600),
                     {{"Format", "1"}},
                     LoadEnd::Loaded,
                     {},
                     0,
                     88,
                     {{0, 0}, {87, 87}, {88, 0xFF}},
                     "1",
                     std::nullopt},
        HandBackCase{
            "ExeAtADestinationWithFill",
            Exe(600),
            {{"Format", "1"}, {"DistSAdd", "16"}, {"UnuserFillCheck", "1"}, {"UserFill", "170"}},
            LoadEnd::Loaded,
            {},
            16,
            104,
            {{15, 0xAA}, {16, 0}, {103, 87}, {104, 0xAA}},
            "1",
            std::nullopt},
        HandBackCase{"ShortExeIsRefused",
                     Exe(511),
                     {{"Format", "1"}},
                     LoadEnd::LoadFailed,
                     {{"Format Error !", "Load"}},
                     0,
                     0,
                     {{0, 0xFF}},
                     "1",
                     std::nullopt}),
    [](const ::testing::TestParamInfo<HandBackCase>& info) { return info.param.name; });

// End 16777215 on an eight-byte file is clamped to the file, so the buffer keeps kInitialLength
// and the load ends at 8.
TEST_F(LoadHandBack, RangeFarBeyondTheFileDoesNotGrowTheBuffer) {
    // A range end the dialog could never have taken from this file.
    HandBack(WriteData("a.bin", "ABCDEFGH"), {{"SourceEAdd", "16777215"}, {"Format", "3"}});
    LoadFlow flow(Context());
    EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
    EXPECT_EQ(buffer.GetBufferSize(), DataBuffer::kInitialLength);
    EXPECT_EQ(buffer.GetLoadedEnd(), 8u);
}

// Every second until the test has finished, opens the pipe for writing: a
// reader blocked on it is let go, and the test learns that it waited.
class PipeWatchdog {
public:
    // The thread wakes each second until done_ is set. Opening a FIFO for writing with O_NONBLOCK
    // succeeds only while some process has it open for reading, so success means a reader was
    // waiting. That open also lets the reader's blocked open return.
    explicit PipeWatchdog(std::string pipe)
        : thread_([this, pipe = std::move(pipe)] {
              std::unique_lock lock(mutex_);
              // The predicate form returns true once done_ is set, which ends the loop; a false
              // return is a timeout and leads to one probe of the pipe.
              while (!done_cv_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
                  const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      unblocked_ = true;
                      ::close(fd);
                  }
              }
          }) {}
    // True when a reader had to be let go.
    bool Finish() {
        {
            // done_ is set under the mutex, so the waiting thread cannot miss it between its check
            // and its wait.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        // Reading unblocked_ after join needs no lock, because the thread has ended.
        thread_.join();
        return unblocked_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    bool unblocked_ = false;
    std::thread thread_;
};

TEST_F(LoadHandBack, OnlyRegularFilesAreRead) {
    // A named pipe would hold the window until somebody writes to it; a
    // folder has no bytes to take a range of.
    const std::string pipe = dir.Path() + "pipe.hex";
    // A real FIFO that nothing has opened yet, so a load that opened it for reading would block.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.Path() + "folder.bin");
    for (const std::string& name : {pipe, dir.Path() + "folder.bin"}) {
        SCOPED_TRACE(name);
        // Cleared on each pass, so the message check sees only this name's load.
        messages.Clear();
        WriteSection("LoadDlg", {{"Name", name},
                                 {"SourceSAdd", "0"},
                                 {"SourceEAdd", "99"},
                                 {"Format", "3"},
                                 {"OK", "1"}});
        const uint32_t lengthBefore = buffer.GetBufferSize();
        PipeWatchdog watchdog(pipe);
        // Both names give Auto detection, size 0, a ReadFailed load with only Format Error shown,
        // and an unchanged buffer; the watchdog found no reader to release.
        EXPECT_EQ(DetectFileFormat(History(), messages), LoadFormat::Auto);
        EXPECT_EQ(GetFileSizeByName(name), 0u);
        LoadFlow flow(Context());
        EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::ReadFailed);
        EXPECT_FALSE(watchdog.Finish());
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Format Error !"}));
        EXPECT_EQ(buffer.GetBufferSize(), lengthBefore);
    }
}

// The progress window as the read steps it after each piece of the file; the
// test acts between two pieces.
class ProgressWithHook : public FakeProgress {
public:
    // std::exchange empties onStep before calling it, so the hook runs only once, after the first
    // piece.
    void ProgressStep() override {
        FakeProgress::ProgressStep();
        if (onStep) std::exchange(onStep, nullptr)();
    }
    std::function<void()> onStep;
};

// A load whose read fails ends there with what went wrong, and the buffer
// stays as it was: nothing of a part-read file is programmed.
class LoadRead : public FlowTest {
protected:
    // Fills the buffer with 0x33, hands the file back as format 3, and loads it with a progress
    // whose first step runs betweenPieces. It then checks for one Error message naming the path
    // and reason, and that the buffer's size, first and last bytes and loaded end are untouched.
    void ExpectReadFails(const std::string& path, std::function<void()> betweenPieces,
                         const std::string& reason) {
        FillBuffer(0x33);
        const uint32_t lengthBefore = buffer.GetBufferSize();
        HandBack(path, {{"Format", "3"}});
        ProgressWithHook hooked;
        hooked.onStep = std::move(betweenPieces);
        // The same parts as Context, with the hooked progress in place of the fixture's.
        FlowContext ctx{busy,   device, options,   buffer, messages, player,
                        hooked, pump,   processes, frame,  exchange, fpga};

        LoadFlow flow(ctx);
        EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::ReadFailed);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Can't read \"" + path + "\". " + reason);
        EXPECT_EQ(messages.shown[0].title, "Error");
        EXPECT_EQ(buffer.GetBufferSize(), lengthBefore);
        EXPECT_EQ(Byte(0), 0x33);
        EXPECT_EQ(Byte(lengthBefore - 1), 0x33);
        EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
        // The progress window is not left shown after the failure.
        EXPECT_FALSE(hooked.shown);
    }
};

TEST_F(LoadRead, AFileThatShrinksWhileItIsReadIsNotLoaded) {
    // Several pieces long, so that another program can cut it between two.
    const std::string path = WriteData("shrinks.bin", std::string(200000, '\x5A'));
    // 200000 bytes span several 64 KB pieces. After the first piece, the file is cut to 1000
    // bytes, shorter than the size taken when the load began.
    ExpectReadFails(
        path, [&] { std::filesystem::resize_file(path, 1000); },
        "The file changed while it was read: it is shorter than when the load began.");
}

TEST_F(LoadRead, AReadErrorIsNotLoaded) {
    // A sysfs attribute that answers every read with "Input/output error":
    // the power settings of a device without runtime power management.
    const char* path = "/sys/devices/virtual/mem/null/power/autosuspend_delay_ms";
    // Probes first: the test goes on only if a one-byte read of this file fails with EIO on this
    // machine.
    const int fd = ::open(path, O_RDONLY);
    char byte;
    const bool fails = fd >= 0 && ::read(fd, &byte, 1) < 0 && errno == EIO;
    if (fd >= 0) ::close(fd);
    if (!fails) GTEST_SKIP() << "no file here that fails to read";
    // No hook is needed; the reason is the system's text for EIO.
    ExpectReadFails(path, nullptr, std::strerror(EIO));
}

TEST_F(LoadHandBack, CancelChangesNothingNotEvenTheDataMode) {
    buffer.SetDataMode(DataMode::SwapByte);
    // OK 0 in the hand-back is what a cancelled dialog leaves.
    HandBack(WriteData("a.bin", "ABCD"), {{"OK", "0"}});
    ScriptedLoadDialog dialog;
    LoadFlow flow(Context());
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::Cancelled);
    // The dialog ran once and the path box kept its earlier text. Neither the data mode nor
    // CommonDataSelect was touched, and nothing was loaded.
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.loadPathEdit, "unchanged");
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::SwapByte);
    EXPECT_EQ(ReadKey("CommonParameterSet", "CommonDataSelect"), "<missing>");
    EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
}

TEST_F(LoadHandBack, LoadSetsTheDataModeBackToAllAndTakesTheName) {
    buffer.SetDataMode(DataMode::SwapByte);
    const std::string path = WriteData("a.bin", "ABCD");
    ScriptedLoadDialog dialog;
    // The hand-back is written while the dialog runs, as the dialog's Load button would write it.
    dialog.onRun = [&] { HandBack(path, {{"Format", "3"}}); };
    LoadFlow flow(Context());
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::Loaded);
    EXPECT_EQ(dialog.loadPathEdit, path);
    // A load puts the data mode back to All and stores CommonDataSelect 0.
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::All);
    EXPECT_EQ(ReadKey("CommonParameterSet", "CommonDataSelect"), "0");
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
}

TEST_F(LoadHandBack, AFailedDataModeWriteIsReportedAndTheLoadGoesOn) {
    HandBack(WriteData("a.bin", "ABCD"), {{"Format", "3"}});
    ASSERT_EQ(::chmod(History().c_str(), 0444), 0);  // read-only, for the administrator too
    LoadFlow flow(Context());
    // The failed write of the data mode gives one message under the settings failure title, and
    // the load still completes.
    EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, SettingsWriteFailText(History()));
    EXPECT_EQ(messages.shown[0].title, kSettingsWriteFailTitle);
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::All);
}

// With the first-setup maker, the load ends as NoDevice before the dialog runs. It keeps
// LoadPending at 1 and plays the error sound although SoundOn is 0.
TEST_F(LoadHandBack, FirstSetupRefusesBeforeTheDialogWhateverTheSoundSetting) {
    device.Manufacturer = kFirstSetupMaker;
    player.SoundOn = 0;
    ScriptedLoadDialog dialog;
    LoadFlow flow(Context());
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::NoDevice);
    EXPECT_EQ(dialog.runs, 0);
    EXPECT_EQ(flow.LoadPending, 1);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"error"}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please Selete IC...");
    EXPECT_TRUE(messages.shown[0].plain);
}

TEST_F(LoadHandBack, ExceptionInTheDialogIsShownAndTheProgramIsNotLeftBusy) {
    ScriptedLoadDialog dialog;
    dialog.onRun = [] { throw std::runtime_error("dialog broke"); };
    LoadFlow flow(Context());
    // The exception's text becomes the only message, and the load ends as LoadFailed with busy
    // cleared.
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::LoadFailed);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"dialog broke"}));
    EXPECT_FALSE(busy.Busy());
}

}  // namespace
}  // namespace burnmark::testing
