#include "shell/ui/desktop_program.h"

#include "shell/ui/usb_wait_wiring.h"

namespace burnmark {

DesktopProgram::DesktopProgram()
    : folder_(PrepareAppFolder(AppFolderPlacesOfThisProgram())),
      entry_(ApplyEntryRules(folder_.Dir)) {
    // Settings that cannot be read give their defaults and are not saved.
    if (!folder_.Problem.empty()) messages_.ShowMessage(folder_.Problem);
    if (!entry_.SettingsProblem.empty()) messages_.ShowMessage(entry_.SettingsProblem);
    CompositionOptions options;
    options.splash = entry_.Type != 0;
    options.messageBoxes = &messages_;
    root_.emplace(folder_.Dir, OuterPorts{messages_, sounds_, pump_, usb_}, options);
    // The window stays alive while a transfer waits, and Stop stays live.
    ConnectUsbWaitsToWindow(usb_, *root_, pump_);
}

}  // namespace burnmark
