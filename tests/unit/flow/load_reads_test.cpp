// What a load costs the file and the buffer: each pass of a hex load reads the
// file once (the Motorola probe, which judges the whole file, does the extent
// pass as it reads it, and the pass shows itself where it would have run), and a
// pass that fails in a buffer the load grew puts back the bytes the buffer held
// and the zeros the growth gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "buffer/formats/intel_hex.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/tektronix_hex.h"
#include "flow/file_dialogs.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

std::vector<uint8_t> RandomData(std::size_t n) {
    std::mt19937 random(11);
    std::vector<uint8_t> data(n);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return data;
}

// ---- Reads of the file -------------------------------------------------------------------------

struct ReadsCase {
    const char* name;
    const char* format;  // [LoadDlg] "Format"
    int wholeReads;      // reads that reach the end of the file
};

void PrintTo(const ReadsCase& c, std::ostream* os) { *os << c.name; }

class ReadsOfTheFile : public FlowTest, public ::testing::WithParamInterface<ReadsCase> {};

TEST_P(ReadsOfTheFile, OnePerPass) {
    const ReadsCase& c = GetParam();
    const std::vector<uint8_t> data = RandomData(0x3000);
    const std::string text = c.name[0] == 'I' ? FormatIntelHex(data, 0, data.size())
                             : c.name[0] == 'M'
                                 ? FormatMotorolaHex(data, 0, MotorolaRecord::S3, data.size())
                                 : FormatTektronixHex(data, 0, data.size());
    HandBack(WriteData("data.hex", text), {{"Format", c.format}});
    int wholeReads = 0;
    LoadFlow flow(Context());
    flow.SetTextWindowBytes(512);  // a probe that is done early reads a window or two
    flow.SetReadWatch([&](uint64_t offset, std::span<uint8_t> bytes) {
        if (offset + bytes.size() == text.size()) ++wholeReads;
    });
    ASSERT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
    EXPECT_EQ(wholeReads, c.wholeReads);
    EXPECT_EQ(Bytes(0, data.size()), data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsOfTheFile,
    ::testing::Values(ReadsCase{"IntelFoundByDetection", "0", 2}, ReadsCase{"IntelChosen", "4", 2},
                      ReadsCase{"MotorolaFoundByDetection", "0", 2},
                      ReadsCase{"MotorolaChosen", "5", 2}, ReadsCase{"TektronixChosen", "6", 2},
                      // The Motorola probe reads a file without "S" to its end.
                      ReadsCase{"TektronixFoundByDetection", "0", 3}),
    [](const ::testing::TestParamInfo<ReadsCase>& info) { return info.param.name; });

// ---- The Motorola extent pass, shown where it runs
// -----------------------------------------------

struct ShownCase {
    const char* name;
    const char* format;
    std::string file;
    LoadEnd end;
    std::vector<std::string> shown;  // messages, progress calls and pumps in their order
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class MotorolaExtentShown : public FlowTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(MotorolaExtentShown, AfterTheProbesAnswerAsIfItRanThen) {
    const ShownCase& c = GetParam();
    HandBack(WriteData("data.s37", c.file), {{"Format", c.format}});
    std::vector<std::string>& log = progress.events;
    messages.onShow = [&](const std::string& text) { log.push_back("message " + text); };
    pump.onProcess = [&] { log.push_back("pump"); };
    LoadFlow flow(Context());
    EXPECT_EQ(flow.RunLoad(HandedBack()), c.end);
    // Up to the store pass, which begins with its pump.
    const auto pumps = std::find(log.begin(), log.end(), "pump");
    ASSERT_NE(pumps, log.end());
    const auto storePass = std::find(pumps + 1, log.end(), "pump");
    EXPECT_EQ(std::vector<std::string>(log.begin(), storePass), c.shown);
}

const std::vector<std::string> kExtentPass = {
    "caption Waiting...", "show", "position 99", "pump", "step", "step", "finish", "close"};

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One byte at 0x10, and one at 0x10000000, past the largest image a reader builds.
const std::string kGood = "S30600000010AA3F\r\nS70500000000FA\r\n";
const std::string kTooHigh = "S30610000000AA3F\r\nS70500000000FA\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MotorolaExtentShown,
    ::testing::Values(
        ShownCase{"FoundByDetection", "0", kGood, LoadEnd::Loaded,
                  Then({"message This is Motorola Hex format !"},
                       Then(kExtentPass, {"caption Waiting...", "show", "position 99"}))},
        ShownCase{"Chosen", "5", kGood, LoadEnd::Loaded,
                  Then(kExtentPass, {"caption Waiting...", "show", "position 99"})},
        ShownCase{"OutOfBufferFoundByDetection",
                  "0",
                  kTooHigh,
                  LoadEnd::LoadFailed,
                  {"message This is Motorola Hex format !", "caption Waiting...", "show",
                   "position 99", "pump", "finish", "close", "message Out of buffer !"}},
        ShownCase{"OutOfBufferChosen",
                  "5",
                  kTooHigh,
                  LoadEnd::LoadFailed,
                  {"caption Waiting...", "show", "position 99", "pump", "finish", "close",
                   "message Out of buffer !"}}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// ---- A failed pass in a buffer the load grew
// ------------------------------------------------------

struct GrownCase {
    const char* name;
    const char* format;  // the format chosen in the dialog
    bool text;           // an Intel HEX text of the data, else the data as they are
};

void PrintTo(const GrownCase& c, std::ostream* os) { *os << c.name; }

class PassInAGrownBuffer : public FlowTest, public ::testing::WithParamInterface<GrownCase> {};

TEST_P(PassInAGrownBuffer, ThatFailsPutsBackTheOldBytesAndTheZeros) {
    const GrownCase& c = GetParam();
    SelectDevice(ValidDevice());  // 8-bit 32 KB: the buffer holds 64 KB
    FillBuffer(0x33);
    const uint32_t lengthBefore = buffer.GetBufferSize();
    // The data run from 0xC000 to past the buffer's old end, which the dialog moves on.
    const std::vector<uint8_t> data = RandomData(0x18000);
    const std::string path = WriteData("data.dat", c.text ? FormatIntelHex(data, 0, data.size())
                                                          : std::string(data.begin(), data.end()));
    ScriptedLoadDialog dialog;
    dialog.answer = [&](LoadDialogLogic& logic) {
        LoadDialogFields fields = logic.Opening();
        fields.name = path;
        const FileRangeTexts range = FillFileRange(path);
        fields.sourceStart = range.start;
        fields.sourceEnd = range.end;
        fields.dest = "00C000";
        fields.format = std::stoi(c.format);
        LoadDialogLogic::ApplyFormatRule(fields);
        return logic.Accept(fields);
    };
    // The file is cut short once the pass into the buffer has read its first
    // piece: the Intel probe and extent pass read from the start before it.
    int starts = 0;
    FlowContext ctx = Context();
    ctx.sizing = &sizing;
    LoadFlow flow(ctx);
    flow.SetTextWindowBytes(0x4000);
    flow.SetReadWatch([&](uint64_t offset, std::span<uint8_t>) {
        if (offset == 0 && ++starts == (c.text ? 3 : 1)) std::filesystem::resize_file(path, 0x1000);
    });

    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::ReadFailed);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Can't read \"" + path +
                                       "\". The file changed while it was read: it is shorter than "
                                       "when the load began."});
    const uint32_t length = buffer.GetBufferSize();
    ASSERT_GT(length, lengthBefore) << "the dialog did not grow the buffer";
    std::vector<uint8_t> expected(length, 0);
    std::fill_n(expected.begin(), lengthBefore, uint8_t{0x33});
    EXPECT_TRUE(Bytes(0, length) == expected);
    EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassInAGrownBuffer,
                         ::testing::Values(GrownCase{"IntelStorePass", "4", true},
                                           GrownCase{"BinaryRead", "3", false}),
                         [](const ::testing::TestParamInfo<GrownCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace burnmark::testing
