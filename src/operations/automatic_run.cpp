#include "operations/automatic_run.h"

namespace burnmark {

namespace {

struct RunStepRow {
    CopyStep step;
    CopyCheckBox box;
};

constexpr RunStepRow kSteps[] = {
    {CopyStep::Erase, CopyCheckBox::CheckBox1},   {CopyStep::Check, CopyCheckBox::CheckBox2},
    {CopyStep::Program, CopyCheckBox::CheckBox3}, {CopyStep::Verify, CopyCheckBox::CheckBox4},
    {CopyStep::Secur, CopyCheckBox::CheckBox5},
};

}  // namespace

bool AutomaticRun::Wanted(CopyStep step) const {
    for (const RunStepRow& row : kSteps)
        if (row.step == step)
            // A tick the device does not back (a box left ticked from another
            // device) runs nothing.
            return frame_.Page().Box(row.box).checked && frame_.Offers(step);
    return false;
}

bool AutomaticRun::RunStep(CopyStep step) {
    // The extended area follows its main area, except on the programmer's own
    // devices (option type 1).
    const bool withExt = frame_.Device().FuseTypeDigit != 1 && frame_.ExtAreaNotEmpty();
    switch (step) {
        case CopyStep::Erase:
            return simple_.erase_1Click(OperationMode::RunStep);
        case CopyStep::Check:
            return simple_.check_1Click(OperationMode::RunStep);
        case CopyStep::Program:
            return downloads_.program_1Click(OperationMode::RunStep) &&
                   (!withExt || downloads_.ProgramExtArea());
        case CopyStep::Verify:
            if (!readBacks_.verify_1Click(OperationMode::RunStep)) return false;
            return !withExt || frame_.Run.VerifyErrorsFound || readBacks_.VerifyExtArea();
        case CopyStep::Secur:
            return simple_.ProtectDevice(OperationMode::RunStep);
        default:
            return true;
    }
}

bool AutomaticRun::SetUpRun() {
    RunState& run = frame_.Run;
    bool anyWanted = false;
    for (const RunStepRow& row : kSteps) anyWanted = anyWanted || Wanted(row.step);
    if (!anyWanted) return true;
    if (!frame_.DeviceUsable() || !frame_.RunFirstSetup()) {
        // The set-up has said why. Only a programmer that answers makes it a
        // failed run: without one the hardware message stands alone.
        if (frame_.Link().Transport().UsbOpen(ProgrammerProductId)) {
            run.RunFailed = true;
            frame_.ShowOperationFail();
        }
        return false;
    }
    run.RunActive = run.RunReady;
    return true;
}

void AutomaticRun::RunSteps() {
    RunState& run = frame_.Run;
    for (const RunStepRow& row : kSteps) {
        // Stop came before the steps began (no run was active to take it):
        // the run ends as stopped.
        if (run.StopFlag) {
            run.RunActive = false;
            run.RunFailed = true;
            return;
        }
        if (!run.RunActive || !Wanted(row.step)) continue;
        const bool passed = RunStep(row.step);
        if (TakeUserStop()) frame_.Operator().ShowMessage(kUserStopText);
        if (!passed) {
            frame_.ShowOperationFail();
            run.RunActive = false;
            run.RunFailed = true;
            return;
        }
    }
}

bool AutomaticRun::Run_HintClick() {
    // One failure sound for the whole run, and none of the steps' own pass sounds.
    OperationFrame::OperationScope scope(frame_);
    RunState& run = frame_.Run;
    {
        OperationFrame::RunScope running(frame_);
        // Every run starts clean, whatever the last one left behind.
        run.StopFlag = false;
        run.RunActive = false;
        run.RunFailed = false;
        run.RunReady = true;
        frame_.UpdateCopyButtons(2);
        if (!SetUpRun()) return false;
        frame_.Guards.BlankGuard = false;
        RunSteps();
        if (run.RunActive) {
            run.RunActive = false;
            run.StopFlag = false;
            frame_.Page().Show(StatusImage::Pass);
            frame_.Page().Show(StatusImage::Wait);
            run.RunFailed = false;
        }
    }
    if (run.RunFailed) frame_.ShowOperationFail();
    run.RunReady = true;
    frame_.PassSoundIfDue(true);
    return !run.RunFailed;
}

void AutomaticRun::Stop_HintClick() {
    RunState& run = frame_.Run;
    // The operator hears every press, whatever the sound setting says.
    frame_.Sounds().FailSoundAlways();
    // That was the failure sound of whatever the press ends.
    frame_.FailureSounded();
    run.StopFlag = true;
    if (!run.RunActive) return;
    frame_.Page().Hide(StatusImage::Pass);
    frame_.Page().Hide(StatusImage::Wait);
    run.RunFailed = true;
    run.RunReady = false;
    run.RunActive = false;
    run.StopFlag = false;
    // A modal box opened here would sit inside the transfer's wait: the run
    // shows it once the step has returned.
    userStopPending_ = true;
}

bool AutomaticRun::TakeUserStop() {
    const bool due = userStopPending_;
    userStopPending_ = false;
    return due;
}

}  // namespace burnmark
