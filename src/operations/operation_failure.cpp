#include "operations/operation_failure.h"

namespace burnmark {

void OperationFailure::OpenScope() {
    if (scopeDepth_++ == 0) failShown_ = false;
}

void OperationFailure::ShowOperationFail() {
    // The pictures are put right on every call: something may have shown Wait
    // or a bar again since the first call of the scope (protect goes on after
    // a failed option send).
    page_.Hide(StatusImage::Pass);
    page_.Hide(StatusImage::Wait);
    page_.SetBar21Visible(false);
    page_.SetBar2Visible(true);
    page_.FillBar2();
    if (scopeDepth_ > 0) {
        // The link and the operation both report the same failure; the
        // operator hears it once.
        if (failShown_) return;
        failShown_ = true;
    }
    sounds_.FailSound();
}

void OperationFailure::FailureSounded() {
    if (scopeDepth_ > 0) failShown_ = true;
}

}  // namespace burnmark
