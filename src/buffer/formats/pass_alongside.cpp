/*
 * Lets a reader's pass run quietly beside a probe over one read of a text. DeferredPorts stands in
 * for the pass's messages, progress and pump: each call is kept as a closure and replayed, in
 * order, on real ports by ShowOn. ScanAlongside hands every window to both scans. Each scan keeps
 * its own place, and the next window starts at the earlier of the two places.
 */
#include "buffer/formats/pass_alongside.h"

#include <algorithm>

namespace burnmark {

// Each call only records itself here. Nothing reaches the operator until ShowOn.
void DeferredPorts::ShowMessage(const std::string& text) {
    calls_.push_back([text](const ReaderPorts& p) { p.messages.ShowMessage(text); });
}

// The box is only queued, so its answer cannot wait for the operator: OK is returned at once.
MsgAnswer DeferredPorts::MessageBox(const std::string& text, const std::string& title,
                                    MsgButtons buttons, MsgIcon icon) {
    calls_.push_back(
        [=](const ReaderPorts& p) { p.messages.MessageBox(text, title, buttons, icon); });
    return MsgAnswer::Ok;
}

void DeferredPorts::SetCaption(const std::string& caption) {
    calls_.push_back([caption](const ReaderPorts& p) { p.progress.SetCaption(caption); });
}

// shown_ changes now, not at replay, so Shown() answers during the quiet pass as the real window
// would.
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

void DeferredPorts::ShowOn(const ReaderPorts& ports) const {
    for (const auto& call : calls_) call(ports);
}

// If the scan already holds a place past the window's start, it gets only the bytes from that
// place on. For example, with a window at 1000 and the scan at 1040, it starts at 1040. Its count
// is capped to the part it was given.
uint64_t ScanAlongside::Run(TextScan& scan, const TextWindow& window, uint64_t position) {
    const uint64_t from = std::max(position, window.offset);
    const std::size_t skip = static_cast<std::size_t>(from - window.offset);
    const TextWindow part{window.bytes.subspan(skip), from, window.last};
    return from + std::min(scan.Scan(part), part.bytes.size());
}

std::size_t ScanAlongside::Scan(const TextWindow& window) {
    const uint64_t end = window.offset + window.bytes.size();
    probeAt_ = Run(probe_, window, probeAt_);
    // A pass that is done gets the window's end as its place, so it never holds back the next
    // window.
    if (pass_.Done()) {
        passAt_ = end;
    } else {
        passAt_ = Run(pass_, window, passAt_);
        if (pass_.Done()) passAt_ = end;
    }
    if (probe_.Done()) return window.bytes.size();
    // The earlier of the two places decides where the next window begins, so a record either scan
    // left cut is given again.
    return static_cast<std::size_t>(std::min(probeAt_, passAt_) - window.offset);
}

}  // namespace burnmark
