// The state of the automatic run and of the last read and compare, kept by the
// operation frame, since every family reads it: the operations give no pass
// sound while a run executes its steps, Stop ends a run, and the Read step's
// automatic confirm runs only after a good read.
#pragma once

namespace burnmark {

struct RunState {
    // A run executes its steps.
    bool RunActive = false;
    // A new run may execute its steps.
    bool RunReady = false;
    // A step of the current run failed (or Stop was pressed).
    bool RunFailed = false;
    // The last main-area verify or confirm found differences; the extended
    // area is compared only while it is clear.
    bool VerifyErrorsFound = false;
    // The Verify step verified; its fail picture verifies again only then.
    bool VerifyPass = false;
    // Set after a successful read; cleared after read, confirm and verify failures.
    bool ReadOkFlag = false;
    // Stop was pressed: WaitAndPump returns at once; the waiting loop clears it.
    bool StopFlag = false;
};

}  // namespace burnmark
