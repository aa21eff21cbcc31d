// Hex loads read the file in windows, once per pass: whatever the window size
// the buffer gets the same bytes, and a file that changes between two passes
// or during one fails the load and leaves the buffer and the editor as they
// were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "buffer/editor_view.h"
#include "buffer/formats/intel_hex.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/tektronix_hex.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

std::vector<uint8_t> RandomData(std::size_t n, uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::vector<uint8_t> data(n);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return data;
}

struct TextCase {
    const char* name;
    std::string text;
};

// 0x3000 bytes in each format; another seed gives another version of the
// file of the same length.
std::vector<TextCase> Texts(uint32_t seed = 7) {
    const std::vector<uint8_t> data = RandomData(0x3000, seed);
    return {{"Intel", FormatIntelHex(data, 0, data.size())},
            {"Motorola", FormatMotorolaHex(data, 0, MotorolaRecord::S2, data.size())},
            {"Tektronix", FormatTektronixHex(data, 0, data.size())}};
}

class LoadWindows : public FlowTest {
protected:
    struct Result {
        LoadEnd end;
        std::vector<uint8_t> bytes;
        uint32_t start, loadedEnd, sum;
        std::vector<std::string> messages;
    };

    // A load with the fill at 0x40 into a buffer of 0x33, read through
    // windows of the given size (0: the program's own).
    Result Load(const std::string& path, std::size_t window) {
        EXPECT_TRUE(buffer.SetBufferSize(0x10000));
        FillBuffer(0x33);
        messages.Clear();
        HandBack(path, {{"DistSAdd", "64"}, {"UnuserFillCheck", "1"}, {"UserFill", "90"}});
        LoadFlow flow(Context());
        if (window) flow.SetTextWindowBytes(window);
        Result r{flow.RunLoad(HandedBack()), {}, 0, 0, 0, messages.Texts()};
        r.bytes = Bytes(0, buffer.GetBufferSize());
        r.start = buffer.GetLoadedStart();
        r.loadedEnd = buffer.GetLoadedEnd();
        r.sum = buffer.GetCheckSum();
        return r;
    }
};

TEST_F(LoadWindows, EveryWindowSizeLoadsTheSameBytes) {
    for (const TextCase& c : Texts()) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteData(std::string(c.name) + ".hex", c.text);
        const Result whole = Load(path, 0);
        ASSERT_EQ(whole.end, LoadEnd::Loaded);
        ASSERT_EQ(whole.loadedEnd, 64u + 0x3000);
        for (std::size_t window : {1, 7, 45, 1000}) {
            SCOPED_TRACE(::testing::Message() << "window " << window);
            const Result r = Load(path, window);
            EXPECT_EQ(r.end, whole.end);
            EXPECT_TRUE(r.bytes == whole.bytes);
            EXPECT_EQ(r.start, whole.start);
            EXPECT_EQ(r.loadedEnd, whole.loadedEnd);
            EXPECT_EQ(r.sum, whole.sum);
            EXPECT_EQ(r.messages, whole.messages);
        }
    }
}

// The Motorola check walks the whole file before any pass shows its progress:
// a slow disk does not stop the window there either.
TEST_F(LoadWindows, TheWindowIsPumpedWhileTheFormatCheckReadsASlowFile) {
    const std::string path = WriteData("slow.s28", Texts()[1].text);
    ASSERT_TRUE(buffer.SetBufferSize(0x10000));
    HandBack(path, {{"Format", "5"}});  // Motorola
    std::vector<std::string> log;
    int pass = 0;
    int slowReads = 3;
    pump.onProcess = [&] { log.push_back("pump"); };
    LoadFlow flow(Context());
    flow.SetTextWindowBytes(2048);
    flow.SetReadWatch([&](uint64_t offset, std::span<uint8_t>) {
        if (offset == 0) ++pass;
        log.push_back("read " + std::to_string(pass));
        if (pass == 1 && slowReads-- > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
    });

    ASSERT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
    const auto first = std::find(log.begin(), log.end(), "read 1");
    const auto last = std::find(log.rbegin(), log.rend(), "read 1").base();
    ASSERT_GT(std::count(first, last, "read 1"), 2);
    EXPECT_GT(std::count(first, last, "pump"), 0) << ::testing::PrintToString(log);
}

struct ShrinkCase {
    const char* name;
    const char* format;
    int atPump;                       // 1: as the extent pass begins, 2: as the store pass begins
    uint32_t bufferBefore;            // the buffer's size before the load (BufferLength - 1024)
    std::vector<std::string> before;  // what is said before the read fails
    bool byte8Device = false;         // an 8-bit device is selected: the buffer keeps 64 KB
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class FileShrinks : public LoadWindows, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(FileShrinks, BetweenPassesFailsTheLoadAndKeepsTheBuffer) {
    const ShrinkCase& c = GetParam();
    const std::string path = WriteData("shrinks.hex", Texts()[0].text);
    if (c.byte8Device) SelectDevice(ValidDevice());
    ASSERT_TRUE(buffer.SetBufferSize(c.bufferBefore));
    FillBuffer(0x33);
    messages.Clear();
    const uint32_t lengthBefore = buffer.GetBufferSize();
    // The store pass fills its part of the buffer before it stores a record.
    HandBack(
        path,
        {{"Format", c.format}, {"DistSAdd", "256"}, {"UnuserFillCheck", "1"}, {"UserFill", "90"}});
    int pumps = 0;
    pump.onProcess = [&] {
        if (++pumps == c.atPump) std::filesystem::resize_file(path, 2000);
    };

    LoadFlow flow(Context());
    flow.SetTextWindowBytes(512);
    EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::ReadFailed);
    std::vector<std::string> said = c.before;
    said.push_back("Can't read \"" + path +
                   "\". The file changed while it was read: it is shorter than when the load "
                   "began.");
    EXPECT_EQ(messages.Texts(), said);
    EXPECT_EQ(messages.shown.empty() ? "" : messages.shown.back().title, "Error");
    // The buffer keeps its size, or the device's need when it was smaller;
    // the bytes past its old size are as a growth leaves them, 0.
    const uint32_t lengthAfter =
        c.byte8Device ? std::max(lengthBefore, 0x10000u + 1024) : lengthBefore;
    EXPECT_EQ(buffer.GetBufferSize(), lengthAfter);
    std::vector<uint8_t> expected(lengthAfter, 0);
    std::fill_n(expected.begin(), lengthBefore, uint8_t{0x33});
    EXPECT_TRUE(Bytes(0, lengthAfter) == expected);
    EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.shows, progress.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileShrinks,
    ::testing::Values(
        // The data (0x3000 bytes at 0x100) lie beyond the buffer, which the load
        // grows to the length of the file.
        ShrinkCase{"InTheExtentPass", "4", 1, 0x2000, {}},
        ShrinkCase{"InTheStorePassOfAGrownBuffer", "4", 2, 0x2000, {}},
        // The data lie inside the buffer: the pass overwrote bytes it must put back.
        ShrinkCase{"InTheStorePassOfALargeBuffer", "4", 2, 0x8000, {}},
        // Left below the 64 KB an 8-bit device needs, the buffer stays grown
        // to it after the failure.
        ShrinkCase{"InTheStorePassOfABufferBelowTheDevicesNeed", "4", 2, 0x2000, {}, true},
        ShrinkCase{"AfterDetection", "0", 2, 0x8000, {"This is Intel Hex format !"}}),
    [](const ::testing::TestParamInfo<ShrinkCase>& info) { return info.param.name; });

// ---- A file rewritten while it loads ----------------------------------------------------------

// What the editor shows: the 16 rows of the 8-bit page from its top row, as
// they were at its last redraw, and as they would be drawn now.
class Screen {
public:
    explicit Screen(DataBuffer& buffer) : view(buffer) {
        view.SetRedrawHook([this](bool) { painted = Cells(); });
    }
    std::vector<std::string> Cells() const {
        std::vector<std::string> rows;
        for (int row = 0; row < EditorView::kRows; ++row) {
            std::string text = view.RowAddressText(EditorPage::Bits8, row);
            for (int column = 0; column < 16; ++column)
                text += " " + view.CellText(EditorPage::Bits8, {EditorGrid::Hex, row, column});
            rows.push_back(text);
        }
        return rows;
    }

    EditorView view;
    std::vector<std::string> painted;
};

enum class Rewrite {
    InPlace,        // written over at the same length, as a linker rewrites its output
    TruncateFirst,  // cut to nothing and written again, as a copy over it does
    Replace,        // another file renamed over its name, as an editor saves
    Repoint,        // its name, a link, pointed at another file, as a build's "latest" link
    Unseen,         // the reads meet the new version, but the file's stamp does not change
                    // (a rewrite within the clock tick of a file system with coarse times)
};

struct ChangeCase {
    const char* name;
    const char* format;    // [LoadDlg] "Format"
    std::string from, to;  // the file's two versions, of the same length
    int pumps;             // the change comes once the window has pumped this often
                           // (each hex pass pumps as it begins) ...
    int atRead;            // ... in that pump (0), at the atRead-th read after it, or at
                           // the read that reaches the file's end (-1)
    Rewrite how = Rewrite::InPlace;
    std::vector<std::string> said = {};  // what is said before the failure
    const char* readerSays = nullptr;    // the reader's own failure, in place of the changed file
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

void RewriteFile(const std::string& path, const std::string& to, Rewrite how) {
    switch (how) {
        case Rewrite::InPlace: {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.write(to.data(), static_cast<std::streamsize>(to.size()));
            ASSERT_TRUE(f.good());
            break;
        }
        case Rewrite::TruncateFirst: {
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f.write(to.data(), static_cast<std::streamsize>(to.size()));
            ASSERT_TRUE(f.good());
            break;
        }
        case Rewrite::Replace: {
            {
                std::ofstream f(path + ".new", std::ios::binary);
                f.write(to.data(), static_cast<std::streamsize>(to.size()));
            }
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
            break;
        }
        case Rewrite::Repoint: {
            {
                std::ofstream f(path + ".other", std::ios::binary);
                f.write(to.data(), static_cast<std::streamsize>(to.size()));
            }
            std::filesystem::create_symlink(path + ".other", path + ".new");
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
            break;
        }
        case Rewrite::Unseen:
            break;
    }
}

// Sets the file's modification time to this second and one nanosecond: a
// rewrite in the same second differs from it only in the nanoseconds.
void StampInThisSecond(const std::string& path) {
    timespec now{};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const timespec times[2] = {now, {now.tv_sec, 1}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class FileChanges : public LoadWindows, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FileChanges, FailsTheLoadAndLeavesTheBufferAndTheEditorAsTheyWere) {
    const ChangeCase& c = GetParam();
    ASSERT_EQ(c.from.size(), c.to.size());
    std::string path = WriteData("changes.dat", c.from);
    StampInThisSecond(path);
    if (c.how == Rewrite::Repoint) {
        std::filesystem::create_symlink(path, path + ".link");
        path += ".link";
    }
    ASSERT_TRUE(buffer.SetBufferSize(0x40000));
    FillBuffer(0x33);
    const uint32_t lengthBefore = buffer.GetBufferSize();
    Screen screen(buffer);
    screen.view.ScrollTo(4);  // the rows from 0x40, where the data go
    const std::vector<std::string> shown = screen.Cells();
    ASSERT_EQ(screen.painted, shown);
    messages.Clear();
    HandBack(
        path,
        {{"Format", c.format}, {"DistSAdd", "64"}, {"UnuserFillCheck", "1"}, {"UserFill", "90"}});

    bool changed = false;
    int pumps = 0;
    int reads = 0;
    const auto change = [&] {
        changed = true;
        RewriteFile(path, c.to, c.how);
    };
    pump.onProcess = [&] {
        if (++pumps == c.pumps && c.atRead == 0 && !changed) change();
    };
    LoadFlow flow(Context());
    flow.SetTextWindowBytes(512);
    flow.SetReadWatch([&](uint64_t offset, std::span<uint8_t> bytes) {
        if (changed) {
            if (c.how == Rewrite::Unseen)
                std::copy_n(c.to.begin() + offset, bytes.size(), bytes.begin());
            return;
        }
        if (pumps < c.pumps || c.atRead == 0) return;
        ++reads;
        if (reads == c.atRead || (c.atRead < 0 && offset + bytes.size() == c.from.size())) change();
    });

    EXPECT_EQ(flow.RunLoad(HandedBack()), c.readerSays ? LoadEnd::LoadFailed : LoadEnd::ReadFailed);
    EXPECT_TRUE(changed);
    std::vector<std::string> said = c.said;
    said.push_back(c.readerSays
                       ? c.readerSays
                       : "Can't read \"" + path + "\". The file changed while it was read.");
    EXPECT_EQ(messages.Texts(), said);
    EXPECT_EQ(messages.shown.empty() ? "" : messages.shown.back().title,
              c.readerSays ? "" : "Error");
    EXPECT_EQ(buffer.GetBufferSize(), lengthBefore);
    EXPECT_TRUE(Bytes(0, lengthBefore) == std::vector<uint8_t>(lengthBefore, 0x33));
    EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
    // The editor drew last what the buffer holds, which is what it showed before.
    EXPECT_EQ(screen.view.TopRow(), 4u);
    EXPECT_EQ(screen.painted, shown);
    EXPECT_EQ(screen.Cells(), shown);
    EXPECT_FALSE(progress.shown);
}

std::string Binary(uint32_t seed) {
    const std::vector<uint8_t> data = RandomData(0x30000, seed);  // four pieces of a read
    return {data.begin(), data.end()};
}

// Bytes 11 22 at 0 and 33 at 0x10, and a version of the same length whose
// last record lies lower, at 8.
struct LowerLast {
    const char* format;
    std::string from, to;
};
const LowerLast kIntelLower{"4", ":020000001122CB\r\n:0100100033BC\r\n:00000001FF\r\n",
                            ":020000001122CB\r\n:0100080033C4\r\n:00000001FF\r\n"};
const LowerLast kMotorolaLower{"5", "S10500001122C7\r\nS104001033B8\r\nS9030000FC\r\n",
                               "S10500001122C7\r\nS104000833C0\r\nS9030000FC\r\n"};
const LowerLast kTektronixLower{"6", "/00000202112206\r\n/001001023306\r\n/00000000\r\n",
                                "/00000202112206\r\n/000801093306\r\n/00000000\r\n"};

std::vector<ChangeCase> ChangeCases() {
    const std::vector<TextCase> from = Texts(7), to = Texts(8);
    const auto& [intel, motorola, tektronix] = std::tie(from[0].text, from[1].text, from[2].text);
    const auto& [intel2, motorola2, tektronix2] = std::tie(to[0].text, to[1].text, to[2].text);
    return {
        // Inside each pass: the pass reads parts of two versions.
        {"IntelInTheProbe", "0", intel, intel2, 0, 1},
        {"IntelInTheExtentPass", "4", intel, intel2, 1, 3},
        {"IntelInTheStorePass", "4", intel, intel2, 2, 3},
        {"MotorolaInTheExtentPass", "5", motorola, motorola2, 1, 3},
        {"MotorolaInTheStorePass", "5", motorola, motorola2, 2, 3},
        {"TektronixInTheExtentPass", "6", tektronix, tektronix2, 1, 3},
        {"TektronixInTheStorePass", "6", tektronix, tektronix2, 2, 3},
        {"BinaryInTheRead", "3", Binary(7), Binary(8), 0, 2},
        // After the last read: every byte came from one version, which is no
        // longer the file.
        {"IntelAfterTheLastRead", "4", intel, intel2, 2, -1},
        {"BinaryAfterTheLastRead", "3", Binary(7), Binary(8), 0, -1},
        {"BinaryAfterDetection", "0", Binary(7), Binary(8), 0, 1},
        // Other ways to rewrite a file.
        {"IntelCutAndWrittenAgainBetweenTwoReads", "4", intel, intel2, 2, 3,
         Rewrite::TruncateFirst},
        {"IntelReplacedInTheStorePass", "4", intel, intel2, 2, 3, Rewrite::Replace},
        {"IntelLinkRepointedInTheStorePass", "4", intel, intel2, 2, 3, Rewrite::Repoint},
        // Between the passes, ending lower than the extent pass found.
        {"IntelLowerBetweenPasses", "4", kIntelLower.from, kIntelLower.to, 2, 0},
        {"MotorolaLowerBetweenPasses", "5", kMotorolaLower.from, kMotorolaLower.to, 2, 0},
        {"TektronixLowerBetweenPasses", "6", kTektronixLower.from, kTektronixLower.to, 2, 0},
        // The same where the file's stamp shows nothing: the store pass ends
        // elsewhere than the extent pass did.
        {"IntelLowerUnseen", "4", kIntelLower.from, kIntelLower.to, 2, 0, Rewrite::Unseen},
        {"MotorolaLowerUnseen", "5", kMotorolaLower.from, kMotorolaLower.to, 2, 0, Rewrite::Unseen},
        {"TektronixLowerUnseen", "6", kTektronixLower.from, kTektronixLower.to, 2, 0,
         Rewrite::Unseen},
        // A store pass that fails on its own (a record count of 0) stores nothing either.
        {"MotorolaBrokenUnseen",
         "5",
         kMotorolaLower.from,
         "S10500001122C7\r\nS100001033B8\r\nS9030000FC\r\n",
         2,
         0,
         Rewrite::Unseen,
         {},
         "FORMAT ERROR !"},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, FileChanges, ::testing::ValuesIn(ChangeCases()),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             return info.param.name;
                         });

TEST_F(LoadWindows, EachLaterVersionLoadsOnItsOwn) {
    // The second versions above are files in their own right: only the change fails a load.
    for (const LowerLast& c : {kIntelLower, kMotorolaLower, kTektronixLower}) {
        SCOPED_TRACE(c.format);
        for (const std::string& text : {c.from, c.to}) {
            HandBack(WriteData("version.hex", text), {{"Format", c.format}});
            LoadFlow flow(Context());
            EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
            EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{0x11, 0x22}));
        }
    }
}

}  // namespace
}  // namespace burnmark::testing
