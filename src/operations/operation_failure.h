// The failure display every operation shares: the Copy page's pictures put
// right for a failure and one failure sound per failure. It is built before
// the programmer link, the FPGA image and the fuse map, which report through
// it, and before the operation frame, which hands it on.
#pragma once

#include "operations/copy_page_model.h"
#include "platform/ports.h"
#include "platform/sound_player.h"

namespace burnmark {

class OperationFailure : public OperationFailDisplay {
public:
    OperationFailure(CopyPageModel& page, SoundPlayer& sounds) : page_(page), sounds_(sounds) {}
    OperationFailure(const OperationFailure&) = delete;
    OperationFailure& operator=(const OperationFailure&) = delete;

    // Pass and Wait hidden (Fail shows), ProgressBar21 hidden, ProgressBar2
    // shown at its maximum, the failure sound when sound is on: once per open
    // scope, on every call outside one.
    void ShowOperationFail() override;
    // Within the open scope, the next ShowOperationFail gives no sound.
    void FailureSounded() override;

    // An operation's span: the first failure within it sounds, the later ones
    // (the link's and the operation's for the same failure) only put the
    // pictures right again. Spans nest.
    void OpenScope();
    void CloseScope() { --scopeDepth_; }

private:
    CopyPageModel& page_;
    SoundPlayer& sounds_;
    int scopeDepth_ = 0;
    bool failShown_ = false;
};

}  // namespace burnmark
