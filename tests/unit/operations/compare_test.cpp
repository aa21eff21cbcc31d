// Verify and confirm: the read-back compare on every shape of device, its
// differences counted or listed, the on-programmer verify of option type 1,
// the Verify and Confirm steps, and how each of them fails.
#include <gtest/gtest.h>

#include <functional>

#include "operation_rig.h"

namespace burnmark::testing {
namespace {

using Kind = VerifyListCall::Kind;

// The chip holds a pattern and the buffer the same, at the read's places.
void Matching(OperationRig& rig, const DeviceShape& shape) {
    rig.UseDevice(shape);
    rig.FillBufferPattern(0x55);  // the bytes past the device differ from the chip's answer
    rig.FillChipPattern();
    // The simulated chip answers 0x5A for every byte past its area, while the buffer holds 0x55
    // there, so any compare that read or counted one byte too many would find a difference.
    rig.sim.Chip().beyondArea = 0x5A;
    // The copy comes last, after both patterns, so the buffer equals the chip at every place the
    // read covers and keeps 0x55 everywhere past the device.
    rig.CopyChipToBuffer();
}

// One device shape with what comparing it must send: the OpRead and OpReadExt executions in order,
// and the data requests both areas make together.
struct CompareShape {
    const char* name;
    DeviceShape shape;
    std::vector<SentWords> main;  // OpRead executions of the main-area compare
    std::vector<SentWords> ext;   // OpReadExt executions of the extended-area compare
    // The table's counts match one CmdDataRead per 32 KB of data, rounded up. For example,
    // Word32KWithExt40K reads 64 KB of main area in 2 requests and 80 KB of extended area in 3, so
    // it makes 5 in all.
    int dataReads;
};

// gtest prints a parameter with this overload, so a failing case is named by its shape rather than
// dumped as bytes.
void PrintTo(const CompareShape& c, std::ostream* os) { *os << c.name; }

class CompareShapeTest : public ::testing::TestWithParam<CompareShape> {};

// Both steps read the areas back as the read does and pass on a chip that
// holds the buffer; a byte past the area (the 16-bit byte after the last
// word included) is not compared.
TEST_P(CompareShapeTest, MatchingChipPassesBothSteps) {
    const CompareShape& c = GetParam();
    // Each step gets a fresh rig, so nothing Verify leaves in the run, the list or the sim's
    // executions is counted against Confirm.
    for (CopyStep step : {CopyStep::Verify, CopyStep::Confirm}) {
        SCOPED_TRACE(StepName(step));
        OperationRig rig;
        Matching(rig, c.shape);
        if (step == CopyStep::Verify)
            rig.readBacks.verify_nClick();
        else
            rig.readBacks.confirm_nClick();

        // The whole list of executions is compared, so an extra, missing or reordered chunk fails
        // as surely as a wrong announced length.
        EXPECT_EQ(rig.Executed(OpRead), c.main);
        EXPECT_EQ(rig.Executed(OpReadExt), c.ext);
        EXPECT_EQ(rig.Requests(CmdDataRead), c.dataReads);
        // Every execution, main or extended, must run on the device's read Vcc, the same supply
        // the read uses.
        for (const SimExecution& e : rig.sim.Executions())
            EXPECT_EQ(e.vcc, rig.device.Voltages[kReadVcc]);
        EXPECT_EQ(rig.page.Top(step), StepImage::Pass);
        EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
        EXPECT_FALSE(rig.frame.Run.VerifyErrorsFound);
        EXPECT_EQ(rig.FailSounds(), 0);
        EXPECT_GE(rig.PassSounds(), 1);
        // Neither a byte row nor a word pair may be listed for a chip that holds the buffer.
        EXPECT_EQ(rig.list.Count(Kind::Row) + rig.list.Count(Kind::Pair), 0);
        EXPECT_TRUE(rig.messages.shown.empty());
        // A passing compare must release the buffer lock it took.
        EXPECT_FALSE(rig.buffer.Locked());
        EXPECT_TRUE(rig.sim.ProtocolErrors().empty());
    }
}

// Each shape gives a width mask and the main area's last address as bank and low word, optionally
// followed by the extended area's. In the 16-bit rows a bank is read in two executions at word 0
// and 0x8000, so Word128KPlusOne's single word in bank 2 still costs a fifth execution.
INSTANTIATE_TEST_SUITE_P(
    Devices, CompareShapeTest,
    ::testing::Values(
        CompareShape{"Byte32K", {"0x00FF", 0, 0x7FFF}, {{0, 0, 0x8000}}, {}, 1},
        CompareShape{"Byte96K", {"0x00FF", 1, 0x7FFF}, {{0, 0, 0}, {1, 0, 0}}, {}, 3},
        CompareShape{"Byte32KWithExt1K",
                     {"0x00FF", 0, 0x7FFF, 0, 0x03FF},
                     {{0, 0, 0x8000}},
                     {{0, 0, 0x0400}},
                     2},
        CompareShape{"Byte64KWithExt128K",
                     {"0x00FF", 0, 0xFFFF, 1, 0xFFFF},
                     {{0, 0, 0}},
                     {{0, 0, 0}, {1, 0, 0}},
                     6},
        // The second extended chunk holds the area's last 32 KB, then
        // bytes past the area that differ from the buffer's: only
        // its first half is read and compared.
        CompareShape{"Byte64KWithExt96K",
                     {"0x00FF", 0, 0xFFFF, 1, 0x7FFF},
                     {{0, 0, 0}},
                     {{0, 0, 0}, {1, 0, 0}},
                     5},
        // Exactly the area: 32 KB, one half, though the byte after it differs.
        CompareShape{"Word16K", {"0xFFFF", 0, 0x3FFF}, {{0, 0, 0x8000}}, {}, 1},
        CompareShape{"Word32K", {"0xFFFF", 0, 0x7FFF}, {{0, 0, 0}}, {}, 2},
        // 128K words whose low address word is 0 still take their second bank.
        CompareShape{"Word128KPlusOne",
                     {"0xFFFF", 2, 0x0000},
                     {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}, {2, 0, 0}},
                     {},
                     9},
        // The 16-bit extended compares announce twice their counted bytes.
        // The 16-bit main compare announces the whole device's bytes.
        CompareShape{"Word1KWithExt1K",
                     {"0xFFFF", 0, 0x03FF, 0, 0x03FF},
                     {{0, 0, 0x0FFE}},
                     {{0, 0, 0x0FFE}},
                     2},
        CompareShape{"Word32KWithExt40K",
                     {"0xFFFF", 0, 0x7FFF, 0, 0x9FFF},
                     {{0, 0, 0}},
                     {{0, 0, 0}, {0, 0x8000, 0}},
                     5},
        // The extended compares count their banks from
        // max_address_Hi: with a main area of two banks one, of
        // three banks two, the second of which reads no data.
        CompareShape{"Byte128KWithExt1K",
                     {"0x00FF", 1, 0xFFFF, 0, 0x03FF},
                     {{0, 0, 0}, {1, 0, 0}},
                     {{0, 0, 0x0400}},
                     5},
        CompareShape{"Byte192KWithExt1K",
                     {"0x00FF", 2, 0xFFFF, 0, 0x03FF},
                     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                     {{0, 0, 0x0400}, {1, 0, 0x0400}},
                     7},
        CompareShape{
            "Word192KWithExt1K",
            {"0xFFFF", 2, 0xFFFF, 0, 0x01FF},
            {{0, 0, 0}, {0, 0x8000, 0}, {1, 0, 0}, {1, 0x8000, 0}, {2, 0, 0}, {2, 0x8000, 0}},
            {{0, 0, 0x07FE}, {1, 0, 0x07FE}},
            13}),
    [](const ::testing::TestParamInfo<CompareShape>& info) { return info.param.name; });

// ---- Differences ------------------------------------------------------------------------------

TEST(CompareTest, WithoutTheListEveryPieceIsReadAndNothingListed) {
    OperationRig rig;
    // Two full 64 KB banks, so the compare is split into 32 KB pieces, four in all.
    Matching(rig, {"0x00FF", 1, 0xFFFF});
    // With the list off, the compare has no rows to fill and no reason to stop early.
    rig.options.VerifyListWanted = 0;
    // Zeroing the chip after Matching leaves it no longer holding the buffer.
    std::fill(rig.sim.Chip().main.begin(), rig.sim.Chip().main.end(), uint8_t{0x00});
    EXPECT_FALSE(rig.readBacks.verify_1Click(OperationMode::Ready));
    // All four 32 KB pieces of the 128 KB device are still requested after the first difference.
    EXPECT_EQ(rig.Requests(CmdDataRead), 4);
    EXPECT_TRUE(rig.frame.Run.VerifyErrorsFound);
    // Not even a Reset or Show reaches the list window when the list is off.
    EXPECT_TRUE(rig.list.calls.empty());
    EXPECT_EQ(rig.page.Top(CopyStep::Verify), StepImage::Fail);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(CompareTest, ListingStopsAtTheLastRowAndEachRowNamesItsPlace) {
    OperationRig rig;
    Matching(rig, {"0x00FF", 0, 0xFFFF});
    rig.options.VerifyListWanted = 1;
    // 300 differences over both pieces.
    std::vector<uint8_t>& chip = rig.sim.Chip().main;
    // The differences fall at 7, 207, … 59807, which spans both 32 KB pieces of the single 64 KB
    // bank.
    for (uint32_t i = 0; i < 300; ++i) chip[i * 200 + 7] ^= 0xFF;
    // This seeded call sits at index 0, so the compare's own first call lands at index 1. That
    // call must be the Reset, before any row is added.
    rig.list.calls.push_back(VerifyListCall::Show());  // left from an earlier compare

    // ConfirmDevice reports the failure by returning false.
    EXPECT_FALSE(rig.readBacks.ConfirmDevice(OperationMode::Ready));
    ASSERT_GE(rig.list.calls.size(), 3u);
    EXPECT_EQ(rig.list.calls[1], VerifyListCall::Reset());
    const std::vector<VerifyListCall> rows = rig.list.Rows();
    // Only kVerifyErrorRows rows are listed out of the 300 differences; the rest are counted but
    // not shown.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kVerifyErrorRows));
    for (int32_t i = 0; i < kVerifyErrorRows; ++i) {
        // p is the i-th flipped address, in the order the loop above made them.
        const uint32_t p = static_cast<uint32_t>(i) * 200 + 7;
        const std::vector<uint8_t> buffer = rig.BufferBytes(p, 1);
        // A byte row gives its index, then the place, then the chip's byte, then the place again
        // with the buffer's byte.
        EXPECT_EQ(rows[i], VerifyListCall::Row(i, p, 8, chip[p], p, buffer[0])) << i;
    }
    // The window comes up before each row.
    EXPECT_EQ(rig.list.calls[2], VerifyListCall::Show());
    EXPECT_TRUE(rig.frame.Run.VerifyErrorsFound);
    EXPECT_EQ(rig.page.Top(CopyStep::Confirm), StepImage::Fail);
    EXPECT_EQ(rig.FailSounds(), 1);
}

TEST(CompareTest, A16BitWordIsOneRowWhicheverOfItsBytesDiffer) {
    struct Case {
        const char* name;
        // Word 0x10 is made of bytes 0x20 (low) and 0x21 (high), little-endian.
        bool low, high;  // which bytes of word 0x10 differ
    };
    for (const Case& c :
         {Case{"Both", true, true}, Case{"HighOnly", false, true}, Case{"LowOnly", true, false}}) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        // 16K words, so the main area is 32 KB and is compared in one execution.
        Matching(rig, {"0xFFFF", 0, 0x3FFF});
        rig.options.VerifyListWanted = 1;
        std::vector<uint8_t>& chip = rig.sim.Chip().main;
        // Flipping only the low or only the high byte must still give exactly one pair row for the
        // word.
        if (c.low) chip[0x20] ^= 0x0F;
        if (c.high) chip[0x21] ^= 0xF0;
        EXPECT_FALSE(rig.readBacks.verify_1Click(OperationMode::Ready));
        const std::vector<uint8_t> buffer = rig.BufferBytes(0x20, 2);
        // Unlike a byte row, a pair gives the word address twice, then the buffer's word before
        // the chip's, each built high byte over low.
        EXPECT_EQ(rig.list.Rows(),
                  std::vector<VerifyListCall>{VerifyListCall::Pair(
                      0, 0x10, 0x10, static_cast<uint16_t>(buffer[1] << 8 | buffer[0]),
                      static_cast<uint16_t>(chip[0x21] << 8 | chip[0x20]))});
        EXPECT_TRUE(rig.frame.Run.VerifyErrorsFound);
    }
}

TEST(CompareTest, ExtendedAreaRowsNameTheirPlaceInTheBuffer) {
    struct Case {
        const char* name;
        DeviceShape shape;
        uint64_t extByte;  // the differing byte, counted in the extended area
        // Builds the expected row from the rig after the compare, given the differing byte's place
        // in the buffer.
        VerifyListCall (*row)(OperationRig&, uint64_t at);
    };
    const Case cases[] = {
        {"Byte",
         {"0x00FF", 0, 0x7FFF, 0, 0x03FF},
         5,
         [](OperationRig& r, uint64_t at) {
             // The buffer side is read at the buffer place, since the extended area is held right
             // after the main area.
             const uint8_t b = r.BufferBytes(at, 1)[0];
             // The main area is 32 KB, so buffer place 0x8005 is byte 5 of the chip's extended
             // area.
             return VerifyListCall::Row(0, static_cast<uint32_t>(at), 8,
                                        r.sim.Chip().ext[at - 0x8000], static_cast<uint32_t>(at),
                                        b);
         }},
        {"Word",
         {"0xFFFF", 0, 0x03FF, 0, 0x03FF},
         6,
         [](OperationRig& r, uint64_t at) {
             const std::vector<uint8_t> b = r.BufferBytes(at, 2);
             const std::vector<uint8_t>& ext = r.sim.Chip().ext;
             // The 1K-word main area is 0x800 bytes, so buffer byte 0x806 is extended byte 6.
             const uint64_t e = at - 0x800;
             // Byte 0x806 halves to word 0x403, which names the pair on both of its address
             // fields.
             const auto word = static_cast<uint32_t>(at / 2);
             return VerifyListCall::Pair(0, word, word, static_cast<uint16_t>(b[1] << 8 | b[0]),
                                         static_cast<uint16_t>(ext[e + 1] << 8 | ext[e]));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        Matching(rig, c.shape);
        rig.options.VerifyListWanted = 1;
        // XOR with 0x81 flips one bit in each nibble, so the byte surely differs whatever the
        // pattern put there.
        rig.sim.Chip().ext[c.extByte] ^= 0x81;
        rig.readBacks.confirm_nClick();
        // main.size() is the main area's length in bytes, which places the extended byte after it
        // in the buffer.
        const uint64_t at = rig.sim.Chip().main.size() + c.extByte;
        EXPECT_EQ(rig.list.Rows(), std::vector<VerifyListCall>{c.row(rig, at)});
        EXPECT_EQ(rig.list.Count(Kind::Reset), 1);  // the main area's, not the extended area's
        // The Confirm step fails on the extended difference even though the run's
        // VerifyErrorsFound stays false.
        EXPECT_EQ(rig.page.Top(CopyStep::Confirm), StepImage::Fail);
        EXPECT_FALSE(rig.frame.Run.VerifyErrorsFound);  // the main area matched
        EXPECT_EQ(rig.FailSounds(), 1);
    }
}

TEST(CompareTest, ADifferingMainAreaLeavesTheExtendedAreaUncompared) {
    OperationRig rig;
    Matching(rig, {"0x00FF", 0, 0x7FFF, 0, 0x03FF});
    // Flipping bit 0 of byte 3 makes the main area differ by one byte.
    rig.sim.Chip().main[3] ^= 1;
    rig.readBacks.verify_nClick();
    // After the main area fails, no OpReadExt execution is sent at all.
    EXPECT_TRUE(rig.Executed(OpReadExt).empty());
    EXPECT_EQ(rig.page.Top(CopyStep::Verify), StepImage::Fail);

    // Once the main area matches again, the extended area follows it.
    rig.sim.Chip().main[3] ^= 1;
    rig.readBacks.verify_nClick();
    EXPECT_FALSE(rig.frame.Run.VerifyErrorsFound);
    // The executions from both runs are counted together, and the first run sent none, so this one
    // execution is the second run's.
    EXPECT_EQ(rig.Executed(OpReadExt).size(), 1u);
    EXPECT_EQ(rig.page.Top(CopyStep::Verify), StepImage::Pass);
}

TEST(CompareTest, FuseMapDeviceComparesExactlyItsFuses) {
    OperationRig rig;
    rig.UseDevice({"0x00FF", 1, 0x001B});
    rig.device.HasFuseMap = 1;
    // The first value, 2048, is the number of fuses, which the loop below sets one by one.
    ASSERT_TRUE(rig.fuseMap.InitFuseBuffer({2048, 32, 64, 20, 0}));
    std::vector<uint8_t>& chip = rig.sim.Chip().main;
    // Every chip byte starts at 0x77. The loop then sets only the first 2048, so a compare that
    // went past the fuses would meet 0x77 and fail.
    std::fill(chip.begin(), chip.end(), uint8_t{0x77});
    for (int64_t i = 0; i < 2048; ++i) {
        chip[static_cast<std::size_t>(i)] = i % 5 == 0 ? 1 : 0;
        // Each fuse in the map is given the same 0 or 1 the chip byte gets.
        EXPECT_TRUE(rig.fuseMap.SetFuse(i, i % 5 == 0 ? 1 : 0));
    }
    // The buffer's pattern differs from the chip, yet both compares pass, because the buffer side
    // is taken from the fuse map.
    rig.FillBufferPattern();  // not the buffer side of a fuse-map device
    rig.options.VerifyListWanted = 1;
    EXPECT_TRUE(rig.readBacks.verify_1Click(OperationMode::Ready));
    EXPECT_TRUE(rig.readBacks.ConfirmDevice(OperationMode::Ready));

    // 2047 % 5 is 2, so the chip holds 0 there while the map now says 1.
    EXPECT_TRUE(rig.fuseMap.SetFuse(2047, 1));
    EXPECT_FALSE(rig.readBacks.verify_1Click(OperationMode::Ready));
    // The row shows the chip's 0 before the map's 1, both at fuse 2047.
    EXPECT_EQ(rig.list.Rows().back(), VerifyListCall::Row(0, 2047, 8, 0, 2047, 1));
}

// A chip that answers other bytes than 0 and 1 for its fuses (0xFF for an
// intact one): what the read stored it confirms, and a fuse differs only
// when it is 0 on one side and not on the other.
TEST(CompareTest, FuseMapChipBytesCountAsTheReadStoresThem) {
    OperationRig rig;
    rig.UseDevice({"0x00FF", 1, 0x001B});
    rig.device.HasFuseMap = 1;
    ASSERT_TRUE(rig.fuseMap.InitFuseBuffer({2048, 32, 64, 20, 0}));
    std::vector<uint8_t>& chip = rig.sim.Chip().main;
    // Every seventh chip byte is 0, the one after each of those is 0x40, and all others are 0xFF.
    for (std::size_t i = 0; i < 2048; ++i) chip[i] = i % 7 == 0 ? 0x00 : (i % 7 == 1 ? 0x40 : 0xFF);
    rig.options.VerifyListWanted = 1;
    // With check_confirm set, the read is followed by a Confirm against what it just stored.
    rig.page.SetChecked(CopyCheckBox::check_confirm, true);

    rig.readBacks.read_nClick();
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Pass);
    EXPECT_EQ(rig.page.Top(CopyStep::Confirm), StepImage::Pass);
    // Fuse 1 held 0x40 on the chip and is stored as 1, not as the raw byte.
    EXPECT_EQ(rig.fuseMap.FuseAt(1), 1);
    EXPECT_TRUE(rig.readBacks.verify_1Click(OperationMode::Ready));

    // Fuse 0 reads 0 on the chip, so setting the map to 1 there makes it differ.
    EXPECT_TRUE(rig.fuseMap.SetFuse(0, 1));  // the chip's byte there is 0
    // 8 % 7 is 1, so the chip byte is 0x40, an intact fuse the read stored as 1. A map value of 0
    // therefore differs.
    EXPECT_TRUE(rig.fuseMap.SetFuse(8, 0));  // 0x40 there: an intact fuse
    EXPECT_FALSE(rig.readBacks.verify_1Click(OperationMode::Ready));
    // The chip side of each row is shown as the read stores it, 0 or 1, not as the raw 0x00 or
    // 0x40.
    EXPECT_EQ(rig.list.Rows(), (std::vector<VerifyListCall>{
                                   VerifyListCall::Row(0, 0, 8, 0, 0, 1),
                                   VerifyListCall::Row(1, 8, 8, 1, 8, 0),
                               }));
}

// ---- On the programmer ----------------------------------------------------------------------

TEST(OnProgrammerVerifyTest, DownloadsOnTheReadVoltagesThenVerifiesOnceOrTwice) {
    struct Case {
        const char* name;
        std::function<void(ReadBackOperations&)> click;
        // setUp means the click must open the programmer itself; otherwise OpenAsRunDid has opened
        // it already.
        bool setUp;
        // The number of OpVerify executions: one for Verify, two for Confirm.
        std::size_t verifies;
    };
    const Case cases[] = {
        {"VerifyStep", [](ReadBackOperations& e) { e.verify_nClick(); }, true, 1},
        {"VerifyFailPicture", [](ReadBackOperations& e) { e.verify_fClick(); }, true, 1},
        {"RunStep", [](ReadBackOperations& e) { e.verify_1Click(OperationMode::RunStep); }, false,
         1},
        {"ConfirmStep", [](ReadBackOperations& e) { e.confirm_nClick(); }, false, 2},
        {"ConfirmPassPicture", [](ReadBackOperations& e) { e.confirm_pClick(); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        Matching(rig, {"0x00FF", 0, 0x7FFF, 0, 0x00FF});
        // Device option type 1 makes the comparison run on the programmer, with OpVerify instead
        // of OpRead.
        rig.device.FuseTypeDigit = 1;
        rig.options.VerifyListWanted = 1;
        // The run-step and Confirm cases start with the programmer open, as a run leaves it.
        if (!c.setUp) rig.OpenAsRunDid();
        c.click(rig.readBacks);

        std::vector<uint16_t> operations;
        for (const SimExecution& e : rig.sim.Executions()) {
            operations.push_back(e.operation);
            // Both the Vcc and the Vpp of every verify must be the device's read voltages.
            EXPECT_EQ(e.vcc, rig.device.Voltages[kReadVcc]);
            EXPECT_EQ(e.vpp, rig.device.Voltages[kReadVpp]);
        }
        // Only OpVerify runs, with no read-back execution mixed in.
        EXPECT_EQ(operations, std::vector<uint16_t>(c.verifies, OpVerify));
        const std::vector<std::string> wire = rig.sim.TraceLines();
        // Exactly one "open" appears when the click sets up, and none when the run already did.
        EXPECT_EQ(std::count(wire.begin(), wire.end(), "open"), c.setUp ? 1 : 0);
        // The download's first block already carried the read voltages.
        const std::vector<SentWords> blocks = rig.ChunkWords();
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.front(), (SentWords{0, 0, 0x8100}));
        // No OpRead runs: the data is never brought back for comparison on the host.
        EXPECT_EQ(rig.Executed(OpRead).size(), 0u);
        // The list is wanted, but an on-programmer verify lists no rows.
        EXPECT_EQ(rig.list.Rows().size(), 0u);
        // The two-verify cases are the Confirm clicks, so their result shows on the Confirm step.
        const CopyStep step = c.verifies == 2 ? CopyStep::Confirm : CopyStep::Verify;
        EXPECT_EQ(rig.page.Top(step), StepImage::Pass);
        EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
        EXPECT_GE(rig.PassSounds(), 1);
        EXPECT_TRUE(rig.messages.shown.empty());
    }
}

struct OnProgrammerFailure {
    const char* name;
    // Sets up the one fault for this case after the programmer is opened and before the click.
    std::function<void(OperationRig&)> arrange;
    std::vector<std::string> messages;
    // How many OpVerify executions ran before the compare stopped.
    std::size_t verifies;  // OpVerify executions before it stopped
    // The last line of the trace, which must be the failing call itself or the status read that
    // found the difference.
    std::string lastLine;
};

void PrintTo(const OnProgrammerFailure& c, std::ostream* os) { *os << c.name; }

class OnProgrammerFailureTest : public ::testing::TestWithParam<OnProgrammerFailure> {};

TEST_P(OnProgrammerFailureTest, FailsTheConfirmOnceAndSendsNothingAfter) {
    const OnProgrammerFailure& c = GetParam();
    OperationRig rig;
    Matching(rig, {"0x00FF", 0, 0x7FFF});
    rig.device.FuseTypeDigit = 1;
    // The programmer is opened first, so the fault counts in arrange start from the confirm's own
    // traffic.
    rig.OpenAsRunDid();
    c.arrange(rig);
    rig.readBacks.confirm_nClick();
    EXPECT_EQ(rig.messages.Texts(), c.messages);
    EXPECT_EQ(rig.Executed(OpVerify).size(), c.verifies);
    // Nothing may go out after the failing call.
    EXPECT_EQ(rig.sim.TraceLines().back(), c.lastLine);
    EXPECT_EQ(rig.page.Top(CopyStep::Confirm), StepImage::Fail);
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_FALSE(rig.buffer.Locked());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnProgrammerFailureTest,
    ::testing::Values(OnProgrammerFailure{"DownloadData",
                                          [](OperationRig& r) {
                                              // The second bulk-out, the 32 KB data download,
                                              // fails, so no verify has run yet.
                                              r.sim.InjectFault(SimCallKind::BulkOut, 2);
                                          },
                                          {kErrReadData},
                                          0,
                                          "bulk-out 32768 FAIL"},
                      OnProgrammerFailure{"DownloadParamBlock",
                                          [](OperationRig& r) {
                                              // The first vendor-out with request 0x47 fails. This
                                              // download step shows no message.
                                              r.sim.InjectFault(SimCallKind::VendorOut, 1,
                                                                SimFault::Fail, 0x47);
                                          },
                                          {},
                                          0,
                                          "out 47 0B00 0080 FAIL"},
                      OnProgrammerFailure{"SecondExecute",
                                          [](OperationRig& r) {
                                              // The second Execute fails after the first verify
                                              // has finished.
                                              r.sim.InjectFault(SimCallKind::VendorOut, 2,
                                                                SimFault::Fail, CmdExecute);
                                          },
                                          {kErrExecute49},
                                          1,
                                          "out 49 4000 0600 FAIL"},
                      OnProgrammerFailure{"StatusRequest",
                                          [](OperationRig& r) {
                                              // The first status read fails, after one verify has
                                              // run.
                                              r.sim.InjectFault(SimCallKind::VendorIn, 1,
                                                                SimFault::Fail, CmdStatus);
                                          },
                                          {},
                                          1,
                                          "in 42 0000 0000 16 FAIL"},
                      OnProgrammerFailure{"ChipDiffers",
                                          [](OperationRig& r) { r.sim.Chip().main[9] ^= 0x40; },
                                          {},
                                          1,
                                          "in 42 0000 0000 16"}),
    [](const ::testing::TestParamInfo<OnProgrammerFailure>& info) { return info.param.name; });

// ---- Steps and pictures -------------------------------------------------------------------------

TEST(VerifyStepTest, FailPictureVerifiesAgainOnlyAfterAVerifyRan) {
    OperationRig rig;
    Matching(rig, {"0x00FF", 0, 0x7FFF});
    // Before any verify has run, the fail picture does nothing: no traffic, and the step still
    // shows Ready.
    rig.readBacks.verify_fClick();
    EXPECT_TRUE(rig.sim.Trace().empty());
    EXPECT_EQ(rig.page.Top(CopyStep::Verify), StepImage::Ready);

    rig.readBacks.verify_nClick();
    // The verify passed and recorded it in the run.
    EXPECT_TRUE(rig.frame.Run.VerifyPass);
    rig.readBacks.verify_fClick();
    // Once a verify has run, the fail picture runs it again, making two OpRead executions in all.
    EXPECT_EQ(rig.Executed(OpRead).size(), 2u);
    EXPECT_EQ(rig.page.Top(CopyStep::Verify), StepImage::Pass);
    // The verify guard is cleared when the repeated verify finishes.
    EXPECT_FALSE(rig.frame.Guards.VerifyGuard);
}

TEST(ConfirmStepTest, ConfirmFromReadyPutsTheReadStepBackToReadyAndSetsUp) {
    OperationRig rig;
    Matching(rig, {"0x00FF", 0, 0x7FFF});
    // With Read's Ready image hidden, seeing Ready on top afterwards proves ConfirmDevice showed
    // it again.
    rig.page.Hide(CopyStep::Read, StepImage::Ready);
    EXPECT_TRUE(rig.readBacks.ConfirmDevice(OperationMode::Ready));
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Ready);
    const std::vector<std::string> wire = rig.sim.TraceLines();
    // From Ready, ConfirmDevice opens the programmer once.
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "open"), 1);
    // From the pass picture, after a good read: no set-up, the read keeps its pass.
    rig.sim.ClearTrace();
    // A good read shown as passed is the state a confirm after a read meets.
    rig.frame.Run.ReadOkFlag = true;
    rig.page.Show(CopyStep::Read, StepImage::Pass);
    EXPECT_TRUE(rig.readBacks.ConfirmDevice(OperationMode::Rerun));
    // In Rerun mode the first line is the parameter block, with no open before it.
    EXPECT_EQ(rig.sim.TraceLines().front(), "out 47 0B00 0080");
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Pass);
    // Without a good read the Read step keeps what it shows.
    rig.frame.Run.ReadOkFlag = false;
    rig.page.Show(CopyStep::Read, StepImage::Ready);
    // Without ReadOkFlag, Rerun still confirms but leaves Read's image as it is.
    EXPECT_TRUE(rig.readBacks.ConfirmDevice(OperationMode::Rerun));
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Ready);
}

TEST(GuardedCompareTest, EveryGuardedCompareSendsNothingAndYieldsTrue) {
    OperationRig rig;
    // Both guards are set: the first makes verifies return at once, the second confirms.
    rig.frame.Guards.VerifyGuard = true;
    rig.frame.Guards.ConfirmGuard = true;
    EXPECT_TRUE(rig.readBacks.verify_1Click(OperationMode::Ready));
    EXPECT_TRUE(rig.readBacks.ConfirmDevice(OperationMode::Ready));
    EXPECT_TRUE(rig.readBacks.ConfirmExtArea());
    EXPECT_TRUE(rig.readBacks.VerifyExtArea());
    // Option type 1 sends the run-step verify down the on-programmer path, which the guard must
    // stop as well.
    rig.device.FuseTypeDigit = 1;
    EXPECT_TRUE(rig.readBacks.verify_1Click(OperationMode::RunStep));
    rig.readBacks.confirm_nClick();
    EXPECT_TRUE(rig.sim.Trace().empty());
    // A guarded compare counts as no failure.
    EXPECT_EQ(rig.FailSounds(), 0);
}

// ---- Failures -----------------------------------------------------------------------------------

struct CompareFailure {
    const char* name;
    DeviceShape shape;
    bool verify;  // verify_1Click, else ConfirmDevice
    std::function<void(OperationRig&)> arrange;
    std::vector<std::string> messages;
    std::string lastLine;  // nothing goes out after the failure
    // The chip could not be read: the step and the Load step are offered again.
    bool reOffered = false;
    // The step's top image when the case does not re-offer the step.
    StepImage top = StepImage::Fail;
    // The second chunk of a 16-bit bank offers the steps but leaves the run's readiness alone.
    bool runReadyKept = false;
};

void PrintTo(const CompareFailure& c, std::ostream* os) { *os << c.name; }

class CompareFailureTest : public ::testing::TestWithParam<CompareFailure> {};

TEST_P(CompareFailureTest, FailsOnceAndSendsNothingAfter) {
    const CompareFailure& c = GetParam();
    OperationRig rig;
    Matching(rig, c.shape);
    // ReadOkFlag starts true so that every failure can be seen clearing it.
    rig.frame.Run.ReadOkFlag = true;
    // RunReady starts false, so only a re-offering failure can have set it.
    rig.frame.Run.RunReady = false;
    c.arrange(rig);
    const CopyStep step = c.verify ? CopyStep::Verify : CopyStep::Confirm;
    // With Load's three images hidden, Load shows Off unless the failure shows its Ready again.
    for (StepImage image : {StepImage::Ready, StepImage::Highlight, StepImage::Working})
        rig.page.Hide(CopyStep::Load, image);

    EXPECT_FALSE(c.verify ? rig.readBacks.verify_1Click(OperationMode::Ready)
                          : rig.readBacks.ConfirmDevice(OperationMode::Ready));
    EXPECT_EQ(rig.messages.Texts(), c.messages);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_TRUE(rig.page.Visible(step, StepImage::Fail));
    EXPECT_FALSE(rig.page.Visible(step, StepImage::Pass));
    EXPECT_FALSE(rig.frame.Run.ReadOkFlag);
    // An empty lastLine marks a case that sends nothing, so there is no trace line to check.
    if (!c.lastLine.empty()) {
        EXPECT_EQ(rig.sim.TraceLines().back(), c.lastLine);
    }
    // A re-offered step shows Ready on top, though its Fail image is still shown beneath.
    EXPECT_EQ(rig.page.Top(step), c.reOffered ? StepImage::Ready : c.top);
    EXPECT_EQ(rig.page.Top(CopyStep::Load), c.reOffered ? StepImage::Ready : StepImage::Off);
    // RunReady is set only by a re-offer, and not when the failure came on a 16-bit bank's second
    // chunk.
    EXPECT_EQ(rig.frame.Run.RunReady, c.reOffered && !c.runReadyKept);
    EXPECT_FALSE(rig.buffer.Locked());
}

// 128 KB as two byte banks; the next constant is 128K words, which is twice the bytes and four
// 16-bit chunks.
const DeviceShape kByte128K{"0x00FF", 1, 0xFFFF};
const DeviceShape kWord128K{"0xFFFF", 1, 0xFFFF};

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareFailureTest,
    ::testing::Values(
        CompareFailure{"NoProgrammer",
                       kByte128K,
                       false,
                       [](OperationRig& r) { r.sim.ClearSlots(); },
                       {kHardwareMissingText},
                       "open FAIL",
                       false,
                       StepImage::Ready},
        CompareFailure{"ParamBlock",
                       kByte128K,
                       true,
                       [](OperationRig& r) {
                           // The sixth vendor-out with request 0x47 fails, partway through the
                           // verify's pieces.
                           r.sim.InjectFault(SimCallKind::VendorOut, 6, SimFault::Fail, 0x47);
                       },
                       {},
                       "out 47 0B00 0080 FAIL"},
        CompareFailure{"Execute",
                       kWord128K,
                       false,
                       [](OperationRig& r) {
                           // The very first Execute of the 16-bit confirm fails.
                           r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, CmdExecute);
                       },
                       {kErrExecute},
                       "out 49 4000 0100 FAIL"},
        CompareFailure{"StatusRequest",
                       kByte128K,
                       false,
                       [](OperationRig& r) {
                           // The second status read fails, on the second piece.
                           r.sim.InjectFault(SimCallKind::VendorIn, 2, SimFault::Fail, CmdStatus);
                       },
                       {},
                       "in 42 0000 0000 16 FAIL"},
        CompareFailure{"ByteChipProtected",
                       kByte128K,
                       false,
                       [](OperationRig& r) { r.sim.Chip().protectedFlag = true; },
                       {kErrChipProtected, kErrProtectedCannotRead},
                       "in 42 0000 0000 16",
                       true},
        CompareFailure{"ByteChipError",
                       kByte128K,
                       false,
                       [](OperationRig& r) {
                           // The first OpRead's status reports an error, so the chip cannot be
                           // read.
                           r.sim.OverrideStatus(OpRead, {1, 0});
                       },
                       {kErrCannotReadComma, kErrProtectedCannotRead},
                       "in 42 0000 0000 16",
                       true},
        CompareFailure{"WordFirstChunkProtected",
                       kWord128K,
                       false,
                       [](OperationRig& r) { r.sim.Chip().protectedFlag = true; },
                       {kErrProtectedCannotRead},
                       "in 42 0000 0000 16",
                       true},
        CompareFailure{"WordFirstChunkError",
                       kWord128K,
                       false,
                       [](OperationRig& r) {
                           // The first chunk of a 16-bit bank fails with the shorter cannot-read
                           // message and no protected message.
                           r.sim.OverrideStatus(OpRead, {1, 0});
                       },
                       {kErrCannotReadShort},
                       "in 42 0000 0000 16",
                       true},
        CompareFailure{"WordSecondChunkError",
                       kWord128K,
                       false,
                       [](OperationRig& r) {
                           // The overrides are used in order: the first chunk reads a good status
                           // and the second reports the error.
                           r.sim.OverrideStatus(OpRead, {0, 0});
                           r.sim.OverrideStatus(OpRead, {1, 0});
                       },
                       {kErrCannotReadComma},
                       "in 42 0000 0000 16",
                       true,
                       StepImage::Fail,
                       true},
        CompareFailure{"VerifyChipError",
                       kWord128K,
                       true,
                       [](OperationRig& r) {
                           // A verify failing on a chip error shows only the protected cannot-read
                           // message.
                           r.sim.OverrideStatus(OpRead, {1, 0});
                       },
                       {kErrProtectedCannotRead},
                       "in 42 0000 0000 16",
                       true},
        CompareFailure{"DataRequest",
                       kByte128K,
                       true,
                       [](OperationRig& r) {
                           // The second vendor-out of CmdDataRead fails, as the data request of
                           // the second piece.
                           r.sim.InjectFault(SimCallKind::VendorOut, 2, SimFault::Fail,
                                             CmdDataRead);
                       },
                       {kErrDataRead},
                       "out 4B 8000 8000 FAIL"},
        CompareFailure{
            "ShortHalf",
            kWord128K,
            false,
            [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkIn, 3, SimFault::Short); },
            {kErrReadData},
            "bulk-in 32768 FAIL"},
        CompareFailure{"ChunkAllocation",
                       kWord128K,
                       true,
                       [](OperationRig& r) { r.frame.chunksBeforeFailure = 2; },
                       {kErrChunkAlloc},
                       "bulk-in 32768"},
        CompareFailure{"UnknownWidth", {"0x0FFF", 0, 0x7FFF}, true, [](OperationRig&) {}, {}, ""},
        CompareFailure{"StartBankPastTheDevice",
                       {"0x00FF", 1, 0xFFFF, 0, 0, 2},
                       false,
                       [](OperationRig&) {},
                       {},
                       "bulk-out 16384"},
        CompareFailure{"FuseMapWithoutItsMap",
                       {"0x00FF", 1, 0x001B},
                       true,
                       [](OperationRig& r) { r.device.HasFuseMap = 1; },
                       {kErrNoBufferHandle},
                       "bulk-out 16384"}),
    [](const ::testing::TestParamInfo<CompareFailure>& info) { return info.param.name; });

// Width mask 0x0FFF is neither the byte nor the word mask.
TEST(CompareFailureTest2, AnUnknownWidthSendsNothing) {
    OperationRig rig;
    rig.UseDevice({"0x0FFF", 0, 0x7FFF});
    EXPECT_FALSE(rig.readBacks.verify_1Click(OperationMode::Ready));
    // The extended-area confirm refuses the unknown width as well.
    EXPECT_FALSE(rig.readBacks.ConfirmExtArea());
    // Both calls refuse before any traffic reaches the programmer.
    EXPECT_TRUE(rig.sim.Trace().empty());
}

TEST(CompareFailureTest2, ABufferThatCannotHoldTheDeviceComparesNothing) {
    // A 0x30000-byte buffer holds 192 KB, less than the four 64 KB banks of the device below.
    OperationRig rig(0x30000);
    rig.UseDevice({"0x00FF", 3, 0xFFFF});
    // Clearing the messages leaves only what the confirm itself shows.
    rig.messages.Clear();
    EXPECT_FALSE(rig.readBacks.ConfirmDevice(OperationMode::Ready));
    // The confirm stops before any read is sent, but still sounds one failure.
    EXPECT_TRUE(rig.Executed(OpRead).empty());
    EXPECT_EQ(rig.FailSounds(), 1);
}

}  // namespace
}  // namespace burnmark::testing
