// Program, extended-area program and buffer download: the chunk sequence on
// the wire, what lands in the chip or the programmer, and the failures.
#include <gtest/gtest.h>

#include <functional>

#include "operation_rig.h"

namespace burnmark::testing {
namespace {

struct ChunkCase {
    const char* name;
    DeviceShape shape;
    std::vector<SentWords> program;   // (bank, offset, word 0x14) per programmed chunk
    std::vector<SentWords> download;  // the same for the download
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class ChunkingTest : public ::testing::TestWithParam<ChunkCase> {};

// Each case runs a program of a pattern-filled buffer in Ready mode. The test then checks three
// things: the chunks it sent, the voltage it set, and that the chip ends up as an image of the
// buffer.
TEST_P(ChunkingTest, ProgramWritesTheBufferIntoTheChip) {
    const ChunkCase& c = GetParam();
    OperationRig rig;
    rig.UseDevice(c.shape);
    // The chip image is compared with the buffer byte for byte later, so the buffer needs
    // distinguishable contents rather than blank bytes.
    rig.FillBufferPattern();

    // ASSERT rather than EXPECT, because every later check reads state that only a successful
    // program leaves behind.
    ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
    // Both the recorded OpProgram executions and the words of every chunk put on the wire must
    // equal the table's list. Checking both catches a chunk that was sent but never executed, and
    // the reverse.
    EXPECT_EQ(rig.Executed(OpProgram), c.program);
    EXPECT_EQ(rig.ChunkWords(), c.program);
    // The last CurrentVpp parameter the simulator received must be the device's programming Vpp.
    EXPECT_EQ(rig.sim.ParamWord(param::CurrentVpp), rig.device.Voltages[kProgramVpp]);
    EXPECT_TRUE(rig.sim.ProtocolErrors().empty());

    // The banks before the device's start bank stay blank.
    const uint64_t bankBytes = rig.sim.Chip().wide ? 0x20000 : 0x10000;
    const std::vector<uint8_t>& chip = rig.sim.Chip().main;
    // Example: Byte128KFromBank1 has startHi 1 on an 8-bit chip, so skipped is 0x10000. A 16-bit
    // chip counts 0x20000 bytes per bank. The min keeps both iterators inside the chip when the
    // start bank lies past its end.
    const uint64_t skipped = std::min<uint64_t>(c.shape.startHi * bankBytes, chip.size());
    EXPECT_EQ(std::vector<uint8_t>(chip.begin(), chip.begin() + skipped),
              std::vector<uint8_t>(skipped, 0xFF));
    // The bytes from the start bank on match the buffer at the same offsets. A start bank above 0
    // therefore skips part of the buffer rather than shifting it down.
    EXPECT_TRUE(std::vector<uint8_t>(chip.begin() + skipped, chip.end()) ==
                rig.BufferBytes(skipped, chip.size() - skipped));
    // The buffer lock taken for the transfer must be released on success.
    EXPECT_FALSE(rig.buffer.Locked());
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Pass);
    // The bank bar ends full: its position equals its maximum.
    EXPECT_EQ(rig.page.ProgressBar2().position, rig.page.ProgressBar2().maximum);
    EXPECT_EQ(rig.PassSounds(), 1);
}

// A download transfers the buffer into the programmer's memory without executing anything on the
// chip.
TEST_P(ChunkingTest, DownloadPutsTheBufferIntoTheProgrammer) {
    const ChunkCase& c = GetParam();
    OperationRig rig;
    rig.UseDevice(c.shape);
    rig.FillBufferPattern(0x81);
    // The download does no set-up of its own, so the rig opens the programmer first, as a run
    // would before it.
    rig.OpenAsRunDid();

    ASSERT_TRUE(rig.downloads.SendBufferToProgrammer());
    // The download's chunk list can differ from the program's. Example: Word32K programs one chunk
    // but downloads two.
    EXPECT_EQ(rig.ChunkWords(), c.download);
    // No operation runs on the chip during a download.
    EXPECT_TRUE(rig.sim.Executions().empty());
    EXPECT_TRUE(rig.sim.ProtocolErrors().empty());
    const uint64_t n = rig.device.DeviceBytes;
    // The download memory may be longer than the device, since whole chunks are sent. This assert
    // also keeps the iterator arithmetic below in range.
    ASSERT_GE(rig.sim.Download().size(), n);
    EXPECT_TRUE(std::vector<uint8_t>(rig.sim.Download().begin(), rig.sim.Download().begin() + n) ==
                rig.BufferBytes(0, n));
    EXPECT_FALSE(rig.buffer.Locked());
    // A download plays no pass sound, unlike a program.
    EXPECT_EQ(rig.PassSounds(), 0);
}

// Each shape reads as: width mask, high and low words of the last address, then optionally the
// extended area's high and low words and a start bank. Example: Byte32K ends at 0x7FFF and sends
// one chunk whose word is that address, while each full 64 KB byte chunk carries 0. Sixteen-bit
// banks split into two chunks at word offset 0x8000. The lower- and mixed-case masks must chunk
// like upper case. The name generator gives each instantiated test its case name.
INSTANTIATE_TEST_SUITE_P(
    Devices, ChunkingTest,
    ::testing::Values(
        ChunkCase{"Byte32K", {"0x00FF", 0, 0x7FFF}, {{0, 0, 0x7FFF}}, {{0, 0, 0x8001}}},
        ChunkCase{"Byte64K", {"0x00ff", 0, 0xFFFF}, {{0, 0, 0xFFFF}}, {{0, 0, 0}}},
        ChunkCase{
            "Byte128K", {"0x00FF", 1, 0xFFFF}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
        ChunkCase{"Byte96K", {"0x00FF", 1, 0x7FFF}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
        // 64 KB and one byte: the last byte has a bank of its own.
        ChunkCase{
            "Byte64KAndOne", {"0x00FF", 1, 0x0000}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
        ChunkCase{"Byte128KFromBank1",
                  {"0x00FF", 1, 0xFFFF, 0, 0, 1},
                  {{1, 0, 0}},
                  {{0, 0, 0}, {1, 0, 0}}},
        // The download's size covers the main area and the 1 KB behind it exactly.
        ChunkCase{"Byte32KWithExtArea",
                  {"0x00FF", 0, 0x7FFF, 0, 0x03FF},
                  {{0, 0, 0x7FFF}},
                  {{0, 0, 0x8400}}},
        ChunkCase{"Word16K", {"0xFFFF", 0, 0x3FFF}, {{0, 0, 0x8000}}, {{0, 0, 0x8001}}},
        ChunkCase{"Word32K", {"0xffff", 0, 0x7FFF}, {{0, 0, 0}}, {{0, 0, 0}, {0, 0x8000, 0}}},
        ChunkCase{"Word64K",
                  {"0xFFFF", 0, 0xFFFF},
                  {{0, 0, 0}, {0, 0x8000, 0}},
                  {{0, 0, 0}, {0, 0x8000, 0}}},
        ChunkCase{"Word128K",
                  {"0xFFFF", 1, 0xFFFF},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}}},
        // The download carries the extended area behind the main area in a bank of its own.
        ChunkCase{
            "Word128KWithExt1K",
            {"0xFFFF", 1, 0xFFFF, 0, 0x03FF},
            {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}},
            {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}, {2, 0, 0}, {2, 0x8000, 0}}},
        // 128K words and one: the last word opens a third bank, which gets
        // both its chunks as every bank does.
        ChunkCase{
            "Word128KAndOne",
            {"0xFFFF", 2, 0x0000},
            {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}, {2, 0, 0}, {2, 0x8000, 0}},
            {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}, {2, 0, 0}, {2, 0x8000, 0}}},
        // 80K and 96K words: the second bank's second chunk lies past the
        // device and is sent all the same, by the program as by the download.
        ChunkCase{"Word80K",
                  {"0xFFFF", 1, 0x3FFF},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}}},
        ChunkCase{"Word96K",
                  {"0xFFFF", 1, 0x7FFF},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}}},
        ChunkCase{"Word128KMixedCaseWidth",
                  {"0xffFF", 1, 0xFFFF},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}},
                  {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}}}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return info.param.name; });

// Every chunk carries the buffer's bytes at its place (the buffer's own
// margin included), then blank bytes: never bytes from beyond the buffer. The
// 96 KB device's last chunk and the 16-bit devices' last two reach past it.
TEST(ProgramTest, ChunksPastTheBuffersEndCarryBlankBytes) {
    // One row per device whose sent chunks reach past the buffer's end.
    struct Case {
        const char* name;
        DeviceShape shape;
        // Example: Word80K sends two banks of two 64 KB chunks each, 0x40000 bytes in all. Byte96K
        // sends two 64 KB chunks, 0x20000.
        uint64_t sent;  // bytes of all chunks, from bank 0 on
    } cases[] = {
        {"Byte96K", {"0x00FF", 1, 0x7FFF}, 0x20000},
        {"Word80K", {"0xFFFF", 1, 0x3FFF}, 0x40000},
        {"Word96K", {"0xFFFF", 1, 0x7FFF}, 0x40000},
    };
    // Every case runs as a program and again as a download, each on a fresh rig so neither sees
    // the other's trace.
    for (const Case& c : cases) {
        for (bool download : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (download ? " download" : " program"));
            OperationRig rig;
            rig.UseDevice(c.shape);
            rig.FillBufferPattern();
            const uint64_t length = rig.buffer.GetBufferSize();
            // Without a buffer shorter than the sent total, there would be no tail to check for
            // blank bytes.
            ASSERT_LT(length, c.sent);
            if (download) rig.OpenAsRunDid();  // the download runs on the caller's set-up
            ASSERT_TRUE(download ? rig.downloads.SendBufferToProgrammer()
                                 : rig.downloads.program_1Click(OperationMode::Ready));

            std::vector<uint8_t> sent;
            // Only bulk writes of exactly 32 KB are the data halves. Smaller bulk writes, such as
            // parameter blocks, are left out of the concatenation.
            for (const SimCall& call : rig.sim.Trace())
                if (call.kind == SimCallKind::BulkOut && call.data.size() == 0x8000)
                    sent.insert(sent.end(), call.data.begin(), call.data.end());
            // The halves add up exactly to the expected total, with no chunk more or fewer.
            ASSERT_EQ(sent.size(), c.sent);
            EXPECT_TRUE(std::vector<uint8_t>(sent.begin(), sent.begin() + length) ==
                        rig.BufferBytes(0, length));
            // Every byte after the buffer's length must be 0xFF.
            EXPECT_EQ(std::vector<uint8_t>(sent.begin() + length, sent.end()),
                      std::vector<uint8_t>(c.sent - length, 0xFF));
        }
    }
}

// The first program writes the 0x11 pattern. Programming 0x22 over it without an erase must fail
// on the chip's status, and after an erase the same program passes.
TEST(ProgramTest, ProgramOverDataWithoutEraseFailsAndEraseMakesItPass) {
    OperationRig rig;
    rig.FillBufferPattern(0x11);
    ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));

    rig.FillBufferPattern(0x22);  // bits that would have to go back to 1
    // Cleared so that only the failing rerun's sounds are counted.
    rig.sounds.calls.clear();
    // The status failure fails the step in Rerun mode as well.
    EXPECT_FALSE(rig.downloads.program_1Click(OperationMode::Rerun));
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Fail);
    EXPECT_EQ(rig.FailSounds(), 1);
    // A chip that reports a non-pass status fails the step only through the picture and the sound;
    // no message is shown.
    EXPECT_TRUE(rig.messages.shown.empty());

    ASSERT_TRUE(rig.simple.erase_1Click(OperationMode::Ready));
    ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
    // The rig's default device here is compared as its first 32 KB of buffer, written whole after
    // the erase.
    EXPECT_TRUE(rig.sim.Chip().main == rig.BufferBytes(0, 0x8000));
}

// For a device with a fuse map, the program writes the fuse buffer into the chip and ignores the
// data buffer.
TEST(ProgramTest, FuseMapDeviceProgramsTheFuses) {
    OperationRig rig;
    rig.UseDevice({"0x00FF", 0, 5000 - 1});
    rig.device.HasFuseMap = 1;
    // The fuse buffer must be set up before the program, or the program fails (see
    // FuseMapWithoutBlock).
    ASSERT_TRUE(rig.fuseMap.InitFuseBuffer({5000, 100, 50, 24, 0}));
    rig.fuseMap.ClearFuseMap(1);
    // Every third fuse is cleared, so the map cannot equal the patterned data buffer by chance.
    for (int64_t i = 0; i < 5000; i += 3) EXPECT_TRUE(rig.fuseMap.SetFuse(i, 0));
    rig.FillBufferPattern();  // not the source for a fuse map

    ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
    const std::span<const uint8_t> fuses = rig.fuseMap.GetFuseBuffer();
    EXPECT_TRUE(rig.sim.Chip().main == std::vector<uint8_t>(fuses.begin(), fuses.end()));
}

// The device has 0x3FFF+1 words, which is 0x8000 bytes. A buffer set to 0x4000 must be grown to
// that transfer size plus the buffer's slack before the chunks are taken from it.
TEST(ProgramTest, SixteenBitProgramGrowsTheBufferToItsTransferSize) {
    OperationRig rig;
    rig.UseDevice({"0xFFFF", 0, 0x3FFF});
    EXPECT_TRUE(rig.buffer.SetBufferSize(0x4000));  // smaller than the device
    ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
    EXPECT_EQ(rig.buffer.GetBufferSize(), 0x8000u + DataBuffer::kLengthSlack);
}

// ---- Extended area ----------------------------------------------------------------------------

struct ExtCase {
    const char* name;
    DeviceShape shape;
    std::vector<SentWords> chunks;
};

void PrintTo(const ExtCase& c, std::ostream* os) { *os << c.name; }

class ExtAreaTest : public ::testing::TestWithParam<ExtCase> {};

// The handler programs the main area, then the extended area from behind the
// main area in the buffer, over the extended area's own extent: an extended
// chunk that runs past the area is blank there, whatever the buffer holds.
TEST_P(ExtAreaTest, HandlerProgramsBothAreasFromTheirPlacesInTheBuffer) {
    // Extended-area cases go through the click handler, which programs the main area and then the
    // extended area.
    const ExtCase& c = GetParam();
    OperationRig rig;
    rig.UseDevice(c.shape);
    // The buffer is grown by 0x20000, so the bytes past the extended area hold pattern data too.
    // Blank bytes past the area must then come from the program code, not from the buffer.
    ASSERT_TRUE(rig.buffer.SetBufferSize(rig.buffer.GetBufferSize() + 0x20000));
    rig.FillBufferPattern();
    // The handler returns nothing, so the outcome is read from the simulator, the page and the
    // frame.
    rig.downloads.prog_nClick();

    EXPECT_EQ(rig.Executed(OpProgramExt), c.chunks);
    // The check runs on every OpProgramExt execution; any non-blank byte beyond the area fails
    // with that chunk's bank and offset.
    for (const SimExecution& e : rig.sim.Executions()) {
        if (e.operation != OpProgramExt) continue;
        EXPECT_TRUE(
            std::all_of(e.pastArea.begin(), e.pastArea.end(), [](uint8_t b) { return b == 0xFF; }))
            << "bank " << e.bankWord << ", offset 0x" << std::hex << e.offsetWord;
    }
    const std::vector<uint8_t>& main = rig.sim.Chip().main;
    const std::vector<uint8_t>& ext = rig.sim.Chip().ext;
    EXPECT_TRUE(main == rig.BufferBytes(0, main.size()));
    // The extended area is taken from the buffer right behind the main area: it starts at the main
    // area's size.
    EXPECT_TRUE(ext == rig.BufferBytes(main.size(), ext.size()));
    EXPECT_TRUE(rig.sim.ProtocolErrors().empty());
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Pass);
    // A passing handler leaves RunFailed clear.
    EXPECT_FALSE(rig.frame.Run.RunFailed);
    EXPECT_EQ(rig.PassSounds(), 2);  // program's own and the handler's
    EXPECT_FALSE(rig.buffer.Locked());
}

// Byte256 has a 256-byte extended area, sent as one chunk whose word is 0x0100. Word40KBehind32K
// needs 0x9FFF+1 words, which is more than one 0x8000-word chunk, so a second chunk at 0x8000
// follows.
INSTANTIATE_TEST_SUITE_P(
    Devices, ExtAreaTest,
    ::testing::Values(
        ExtCase{"Byte256", {"0x00FF", 0, 0x0FFF, 0, 0x00FF}, {{0, 0, 0x0100}}},
        ExtCase{"Byte128KBehind64K", {"0x00FF", 0, 0xFFFF, 1, 0xFFFF}, {{0, 0, 0}, {1, 0, 0}}},
        // The second chunk carries the area's last 32 KB, then blank bytes.
        ExtCase{"Byte96KBehind64K", {"0x00FF", 0, 0xFFFF, 1, 0x7FFF}, {{0, 0, 0}, {1, 0, 0}}},
        ExtCase{"Word40KBehind32K",
                {"0xFFFF", 0, 0x7FFF, 0, 0x9FFF},
                {{0, 0, 0xFFFF}, {0, 0x8000, 0xFFFF}}},
        // An area of exactly one chunk: no second chunk.
        ExtCase{"Word32KBehind32K", {"0xFFFF", 0, 0x7FFF, 0, 0x7FFF}, {{0, 0, 0xFFFF}}},
        ExtCase{"Word1KBehind1K", {"0xFFFF", 0, 0x03FF, 0, 0x03FF}, {{0, 0, 0x07FF}}}),
    [](const ::testing::TestParamInfo<ExtCase>& info) { return info.param.name; });

// With option type 1 the handler programs no extended area. With type 0, a non-pass extended
// status fails the whole Program step even though the main area passed.
TEST(ExtAreaHandlerTest, OptionTypeOneSkipsTheExtendedAreaAndItsFailureFailsTheStep) {
    OperationRig rig;
    rig.UseDevice({"0x00FF", 0, 0x0FFF, 0, 0x00FF});
    rig.device.FuseTypeDigit = 1;
    rig.downloads.prog_nClick();
    EXPECT_TRUE(rig.Executed(OpProgramExt).empty());

    rig.device.FuseTypeDigit = 0;
    rig.sounds.calls.clear();
    // Every OpProgramExt now reports the non-pass status {1, 0}.
    rig.sim.OverrideStatus(OpProgramExt, {1, 0});
    // The chip is erased so the main area programs again without failing on the data left by the
    // first click.
    rig.simple.erace_nClick();
    // Cleared after the erase, so only the program's own sounds are counted below.
    rig.sounds.calls.clear();
    rig.downloads.prog_fClick();
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Fail);
    EXPECT_TRUE(rig.frame.Run.RunFailed);
    // The failure also ends any run: RunActive is cleared along with RunFailed being set.
    EXPECT_FALSE(rig.frame.Run.RunActive);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 1);  // the main area's own pass
}

// ---- Failures ---------------------------------------------------------------------------------

struct ProgramFailure {
    // Each row fails the program one way. It holds the shape, a hook that plants the fault before
    // the call, the messages expected, and how many chunks executed first.
    const char* name;
    DeviceShape shape;
    std::function<void(OperationRig&)> arrange;
    std::vector<std::string> messages;
    std::size_t programmedChunks;  // executions of OpProgram before it stopped
    // True where the failure comes before the step starts. The Ready picture then stays on top,
    // though Fail is still shown.
    bool setupFailure = false;
};

void PrintTo(const ProgramFailure& c, std::ostream* os) { *os << c.name; }

class ProgramFailureTest : public ::testing::TestWithParam<ProgramFailure> {};

// Whatever fails, the program returns false, sounds one failure and no pass, and releases the
// buffer lock.
TEST_P(ProgramFailureTest, StopsOnceWithTheFailedPicture) {
    const ProgramFailure& c = GetParam();
    OperationRig rig;
    rig.UseDevice(c.shape);
    rig.FillBufferPattern();
    // The hook runs after the buffer is filled, so its faults and overrides apply to this program
    // call alone.
    c.arrange(rig);

    EXPECT_FALSE(rig.downloads.program_1Click(OperationMode::Ready));
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_EQ(rig.messages.Texts(), c.messages);
    EXPECT_EQ(rig.Executed(OpProgram).size(), c.programmedChunks);
    // A failure inside the step puts Fail on top. A set-up failure leaves Ready on top.
    EXPECT_EQ(rig.page.Top(CopyStep::Program), c.setupFailure ? StepImage::Ready : StepImage::Fail);
    EXPECT_TRUE(rig.page.Visible(CopyStep::Program, StepImage::Fail));
    EXPECT_FALSE(rig.page.Visible(CopyStep::Program, StepImage::Pass));
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_FALSE(rig.buffer.Locked());
}

// Expected messages for the rows that fail without a message box.
const std::vector<std::string> kNone;
const DeviceShape kByte128K{"0x00FF", 1, 0xFFFF};
const DeviceShape kWord128K{"0xFFFF", 1, 0xFFFF};

// The count given with a request code picks the nth call with that code. Example: VendorOut 6 with
// 0x47 is chunk 1's block after the set-up's four 0x47 calls and chunk 0's, so one chunk has
// executed. FirstHalfData's bulk write 13 follows the set-up's eleven and chunk 0's block, so it
// is chunk 0's first half and nothing has executed. Write 17 is the third write of chunk 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFailureTest,
    ::testing::Values(
        // Six 0x47 requests: four in the set-up, chunk 0's block, chunk 1's block.
        ProgramFailure{"SecondChunkParamBlock8", kByte128K,
                       [](OperationRig& r) {
                           // Eight-bit chunks: the sixth 0x47 is chunk 1's block.
                           r.sim.InjectFault(SimCallKind::VendorOut, 6, SimFault::Fail, 0x47);
                       },
                       kNone, 1},
        ProgramFailure{"SecondHalfParamBlock16", kWord128K,
                       [](OperationRig& r) {
                           // The same count fails the 16-bit program at its second chunk, the
                           // second half of bank 0.
                           r.sim.InjectFault(SimCallKind::VendorOut, 6, SimFault::Fail, 0x47);
                       },
                       kNone, 1},
        ProgramFailure{"ChangePage",
                       kByte128K,
                       [](OperationRig& r) {
                           r.sim.InjectFault(SimCallKind::VendorOut, 9, SimFault::Fail, 0x43);
                       },
                       {kErrChangePage},
                       0},
        ProgramFailure{"DataWriteRequest",
                       kWord128K,
                       [](OperationRig& r) {
                           // A 16-bit chunk sends one 0x4C per half. The third 0x4C therefore
                           // opens chunk 1, after chunk 0 has executed.
                           r.sim.InjectFault(SimCallKind::VendorOut, 3, SimFault::Fail, 0x4C);
                       },
                       {kErrDataWrite},
                       1},
        // Bulk writes: eleven in the set-up, then block, half 0, half 1 per chunk.
        ProgramFailure{"FirstHalfData",
                       kByte128K,
                       [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 13); },
                       {kErrReadData},
                       0},
        ProgramFailure{
            "SecondHalfDataShort",
            kByte128K,
            [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 17, SimFault::Short); },
            {kErrReadData},
            1},
        ProgramFailure{"Execute",
                       kByte128K,
                       [](OperationRig& r) {
                           // The first execute request fails, so no chunk executes.
                           r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x49);
                       },
                       {kErrExecuteProgram},
                       0},
        ProgramFailure{"StatusRequest", kWord128K,
                       [](OperationRig& r) {
                           // The second status read fails after the second execution, so both
                           // executions are counted.
                           r.sim.InjectFault(SimCallKind::VendorIn, 2, SimFault::Fail, 0x42);
                       },
                       kNone, 2},
        ProgramFailure{"StatusNotPass", kByte128K,
                       [](OperationRig& r) {
                           // The first chunk's status is not a pass, so the program stops after
                           // one execution and shows no message.
                           r.sim.OverrideStatus(OpProgram, {1, 0});
                       },
                       kNone, 1},
        ProgramFailure{"ChunkAllocation",
                       kByte128K,
                       [](OperationRig& r) { r.frame.chunksBeforeFailure = 1; },
                       {kErrChunkAlloc},
                       1},
        ProgramFailure{"ChunkAllocation16",
                       kWord128K,
                       [](OperationRig& r) { r.frame.chunksBeforeFailure = 0; },
                       {kErrChunkAlloc},
                       0},
        ProgramFailure{"UnknownWidth", {"0x0FFF", 0, 0x7FFF}, [](OperationRig&) {}, kNone, 0},
        ProgramFailure{
            "SmallDeviceWithMixedCaseWidth", {"0xFFff", 0, 0x7FFF}, [](OperationRig&) {}, kNone, 0},
        ProgramFailure{"FuseMapWithoutBlock",
                       {"0x00FF", 0, 0x7FFF},
                       [](OperationRig& r) { r.device.HasFuseMap = 1; },
                       {kErrLockFailed},
                       0},
        ProgramFailure{"StartBankPastTheDevice",
                       {"0x00FF", 1, 0xFFFF, 0, 0, 2},
                       [](OperationRig&) {},
                       kNone,
                       0},
        ProgramFailure{"DeviceLoadIncomplete", kByte128K,
                       [](OperationRig& r) { r.device.DeviceValid = false; }, kNone, 0, true},
        ProgramFailure{"NoProgrammer",
                       kByte128K,
                       [](OperationRig& r) { r.sim.ClearSlots(); },
                       {kHardwareMissingText},
                       0,
                       true}),
    [](const ::testing::TestParamInfo<ProgramFailure>& info) { return info.param.name; });

// An unknown width makes all three writes refuse before anything reaches the programmer: not even
// the set-up appears in the trace.
TEST(ProgramFailureTest2, UnknownWidthSendsNothing) {
    OperationRig rig;
    rig.UseDevice({"0x0FFF", 0, 0x7FFF});
    EXPECT_FALSE(rig.downloads.program_1Click(OperationMode::Ready));
    EXPECT_FALSE(rig.downloads.SendBufferToProgrammer());
    EXPECT_FALSE(rig.downloads.ProgramExtArea());
    EXPECT_TRUE(rig.sim.Trace().empty());
}

TEST(ProgramFailureTest2, NoBufferBlock) {
    // The rig's argument limits the buffer so that it cannot get its first block.
    OperationRig rig(100);  // too small for the buffer's first block
    ASSERT_FALSE(rig.buffer.HasBlock());
    rig.OpenAsRunDid();
    // Cleared so that only the download's own message is compared.
    rig.messages.Clear();
    EXPECT_FALSE(rig.downloads.SendBufferToProgrammer());
    EXPECT_EQ(rig.messages.Texts(), (std::vector<std::string>{kErrNoBufferHandle}));
    EXPECT_EQ(rig.FailSounds(), 1);

    // Program first grows the buffer to the device; that fails with the
    // buffer's own message and the step fails with it.
    rig.messages.Clear();
    rig.sounds.calls.clear();
    // Program tries to grow the buffer to the device before sending, and that growth fails, so the
    // step fails with nothing on the wire.
    EXPECT_FALSE(rig.downloads.program_1Click(OperationMode::Ready));
    EXPECT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Fail);
    EXPECT_TRUE(rig.sim.Trace().empty());
}

// ---- Download and extended-area failures ----------------------------------------------------

const DeviceShape kByteExt128K{"0x00FF", 0, 0xFFFF, 1, 0xFFFF};
// A 16-bit device whose 40K-word extended area lies behind a 32K-word main area, so the extended
// write takes two chunks.
const DeviceShape kWordExt40K{"0xFFFF", 0, 0x7FFF, 0, 0x9FFF};

// The two writes that run on a set-up made before them: the download (on its
// caller's) and the extended area (on program's).
enum class Write { Download, ExtArea };

// Each row fails a download or an extended-area write and lists the messages expected.
struct WriteFailure {
    const char* name;
    Write write;
    DeviceShape shape;
    std::function<void(OperationRig&)> arrange;
    std::vector<std::string> messages;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class WriteFailureTest : public ::testing::TestWithParam<WriteFailure> {};

// The download touches no step picture; the extended area fails the Program step.
TEST_P(WriteFailureTest, StopsOnceAndOnlyTheExtendedAreaShowsTheFailedPicture) {
    // Both writes run on the set-up made by OpenAsRunDid. The hook then plants the fault.
    const WriteFailure& c = GetParam();
    OperationRig rig;
    rig.UseDevice(c.shape);
    rig.OpenAsRunDid();
    c.arrange(rig);
    // Ready is hidden first, so the download case can show that the pictures are left exactly as
    // they were: Ready stays hidden and Pass stays shown.
    rig.page.Hide(CopyStep::Program, StepImage::Ready);

    const bool download = c.write == Write::Download;
    EXPECT_FALSE(download ? rig.downloads.SendBufferToProgrammer()
                          : rig.downloads.ProgramExtArea());
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.messages.Texts(), c.messages);
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    if (download) {
        EXPECT_FALSE(rig.page.Visible(CopyStep::Program, StepImage::Ready));
        EXPECT_TRUE(rig.page.Visible(CopyStep::Program, StepImage::Pass));
    } else {
        EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Fail);
    }
    EXPECT_FALSE(rig.buffer.Locked());
}

// The extended area's bulk writes per chunk: its block, half 0, half 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailureTest,
    ::testing::Values(
        WriteFailure{"DownloadSecondChunkParamBlock", Write::Download, kByte128K,
                     [](OperationRig& r) {
                         // Without a set-up of its own, the download's second 0x47 is chunk 1's
                         // block. The program test needs the sixth for the same chunk.
                         r.sim.InjectFault(SimCallKind::VendorOut, 2, SimFault::Fail, 0x47);
                     },
                     kNone},
        WriteFailure{"DownloadChangePage",
                     Write::Download,
                     kWord128K,
                     [](OperationRig& r) {
                         r.sim.InjectFault(SimCallKind::VendorOut, 2, SimFault::Fail, 0x43);
                     },
                     {kErrChangePage}},
        WriteFailure{"DownloadDataWriteRequest",
                     Write::Download,
                     kByte128K,
                     [](OperationRig& r) {
                         // The first 0x4C fails at the download's first half.
                         r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x4C);
                     },
                     {kErrDataWrite}},
        WriteFailure{"DownloadSecondHalfData",
                     Write::Download,
                     kWord128K,
                     [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 3); },
                     {kErrReadData}},
        WriteFailure{"DownloadChunkAllocation",
                     Write::Download,
                     kByte128K,
                     [](OperationRig& r) { r.frame.chunksBeforeFailure = 1; },
                     {kErrChunkAlloc}},
        WriteFailure{"DownloadUnknownWidth",
                     Write::Download,
                     {"0xFF", 0, 0x7FFF},
                     [](OperationRig&) {},
                     kNone},
        WriteFailure{"DownloadDeviceLoadIncomplete", Write::Download, kByte128K,
                     [](OperationRig& r) { r.device.DeviceValid = false; }, kNone},
        WriteFailure{"ExtByteFirstHalf",
                     Write::ExtArea,
                     kByteExt128K,
                     [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 2); },
                     {kErrReadData}},
        WriteFailure{"ExtByteSecondHalfIsAWrite",
                     Write::ExtArea,
                     kByteExt128K,
                     [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 6); },
                     {kErrWriteData}},
        WriteFailure{"ExtWordSecondHalfAsInProgram",
                     Write::ExtArea,
                     kWordExt40K,
                     [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 3); },
                     {kErrReadData}},
        WriteFailure{"ExtChangePage",
                     Write::ExtArea,
                     kWordExt40K,
                     [](OperationRig& r) {
                         // The second 0x43 of the extended write fails.
                         r.sim.InjectFault(SimCallKind::VendorOut, 2, SimFault::Fail, 0x43);
                     },
                     {kErrChangePage}},
        WriteFailure{"ExtExecute",
                     Write::ExtArea,
                     kByteExt128K,
                     [](OperationRig& r) {
                         // The first execute of the extended area fails.
                         r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x49);
                     },
                     {kErrExecuteProgram}},
        WriteFailure{"ExtChunkAllocation",
                     Write::ExtArea,
                     kWordExt40K,
                     [](OperationRig& r) { r.frame.chunksBeforeFailure = 1; },
                     {kErrChunkAlloc}},
        WriteFailure{"ExtStatusNotPass", Write::ExtArea, kByteExt128K,
                     [](OperationRig& r) {
                         // Every extended execution reports {1, 0}. The step fails with no
                         // message, only the picture and the sound.
                         r.sim.OverrideStatus(OpProgramExt, {1, 0});
                     },
                     kNone}),
    [](const ::testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

// ---- Bank bar and pass sound -------------------------------------------------------------------

TEST(ProgramProgressTest, BankBarFollowsEachProceduresOwnCount) {
    // Each row names the procedure to run, the bank bar's expected maximum, and every position the
    // bar takes, in order.
    struct Case {
        const char* name;
        DeviceShape shape;
        int procedure;  // 0 program, 1 extended area, 2 download
        int32_t maximum;
        std::vector<int32_t> positions;
    };
    // Example: Byte128K sets a maximum of 3 and moves the bar to 1, 2 and 3, one step past each
    // bank. Word128K goes 1, 0, 1, 3. A download leaves the bar at 100 and never moves it.
    const Case cases[] = {
        {"Byte32K", {"0x00FF", 0, 0x7FFF}, 0, 2, {1, 2}},
        {"Byte128K", kByte128K, 0, 3, {1, 2, 3}},
        {"Byte192KFromBank1", {"0x00FF", 2, 0xFFFF, 0, 0, 1}, 0, 4, {2, 3, 4}},
        // The 16-bit path counts from the bank itself, not one past it.
        {"Word128K", kWord128K, 0, 3, {1, 0, 1, 3}},
        {"ExtByte128K", kByteExt128K, 1, 2, {10, 0, 1, 2}},
        {"DownloadLeavesTheBarAlone", kByte128K, 2, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        rig.UseDevice(c.shape);
        // The extended area and the download run on a set-up made before them; the program makes
        // its own.
        if (c.procedure != 0) rig.OpenAsRunDid();
        // The recorder collects every position set on the page's bank bars while the procedure
        // runs.
        BarRecorder bars(rig.page);
        bool ok = false;
        if (c.procedure == 0) ok = rig.downloads.program_1Click(OperationMode::Ready);
        if (c.procedure == 1) ok = rig.downloads.ProgramExtArea();
        if (c.procedure == 2) ok = rig.downloads.SendBufferToProgrammer();
        ASSERT_TRUE(ok);
        EXPECT_EQ(rig.page.ProgressBar2().maximum, c.maximum);
        EXPECT_EQ(bars.bar2, c.positions);
        // The other bar is never moved.
        EXPECT_TRUE(bars.bar21.empty());
    }
}

// The pass sound needs sound on, no automatic run and Pass showing. After Stop
// the pump leaves Pass hidden: each chunk shows it again, 8-bit and 16-bit.
TEST(ProgramSoundTest, PassSoundNeedsSoundOnNoRunAndPassShowing) {
    // Each row sets the sound switch, the run flag and the stop flag, and gives the pass sounds
    // expected from one program.
    struct Case {
        const char* name;
        DeviceShape shape;
        uint8_t soundOn, runActive, stop;
        int passSounds;
    };
    const Case cases[] = {
        {"Byte", {"0x00FF", 0, 0x7FFF}, 1, 0, 0, 1},
        {"SoundOff", {"0x00FF", 0, 0x7FFF}, 0, 0, 0, 0},
        {"DuringARun", {"0x00FF", 0, 0x7FFF}, 1, 1, 0, 0},
        {"ByteAfterStop", {"0x00FF", 0, 0x7FFF}, 1, 0, 1, 1},
        {"Word", {"0xFFFF", 0, 0x3FFF}, 1, 0, 0, 1},
        {"WordAfterStop", {"0xFFFF", 0, 0x3FFF}, 1, 0, 1, 1},
    };
    // Each row gets a fresh rig, so no sound from an earlier row is counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        rig.UseDevice(c.shape);
        rig.player.SoundOn = c.soundOn;
        rig.frame.Run.RunActive = c.runActive;
        rig.frame.Run.StopFlag = c.stop;
        ASSERT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
        EXPECT_EQ(rig.PassSounds(), c.passSounds);
        EXPECT_EQ(rig.FailSounds(), 0);
    }
}

// With StopFlag set, the pump leaves Pass hidden. Each extended chunk shows it again, so the
// status ends Passed for both widths.
TEST(ProgramSoundTest, EveryExtendedAreaChunkShowsPassAgain) {
    for (const char* width : {"0x00FF", "0xFFFF"}) {
        SCOPED_TRACE(width);
        OperationRig rig;
        rig.UseDevice({width, 0, 0x3FFF, 0, 0x03FF});
        rig.OpenAsRunDid();
        rig.frame.Run.StopFlag = true;  // the pump leaves Pass hidden
        ASSERT_TRUE(rig.downloads.ProgramExtArea());
        EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
    }
}

// During a run the handler's closing sound is left out. A rerun from the Pass picture sounds even
// with RunActive set, and it releases the program guard.
TEST(ProgramSoundTest, HandlersClosingSoundIgnoresTheRunOnlyOnARerun) {
    OperationRig rig;
    rig.frame.Run.RunActive = true;
    rig.downloads.prog_nClick();
    EXPECT_EQ(rig.PassSounds(), 0);
    rig.downloads.prog_pClick();
    EXPECT_EQ(rig.PassSounds(), 1);
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Pass);
    EXPECT_FALSE(rig.frame.Guards.ProgramGuard);
}

}  // namespace
}  // namespace burnmark::testing
