// The program as the desktop starts it: the application folder and its
// settings checks, the program's own ports (message boxes, sounds, the event
// pump, libusb), and the composition root over them.
#pragma once

#include <optional>

#include "platform/libusb_transport.h"
#include "shell/app_folder.h"
#include "shell/start_up.h"
#include "shell/ui/composition_root.h"
#include "shell/ui/qt_ports.h"

namespace burnmark {

class DesktopProgram {
public:
    // Needs the application object. Every window is made, none is shown yet.
    DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // Shows the main window; its first showing restores the last session.
    void Show() { root_->MainForm().show(); }

private:
    // The program named for the desktop before any of its parts is made.
    struct DesktopName {
        DesktopName() { NameApplication(); }
    };

    DesktopName name_;
    // BURNMARK_APP_DIR, the program's own folder, or the user's (shell/app_folder.h).
    AppFolder folder_;
    EntrySettings entry_;
    QtMessages messages_;
    QtSounds sounds_;
    QtPump pump_;
    LibusbTransport usb_;
    std::optional<CompositionRoot> root_;
};

}  // namespace burnmark
