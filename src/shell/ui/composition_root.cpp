#include "shell/ui/composition_root.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStyle>
#include <stdexcept>

#include "buffer/ui/main_edit.h"
#include "catalogue/ui/current_page_form.h"
#include "catalogue/ui/select_ic_dialog.h"
#include "fusemap/ui/gal_form.h"
#include "operations/ui/copy_page_view.h"
#include "operations/ui/verify_error_window.h"
#include "shell/ui/logo_form.h"
#include "shell/ui/peripheral_commands.h"
#include "shell/ui/qt_ports.h"

namespace burnmark {

// The Copy page's SumEdit.
class CompositionRoot::ChecksumEdit : public ChecksumField {
public:
    explicit ChecksumEdit(QLineEdit& edit) : edit_(edit) {}

    void SetSumText(const std::string& text) override {
        edit_.setText(QString::fromStdString(text));
    }
    void SetSumHighlight(bool changed) override {
        QPalette palette = edit_.palette();
        const QColor text =
            changed ? QColor(Qt::red)
                    : edit_.style()->standardPalette().color(QPalette::Active, QPalette::Text);
        palette.setColor(QPalette::Active, QPalette::Text, text);
        palette.setColor(QPalette::Inactive, QPalette::Text, text);
        palette.setColor(QPalette::Disabled, QPalette::Text, text);
        edit_.setPalette(palette);
    }

private:
    QLineEdit& edit_;
};

// The device selection dialog for the Type step, placed over the Copy page
// one pixel below its top.
class CompositionRoot::SelectDialogOverCopyPage : public SelectDialogPort {
public:
    SelectDialogOverCopyPage(TSelectICDialog& dialog, QWidget& copyPanel)
        : dialog_(dialog), copyPanel_(copyPanel) {}

    void RunSelectDialog() override { dialog_.ShowModalAt(copyPanel_.mapToGlobal(QPoint(0, 1))); }

private:
    TSelectICDialog& dialog_;
    QWidget& copyPanel_;
};

// The buffer editor over the main window's Edit area, for the Edit step.
class CompositionRoot::EditorOverEditArea : public BufferEditorArea {
public:
    explicit EditorOverEditArea(TMainForm& form) : form_(form) {}

    void ShowEditArea() override { form_.ShowEditArea(); }
    void ShowBufferEditor(std::optional<EditorPage> page) override {
        form_.ShowEditor();
        auto* editor = qobject_cast<TMainEdit*>(form_.Editor());
        if (editor && page) editor->SetActivePage(*page);
    }

private:
    TMainForm& form_;
};

CompositionRoot::CompositionRoot(std::string appDir, OuterPorts ports, CompositionOptions options)
    : messages_(ports.messages),
      form_(std::move(appDir), ports.messages),
      sumField_(std::make_unique<ChecksumEdit>(form_.Controls().SumEdit)),
      core_(form_.State(),
            CorePorts{ports.usb, ports.messages, ports.sounds, ports.pump, progressWindow_,
                      processes_, [this] { return static_cast<uint64_t>(form_.winId()); }},
            form_.Settings()),
      dialogs_(&form_, &form_.Controls().LoadPathEdit),
      fuseFiles_(&form_),
      editArea_(std::make_unique<EditorOverEditArea>(form_)),
      editorDialogs_(std::move(options.editorDialogs)),
      webOpener_(options.webOpener) {
    const MainFormControls controls = form_.Controls();
    core_.Checksum().SetField(sumField_.get());
    BindDialogs(options);
    BindCopyPage(controls);
    peripherals_ =
        std::make_unique<PeripheralCommands>(form_, controls, core_, ports.messages, ports.pump);
    form_.FormCreate(Work());
    if (options.messageBoxes) options.messageBoxes->SetOwner(&form_);

    std::unique_ptr<QWidget> splash;
    if (options.splash) {
        splash = std::make_unique<TLogo>(form_.State().AppDir, ports.messages);
        splash->show();
        // Painted at once: the start-up handles no events until its loop.
        QApplication::processEvents();
        splash->repaint();
    }
    MakeStartUpWindows();
}

CompositionRoot::~CompositionRoot() {
    // The windows let go of the core before it goes: the start-up windows,
    // the editors and the window's other work.
    core_.Steps().SetSelectDialog(nullptr);
    core_.ReadBacks().SetVerifyErrorList(nullptr);
    selectDialog_.reset();
    verifyError_.reset();
    selectICDialog_.reset();
    form_.DeleteEditor();
    peripherals_.reset();
    core_.Steps().SetFuseMapEditor(nullptr);
    core_.Steps().SetBufferEditorArea(nullptr);
    core_.Steps().MakeFuseMapEditor = nullptr;
    fuseEditor_.reset();
    pageView_.reset();
}

void CompositionRoot::MakeStartUpWindows() {
    // The device selection dialog reads the catalogue and the history when
    // it is shown, by the Copy page's Type step.
    selectICDialog_ = std::make_unique<TSelectICDialog>(core_.Selection(), &form_, webOpener_);
    selectDialog_ =
        std::make_unique<SelectDialogOverCopyPage>(*selectICDialog_, form_.Controls().Copy_Panel);
    core_.Steps().SetSelectDialog(selectDialog_.get());
    // The verify-error list stays hidden until a compare lists a difference.
    verifyError_ = std::make_unique<TVerify_error>(&form_);
    core_.ReadBacks().SetVerifyErrorList(&verifyError_->List());
}

void CompositionRoot::BindDialogs(const CompositionOptions& options) {
    CopySourceSteps& steps = core_.Steps();
    EditRangeCommands& ranges = core_.Ranges();
    steps.SetLoadDialog(options.loadDialog ? options.loadDialog : &dialogs_);
    steps.SetSaveDialog(options.saveDialog ? options.saveDialog : &dialogs_);
    steps.SetFuseFileChooser(options.fuseFiles ? options.fuseFiles : &fuseFiles_);
    ranges.SetBlockDialog(options.blockDialog ? options.blockDialog : &dialogs_);
    ranges.SetFillDialog(options.fillDialog ? options.fillDialog : &dialogs_);
    ranges.SetSumDialog(&dialogs_);
    // The Block and Fill OK take the editor's byte view back to its first
    // row; after their work its Buffer Information page reads anew.
    ranges.ScrollByteViewToTop = [this] {
        if (TMainEdit* editor = BufferEditor()) editor->View().ScrollTo(0);
    };
    ranges.MainEditPageChange = [this] {
        if (TMainEdit* editor = BufferEditor()) editor->MainEditPageChange();
    };
}

void CompositionRoot::BindCopyPage(const MainFormControls& controls) {
    // Every click on a step runs with the window busy, so that nothing but
    // Stop can start a second operation or close the window meanwhile.
    CopyPageHandlers handlers;
    auto bind = [&]<typename Family>(CopyStep step, Family& family, void (Family::*ready)(),
                                     void (Family::*rerun)()) {
        handlers[static_cast<std::size_t>(step)] = CopyStepHandlers{
            [this, &family, ready] { core_.RunBusy([&] { (family.*ready)(); }); },
            [this, &family, rerun] { core_.RunBusy([&] { (family.*rerun)(); }); },
            nullptr,
        };
    };
    SimpleOperations& simple = core_.Simple();
    DownloadOperations& downloads = core_.Downloads();
    ReadBackOperations& readBacks = core_.ReadBacks();
    bind(CopyStep::Erase, simple, &SimpleOperations::erace_nClick, &SimpleOperations::erace_pClick);
    bind(CopyStep::Check, simple, &SimpleOperations::check_nClick, &SimpleOperations::check_pClick);
    bind(CopyStep::Secur, simple, &SimpleOperations::secur_nClick, &SimpleOperations::secur_pClick);
    bind(CopyStep::Program, downloads, &DownloadOperations::prog_nClick,
         &DownloadOperations::prog_pClick);
    bind(CopyStep::Read, readBacks, &ReadBackOperations::read_nClick,
         &ReadBackOperations::read_pClick);
    bind(CopyStep::Confirm, readBacks, &ReadBackOperations::confirm_nClick,
         &ReadBackOperations::confirm_pClick);
    bind(CopyStep::Verify, readBacks, &ReadBackOperations::verify_nClick,
         &ReadBackOperations::verify_pClick);
    // The Verify step's fail picture verifies again only after a verify ran.
    handlers[static_cast<std::size_t>(CopyStep::Verify)].failed = [this, &readBacks] {
        core_.RunBusy([&] { readBacks.verify_fClick(); });
    };
    // Load and Save hold the window busy themselves, once their dialog has closed.
    CopySourceSteps& steps = core_.Steps();
    QLineEdit& loadPath = controls.LoadPathEdit;
    steps.ShowLoadPath = [&loadPath](const std::string& path) {
        loadPath.setText(QString::fromStdString(path));
    };
    QListWidget& selectedType = controls.SelectedType;
    steps.ShowSelectedType = [&selectedType](const std::string& maker, const std::string& type) {
        selectedType.item(0)->setText(QString::fromStdString(maker));
        selectedType.item(1)->setText(QString::fromStdString(type));
    };
    handlers[static_cast<std::size_t>(CopyStep::Type)].ready = [&steps] { steps.TypeStepClick(); };
    handlers[static_cast<std::size_t>(CopyStep::Load)].ready = [&steps] { steps.LoadStepClick(); };
    handlers[static_cast<std::size_t>(CopyStep::Save)].ready = [&steps] { steps.SaveStepClick(); };
    handlers[static_cast<std::size_t>(CopyStep::Edit)].ready = [&steps] { steps.EditStepClick(); };
    steps.ShowCopyPage = [this] { form_.CopyBtnClick(); };
    steps.SetBufferEditorArea(editArea_.get());
    // One editor for every device with a fuse map, made for the first one.
    steps.MakeFuseMapEditor = [this]() -> FuseMapEditor* {
        if (!fuseEditor_) fuseEditor_ = std::make_unique<Tform2>(core_.Fuses(), &form_);
        return fuseEditor_.get();
    };
    pageView_ = std::make_unique<CopyPageController>(form_, core_.Page(), std::move(handlers));
}

TMainEdit* CompositionRoot::BufferEditor() const {
    return qobject_cast<TMainEdit*>(form_.Editor());
}

MainEditHooks CompositionRoot::EditorHooks() {
    MainEditHooks hooks;
    CopySourceSteps& steps = core_.Steps();
    // The editor's Load and Save are the Copy page's steps, with their tails.
    hooks.LoadFile = [&steps] { steps.LoadStepClick(); };
    hooks.SaveFile = [&steps] { steps.SaveStepClick(); };
    // The buffer dialogs open over the main window.
    EditRangeCommands& ranges = core_.Ranges();
    auto dialog = [this](std::function<void(QWidget&)> BufferDialogCommands::*given,
                         std::function<void()> own) -> std::function<void()> {
        if (!(editorDialogs_.*given)) return own;
        return [this, given] { (editorDialogs_.*given)(form_); };
    };
    hooks.GetSum = dialog(&BufferDialogCommands::GetSum, [&ranges] { ranges.GetSumClick(); });
    hooks.FillData = dialog(&BufferDialogCommands::FillData, [&ranges] { ranges.FillDataClick(); });
    hooks.Block = dialog(&BufferDialogCommands::Block, [&ranges] { ranges.BlockClick(); });
    // Search and Search Next have no work: the program has no search.
    return hooks;
}

MainFormWork CompositionRoot::Work() {
    MainFormWork work;
    work.session = core_.RestoreWork();
    work.session.CreateFuseMapEditor = [this] {
        // The restore shows why and goes on; the steps say so when used.
        if (!core_.Steps().CreateFuseMapEditor()) throw std::runtime_error(kFuseEditorMissingText);
    };
    work.RunClick = [this] { core_.RunClick(); };
    work.StopClick = [this] {
        // Counted before the handler runs, when the core lets it end a transfer.
        if (core_.AutoRun().StopMayCancelTransfer()) ++stopPresses_;
        core_.StopClick();
    };
    work.EditOkClick = [this] { core_.EditOkClick(); };
    // The Create page's CreateType: the device selection over the Copy page.
    work.Image14Click = [this] { core_.Steps().Image14Click(); };
    work.CheckDeviceAfterAbout = [this] { core_.CheckDeviceAfterAbout(); };
    work.ReleaseOnExit = [this] { core_.ReleaseOnExit(); };
    // Multi_HintClick: the option window, made for this showing only.
    work.MultiClick = [this] {
        const OptionWindowChoice choice = core_.OptionWindowToShow();
        if (choice == OptionWindowChoice::Nothing) return;
        const auto pages = core_.MakeOptionPages(choice);
        ShowOptionWindow(form_, *pages);
    };
    AddEditAreaWork(work);
    peripherals_->AddWork(work);
    return work;
}

void CompositionRoot::AddEditAreaWork(MainFormWork& work) {
    // The buffer editor over the Edit area.
    work.CreateEditWindow = [this](QWidget* editArea, const QString& caption) -> QWidget* {
        auto* editor = new TMainEdit(core_.Buffer(), messages_, editArea);
        editor->setWindowTitle(caption);
        editor->SetHooks(EditorHooks());
        return editor;
    };
    work.RouteWheel = [this](QObject* hover, int delta) {
        if (TMainEdit* editor = BufferEditor()) editor->RouteWheel(hover, delta);
    };
    // The Edit area's commands run the editor's menu items. The editor is a
    // child of the main window, so no stay-on-top has to be lifted for the
    // dialogs they open.
    auto menuItem = [this](void (TMainEdit::*click)()) {
        return [this, click] {
            if (TMainEdit* editor = BufferEditor()) (editor->*click)();
        };
    };
    work.CheckSumClick = menuItem(&TMainEdit::GetSumClick);
    work.BlockClick = menuItem(&TMainEdit::BlockClick);
    work.FillClick = menuItem(&TMainEdit::FillDataClick);
    work.FindClick = menuItem(&TMainEdit::SearchClick);
    work.FindNextClick = menuItem(&TMainEdit::SearchNextClick);
}

}  // namespace burnmark
