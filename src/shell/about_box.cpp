/*
 * Reads the programmer's firmware text, keeps count of the hidden-credits clicks, and runs the
 * About command. The command checks its guard, reads the firmware while the program is held busy,
 * shows the modal box, and runs the device check only after OK.
 */
#include "shell/about_box.h"

#include <array>
#include <exception>

namespace burnmark {

std::string FirmwareTextOf(std::span<const uint8_t, kSerialLength> reply) {
    std::string text;
    // Only bytes 6 to 9 are read, and unprintable bytes are dropped: '1', '.', '2', 0 gives "1.2".
    for (std::size_t i = 6; i <= 9; ++i)
        if (reply[i] >= 0x20 && reply[i] < 0x7F) text += static_cast<char>(reply[i]);
    // Blanks alone say nothing either.
    if (text.find_first_not_of(' ') == std::string::npos) return kFirmwareNotAvailable;
    return text;
}

std::string ReadFirmwareVersion(ProgrammerLink& link, BusyState& busy) {
    // The hold lasts to every return below, the early ones included.
    BusyScope held(busy);
    if (!link.Reopen()) return kFirmwareNotAvailable;
    std::array<uint8_t, kSerialLength> reply{};
    if (!link.ReadSerial(reply)) return kFirmwareNotAvailable;
    return FirmwareTextOf(reply);
}

void AboutCredits::Image2Click() {
    armed_ = 1;
    doubleClicks_ = 0;
}

bool AboutCredits::Image1DblClick() {
    ++doubleClicks_;
    // Double clicks count even while unarmed, but Image2Click zeroes the count, so all 15 must
    // come after the arming.
    if (armed_ == 0 || doubleClicks_ < kDoubleClicksToOpen) return false;
    // The arming is used up, so opening the details again needs a new Image2 click.
    armed_ = 0;
    doubleClicks_ = 0;
    detailsShown_ = true;
    return true;
}

void AboutCredits::ProgramIconClick() {
    armed_ = 0;
    doubleClicks_ = 0;
    detailsShown_ = false;
}

void AboutCredits::Label2Click() { creditsShown_ = !creditsShown_; }

AboutEnd HelpHintClick(AppState& state, ProgrammerLink& link, AboutBoxPort& box, Messages& messages,
                       const std::function<void()>& checkDeviceAfterAbout) {
    if (state.ExitGuard || state.Busy.Busy()) return AboutEnd::Ignored;
    try {
        const std::string firmware = ReadFirmwareVersion(link, state.Busy);
        if (!box.ShowAboutBox(firmware)) return AboutEnd::Closed;
        // IsOpen reflects the reopen done by ReadFirmwareVersion.
        if (link.IsOpen() && checkDeviceAfterAbout) checkDeviceAfterAbout();
        return AboutEnd::Ok;
    } catch (const std::exception& e) {
        messages.MessageBox(e.what(), kExceptionTitle, MsgButtons::Ok, MsgIcon::Error);
        return AboutEnd::Closed;
    }
}

}  // namespace burnmark
