// Erase, blank check and protect on the wire, and how each of them fails.
#include <gtest/gtest.h>

#include <functional>

#include "operation_rig.h"

namespace burnmark::testing {
namespace {

// Builds the trace the set-up sends before an operation: close and open, four 0x47 requests (the
// first three each followed by a bulk write of 256, 256 or 128 bytes), then eight 0x43 page
// selects, each followed by a 16384-byte write. The failure cases depend on these totals: four
// 0x47 requests, eight 0x43 requests and eleven bulk writes.
std::vector<std::string> SetupLines() {
    std::vector<std::string> lines = {
        "close",
        "open",
        "out 47 0B00 0080",
        "bulk-out 256",
        "out 47 0B00 0100",
        "bulk-out 256",
        "out 47 0B00 0080",
        "bulk-out 128",
        "out 47 4000 4000",
    };
    for (int page = 0; page < 8; ++page) {
        // The page goes into the field as one decimal digit after "000", so page 3 gives "out 43
        // 0003 0000". This holds only while the loop stays below ten pages.
        lines.push_back("out 43 000" + std::to_string(page) + " 0000");
        lines.push_back("bulk-out 16384");
    }
    return lines;
}

// a is taken by value, so the caller's vector is left as it was and the joined copy is returned;
// it is used to put an operation's own lines after SetupLines().
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ready mode runs the whole set-up first, then the erase's four lines: the 0x47 request and its
// 128-byte block, the 0x49 execute and the 16-byte 0x42 status read. The chip starts filled with
// 0x12, so the all-0xFF image expected afterwards shows the erase really reached the chip.
TEST(EraseTest, ReadyModeSetsUpThenErasesA32KDevice) {
    OperationRig rig;
    rig.sim.Chip().main.assign(0x8000, 0x12);
    ASSERT_TRUE(rig.simple.erase_1Click(OperationMode::Ready));

    EXPECT_EQ(rig.sim.TraceLines(),
              Concat(SetupLines(), {"out 47 0B00 0080", "bulk-out 128", "out 49 4000 0200",
                                    "in 42 0000 0000 16"}));
    // For 32 KB the size word is the last address, 0x8000 - 1 = 0x7FFF, with the bank and offset
    // words both 0.
    ASSERT_EQ(rig.Executed(OpErase), (std::vector<SentWords>{{0, 0, 0x7FFF}}));
    // The block sent before the erase carried the erase voltages, not the read ones.
    EXPECT_EQ(rig.sim.ParamWord(param::CurrentVcc), rig.device.Voltages[kEraseVcc]);
    EXPECT_EQ(rig.sim.ParamWord(param::CurrentVhh), rig.device.Voltages[kEraseVhh]);
    EXPECT_EQ(rig.sim.Chip().main, std::vector<uint8_t>(0x8000, 0xFF));

    // A pass leaves the pass picture on top, hides the step bar and shows the overall bar again,
    // with exactly one beep and no message box.
    EXPECT_EQ(rig.page.Top(CopyStep::Erase), StepImage::Pass);
    EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
    EXPECT_FALSE(rig.page.ProgressBar21().visible);
    EXPECT_TRUE(rig.page.ProgressBar2().visible);
    EXPECT_EQ(rig.sounds.calls, (std::vector<std::string>{"beep"}));
    EXPECT_TRUE(rig.messages.shown.empty());
}

// After a run's open the set-up is skipped, so only the erase's own four lines go out, and with
// RunActive set the pass makes no sound.
TEST(EraseTest, RunModeSendsNoSetupAndNoPassSoundDuringARun) {
    OperationRig rig;
    rig.OpenAsRunDid();
    rig.frame.Run.RunActive = true;
    ASSERT_TRUE(rig.simple.erase_1Click(OperationMode::RunStep));
    EXPECT_EQ(rig.sim.TraceLines(),
              (std::vector<std::string>{"out 47 0B00 0080", "bulk-out 128", "out 49 4000 0200",
                                        "in 42 0000 0000 16"}));
    EXPECT_TRUE(rig.sounds.calls.empty());
}

// Each case sets a device shape and a start offset, then checks the bank, offset and size words
// sent with the erase.
TEST(EraseTest, SmallSizeCountsTheExtendedAreaAndStartWordsFollowTheStartAddress) {
    struct Case {
        const char* name;
        DeviceShape shape;
        uint16_t startLow;
        SentWords words;  // bank (start_address_Hi), offset (start_address_Low), size
    };
    // Worked case: the main last address 0x0FFF plus the 0x00FF extended field gives 0x10FE. At 64
    // KB and above the size no longer fits sixteen bits and goes out as 0, while the bank word
    // follows startHi and the offset word follows start_address_Low.
    const Case cases[] = {
        {"Byte4KWithExt256", {"0x00FF", 0, 0x0FFF, 0, 0x00FF}, 0x2100, {0, 0x2100, 0x10FE}},
        // The last address of 64 KB fits the word; the size does not.
        {"Byte64K", {"0x00FF", 0, 0xFFFF}, 0, {0, 0, 0}},
        {"Byte128K", {"0x00FF", 1, 0xFFFF}, 0, {0, 0, 0}},
        {"Byte128KFromBank1", {"0x00FF", 1, 0xFFFF, 0, 0, 1}, 0x0040, {1, 0x0040, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        rig.UseDevice(c.shape);
        // The block word and StartAddress are set together so that both describe the same start;
        // ComputeStartAddress combines the shape's high part with the low word.
        rig.device.DeviceParamBlock.SetWord(param::start_address_Low, c.startLow);
        rig.device.StartAddress = ComputeStartAddress(c.shape.startHi, c.startLow);
        ASSERT_TRUE(rig.simple.erase_1Click(OperationMode::Ready));
        EXPECT_EQ(rig.Executed(OpErase), std::vector<SentWords>{c.words});
    }
}

// Blank check sends the main size only. Here that is 0x0FFF, even though the shape has the same
// extended field that erase adds in. It also loads the read Vpp.
TEST(BlankCheckTest, ReportsBlankAndNonBlankChipsWithTheReadVoltages) {
    OperationRig rig;
    rig.UseDevice({"0x00FF", 0, 0x0FFF, 0, 0x00FF});
    ASSERT_TRUE(rig.simple.check_1Click(OperationMode::Ready));
    // Main area only in the size word, read voltages.
    EXPECT_EQ(rig.Executed(OpBlankCheck), (std::vector<SentWords>{{0, 0, 0x0FFF}}));
    EXPECT_EQ(rig.sim.ParamWord(param::CurrentVpp), rig.device.Voltages[kReadVpp]);
    EXPECT_EQ(rig.page.Top(CopyStep::Check), StepImage::Pass);

    // One zero byte in the extended area is enough for the chip to count as not blank. The earlier
    // sounds are cleared so that only this failure's sound is counted.
    rig.sim.Chip().ext[7] = 0x00;
    rig.sounds.calls.clear();
    // A Rerun failure shows the fail picture and plays the error sound, but it opens no message
    // box.
    EXPECT_FALSE(rig.simple.check_1Click(OperationMode::Rerun));
    EXPECT_EQ(rig.page.Top(CopyStep::Check), StepImage::Fail);
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_EQ(rig.sounds.calls, (std::vector<std::string>{"error"}));
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Unlike erase, protect runs the set-up in every mode, RunStep included. It then selects page 0
// with 0x43, sends the option words with a 0x0B80 request and a 128-byte block, executes with 0x49
// and reads the status.
TEST(ProtectTest, EveryModeSetsUpThenWritesTheOptionWordsAndProtects) {
    for (OperationMode mode :
         {OperationMode::Ready, OperationMode::RunStep, OperationMode::Rerun}) {
        SCOPED_TRACE(static_cast<int>(mode));
        OperationRig rig;
        // Only RunStep is preceded by a run's open, yet the expected trace is the same in all
        // three modes.
        if (mode == OperationMode::RunStep) rig.OpenAsRunDid();
        rig.options.OptionWords[0] = 0xA55A;
        rig.options.OptionWords[63] = 0x1234;
        rig.options.OptionWords[64] = 0xEEEE;  // beyond the 64 words that travel
        ASSERT_TRUE(rig.simple.ProtectDevice(mode));

        EXPECT_EQ(rig.sim.TraceLines(),
                  Concat(SetupLines(), {"out 43 0000 0000", "out 47 0B80 0080", "bulk-out 128",
                                        "out 49 4000 0700", "in 42 0000 0000 16"}));
        // The set-up's block carried the protect voltages.
        EXPECT_EQ(rig.sim.ParamWord(param::CurrentVcc), rig.device.Voltages[kProtectVcc]);
        // The option words land two bytes each, low byte first: 0xA55A becomes 0x5A then 0xA5, and
        // word 63 fills bytes 126 and 127. Word 64 leaves no trace.
        const auto& words = rig.sim.Chip().optionWords;
        EXPECT_EQ(words[0], 0x5A);
        EXPECT_EQ(words[1], 0xA5);
        EXPECT_EQ(words[126], 0x34);
        EXPECT_EQ(words[127], 0x12);
        EXPECT_TRUE(rig.sim.Chip().protectedFlag);
        EXPECT_EQ(rig.page.Top(CopyStep::Secur), StepImage::Pass);
    }
}

// During a run the protect itself is silent, so the single pass sound after secur_pClick comes
// from the click path. With the run over, secur_fClick adds two more, and the security guard is
// released afterwards.
TEST(ProtectTest, RerunFromThePassPictureSoundsTwiceEvenDuringARun) {
    OperationRig rig;
    rig.frame.Run.RunActive = true;
    rig.simple.secur_pClick();
    EXPECT_EQ(rig.PassSounds(), 1);  // the operation itself stays quiet during a run
    rig.frame.Run.RunActive = false;
    rig.simple.secur_fClick();
    EXPECT_EQ(rig.PassSounds(), 3);
    EXPECT_FALSE(rig.frame.Guards.SecurityGuard);
}

// Each operation moves only the step bar, through its own fixed positions ending at 100, and never
// sets the overall bar. The finished state hides the step bar again.
TEST(SimpleProgressTest, EachOperationMovesTheStepBarThroughItsOwnPositions) {
    struct Case {
        const char* name;
        int operation;  // 0 erase, 1 blank check, 2 protect
        std::vector<int32_t> positions;
    };
    const Case cases[] = {
        {"erase", 0, {10, 20, 30, 85, 100}},
        {"blank check", 1, {10, 30, 60, 100}},
        {"protect", 2, {10, 40, 85, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationRig rig;
        BarRecorder bars(rig.page);
        // ok starts false, so a case with an unknown operation number fails the assertion.
        bool ok = false;
        if (c.operation == 0) ok = rig.simple.erase_1Click(OperationMode::Ready);
        if (c.operation == 1) ok = rig.simple.check_1Click(OperationMode::Ready);
        if (c.operation == 2) ok = rig.simple.ProtectDevice(OperationMode::Ready);
        ASSERT_TRUE(ok);
        EXPECT_EQ(bars.bar21, c.positions);
        EXPECT_TRUE(bars.bar2.empty());
        EXPECT_FALSE(rig.page.ProgressBar21().visible);
        EXPECT_TRUE(rig.page.ProgressBar2().visible);
    }
}

// Protect sends the option values through the exchange first, which reports
// its own failures; a chip whose option words did not arrive, or would carry
// values nobody chose, is not protected: the step fails there, with one
// failure sound, and nothing further goes out. A send that worked lets
// protect run to its pass, the words written a second time by protect itself.
TEST(ProtectTest, AFailedOptionSendEndsProtectThere) {
    // Runs once with a send that works and once with a store that lags behind; ProtectDevice is
    // expected to return sendWorks.
    for (bool sendWorks : {true, false}) {
        SCOPED_TRACE(sendWorks);
        OperationRig rig;
        // Wiring the exchange in makes protect send the option values through it before
        // protecting.
        rig.simple.SetOptionExchange(&rig.exchange);
        // One check box; a store that missed its last write refuses the send.
        rig.device.Menu = "OPTION\\TEST.INI";
        rig.dir.Write("OPTION/TEST.INI", "[CurrentUserPage_0]\r\nComponentTotal=1\r\n");
        rig.options.StoreBehind = !sendWorks;

        EXPECT_EQ(rig.simple.ProtectDevice(OperationMode::Ready), sendWorks);
        const std::vector<std::string> lines = rig.sim.TraceLines();
        // On success the 0x0B80 request appears twice, once from the send and once from protect
        // itself. On failure it never appears, so a refused send stops before any option word
        // reaches the wire.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "out 47 0B80 0080"), sendWorks ? 2 : 0);
        EXPECT_EQ(rig.Executed(OpProtect).size(), sendWorks ? 1u : 0u);
        if (sendWorks) {
            EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
            EXPECT_EQ(rig.page.Top(CopyStep::Secur), StepImage::Pass);
            EXPECT_EQ(rig.FailSounds(), 0);
            EXPECT_TRUE(rig.messages.shown.empty());
        } else {
            // The only message is the store-behind text naming temp.ini in the rig's directory.
            EXPECT_EQ(rig.messages.Texts(),
                      std::vector<std::string>{OptionStoreBehindText(rig.dir.Path() + "temp.ini")});
            EXPECT_EQ(rig.FailSounds(), 1);
            EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
            EXPECT_EQ(rig.page.Top(CopyStep::Secur), StepImage::Fail);
            EXPECT_FALSE(rig.page.ProgressBar21().visible);
        }
    }
}

// ---- Failures ---------------------------------------------------------------------------------

struct SimpleFailure {
    const char* name;
    int operation;  // 0 erase, 1 blank check, 2 protect
    OperationMode mode;
    // Prepares the fresh rig before the operation runs, here by clearing slots, changing device
    // fields or injecting one fault.
    std::function<void(OperationRig&)> arrange;
    // The exact message texts expected, in order; empty when the failure is silent.
    std::vector<std::string> messages;
    bool setupFailure;  // the ready picture shows again over the failed one
};

// gtest prints a parameter through PrintTo, and only the name is written because the std::function
// member has nothing useful to print.
void PrintTo(const SimpleFailure& c, std::ostream* os) { *os << c.name; }

class SimpleFailureTest : public ::testing::TestWithParam<SimpleFailure> {};

TEST_P(SimpleFailureTest, FailsOnceWithTheFailedPicture) {
    const SimpleFailure& c = GetParam();
    OperationRig rig;
    c.arrange(rig);
    // Messages raised while arranging are dropped, so only the operation's own messages are
    // compared.
    rig.messages.Clear();
    // operation indexes this table, so it must stay 0, 1 or 2.
    const CopyStep steps[] = {CopyStep::Erase, CopyStep::Check, CopyStep::Secur};
    const CopyStep step = steps[c.operation];
    // result starts true, so an operation number that runs nothing fails EXPECT_FALSE.
    bool result = true;
    if (c.operation == 0) result = rig.simple.erase_1Click(c.mode);
    if (c.operation == 1) result = rig.simple.check_1Click(c.mode);
    if (c.operation == 2) result = rig.simple.ProtectDevice(c.mode);

    EXPECT_FALSE(result);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_EQ(rig.messages.Texts(), c.messages);
    EXPECT_TRUE(rig.page.Visible(step, StepImage::Fail));
    EXPECT_FALSE(rig.page.Visible(step, StepImage::Pass));
    EXPECT_FALSE(rig.page.Visible(step, StepImage::Working));
    // A failure inside the set-up leaves the ready picture on top of the fail picture, which still
    // counts as visible. Later failures put the fail picture on top.
    EXPECT_EQ(rig.page.Top(step), c.setupFailure ? StepImage::Ready : StepImage::Fail);
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_FALSE(rig.page.ProgressBar21().visible);
    // The overall bar is left full, with its position at the maximum.
    EXPECT_EQ(rig.page.ProgressBar2().position, rig.page.ProgressBar2().maximum);
    // Even on these failure paths the simulator must record no protocol errors.
    EXPECT_TRUE(rig.sim.ProtocolErrors().empty());
}

// Shared empty list for the cases whose failure shows no message.
const std::vector<std::string> kNoMessage;

// The last argument names each instance after its case, so every name must stay a valid test
// identifier. In the first case, clearing the slots makes the set-up report the missing hardware.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleFailureTest,
    ::testing::Values(
        SimpleFailure{"NoProgrammer",
                      0,
                      OperationMode::Ready,
                      [](OperationRig& r) { r.sim.ClearSlots(); },
                      {kHardwareMissingText},
                      true},
        SimpleFailure{"FpgaFileMissing", 0, OperationMode::Rerun,
                      [](OperationRig& r) { r.device.FpgaFileMissing = 1; }, kNoMessage, true},
        SimpleFailure{"DeviceLoadIncompleteInRunMode", 0, OperationMode::RunStep,
                      [](OperationRig& r) {
                          // In RunStep the set-up is skipped, but an invalid device still fails
                          // the step as a set-up failure, without a message.
                          r.OpenAsRunDid();
                          r.device.DeviceValid = false;
                      },
                      kNoMessage, true},
        SimpleFailure{"SetupClearRequest",
                      0,
                      OperationMode::Ready,
                      [](OperationRig& r) {
                          // The first 0x47 request is the set-up's first block request, so this
                          // fails the set-up with the block-write message.
                          r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x47);
                      },
                      {kErrBlockWrite},
                      true},
        SimpleFailure{"ParamBlockBeforeErase", 0, OperationMode::RunStep,
                      [](OperationRig& r) {
                          r.OpenAsRunDid();
                          // With the set-up skipped in RunStep, the first bulk write is the block
                          // sent before the erase, and its failure shows no message.
                          r.sim.InjectFault(SimCallKind::BulkOut, 1);
                      },
                      kNoMessage, false},
        SimpleFailure{"EraseExecute",
                      0,
                      OperationMode::Ready,
                      [](OperationRig& r) {
                          // The first 0x49 request is the execute; its failure shows kErrExecute
                          // and is not a set-up failure.
                          r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x49);
                      },
                      {kErrExecute},
                      false},
        SimpleFailure{"EraseStatusRequest", 0, OperationMode::Ready,
                      [](OperationRig& r) {
                          // A failed 0x42 status read ends the erase silently.
                          r.sim.InjectFault(SimCallKind::VendorIn, 1, SimFault::Fail, 0x42);
                      },
                      kNoMessage, false},
        SimpleFailure{"EraseStatusNotPass", 0, OperationMode::Rerun,
                      [](OperationRig& r) {
                          // A status that is not a pass fails the erase without a message.
                          r.sim.OverrideStatus(OpErase, {0, 4});
                      },
                      kNoMessage, false},
        SimpleFailure{"BlankExecute",
                      1,
                      OperationMode::Ready,
                      [](OperationRig& r) {
                          // Blank check's execute failure shows the same message as erase's.
                          r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x49);
                      },
                      {kErrExecute},
                      false},
        SimpleFailure{"BlankStatusRequest", 1, OperationMode::RunStep,
                      [](OperationRig& r) {
                          r.OpenAsRunDid();
                          // A short status read, rather than a refused one, also fails silently.
                          r.sim.InjectFault(SimCallKind::VendorIn, 1, SimFault::Short, 0x42);
                      },
                      kNoMessage, false},
        SimpleFailure{"ProtectSetupInRunMode",
                      2,
                      OperationMode::RunStep,
                      [](OperationRig& r) { r.sim.ClearSlots(); },
                      {kHardwareMissingText},
                      true},
        SimpleFailure{"ProtectPageSelect",
                      2,
                      OperationMode::RunStep,
                      // the ninth 0x43: eight for the set-up's FPGA pages
                      [](OperationRig& r) {
                          r.sim.InjectFault(SimCallKind::VendorOut, 9, SimFault::Fail, 0x43);
                      },
                      {kErrChangePage},
                      false},
        SimpleFailure{"ProtectOptionWordsRequest", 2, OperationMode::Ready,
                      // the fifth 0x47: four in the set-up, then 0x0B80
                      [](OperationRig& r) {
                          r.sim.InjectFault(SimCallKind::VendorOut, 5, SimFault::Fail, 0x47);
                      },
                      kNoMessage, false},
        SimpleFailure{"ProtectOptionWordsDataType1",
                      2,
                      OperationMode::Ready,
                      // the twelfth bulk write: eleven in the set-up
                      [](OperationRig& r) {
                          // The fuse type digit decides the message: with 1, the twelfth bulk
                          // write's failure shows kErrBlockReadData, while the next case, named
                          // for type 0, fails silently.
                          r.device.FuseTypeDigit = 1;
                          r.sim.InjectFault(SimCallKind::BulkOut, 12);
                      },
                      {kErrBlockReadData},
                      false},
        SimpleFailure{"ProtectOptionWordsDataType0", 2, OperationMode::Ready,
                      [](OperationRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 12); },
                      kNoMessage, false},
        SimpleFailure{"ProtectExecute",
                      2,
                      OperationMode::Rerun,
                      [](OperationRig& r) {
                          // Protect's execute failure has its own message text, different from the
                          // one erase and blank check show.
                          r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, 0x49);
                      },
                      {kErrExecuteProtect},
                      false},
        SimpleFailure{"ProtectStatusNotPass", 2, OperationMode::Ready,
                      [](OperationRig& r) {
                          // A protect status that is not a pass fails silently.
                          r.sim.OverrideStatus(OpProtect, {1, 0});
                      },
                      kNoMessage, false}),
    [](const ::testing::TestParamInfo<SimpleFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace burnmark::testing
