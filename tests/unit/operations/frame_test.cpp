// The operation frame: the step model, WaitAndPump, the failure display,
// the availability of the steps and the re-entry guard.
#include <gtest/gtest.h>

#include "operation_rig.h"

namespace burnmark::testing {
namespace {

// Counts change notices, so the test can tell which Show and Hide calls actually changed the page.
class CountingView : public CopyPageView {
public:
    void Changed() override { ++changes; }
    int changes = 0;
};

TEST(CopyPageModelTest, StackShowsTopmostPictureAndSourceStepsHaveNoResultPictures) {
    CopyPageModel page;
    CountingView view;
    page.SetView(&view);

    // A fresh step's stack runs Ready, Highlight, Working, Pass, Fail from the top, so each Hide
    // uncovers the next picture down.
    EXPECT_EQ(page.Top(CopyStep::Erase), StepImage::Ready);
    page.Hide(CopyStep::Erase, StepImage::Ready);
    page.Hide(CopyStep::Erase, StepImage::Highlight);
    EXPECT_EQ(page.Top(CopyStep::Erase), StepImage::Working);
    page.Hide(CopyStep::Erase, StepImage::Working);
    page.Hide(CopyStep::Erase, StepImage::Pass);
    EXPECT_EQ(page.Top(CopyStep::Erase), StepImage::Fail);
    // Each of the four hides changed a visible picture, so each one sent one notice.
    EXPECT_EQ(view.changes, 4);
    page.Hide(CopyStep::Erase, StepImage::Pass);  // no change, no notice
    EXPECT_EQ(view.changes, 4);

    page.Show(CopyStep::Load, StepImage::Pass);
    // Load is a source step: showing its Pass picture has no effect.
    EXPECT_FALSE(page.Visible(CopyStep::Load, StepImage::Pass));
    // The picture names are checked as literal strings, so a change to a step's prefix or a
    // picture's letter shows up here.
    EXPECT_EQ(StepImageName(CopyStep::Erase, StepImage::Pass), "erace_p");
    EXPECT_EQ(StepImageName(CopyStep::Secur, StepImage::Ready), "secur_n");
    EXPECT_EQ(StepImageName(CopyStep::Check, StepImage::Highlight), "check_h");
    EXPECT_EQ(StepImageName(CopyStep::Confirm, StepImage::Off), "confirm_o");

    // The status has its own stack: hiding Pass leaves Working on top, and hiding Wait as well
    // leaves Failed.
    page.Hide(StatusImage::Pass);
    EXPECT_EQ(page.Status(), StatusLook::Working);
    page.Hide(StatusImage::Wait);
    EXPECT_EQ(page.Status(), StatusLook::Failed);
}

TEST(FrameTest, WaitAndPumpPumpsHundredTimesOrStopsAtOnce) {
    OperationRig rig;
    // One call pumps the message queue 100 times with a yield each time, then shows the Pass
    // status.
    rig.frame.WaitAndPump();
    EXPECT_EQ(rig.pump.processed, 100);
    EXPECT_EQ(rig.pump.yields, 100);
    EXPECT_TRUE(rig.page.Visible(StatusImage::Pass));

    // Only processed is reset, so the second call's count is its own.
    rig.pump.processed = 0;
    rig.frame.Run.StopFlag = true;
    // With StopFlag set the call returns at once: no pumping, and the Pass status is not shown.
    rig.frame.WaitAndPump();
    EXPECT_EQ(rig.pump.processed, 0);
    EXPECT_FALSE(rig.page.Visible(StatusImage::Pass));
}

TEST(FrameTest, ShowOperationFailShowsFailBarsAndSoundOnlyWhenSoundIsOn) {
    OperationRig rig;
    rig.page.SetBar2Maximum(7);
    // The failure display shows the Failed status, hides ProgressBar21, fills ProgressBar2 to its
    // maximum of 7 and plays the error sound once.
    rig.frame.ShowOperationFail();
    EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
    EXPECT_FALSE(rig.page.ProgressBar21().visible);
    EXPECT_TRUE(rig.page.ProgressBar2().visible);
    EXPECT_EQ(rig.page.ProgressBar2().position, 7);
    EXPECT_EQ(rig.sounds.calls, (std::vector<std::string>{"error"}));

    rig.sounds.calls.clear();
    rig.player.SoundOn = 0;
    // With SoundOn at 0 the display still changes, but no sound plays.
    rig.frame.ShowOperationFail();
    EXPECT_TRUE(rig.sounds.calls.empty());
}

// Three failures inside nested scopes sound once; a new scope after the outer one closes may sound
// again, which makes 2.
TEST(FrameTest, OneFailureSoundPerScope) {
    OperationRig rig;
    {
        OperationFrame::OperationScope outer(rig.frame);
        rig.frame.ShowOperationFail();
        {
            OperationFrame::OperationScope inner(rig.frame);
            rig.frame.ShowOperationFail();
        }
        rig.frame.ShowOperationFail();
    }
    EXPECT_EQ(rig.FailSounds(), 1);
    OperationFrame::OperationScope next(rig.frame);
    rig.frame.ShowOperationFail();
    EXPECT_EQ(rig.FailSounds(), 2);
}

TEST(FrameTest, EnableCopyButtonsEnablesTheStepPanels) {
    OperationRig rig;
    for (CopyControl c : {CopyControl::CopyEraseBtn, CopyControl::Panel8, CopyControl::Run})
        rig.page.SetEnabled(c, false);
    // One call enables all three kinds of control: the erase button, the step panel and Run.
    rig.frame.EnableCopyButtons();
    for (CopyControl c : {CopyControl::CopyEraseBtn, CopyControl::Panel8, CopyControl::Run})
        EXPECT_TRUE(rig.page.Enabled(c)) << CopyControlName(c);
}

// Ties a parameter word to the step it controls and that step's check box.
struct ModeWordCase {
    std::size_t word;
    CopyStep step;
    CopyCheckBox box;
};

// Google Test uses this overload to name a failing case by word, step and box.
void PrintTo(const ModeWordCase& c, std::ostream* os) {
    *os << "word " << c.word << ", " << StepName(c.step) << ", " << CopyCheckBoxName(c.box);
}

class UpdateCopyButtonsTest : public ::testing::TestWithParam<ModeWordCase> {};

// Each mode word decides its step: word 0 hides the five pictures and unticks
// (argument 0 only) and disables the box; the other steps stay offered.
TEST_P(UpdateCopyButtonsTest, ModeWordHidesStepAndBox) {
    const ModeWordCase c = GetParam();
    OperationRig rig;
    // A word of 0 means the device does not offer the step.
    rig.device.DeviceParamBlock.SetWord(c.word, 0);
    rig.page.SetChecked(c.box, true);

    rig.frame.UpdateCopyButtons(1);  // ticks stay as the operator left them
    EXPECT_TRUE(rig.page.Box(c.box).checked);
    EXPECT_FALSE(rig.page.Box(c.box).enabled);
    // Of the step's pictures, only its Off picture remains visible.
    EXPECT_TRUE(rig.page.VisibleImageNames(c.step) ==
                std::vector<std::string>{StepImageName(c.step, StepImage::Off)});

    rig.frame.UpdateCopyButtons(0);
    EXPECT_FALSE(rig.page.Box(c.box).checked);
    EXPECT_FALSE(rig.page.Box(c.box).enabled);

    // Erase and Secur stand in for the other steps; a case skips itself.
    for (const ModeWordCase& other :
         {ModeWordCase{param::erase_mode, CopyStep::Erase, CopyCheckBox::CheckBox1},
          ModeWordCase{param::prot_mode, CopyStep::Secur, CopyCheckBox::CheckBox5}}) {
        if (other.word == c.word) continue;
        EXPECT_EQ(rig.page.Top(other.step), StepImage::Ready);
        EXPECT_TRUE(rig.page.Box(other.box).checked);
        EXPECT_TRUE(rig.page.Box(other.box).enabled);
    }

    // The device offers the step again: pictures back (ready on top), box ticked.
    rig.device.DeviceParamBlock.SetWord(c.word, 0x0101);
    // Offered again, the step comes back with Ready on top, its result pictures restored, and its
    // box ticked and enabled even with argument 0.
    rig.frame.UpdateCopyButtons(0);
    EXPECT_EQ(rig.page.Top(c.step), StepImage::Ready);
    EXPECT_TRUE(rig.page.Visible(c.step, StepImage::Pass));
    EXPECT_TRUE(rig.page.Box(c.box).checked);
    EXPECT_TRUE(rig.page.Box(c.box).enabled);
}

// One case for each of the five mode words.
INSTANTIATE_TEST_SUITE_P(
    Steps, UpdateCopyButtonsTest,
    ::testing::Values(ModeWordCase{param::erase_mode, CopyStep::Erase, CopyCheckBox::CheckBox1},
                      ModeWordCase{param::blank_mode, CopyStep::Check, CopyCheckBox::CheckBox2},
                      ModeWordCase{param::prog_mode, CopyStep::Program, CopyCheckBox::CheckBox3},
                      ModeWordCase{param::verify_mode, CopyStep::Verify, CopyCheckBox::CheckBox4},
                      ModeWordCase{param::prot_mode, CopyStep::Secur, CopyCheckBox::CheckBox5}));

// read_mode hides two steps at once but only disables the confirm box; even with argument 0 it
// stays ticked.
TEST(UpdateCopyButtonsReadTest, ReadWordHidesReadAndConfirmAndOnlyDisablesTheConfirmBox) {
    OperationRig rig;
    rig.device.DeviceParamBlock.SetWord(param::read_mode, 0);
    rig.frame.UpdateCopyButtons(0);
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Off);
    EXPECT_EQ(rig.page.Top(CopyStep::Confirm), StepImage::Off);
    EXPECT_FALSE(rig.page.Box(CopyCheckBox::check_confirm).enabled);
    EXPECT_TRUE(rig.page.Box(CopyCheckBox::check_confirm).checked);

    rig.device.DeviceParamBlock.SetWord(param::read_mode, 0x0100);
    rig.frame.UpdateCopyButtons(0);
    EXPECT_EQ(rig.page.Top(CopyStep::Read), StepImage::Ready);
    EXPECT_FALSE(rig.page.Box(CopyCheckBox::check_confirm).enabled);  // never enabled here
}

// For the First Setup maker, UpdateCopyButtons still pumps 100 times but changes neither the
// pictures nor the boxes.
TEST(UpdateCopyButtonsReadTest, FirstSetupChangesNothingAfterThePump) {
    OperationRig rig;
    // The maker chosen in memory counts, whatever History_1.ini holds.
    rig.dir.Write("History_1.ini", "[SelectDlg]\r\nManufacturer=ATMEL\r\n");
    rig.device.Manufacturer = "First Setup";
    rig.device.DeviceParamBlock.SetWord(param::erase_mode, 0);
    // Hidden beforehand, so the last check shows that the call does not show it again.
    rig.page.Hide(StatusImage::Wait);
    rig.frame.UpdateCopyButtons(0);
    EXPECT_EQ(rig.pump.processed, 100);
    EXPECT_EQ(rig.page.Top(CopyStep::Erase), StepImage::Ready);
    EXPECT_TRUE(rig.page.Box(CopyCheckBox::CheckBox1).enabled);
    EXPECT_FALSE(rig.page.Visible(StatusImage::Wait));
}

TEST(FirstSetupRefusalTest, OneFailureSoundWhateverTheSoundSetting) {
    // Each sound setting gets a fresh rig; the refusal's sound is counted even with SoundOn at 0.
    for (uint8_t soundOn : {1, 0}) {
        SCOPED_TRACE(int(soundOn));
        OperationRig rig;
        rig.device.Manufacturer = "First Setup";
        rig.player.SoundOn = soundOn;
        rig.simple.erace_nClick();
        EXPECT_EQ(rig.FailSounds(), 1);
        EXPECT_EQ(rig.page.Status(), StatusLook::Failed);
        // The next refusal sounds again.
        rig.simple.check_nClick();
        EXPECT_EQ(rig.FailSounds(), 1 + 1);
    }
}

// While the erase pass picture's handler resets the pictures it pumps; a click
// on the step that arrives then runs the operation, which sends nothing and
// yields true. The handler's own re-run then erases once.
TEST(GuardTest, ClickDuringTheResetSendsNothingAndYieldsTrue) {
    OperationRig rig;
    bool clicked = false;
    bool innerResult = false;
    std::size_t traceBefore = 0, traceAfter = 0;
    bool bar21Hidden = false, bar2Shown = false;
    // Runs on every pump; the flag makes only the first pump click, so the nested call cannot
    // start again.
    rig.pump.onProcess = [&] {
        if (clicked) return;
        clicked = true;
        // The erase guard is set while the pass picture's handler resets the pictures.
        EXPECT_TRUE(rig.frame.Guards.EraseGuard);
        traceBefore = rig.sim.Trace().size();
        // Trace sizes taken around the nested call show that it sent nothing.
        innerResult = rig.simple.erase_1Click(OperationMode::Ready);
        traceAfter = rig.sim.Trace().size();
        // The bars are read straight after the nested call, before the handler's own re-run
        // changes them.
        bar21Hidden = !rig.page.ProgressBar21().visible;
        bar2Shown = rig.page.ProgressBar2().visible;
    };
    rig.page.SetChecked(CopyCheckBox::CheckBox1, false);  // the operator's run ticks stay
    rig.simple.erace_pClick();

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(traceBefore, traceAfter);
    EXPECT_TRUE(bar21Hidden);
    EXPECT_TRUE(bar2Shown);
    EXPECT_FALSE(rig.frame.Guards.EraseGuard);
    // Only the handler's re-run erases, once, and it leaves Pass on top.
    EXPECT_EQ(rig.Executed(OpErase).size(), 1u);
    EXPECT_EQ(rig.page.Top(CopyStep::Erase), StepImage::Pass);
    // The box the operator unticked stays unticked after the handler runs.
    EXPECT_FALSE(rig.page.Box(CopyCheckBox::CheckBox1).checked);
}

// With all four guards set, every guarded entry returns true, sends nothing and sounds no failure.
TEST(GuardTest, EveryGuardedOperationSendsNothingAndYieldsTrue) {
    OperationRig rig;
    rig.frame.Guards.EraseGuard = true;
    rig.frame.Guards.BlankGuard = true;
    rig.frame.Guards.SecurityGuard = true;
    rig.frame.Guards.ProgramGuard = true;
    EXPECT_TRUE(rig.simple.erase_1Click(OperationMode::Ready));
    EXPECT_TRUE(rig.simple.check_1Click(OperationMode::Rerun));
    EXPECT_TRUE(rig.simple.ProtectDevice(OperationMode::RunStep));
    EXPECT_TRUE(rig.downloads.program_1Click(OperationMode::Ready));
    // The guarded program call still leaves the Program step on its working picture.
    EXPECT_EQ(rig.page.Top(CopyStep::Program), StepImage::Working);
    // Both program download paths give the same guarded result as program_1Click.
    EXPECT_TRUE(rig.downloads.ProgramExtArea());
    EXPECT_TRUE(rig.downloads.SendBufferToProgrammer());
    EXPECT_TRUE(rig.sim.Trace().empty());
    EXPECT_EQ(rig.FailSounds(), 0);
}

}  // namespace
}  // namespace burnmark::testing
