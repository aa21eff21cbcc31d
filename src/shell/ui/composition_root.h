// The one place where the program is put together: the main window, the
// core over it, the Qt ports the core reports through (the progress window,
// the process starter, the checksum field, the buffer dialogs, the fuse-file
// chooser, the editor area), the Copy page's view with its clicks bound to
// the core, the window's other work (About, the project list, the lamp runs,
// the buffer editor and its menu, the option window), and the start-up
// windows: the splash, the device selection dialog and the verify-error
// list. The program builds one over its own ports (DesktopProgram), a window
// test over its fakes. Nothing here decides anything: the steps and their
// rules are in ProgramCore.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "buffer/ui/progress_window.h"
#include "flow/ui/buffer_dialogs.h"
#include "flow/ui/qt_process_starter.h"
#include "fusemap/ui/qt_fuse_file_chooser.h"
#include "platform/ports.h"
#include "platform/usb_transport.h"
#include "shell/program_core.h"
#include "shell/ui/main_form.h"

class QWidget;

namespace burnmark {

class CopyPageController;
class PeripheralCommands;
class QtMessages;
class TMainEdit;
class TSelectICDialog;
class TVerify_error;
class Tform2;
class WebOpener;
struct MainEditHooks;

// The ports from outside the windows: the program's own (message boxes,
// sounds, the event pump, libusb) or a test's. Not owned; they outlive the
// composition.
struct OuterPorts {
    Messages& messages;
    Sounds& sounds;
    Pump& pump;
    UsbTransport& usb;
};

// The buffer editor's commands that open one of the buffer dialogs, each
// given the window its dialog opens over: the main window.
struct BufferDialogCommands {
    std::function<void(QWidget& dialogParent)> GetSum;    // "Sum"
    std::function<void(QWidget& dialogParent)> FillData;  // "Fill"
    std::function<void(QWidget& dialogParent)> Block;     // "Block"
};

// How a start is put together. The program's start shows the splash; a test
// puts its own dialogs in place of the program's. Each one left empty is the
// program's own. Not owned.
struct CompositionOptions {
    // The splash window, shown while the start-up windows after the main
    // window are made ([System] "Type" not 0).
    bool splash = false;
    // The program's message boxes (the outer Messages port), which come up
    // over the main window from its creation on.
    QtMessages* messageBoxes = nullptr;
    LoadDialogPort* loadDialog = nullptr;
    SaveDialogPort* saveDialog = nullptr;
    FuseFileChooser* fuseFiles = nullptr;
    BlockDialogPort* blockDialog = nullptr;
    FillDialogPort* fillDialog = nullptr;
    // What the buffer editor's Sum, Fill and Block run; empty: the Edit
    // area's range commands.
    BufferDialogCommands editorDialogs;
    // Opens the selection dialog's web pages; nullptr: the desktop's browser.
    WebOpener* webOpener = nullptr;
};

class CompositionRoot {
public:
    // appDir ends in '/'; its settings checks (ApplyEntryRules) have run.
    CompositionRoot(std::string appDir, OuterPorts ports, CompositionOptions options = {});
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    TMainForm& MainForm() { return form_; }
    ProgramCore& Core() { return core_; }
    TProgressWindow& ProgressWindow() { return progressWindow_; }
    TSelectICDialog& SelectICDialog() { return *selectICDialog_; }
    // The fuse-map editor, once a device with a fuse map made it.
    Tform2* FuseEditor() const { return fuseEditor_.get(); }
    // How often Stop was pressed while no automatic run was going: such a
    // press may end the programmer's transfer being waited for, while in a
    // run the transfer finishes and the run stops between its steps.
    unsigned long long StopPresses() const { return stopPresses_; }

private:
    class ChecksumEdit;
    class SelectDialogOverCopyPage;
    class EditorOverEditArea;

    // The dialogs of the Copy page's steps and of the Edit area's commands.
    void BindDialogs(const CompositionOptions& options);
    // The Copy page's view with its steps' clicks bound to the core.
    void BindCopyPage(const MainFormControls& controls);
    // What the window runs at its points.
    MainFormWork Work();
    // The Edit area's commands and the wheel over the buffer editor.
    void AddEditAreaWork(MainFormWork& work);
    // The buffer editor's menu items whose work lies outside it.
    MainEditHooks EditorHooks();
    TMainEdit* BufferEditor() const;
    // The device selection dialog and the verify-error list, made after the
    // main window (while the splash shows).
    void MakeStartUpWindows();

    Messages& messages_;
    TMainForm form_;
    TProgressWindow progressWindow_;
    QtProcessStarter processes_;
    std::unique_ptr<ChecksumEdit> sumField_;
    ProgramCore core_;
    QtBufferDialogs dialogs_;
    QtFuseFileChooser fuseFiles_;
    std::unique_ptr<EditorOverEditArea> editArea_;
    BufferDialogCommands editorDialogs_;
    WebOpener* webOpener_;
    // One editor for every device, bound to the core's fuse map.
    std::unique_ptr<Tform2> fuseEditor_;
    std::unique_ptr<CopyPageController> pageView_;
    std::unique_ptr<PeripheralCommands> peripherals_;
    std::unique_ptr<TSelectICDialog> selectICDialog_;
    std::unique_ptr<SelectDialogOverCopyPage> selectDialog_;
    std::unique_ptr<TVerify_error> verifyError_;
    unsigned long long stopPresses_ = 0;
};

}  // namespace burnmark
