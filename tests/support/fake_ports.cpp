/*
 * Records every message, sound and pause the fakes receive, in call order, so tests can assert on
 * exact sequences; MessageBox answers from the queued answers first.
 */
#include "support/fake_ports.h"

namespace burnmark::testing {

void FakeMessages::ShowMessage(const std::string& text) {
    shown.push_back({text, "", MsgButtons::Ok, MsgIcon::None, true});
    if (onShow) onShow(text);
}

MsgAnswer FakeMessages::MessageBox(const std::string& text, const std::string& title,
                                   MsgButtons buttons, MsgIcon icon) {
    shown.push_back({text, title, buttons, icon, false});
    if (onShow) onShow(text);
    // Queued answers are consumed front first, one per box, so a test scripts a dialog sequence in
    // order.
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no answer queued, Ok and OkCancel boxes get Ok, and any other buttons get Yes.
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                          : MsgAnswer::Yes;
}

std::vector<std::string> FakeMessages::Texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown) out.push_back(s.text);
    return out;
}

bool FakeSounds::ErrorSound() {
    calls.push_back("error");
    // The call is recorded even when it is made to fail.
    return !failErrorSound;
}

bool FakeSounds::DefaultBeep() {
    calls.push_back("beep");
    return !failBeep;
}

void FakeSounds::Pause(int milliseconds) {
    calls.push_back("pause " + std::to_string(milliseconds));
}

}  // namespace burnmark::testing
