// The automatic run on the simulator: which steps run in which order, how a
// failing step and Stop end it, the sounds of a whole run; Stop on its own;
// the Edit area's OK and the sum it shows.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "operation_rig.h"
#include "operations/automatic_run.h"

namespace burnmark::testing {
namespace {

// The five step boxes of the copy page, in the order erase, blank check, program, verify, protect;
// Tick maps them one to one onto CheckBox1 to CheckBox5.
struct Ticks {
    bool erase, blank, program, verify, protect;
};

class RunRig : public OperationRig {
public:
    // Every box is set, ticked or not, so a case fixes all five steps and does not depend on what
    // the page held before.
    void Tick(const Ticks& t) {
        page.SetChecked(CopyCheckBox::CheckBox1, t.erase);
        page.SetChecked(CopyCheckBox::CheckBox2, t.blank);
        page.SetChecked(CopyCheckBox::CheckBox3, t.program);
        page.SetChecked(CopyCheckBox::CheckBox4, t.verify);
        page.SetChecked(CopyCheckBox::CheckBox5, t.protect);
    }
    // Lists the operation code of each execution the simulator recorded, in the order they ran;
    // tests compare the whole vector, so an extra, missing or reordered step fails the check.
    std::vector<uint16_t> Operations() const {
        std::vector<uint16_t> ops;
        for (const SimExecution& e : sim.Executions()) ops.push_back(e.operation);
        return ops;
    }
    // Counts only trace lines that are exactly "open"; a refused open is traced as "open FAIL" and
    // is not counted.
    int SetUps() const {
        const std::vector<std::string> wire = sim.TraceLines();
        return static_cast<int>(std::count(wire.begin(), wire.end(), "open"));
    }
};

// The address range 0 to 0x7FFF covers 0x8000 bytes; kByteExt adds a second range 0 to 0x03FF of
// 0x400 bytes, which is why the Edit test expects 0x8000 + 0x400 = 0x8400 bytes for it.
const DeviceShape kByte32K{"0x00FF", 0, 0x7FFF};
const DeviceShape kByteExt{"0x00FF", 0, 0x7FFF, 0, 0x03FF};
constexpr Ticks kAll{true, true, true, true, true};

struct RunOrder {
    const char* name;
    DeviceShape shape;
    uint16_t fuseType;
    Ticks ticks;
    std::vector<uint16_t> operations;
    int setUps;  // the run's own, and protect's
};

// gtest prints a failing parameter with this; printing only the name keeps the shape and vectors
// out of the failure text.
void PrintTo(const RunOrder& c, std::ostream* os) { *os << c.name; }

class RunOrderTest : public ::testing::TestWithParam<RunOrder> {};

// One Run press on a freshly filled buffer must run exactly the expected operations on the
// expected number of opens, show no message, and leave the run idle, passed and ready.
TEST_P(RunOrderTest, RunsTheTickedStepsInOrderOnOneSetUp) {
    const RunOrder& c = GetParam();
    RunRig rig;
    // The device shape is set before FuseTypeDigit, so that the case's option type is the one in
    // force when Run is pressed.
    rig.UseDevice(c.shape);
    rig.device.FuseTypeDigit = c.fuseType;
    rig.FillBufferPattern();
    rig.Tick(c.ticks);

    EXPECT_TRUE(rig.run.Run_HintClick());
    EXPECT_EQ(rig.Operations(), c.operations);
    EXPECT_EQ(rig.SetUps(), c.setUps);
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.PassSounds(), 1);  // once for the whole run
    EXPECT_EQ(rig.FailSounds(), 0);
    EXPECT_EQ(rig.page.Status(), StatusLook::Passed);
    EXPECT_FALSE(rig.frame.Run.RunActive);
    EXPECT_FALSE(rig.frame.Run.RunFailed);
    EXPECT_TRUE(rig.frame.Run.RunReady);
    // The chip's main area is compared with the buffer only when both program and verify are
    // ticked, because only then must the chip hold the buffer's data.
    if (c.ticks.program && c.ticks.verify) {
        const std::vector<uint8_t>& main = rig.sim.Chip().main;
        EXPECT_TRUE(main == rig.BufferBytes(0, main.size()));
    }
}

// The name generator uses each case's name as the test name, so names must be unique and valid
// identifiers. NothingTicked expects zero set-ups, and OnlyProtect still expects two: protect
// opens the programmer again after the run's own open.
INSTANTIATE_TEST_SUITE_P(
    Devices, RunOrderTest,
    ::testing::Values(
        RunOrder{
            "Byte", kByte32K, 0, kAll, {OpErase, OpBlankCheck, OpProgram, OpRead, OpProtect}, 2},
        RunOrder{"ByteWithoutProtect",
                 kByte32K,
                 0,
                 {true, true, true, true, false},
                 {OpErase, OpBlankCheck, OpProgram, OpRead},
                 1},
        RunOrder{"ExtendedArea",
                 kByteExt,
                 0,
                 {false, false, true, true, false},
                 {OpProgram, OpProgramExt, OpRead, OpReadExt},
                 1},
        // The programmer's own devices verify on it and have no extended steps.
        RunOrder{"OptionTypeOne",
                 kByteExt,
                 1,
                 {true, false, true, true, false},
                 {OpErase, OpProgram, OpVerify},
                 1},
        RunOrder{"OnlyProtect", kByte32K, 0, {false, false, false, false, true}, {OpProtect}, 2},
        RunOrder{"NothingTicked", kByte32K, 0, {false, false, false, false, false}, {}, 0}),
    [](const ::testing::TestParamInfo<RunOrder>& info) { return info.param.name; });

// With every box clear, Run still reports success, yet not even an open reaches the simulator.
TEST(RunTest, NothingTickedSendsNothing) {
    RunRig rig;
    rig.Tick({false, false, false, false, false});
    EXPECT_TRUE(rig.run.Run_HintClick());
    EXPECT_TRUE(rig.sim.Trace().empty());
}

// With erase_mode and prot_mode cleared, ticked erase and protect are skipped without error, so
// only the blank check runs and Run still returns true.
TEST(RunTest, ATickTheDeviceDoesNotBackRunsNothing) {
    RunRig rig;
    rig.device.DeviceParamBlock.SetWord(param::erase_mode, 0);
    rig.device.DeviceParamBlock.SetWord(param::prot_mode, 0);
    rig.Tick({true, true, false, false, true});
    EXPECT_TRUE(rig.run.Run_HintClick());
    EXPECT_EQ(rig.Operations(), std::vector<uint16_t>{OpBlankCheck});
}

// Each case makes one step fail: Run returns false, the operations stop at the failed step, and
// the page, sounds and run flags show one failure.
TEST(RunTest, AFailingStepEndsTheRunWithOneFailureSound) {
    struct Case {
        const char* name;
        Ticks ticks;
        std::function<void(RunRig&)> arrange;
        std::vector<uint16_t> operations;
        CopyStep failed;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"BlankCheck",
         {false, true, true, true, true},
         [](RunRig& r) { r.sim.Chip().main[5] = 0; },
         {OpBlankCheck},
         CopyStep::Check,
         {}},
        {"Verify",
         kAll,
         [](RunRig& r) {
             // The read's reported status is replaced, so the data read back after program makes
             // verify fail with kErrProtectedCannotRead.
             r.sim.OverrideStatus(OpRead, {1, 0});
         },
         {OpErase, OpBlankCheck, OpProgram, OpRead},
         CopyStep::Verify,
         {kErrProtectedCannotRead}},
        {"ProgramsRequest",
         kAll,
         [](RunRig& r) {
             // The fault hits a CmdExecute vendor request, so program never appears as an executed
             // operation even though erase and blank check did.
             r.sim.InjectFault(SimCallKind::VendorOut, 3, SimFault::Fail, CmdExecute);
         },
         {OpErase, OpBlankCheck},
         CopyStep::Program,
         {kErrExecuteProgram}},
    };
    // SCOPED_TRACE labels any failure with the case name. A fresh rig per case keeps one case's
    // fault or flags from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        rig.Tick(c.ticks);
        rig.FillBufferPattern();
        // The arrangement runs after ticking and filling, so it can alter the chip or the
        // simulator without being undone.
        c.arrange(rig);
        EXPECT_FALSE(rig.run.Run_HintClick());
        EXPECT_EQ(rig.Operations(), c.operations);
        EXPECT_EQ(rig.messages.Texts(), c.messages);
        // (A chip that could not be read offers its step again over the failed picture.)
        EXPECT_TRUE(rig.page.Visible(c.failed, StepImage::Fail));
        EXPECT_FALSE(rig.page.Visible(c.failed, StepImage::Pass));
        EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
        EXPECT_EQ(rig.FailSounds(), 1);
        EXPECT_EQ(rig.PassSounds(), 0);
        // After a failure the run is marked failed but not active, and RunReady is true again, so
        // a new run can start.
        EXPECT_TRUE(rig.frame.Run.RunFailed);
        EXPECT_FALSE(rig.frame.Run.RunActive);
        EXPECT_TRUE(rig.frame.Run.RunReady);
    }
}

// A set-up that fails ends the run before its steps. The run then tries the
// programmer once more: only one that answers makes it a failed run; without
// one the hardware message stands alone.
TEST(RunTest, AFailedSetUpEndsTheRunFailedOnlyWhenTheProgrammerAnswers) {
    // Only the tail of the trace is compared, since what precedes the failure differs from case to
    // case.
    struct Case {
        const char* name;
        std::function<void(RunRig&)> arrange;
        std::vector<std::string> messages;
        std::vector<std::string> lastCalls;  // the wire's end
        bool failed;
    };
    const Case cases[] = {
        {"NoProgrammer",
         [](RunRig& r) { r.sim.ClearSlots(); },
         {kHardwareMissingText},
         {"close", "open FAIL", "open FAIL"},
         false},
        // Refused silently, nothing sent; the programmer is there.
        {"FpgaFileMissing", [](RunRig& r) { r.device.FpgaFileMissing = 1; }, {}, {"open"}, true},
        // The programmer answered, but its FPGA did not get the image.
        {"FpgaPageWrite",
         [](RunRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 6); },
         {},
         {"bulk-out 16384 FAIL", "open"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        rig.Tick(kAll);
        c.arrange(rig);
        EXPECT_FALSE(rig.run.Run_HintClick());
        // In every case the set-up fails before any step, so no operation is executed.
        EXPECT_TRUE(rig.sim.Executions().empty());
        EXPECT_EQ(rig.messages.Texts(), c.messages);
        const std::vector<std::string> wire = rig.sim.TraceLines();
        // The ASSERT stops the case before the tail vector is built, so the subtraction never
        // points before the trace's start.
        ASSERT_GE(wire.size(), c.lastCalls.size());
        EXPECT_EQ(std::vector<std::string>(
                      wire.end() - static_cast<std::ptrdiff_t>(c.lastCalls.size()), wire.end()),
                  c.lastCalls);
        // Status, fail sound and RunFailed all follow the case's failed flag. With no programmer,
        // the run is not failed and makes no sound.
        EXPECT_EQ(rig.page.Status() == StatusLook::Failed, c.failed);
        EXPECT_EQ(rig.FailSounds(), c.failed ? 1 : 0);
        EXPECT_EQ(rig.PassSounds(), 0);
        EXPECT_EQ(rig.frame.Run.RunFailed, c.failed);
        EXPECT_FALSE(rig.frame.Run.RunActive);
    }
}

// ---- Stop
// -----------------------------------------------------------------------------------------

TEST(StopTest, DuringAStepTheRunEndsAfterItWithUserStop) {
    // Stop during program must let the current step finish, run nothing after it, and report the
    // stop only after the transfer.
    RunRig rig;
    rig.Tick(kAll);
    rig.FillBufferPattern();
    // Stop arrives while program waits for its transfer.
    rig.pump.onProcess = [&] {
        // The pump hook fires while events are processed; erase and blank check recorded while the
        // run is active means program's transfer is the one waiting.
        if (rig.Operations() == std::vector<uint16_t>{OpErase, OpBlankCheck} &&
            rig.frame.Run.RunActive) {
            rig.run.Stop_HintClick();
            EXPECT_TRUE(rig.messages.shown.empty()) << "no box inside the transfer";
        }
    };
    EXPECT_FALSE(rig.run.Run_HintClick());
    // Program finishes its transfer; verify and protect do not run.
    EXPECT_EQ(rig.Operations(), (std::vector<uint16_t>{OpErase, OpBlankCheck, OpProgram}));
    // The stop is reported once, as kUserStopText, after the run ends and not inside the hook.
    EXPECT_EQ(rig.messages.Texts(), std::vector<std::string>{kUserStopText});
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    // Ending the run on the stop adds no second fail sound to the press's own.
    EXPECT_EQ(rig.FailSounds(), 1);  // the press itself
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_TRUE(rig.frame.Run.RunFailed);
    // The run consumes the stop, so StopFlag is clear afterwards.
    EXPECT_FALSE(rig.frame.Run.StopFlag);
}

// Outside a run a press may end a routine's wait; within one no press may,
// the first (which ends the run) or any after it in the same step.
TEST(StopTest, NoPressDuringARunMayEndATransfer) {
    // StopMayCancelTransfer is true when no run is active and must be false for every press inside
    // one.
    RunRig rig;
    rig.Tick(kAll);
    rig.FillBufferPattern();
    EXPECT_TRUE(rig.run.StopMayCancelTransfer());
    std::vector<bool> mayCancel;
    rig.pump.onProcess = [&] {
        // The hook acts only once, during blank check (erase is the only recorded step), and then
        // presses Stop twice in a row.
        if (rig.Operations() != std::vector<uint16_t>{OpErase} || !mayCancel.empty()) return;
        for (int press = 0; press < 2; ++press) {
            mayCancel.push_back(rig.run.StopMayCancelTransfer());
            rig.run.Stop_HintClick();
        }
    };
    EXPECT_FALSE(rig.run.Run_HintClick());
    EXPECT_EQ(mayCancel, (std::vector<bool>{false, false}));
    // Blank check still completes; the two presses yield a single kUserStopText; outside the run
    // cancelling is allowed again.
    EXPECT_EQ(rig.Operations(), (std::vector<uint16_t>{OpErase, OpBlankCheck}));
    EXPECT_EQ(rig.messages.Texts(), std::vector<std::string>{kUserStopText});
    EXPECT_TRUE(rig.run.StopMayCancelTransfer());
}

TEST(StopTest, BeforeTheFirstStepTheRunEndsStopped) {
    RunRig rig;
    rig.Tick(kAll);
    // The flag limits the hook to one press, on the first event pump of the run.
    bool pressed = false;
    // The run's own refresh pumps before the set-up: Stop finds no active run.
    rig.pump.onProcess = [&] {
        if (pressed) return;
        pressed = true;
        rig.run.Stop_HintClick();
    };
    EXPECT_FALSE(rig.run.Run_HintClick());
    EXPECT_TRUE(pressed);
    // Nothing executes, yet the run ends failed with one fail sound.
    EXPECT_TRUE(rig.sim.Executions().empty());
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_EQ(rig.PassSounds(), 0);
    EXPECT_TRUE(rig.frame.Run.RunFailed);
}

TEST(StopTest, WhenIdleItSoundsEvenWithSoundOffAndTheNextRunStartsClean) {
    RunRig rig;
    // With sound turned off, an idle Stop still plays the fail sound.
    rig.player.SoundOn = 0;
    rig.run.Stop_HintClick();
    EXPECT_EQ(rig.FailSounds(), 1);
    EXPECT_TRUE(rig.frame.Run.StopFlag);
    EXPECT_TRUE(rig.messages.shown.empty());
    // The idle press sets StopFlag, but TakeUserStop still returns false.
    EXPECT_FALSE(rig.run.TakeUserStop());

    // What a stop, a failing step and a blank-check picture's reset left
    // behind does not hold the next run nor skip its blank check.
    rig.frame.Run.RunReady = false;
    rig.frame.Run.RunFailed = true;
    rig.frame.Guards.BlankGuard = true;
    rig.player.SoundOn = 1;
    // Erase and blank check both run despite the stale flags, the run clears StopFlag, and the
    // pass sound plays once.
    rig.Tick({true, true, false, false, false});
    EXPECT_TRUE(rig.run.Run_HintClick());
    EXPECT_EQ(rig.Operations(), (std::vector<uint16_t>{OpErase, OpBlankCheck}));
    EXPECT_FALSE(rig.frame.Run.StopFlag);
    EXPECT_EQ(rig.PassSounds(), 1);
}

// ---- The Edit area's OK
// --------------------------------------------------------------------------

TEST(EditOkTest, ShowsTheBufferSumOverTheDeviceRangeRedOnlyWhenItChanged) {
    // bytes is the byte count of the device range the sum covers; for Word16K the range 0 to
    // 0x3FFF gives 0x8000 bytes, two per address.
    struct Case {
        const char* name;
        DeviceShape shape;
        uint64_t bytes;  // of the device range
    };
    const Case cases[] = {
        {"Byte32K", kByte32K, 0x8000},
        {"ByteWithExtArea", kByteExt, 0x8400},
        {"Word16K", {"0xFFFF", 0, 0x3FFF}, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        rig.UseDevice(c.shape);
        rig.FillBufferPattern();
        const std::vector<uint8_t> bytes = rig.BufferBytes(0, c.bytes);
        // Adding into a uint32_t keeps the full sum; the largest case, 0x8400 bytes of 0xFF, is
        // 0x83FC7C, well within range.
        const uint32_t sum = std::accumulate(bytes.begin(), bytes.end(), uint32_t{0});
        // Run is disabled first, so the later check proves that OK enables it again.
        rig.page.SetEnabled(CopyControl::Run, false);  // as the Edit page leaves it
        // Pressed twice, OK shows the same sum both times; it is highlighted the first time, when
        // the shown value changed, and not the second.
        EXPECT_TRUE(rig.editSum.v_HintClick());
        EXPECT_TRUE(rig.editSum.v_HintClick());
        EXPECT_EQ(rig.field.texts, (std::vector<std::string>(2, ChecksumDisplay::Format(sum))));
        EXPECT_EQ(rig.field.highlights, (std::vector<bool>{true, false}));
        // The sum comes from the buffer alone, with no traffic to the simulator.
        EXPECT_TRUE(rig.sim.Trace().empty());
        EXPECT_TRUE(rig.page.Enabled(CopyControl::Run));
    }
}

// With FuseTypeDigit 1, the sum is asked of the programmer, which the simulator answers after the
// buffer is downloaded.
TEST(EditOkTest, OptionTypeOneShowsTheProgrammersChecksumOfTheDownload) {
    RunRig rig;
    rig.device.FuseTypeDigit = 1;
    rig.FillBufferPattern();
    rig.page.SetEnabled(CopyControl::Run, false);
    EXPECT_TRUE(rig.editSum.v_HintClick());
    const std::vector<std::string> wire = rig.sim.TraceLines();
    ASSERT_GE(wire.size(), 3u);
    EXPECT_EQ(wire[0], "close");
    EXPECT_EQ(wire[1], "open");
    EXPECT_EQ(wire[2], "out 47 4000 4000");  // the FPGA image, then the block
    EXPECT_EQ(wire[wire.size() - 2], "out 49 4000 0C00");
    EXPECT_EQ(wire.back(), "in 42 0000 0000 16");
    // The simulator's checksum: the byte sum of the download over the chip.
    const std::vector<uint8_t> bytes = rig.BufferBytes(0, 0x8000);
    // The programmer's checksum is 16 bits wide, so the cast keeps only the low half of the total;
    // for example, 0x12345 would show as 0x2345.
    const auto sum = static_cast<uint16_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
    EXPECT_EQ(rig.field.texts, std::vector<std::string>{ChecksumDisplay::Format(sum)});
    // The operation runs at the device's read voltage.
    EXPECT_EQ(rig.sim.Executions().front().vcc, rig.device.Voltages[kReadVcc]);
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_TRUE(rig.page.Enabled(CopyControl::Run));
}

// For option type one, any failure leaves the sum field untouched and ends with a failed status
// and one fail sound; only some failures also show a message.
TEST(EditOkTest, OptionTypeOneShowsNoSumOnAnyFailure) {
    struct Case {
        const char* name;
        std::function<void(RunRig&)> arrange;
        std::vector<std::string> messages;
        bool sent;
    };
    // The missing FPGA file and the incomplete device cases stop before anything is sent; every
    // other case reaches the wire before failing.
    const Case cases[] = {
        {"MissingFpgaFile", [](RunRig& r) { r.device.FpgaFileMissing = 1; }, {}, false},
        {"IncompleteDevice", [](RunRig& r) { r.device.DeviceValid = false; }, {}, false},
        {"NoProgrammer", [](RunRig& r) { r.sim.ClearSlots(); }, {kHardwareMissingText}, true},
        {"Download",
         [](RunRig& r) { r.sim.InjectFault(SimCallKind::BulkOut, 11); },
         {kErrReadData},
         true},
        {"Execute",
         [](RunRig& r) {
             r.sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, CmdExecute);
         },
         {kErrExecute49},
         true},
        {"StatusRequest",
         [](RunRig& r) { r.sim.InjectFault(SimCallKind::VendorIn, 1, SimFault::Fail, CmdStatus); },
         {},
         true},
        {"Status",
         [](RunRig& r) {
             r.sim.OverrideStatus(OpApplyOptions, {1, 0});
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        rig.device.FuseTypeDigit = 1;
        c.arrange(rig);
        EXPECT_FALSE(rig.editSum.v_HintClick());
        EXPECT_TRUE(rig.field.texts.empty());
        EXPECT_EQ(rig.messages.Texts(), c.messages);
        // Whether any trace exists must match the case's sent flag.
        EXPECT_EQ(!rig.sim.Trace().empty(), c.sent);
        EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
        EXPECT_EQ(rig.FailSounds(), 1);
    }
}

}  // namespace
}  // namespace burnmark::testing
