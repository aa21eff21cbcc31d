// The block, fill and sum dialogs' decisions: the IC, Max and File ranges,
// the opening fields, the checks of OK with their texts and resets, and the
// answer each hands over and remembers.
#include "flow/range_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "buffer/address_entry.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark {
// gtest finds this overload by argument-dependent lookup in the type's namespace, so a failed
// comparison of ranges prints "start..end / start..end" for bytes and words instead of raw object
// bytes.
void PrintTo(const RangeFields& f, std::ostream* os) {
    *os << f.byteStart << ".." << f.byteEnd << " / " << f.wordStart << ".." << f.wordEnd;
}
}  // namespace burnmark

namespace burnmark::testing {
namespace {

// The 32 KB 8-bit test device: DeviceBytes 0x8000, buffer length 0x10400.
constexpr uint32_t kLength = 0x10400;

// Every test selects the 32 KB device, so the IC range expectations 0000000..0007FFF and the Max
// end 00103FF below depend on this SetUp.
class RangeDialogs : public FlowTest {
protected:
    void SetUp() override {
        SelectDevice(ValidDevice());
        // The assertion stops the test at once if the device selection sized the buffer
        // differently, since every buffer-limit case is built on 0x10400.
        ASSERT_EQ(buffer.GetBufferSize(), kLength);
    }

    // Pairs text with title so one equality checks both the order of the messages and which check
    // raised each; an empty title stands for a plain message.
    std::vector<std::pair<std::string, std::string>> Shown() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& m : messages.shown) shown.emplace_back(m.text, m.title);
        return shown;
    }
};

// The argument order is byte start, byte end, word start, word end, the same order PrintTo prints.
RangeFields Range(const char* s, const char* e, const char* ws, const char* we) {
    return RangeFields{s, e, ws, we};
}

// ---- The ranges --------------------------------------------------------------------------------

struct IcCase {
    const char* name;
    // The device keys the parameterised SetUp selects before each check.
    DeviceKeys keys;
    RangeFields ic;          // the IC button of every dialog
    std::string sumWordEnd;  // the Sum dialog's opening word end
};

void PrintTo(const IcCase& c, std::ostream* os) { *os << c.name; }

class IcRanges : public RangeDialogs, public ::testing::WithParamInterface<IcCase> {
protected:
    // Replaces RangeDialogs::SetUp without calling it, so the kLength assertion does not run and
    // each case keeps its own device's buffer size.
    void SetUp() override { SelectDevice(GetParam().keys); }
};

TEST_P(IcRanges, FollowTheDevice) {
    const IcCase& c = GetParam();
    RangeDialogCore core(buffer, device, messages);
    EXPECT_EQ(core.IcFields(), c.ic);
    SumDialogLogic sum(buffer, device, messages);
    // The Sum dialog opens on the IC range except for the word end, which it derives its own way.
    RangeFields opening = c.ic;
    opening.wordEnd = c.sumWordEnd;
    EXPECT_EQ(sum.Opening(), opening);
    // Working out the ranges must raise no message.
    EXPECT_TRUE(messages.shown.empty());
}

// Only the programmer needs the FPGA image: a device whose image is missing
// opens every dialog on its own range all the same.
TEST_P(IcRanges, HoldWithoutTheDevicesFpgaImage) {
    const IcCase& c = GetParam();
    DeviceKeys keys = c.keys;
    // The device is selected with the FpgaMissing result and a UserWav key naming a file. The
    // assertion confirms the device recorded the missing image before the openings are checked.
    SelectDevice(keys.Set("UserWav", "GONE.BIN"), {}, DeviceLoadResult::FpgaMissing);
    ASSERT_NE(device.FpgaFileMissing, 0);
    EXPECT_EQ(BlockDialogLogic(buffer, device, messages).Opening().range, c.ic);
    EXPECT_EQ(FillDialogLogic(buffer, device, messages).Opening().range, c.ic);
    RangeFields opening = c.ic;
    opening.wordEnd = c.sumWordEnd;
    EXPECT_EQ(SumDialogLogic(buffer, device, messages).Opening(), opening);

    // The Block dialog's Max sizes a buffer shorter than the device for it.
    EXPECT_TRUE(buffer.SetBufferSize(0x100));
    // Summed in 64 bits so the device size plus the margin cannot wrap before it is compared with
    // the buffer size.
    const uint64_t length = uint64_t{device.DeviceBytes} + DataBuffer::kLengthSlack;
    const std::optional<RangeFields> max =
        BlockDialogLogic(buffer, device, messages).MaxFields(true);
    EXPECT_EQ(buffer.GetBufferSize(), length);
    ASSERT_TRUE(max.has_value());
    // The Max end is the last index, length - 1, in the seven-digit hex form of the fields.
    EXPECT_EQ(max->byteEnd, AddressText(static_cast<uint32_t>(length - 1)));
}

// Each case selects its own device. A worked example for the odd case, taking E as the byte count,
// end + 1: for byte end 0x80FE, E is 0x80FF. The block and fill word end is 0x80FF / 2 - 1 =
// 0x407E. The sum's is 0x80FE / 2 = 0x407F. For 0x80FF both give 0x407F. The StartAddress case
// halves 0x100 into word start 0x80.
INSTANTIATE_TEST_SUITE_P(
    Cases, IcRanges,
    ::testing::Values(
        IcCase{"Byte8", ValidDevice(), Range("0000000", "0007FFF", "0000000", "0003FFF"),
               "0003FFF"},
        // The 0x8000 bytes of the main area and the 0x100 behind them.
        IcCase{"ExtendedAreaOneFurther", ValidDevice().Set("ext_address_Low", "0x00FF"),
               Range("0000000", "00080FF", "0000000", "000407F"), "000407F"},
        // An odd end: the block and fill word end is E / 2 - 1, the sum's (E - 1) / 2.
        IcCase{"ExtendedAreaOfOddLength", ValidDevice().Set("ext_address_Low", "0x00FE"),
               Range("0000000", "00080FE", "0000000", "000407E"), "000407F"},
        IcCase{"Word16", ValidDevice().Set("Data_Width", "0xFFFF"),
               Range("0000000", "000FFFF", "0000000", "0007FFF"), "0007FFF"},
        IcCase{"OptionType1Word16",
               ValidDevice()
                   .Set("Data_Width", "0xFFFF")
                   .Set("Option_Fuse_Type", "0x01")
                   .Set("max_address_Hi", "1")
                   .Set("max_address_Low", "0xFFFF"),
               Range("0000000", "003FFFF", "0000000", "001FFFF"), "001FFFF"},
        IcCase{"StartAddress", ValidDevice().Set("start_address_Low", "0x0100"),
               Range("0000100", "0007FFF", "0000080", "0003FFF"), "0003FFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RangeDialogs, MaxTakesTheBufferAndTheBlockMaxFirstCoversTheDevice) {
    RangeDialogCore core(buffer, device, messages);
    // The buffer already covers the device and its margin, so both forms give the whole buffer.
    // Byte end 0x10400 - 1 = 0x103FF, word end 0x10400 / 2 - 1 = 0x81FF.
    EXPECT_EQ(core.MaxFields(false), Range("0000000", "00103FF", "0000000", "00081FF"));
    EXPECT_EQ(core.MaxFields(true), Range("0000000", "00103FF", "0000000", "00081FF"));

    // A buffer shorter than the device and its margin is sized for the device first.
    device.DeviceBytes = 0x40000;
    // With the device now larger than the buffer, MaxFields(false) still reports the buffer as it
    // is and leaves its size alone.
    EXPECT_EQ(core.MaxFields(false), Range("0000000", "00103FF", "0000000", "00081FF"));
    EXPECT_EQ(buffer.GetBufferSize(), kLength);
    // Only the Block form grows the buffer, here to 0x40400: the device plus the 0x400 the checks
    // imply as margin.
    EXPECT_EQ(core.MaxFields(true), Range("0000000", "00403FF", "0000000", "00201FF"));
    EXPECT_EQ(buffer.GetBufferSize(), 0x40400u);

    // A device that fits the length but not with the margin behind it grows it too.
    device.DeviceBytes = 0x40200;
    // 0x40200 bytes fit in 0x40400, but 0x40200 + 0x400 does not, so the buffer grows to 0x40600
    // and the end becomes 0x405FF.
    EXPECT_EQ(core.MaxFields(true), Range("0000000", "00405FF", "0000000", "00202FF"));
}

TEST_F(RangeDialogs, FileTakesTheLastLoadFromZeroOrSaysThereIsNone) {
    RangeDialogCore core(buffer, device, messages);
    // With nothing loaded, each call shows the text it was handed and gives no range. Both texts
    // are passed to show the caller chooses the wording.
    EXPECT_EQ(core.FileFields(kNoFileSeletedText), std::nullopt);
    EXPECT_EQ(core.FileFields(kNoFileSelectedText), std::nullopt);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"No File Seleted!!", "No File Selected!!"}));
    // The message carries no title.
    EXPECT_TRUE(messages.shown[0].plain);

    buffer.SetLoadedStart(0x100);
    buffer.SetLoadedEnd(0x223);
    // The loaded start is ignored and the range runs from zero. The loaded end 0x223 gives byte
    // end 0x222 and word end 0x223 / 2 - 1 = 0x110.
    EXPECT_EQ(core.FileFields(kNoFileSeletedText),
              Range("0000000", "0000222", "0000000", "0000110"));
}

// ---- Block -------------------------------------------------------------------------------------

struct BlockCase {
    const char* name;
    BlockFields fields;
    std::vector<std::pair<std::string, std::string>> shown;  // text, title ("" plain)
    bool reset;  // the range fields go back to the device's
    // Whether Accept hands back a request, which also closes the dialog.
    bool answer;
    bool scrolled;  // the byte view went back to its first row
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Fills the 16-bit destination with "0" and defaults the action to 0. The Swap cases pass action
// 2.
BlockFields Block(const char* s, const char* e, const char* ws, const char* we, const char* d8,
                  int action = 0) {
    return BlockFields{Range(s, e, ws, we), d8, "0", action};
}

class BlockChecks : public RangeDialogs, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockChecks, RefuseInTheirOrderWithTheirTexts) {
    const BlockCase& c = GetParam();
    BlockDialogLogic logic(buffer, device, messages);
    bool scrolled = false;
    // The hook only records that it ran, so a case can tell whether the check reached the byte
    // view.
    logic.ScrollByteViewToTop = [&] { scrolled = true; };
    // The section is seeded with OK alone, so a StartAdd still missing after a refusal proves that
    // nothing was written.
    WriteSection(kBlockSection, {{"OK", "1"}});

    const DialogOutcome<BlockRequest> outcome = logic.Accept(c.fields);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(outcome.answer.has_value(), c.answer);
    EXPECT_EQ(scrolled, c.scrolled);
    // A reset always carries the device's IC range, whatever the refused fields held.
    if (c.reset) {
        EXPECT_EQ(outcome.reset, Range("0000000", "0007FFF", "0000000", "0003FFF"));
    } else {
        EXPECT_EQ(outcome.reset, std::nullopt);
    }
    // A refusal leaves the dialog open and the remembered answer as it was.
    if (!c.answer) {
        EXPECT_EQ(ReadKey(kBlockSection, "StartAdd"), "<missing>");
    }
}

// Three refusals, told apart by their titles: none, "Error" and "ERROR".
const std::pair<std::string, std::string> kRangeError{"Range Error!!", ""};
const std::pair<std::string, std::string> kOrderError{"Input Value Error !", "Error"};
const std::pair<std::string, std::string> kLimitError{"Input Value Error !", "ERROR"};

// The table shows the order of the checks. A bad range comes first, with a reset and no scroll:
// EndBeyondTheBuffer's 0x10401 lies past the length 0x10400. Order comes next, with no reset.
// Limits come last and scroll to the top: an end of exactly 0x10400, or DestinationEndBeyond's
// 0x10380 + 0xFF. A copy may overlap, but a swap refuses even one shared byte. Destinations 0x1FF
// and 0x1 share 0x1FF and 0x100, while 0x200 and 0 only touch.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockChecks,
    ::testing::Values(
        BlockCase{"Valid", Block("100", "1FF", "80", "FF", "1000"), {}, false, true, true},
        BlockCase{"EndZero", Block("0", "0", "0", "0", "10"), {kRangeError}, true, false, false},
        BlockCase{"EndBelowStart",
                  Block("200", "100", "100", "80", "10"),
                  {kRangeError},
                  true,
                  false,
                  false},
        BlockCase{"EndBeyondTheBuffer",
                  Block("0", "10401", "0", "8200", "10"),
                  {kRangeError},
                  true,
                  false,
                  false},
        BlockCase{"OneAddress",
                  Block("100", "100", "80", "80", "10"),
                  {kOrderError},
                  false,
                  false,
                  false},
        BlockCase{"WordFieldsReversed",
                  Block("100", "1FF", "FF", "80", "1000"),
                  {kOrderError},
                  false,
                  false,
                  false},
        BlockCase{"EndAtTheBufferLength",
                  Block("0", "10400", "0", "8200", "10"),
                  {kLimitError},
                  false,
                  false,
                  true},
        BlockCase{"WordEndAtTheBufferLength",
                  Block("0", "FF", "0", "10400", "1000"),
                  {kLimitError},
                  false,
                  false,
                  true},
        BlockCase{"DestinationEndBeyond",
                  Block("0", "FF", "0", "7F", "10380"),
                  {kLimitError},
                  false,
                  false,
                  true},
        BlockCase{"OverlappingCopy", Block("100", "1FF", "80", "FF", "180"), {}, false, true, true},
        BlockCase{"OverlappingSwap",
                  Block("100", "1FF", "80", "FF", "180", 2),
                  {kRangeError},
                  false,
                  false,
                  true},
        BlockCase{
            "SwapJustBehind", Block("100", "1FF", "80", "FF", "200", 2), {}, false, true, true},
        // One shared byte is an overlap too, at either end.
        BlockCase{"SwapStartingOnTheEnd",
                  Block("100", "1FF", "80", "FF", "1FF", 2),
                  {kRangeError},
                  false,
                  false,
                  true},
        BlockCase{"SwapEndingOnTheStart",
                  Block("100", "1FF", "80", "FF", "1", 2),
                  {kRangeError},
                  false,
                  false,
                  true},
        BlockCase{
            "SwapJustBefore", Block("100", "1FF", "80", "FF", "0", 2), {}, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RangeDialogs, BlockAnswerIsRememberedAndComesBackAtTheNextOpening) {
    BlockDialogLogic logic(buffer, device, messages);
    BlockFields f = logic.Opening();
    EXPECT_EQ(f.range, Range("0000000", "0007FFF", "0000000", "0003FFF"));
    EXPECT_EQ(f.dest8, "0000000");
    EXPECT_EQ(f.action, 0);

    // Action 1 with destination 0x1234 is an answer no earlier case used, so the next opening can
    // only show it if it was remembered.
    f = Block("100", "1FF", "80", "FF", "1234", 1);
    // DestEnd8 adds the range's length less one to the destination: 0x1000 + (0x1FF - 0x100) =
    // 0x10FF.
    EXPECT_EQ(BlockDialogLogic::DestEnd8(Block("100", "1FF", "80", "FF", "1000")), "00010FF");
    const DialogOutcome<BlockRequest> outcome = logic.Accept(f);
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.answer->StartAdd, 0x100u);
    EXPECT_EQ(outcome.answer->EndAdd, 0x1FFu);
    EXPECT_EQ(outcome.answer->DistSAdd, 0x1234u);
    EXPECT_EQ(outcome.answer->Action, 1);
    // The keys come back in the order Accept wrote them, with OK after the values.
    EXPECT_EQ(Profile(History()).ReadSection(kBlockSection),
              (std::vector<std::string>{"StartAdd", "EndAdd", "Action", "DistSAdd", "OK"}));
    // Addresses are stored in decimal: 0x100 is 256 and 0x1234 is 4660.
    EXPECT_EQ(ReadKey(kBlockSection, "StartAdd"), "256");
    EXPECT_EQ(ReadKey(kBlockSection, "DistSAdd"), "4660");
    EXPECT_EQ(ReadKey(kBlockSection, "OK"), "1");

    // A fresh logic object reads the section again. The 16-bit destination is half of the 8-bit
    // one: 0x1234 / 2 = 0x91A.
    const BlockFields again = BlockDialogLogic(buffer, device, messages).Opening();
    EXPECT_EQ(again.dest8, "0001234");
    EXPECT_EQ(again.dest16, "000091A");
    EXPECT_EQ(again.action, 1);
    EXPECT_TRUE(messages.shown.empty());
}

// ---- Fill --------------------------------------------------------------------------------------

TEST_F(RangeDialogs, FillOpensWithTheRememberedChoices) {
    // With an empty section the dialog opens on the IC range, selection 0, byte FF, word FFFF,
    // unticked and width 0.
    FillFields f = FillDialogLogic(buffer, device, messages).Opening();
    EXPECT_EQ(f.range, Range("0000000", "0007FFF", "0000000", "0003FFF"));
    EXPECT_EQ(f.select, 0);
    EXPECT_EQ(f.userByte, "FF");
    EXPECT_EQ(f.userWord, "FFFF");
    EXPECT_FALSE(f.userCheck);
    EXPECT_EQ(f.byteWordSel, 0);

    // Values are stored in decimal and shown in hex: 18 opens as 12 and 4779 as 12AB.
    WriteSection(kFillSection, {{"Select", "3"},
                                {"UserData", "18"},
                                {"UserWordData", "4779"},
                                {"UserCheck", "1"},
                                {"UserByteWordSel", "1"}});
    f = FillDialogLogic(buffer, device, messages).Opening();
    EXPECT_EQ(f.select, 3);
    EXPECT_EQ(f.userByte, "12");
    EXPECT_EQ(f.userWord, "12AB");
    EXPECT_TRUE(f.userCheck);
    EXPECT_EQ(f.byteWordSel, 1);
}

TEST(FillControls, FollowTheTickAndTheWidth) {
    // Unticked, only the first control is enabled, whatever the width. Ticked, the first is
    // disabled, the second enabled, and the width picks the third (0) or the fourth (1).
    EXPECT_EQ(FillControlsFor(false, 0), (FillControls{true, false, false, false}));
    EXPECT_EQ(FillControlsFor(false, 1), (FillControls{true, false, false, false}));
    EXPECT_EQ(FillControlsFor(true, 0), (FillControls{false, true, true, false}));
    EXPECT_EQ(FillControlsFor(true, 1), (FillControls{false, true, false, true}));
}

TEST_F(RangeDialogs, FillChecksItsRangeThenBothValues) {
    FillDialogLogic logic(buffer, device, messages);
    FillFields f;
    f.range = Range("0", "0", "0", "0");
    // Fill refuses a zero end like Block: Range Error and a reset to the IC range.
    DialogOutcome<FillRequest> outcome = logic.Accept(f);
    EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, std::string>>{kRangeError}));
    EXPECT_EQ(outcome.reset, Range("0000000", "0007FFF", "0000000", "0003FFF"));

    // Both values are checked whichever is chosen.
    f.range = Range("10", "13", "8", "9");
    // "100" is past a byte's FF and "10000" past a word's FFFF. Each is refused with the limit
    // error although the tick is off and neither value is in use.
    for (auto [userByte, userWord] : {std::pair{"100", "0"}, std::pair{"0", "10000"}}) {
        // Cleared on each pass so Shown holds only that pass's message.
        messages.Clear();
        f.userByte = userByte;
        f.userWord = userWord;
        EXPECT_FALSE(logic.Accept(f).answer);
        EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, std::string>>{kLimitError}));
    }

    messages.Clear();
    f.userCheck = true;
    f.byteWordSel = 1;
    f.userByte = "";  // an empty value counts as 0
    f.userWord = "12AB";
    f.select = 4;
    outcome = logic.Accept(f);
    ASSERT_TRUE(outcome.answer);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(outcome.answer->StartAdd, 0x10u);
    EXPECT_EQ(outcome.answer->EndAdd, 0x13u);
    EXPECT_TRUE(outcome.answer->UserCheck);
    EXPECT_EQ(outcome.answer->UserByteWordSel, 1);
    EXPECT_EQ(outcome.answer->UserData, 0);
    EXPECT_EQ(outcome.answer->UserWordData, 0x12AB);
    EXPECT_EQ(outcome.answer->Select, 4);
    // Key order as written, with UserByteWordSel after OK.
    EXPECT_EQ(Profile(History()).ReadSection(kFillSection),
              (std::vector<std::string>{"StartAdd", "EndAdd", "UserCheck", "Select", "UserData",
                                        "UserWordData", "OK", "UserByteWordSel"}));
    // 0x12AB is stored as 4779, the same decimal form the Opening test reads back.
    EXPECT_EQ(ReadKey(kFillSection, "UserWordData"), "4779");
}

// ---- Sum and the ways out ----------------------------------------------------------------------

TEST_F(RangeDialogs, SumChecksOrderAndLimitWithoutTheRangeReset) {
    SumDialogLogic logic(buffer, device, messages);
    // An end not above the start is an order error. Sum has no range check, so no Range Error and
    // no reset come first.
    EXPECT_FALSE(logic.Accept(Range("0", "0", "0", "0")).answer);
    // An end equal to the buffer length 0x10400 is the limit refusal.
    EXPECT_FALSE(logic.Accept(Range("0", "10400", "0", "8200")).answer);
    EXPECT_EQ(Shown(),
              (std::vector<std::pair<std::string, std::string>>{kOrderError, kLimitError}));

    messages.Clear();
    // An end of 0x8000 is inside the buffer and is handed back exactly as given.
    const DialogOutcome<SumRequest> outcome = logic.Accept(Range("0", "8000", "0", "4000"));
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.answer->StartAdd, 0u);
    EXPECT_EQ(outcome.answer->EndAdd, 0x8000u);
    EXPECT_EQ(Profile(History()).ReadSection(kSumSection),
              (std::vector<std::string>{"StartAdd", "EndAdd", "OK"}));
    EXPECT_EQ(ReadKey(kSumSection, "OK"), "1");
}

TEST_F(RangeDialogs, TheSumIcButtonOfOptionType1AsksTheProgrammerFirstAndOnlyOnce) {
    // FuseTypeDigit 1 is what makes OptionType1 true.
    device.FuseTypeDigit = 1;
    SumDialogLogic logic(buffer, device, messages);
    EXPECT_TRUE(logic.OptionType1());
    int asked = 0;
    std::optional<RangeFields> nested = RangeFields{};
    // The hook counts its calls and presses IC again while the checksum runs, to show the nested
    // press is turned away.
    logic.ProgrammerChecksum = [&] {
        ++asked;
        EXPECT_TRUE(logic.ChecksumRunning());
        nested = logic.IcButton();  // a second press meanwhile
        return false;
    };
    // A failed checksum leaves the range as it is.
    EXPECT_EQ(logic.IcButton(), std::nullopt);
    // The nested press neither called the programmer again nor returned a range.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(nested, std::nullopt);
    // The running flag is cleared after a failed checksum as well.
    EXPECT_FALSE(logic.ChecksumRunning());

    logic.ProgrammerChecksum = [&] { return true; };
    // Once the checksum succeeds, the press gives the IC range.
    EXPECT_EQ(logic.IcButton(), logic.IcFields());
}

// Each section is seeded with OK 1, so the 0 read back afterwards can only have come from Cancel.
TEST_F(RangeDialogs, EveryWayOutButOkRemembersOkZero) {
    WriteSection(kBlockSection, {{"OK", "1"}});
    WriteSection(kFillSection, {{"OK", "1"}});
    WriteSection(kSumSection, {{"OK", "1"}});
    BlockDialogLogic(buffer, device, messages).Cancel();
    FillDialogLogic(buffer, device, messages).Cancel();
    SumDialogLogic(buffer, device, messages).Cancel();
    for (const char* section : {kBlockSection, kFillSection, kSumSection})
        EXPECT_EQ(ReadKey(section, "OK"), "0") << section;
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace burnmark::testing
