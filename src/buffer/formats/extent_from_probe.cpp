/*
 * Keeps each message, progress and pump call as a closure, to be made later on real ports by
 * ShowOn in the order it was kept. Show and Close also track shown_, so Shown answers as the real
 * window would at that point of the sequence. MessageBox returns at once, before any box is shown.
 */
#include "buffer/formats/extent_from_probe.h"

namespace burnmark {

void DeferredPorts::ShowMessage(const std::string& text) {
    calls_.push_back([text](const ReaderPorts& p) { p.messages.ShowMessage(text); });
}

MsgAnswer DeferredPorts::MessageBox(const std::string& text, const std::string& title,
                                    MsgButtons buttons, MsgIcon icon) {
    calls_.push_back(
        [=](const ReaderPorts& p) { p.messages.MessageBox(text, title, buttons, icon); });
    // The answer is given now and the box only appears at ShowOn, so no caller may act on a real
    // choice.
    return MsgAnswer::Ok;
}

void DeferredPorts::SetCaption(const std::string& caption) {
    calls_.push_back([caption](const ReaderPorts& p) { p.progress.SetCaption(caption); });
}

void DeferredPorts::Show() {
    shown_ = true;
    calls_.push_back([](const ReaderPorts& p) { p.progress.Show(); });
}

void DeferredPorts::Close() {
    shown_ = false;
    calls_.push_back([](const ReaderPorts& p) { p.progress.Close(); });
}

void DeferredPorts::ProgressSetPosition(int position) {
    calls_.push_back(
        [position](const ReaderPorts& p) { p.progress.ProgressSetPosition(position); });
}

void DeferredPorts::ProgressStep() {
    calls_.push_back([](const ReaderPorts& p) { p.progress.ProgressStep(); });
}

void DeferredPorts::ProgressFinish() {
    calls_.push_back([](const ReaderPorts& p) { p.progress.ProgressFinish(); });
}

void DeferredPorts::ProcessEvents() {
    calls_.push_back([](const ReaderPorts& p) { p.pump.ProcessEvents(); });
}

void DeferredPorts::YieldSlice() {
    calls_.push_back([](const ReaderPorts& p) { p.pump.YieldSlice(); });
}

// calls_ is not cleared: a second ShowOn makes every kept call again.
void DeferredPorts::ShowOn(const ReaderPorts& ports) const {
    for (const auto& call : calls_) call(ports);
}

}  // namespace burnmark
