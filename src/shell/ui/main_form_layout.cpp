// What the main window is made of: the background, the pages' panels, the
// picture buttons of the top bar, the Copy page, the Edit area and the
// Create, Utility and Project pages, the tick boxes, displays and lamps, each
// in its place, and the command each button runs. The window's behaviour (its
// lifecycle, page switching, exit, dragging and the skin workers) is in
// main_form.cpp.
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <iterator>
#include <string_view>
#include <tuple>
#include <utility>

#include "shell/project_list.h"
#include "shell/ui/main_form.h"
#include "shell/ui/skin_pictures.h"
#include "widgets/ui/aled.h"
#include "widgets/ui/image_control.h"
#include "widgets/ui/image_stack.h"

namespace burnmark {

namespace {

// The size is set in pixels rather than points, so the text keeps its size against the fixed pixel
// geometry of every control, whatever the screen's dots per inch. BuildLayout sets it on the form,
// and children without a font of their own inherit it.
QFont FormFont() {
    // Stands in for "MS Sans Serif" 8.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

// The geometry is in the parent's coordinates, as is every rectangle in this file.
QFrame* MakePanel(const char* name, QWidget* parent, QRect geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(geometry);
    return panel;
}

// A panel that only holds pictures: they draw their own edges.
QFrame* MakeBarePanel(const char* name, QWidget* parent, QRect geometry) {
    QFrame* panel = MakePanel(name, parent, geometry);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// ImageControl takes its object name in the constructor; Layer, FindLayer and the skin find the
// picture again by that name.
ImageControl* MakeImage(const char* name, QWidget* parent, QRect geometry) {
    auto* image = new ImageControl(QString::fromLatin1(name), parent);
    image->setGeometry(geometry);
    return image;
}

// A caption under a picture button that runs the same command.
ImageControl* MakeLabel(const char* name, const char* caption, QWidget* parent, QRect geometry,
                        QColor colour) {
    // The caption is text on an ImageControl, so it has the same Clicked signal as a picture; the
    // callers connect it to the command of the button above it.
    ImageControl* label = MakeImage(name, parent, geometry);
    label->setText(QString::fromLatin1(caption));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

const QColor kBarCaption(0xc9, 0xd6, 0xea);
const QColor kPageCaption(0x33, 0x42, 0x58);

// Each call puts the new layer on top of those already in the stack, drawn in the look given.
ImageControl* AddLayer(ImageStack* stack, const QString& name, const ButtonFace& face,
                       SkinLook look) {
    ImageControl* layer = stack->AddLayer(name);
    layer->SetPicture(ButtonPictureSource(face, look));
    return layer;
}

// A stacked button: the pressed, highlighted and normal pictures, bottom to top.
ImageStack* MakeStack(const char* name, QWidget* parent, QRect geometry, const ButtonFace& face,
                      const char* downName = nullptr) {
    // Layer names follow the base: for Run they are Run_Down, Run_Hint and Run. A downName
    // replaces Run_Down, as Image17 does for AutoRunS and x_DOWN for the Edit area's x. Layer and
    // the skin look layers up by these names, so a renamed button must keep the names they expect.
    const QString base = QString::fromLatin1(name);
    auto* stack = new ImageStack(base + QStringLiteral("_Stack"), parent);
    stack->setGeometry(geometry);
    AddLayer(stack, downName ? QString::fromLatin1(downName) : base + QStringLiteral("_Down"), face,
             SkinLook::Pressed);
    AddLayer(stack, base + QStringLiteral("_Hint"), face, SkinLook::Highlight);
    AddLayer(stack, base, face, SkinLook::Normal);
    stack->SetHandCursor(true);
    return stack;
}

// The Create and Utility pages' buttons: the named picture over a plain one
// that carries the click.
ImageStack* MakePlainStack(const char* top, const char* lower, QWidget* parent, QRect geometry,
                           const ButtonFace& face) {
    // Only two layers, with no pressed look and no hand cursor: the lower picture in the highlight
    // look and the top one in the normal look over it.
    auto* stack = new ImageStack(QString::fromLatin1(top) + QStringLiteral("_Stack"), parent);
    stack->setGeometry(geometry);
    AddLayer(stack, QString::fromLatin1(lower), face, SkinLook::Highlight);
    AddLayer(stack, QString::fromLatin1(top), face, SkinLook::Normal);
    return stack;
}

// A single picture with hover and press looks only: the page below it shows
// its highlight while the picture is hidden.
ImageStack* MakeSingle(const char* name, QWidget* parent, QRect geometry, const ButtonFace& face) {
    auto* stack = new ImageStack(QString::fromLatin1(name) + QStringLiteral("_Stack"), parent);
    stack->setGeometry(geometry);
    AddLayer(stack, QString::fromLatin1(name), face, SkinLook::Normal);
    return stack;
}

// Searches all descendants, not only direct children, and returns nullptr when no picture has that
// name; the callers use the result at once, so the name must match one given by MakeStack or
// MakeImage.
ImageControl* Layer(QWidget* root, const char* name) {
    return root->findChild<ImageControl*>(QString::fromLatin1(name));
}

QCheckBox* MakeCheckBox(const char* name, const char* caption, QWidget* parent, QRect geometry,
                        bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

// Displays keep their look while the window is busy; only commands grey out.
void KeepLookWhenDisabled(QWidget* widget) {
    // Copies the Active brush of every colour role into the Disabled group. When ShowBusy disables
    // main_, and with it every display lying on it, the display is then drawn as before. Only the
    // palette changes; the widget still refuses input while disabled.
    QPalette palette = widget->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
    }
    widget->setPalette(palette);
}

}  // namespace

// The member pointer is read at the click, not when the command is made. The buttons are built in
// the constructor while work_ is still empty, and FormCreate assigns it later. For example,
// Command(&MainFormWork::RunClick) made in BuildRunArea calls whatever RunClick holds when Run is
// clicked, and does nothing while that function is empty.
std::function<void()> TMainForm::Command(std::function<void()> MainFormWork::*work) {
    return [this, work] {
        if (work_.*work) (work_.*work)();
    };
}

void TMainForm::BuildLayout() {
    setFixedSize(kClientWidth, kClientHeight);
    setFont(FormFont());
    // The size-all cursor shows over the background, which drags the window through MainMouseDown
    // and MainMouseMove; captions and stacks set their own hand cursor.
    setCursor(Qt::SizeAllCursor);

    main_ = MakeImage("Main", this, QRect(0, 0, kClientWidth, kClientHeight));
    main_->setAutoFillBackground(true);
    // Tracking delivers MouseMove without a button held, which SkinMouse needs in order to take a
    // highlight off when the pointer is back over the background.
    main_->setMouseTracking(true);
    // The global position is dropped on the press; only the offset inside the window is kept, and
    // MainMouseMove subtracts it from the pointer's global position.
    connect(main_, &ImageControl::MouseDown, this,
            [this](Qt::MouseButton b, QPoint p, QPoint) { MainMouseDown(b, p); });
    connect(main_, &ImageControl::MouseMove, this,
            [this](Qt::MouseButtons b, QPoint p, QPoint g) { MainMouseMove(b, p, g); });

    BuildTopBar();

    // Pages. The Create, Utility and Project panels are laid out but never shown.
    createPanel_ = MakeBarePanel("Create_Panel", main_, QRect(40, 455, 536, 366));
    // Copy_Panel at (8, 53) is the only page inside the 552 x 440 area. The others start below y
    // 440 and are out of view where they are; ShowDumpEditPanel and ShowEditArea move the Edit
    // area into view.
    copyPanel_ = MakeBarePanel("Copy_Panel", main_, QRect(8, 53, 536, 377));
    copyPanel_->hide();
    utilityPanel_ = MakeBarePanel("Utility_Panel", main_, QRect(32, 463, 536, 365));
    utilityPanel_->hide();
    projectPanel_ = MakeBarePanel("Project_Panel", main_, QRect(-1, 455, 538, 365));
    projectPanel_->hide();
    dumpEditPanel_ = MakeBarePanel("DumpEdit_Panel", main_, QRect(56, 503, 537, 378));
    dumpEditPanel_->hide();
    // pages and looks are read by the same index, so a new page needs an entry in both, in the
    // same place.
    const std::pair<const char*, QWidget*> pages[] = {{"Create_Page", createPanel_},
                                                      {"Copy_Page", copyPanel_},
                                                      {"Utility_Page", utilityPanel_},
                                                      {"Project_Page", projectPanel_},
                                                      {"Edit_Page", dumpEditPanel_}};
    const SkinPage looks[] = {SkinPage::Create, SkinPage::Copy, SkinPage::Utility,
                              SkinPage::Project, SkinPage::Edit};
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        // Each page's background picture fills the page and is made before the page's controls, so
        // those lie over it. With tracking on, moves over it report SkinEvent::Move under the
        // picture's name, as over the main background.
        ImageControl* page = MakeImage(pages[i].first, pages[i].second, pages[i].second->rect());
        page->SetPicture(PageBackgroundSource(looks[i]));
        page->setMouseTracking(true);
        connect(
            page, &ImageControl::MouseMove, this,
            [this, page](Qt::MouseButtons, QPoint, QPoint) { SkinMouse(*page, SkinEvent::Move); });
    }

    // BuildCopyPage fills tickBoxes_, and BuildRunArea, which it calls, fills the ReadALed and
    // ConfirmALed slots of lamps_. BuildUtilityPage fills lamps_ by position from index 0. The
    // constructor and Controls read these arrays once BuildLayout returns.
    BuildCopyPage();
    BuildEditArea();
    BuildCreatePage();
    BuildUtilityPage();
    BuildProjectPage();

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // For example, an available area of 1920 x 1080 has its centre at (960, 540); minus (276,
        // 220), the window goes to (684, 320).
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

void TMainForm::BuildTopBar() {
    // SLogo lies at the background's top left; ApplyCustomLogo in the constructor then shows or
    // hides it.
    sLogo_ = MakeImage("SLogo", main_, QRect(8, 4, 140, 44));
    // The function reads the logo's visibility each time the picture source calls it, so it
    // follows the setVisible that ApplyCustomLogo makes after the layout.
    main_->SetPicture(MainBackgroundSource([this] { return sLogo_->isHidden(); }));

    struct TopButton {
        const char* name;
        SkinGlyph glyph;
        int x;
        const char* hint;
        const char* label;
        const char* caption;
        QRect captionPlace;
    };
    // Each button is a 40 x 30 stack at y 6 with its caption below at y 36. The Parameters caption
    // is wider but centred under its button: 378 + 60 / 2 = 408 = 388 + 40 / 2.
    const TopButton buttons[] = {
        {"Multi", SkinGlyph::Parameters, 388, "Device Parameter", "parameter", "Parameters",
         QRect(378, 36, 60, 14)},
        {"Help", SkinGlyph::About, 444, "Help", "Label23", "About", QRect(444, 36, 40, 14)},
        {"Exit", SkinGlyph::Exit, 500, "Exit", "Label24", "Exit", QRect(500, 36, 40, 14)},
    };
    // commands runs parallel to buttons by index. The same function goes to the stack and to the
    // caption's Clicked, so both run the same work. Exit calls ExitClick directly, which asks
    // before closing.
    const std::function<void()> commands[] = {Command(&MainFormWork::MultiClick),
                                              Command(&MainFormWork::HelpClick),
                                              [this] { ExitClick(); }};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const TopButton& b = buttons[i];
        ImageStack* stack = MakeStack(b.name, main_, QRect(b.x, 6, 40, 30),
                                      ButtonFace{b.glyph, {}, SkinTone::Glass});
        stack->SetCommand(commands[i]);
        ImageControl* hint = Layer(stack, (std::string(b.name) + "_Hint").c_str());
        hint->setToolTip(QString::fromLatin1(b.hint));
        ImageControl* label = MakeLabel(b.label, b.caption, main_, b.captionPlace, kBarCaption);
        connect(label, &ImageControl::Clicked, this, commands[i]);
        // Only the Parameters pictures are kept, because the constructor shows its normal and
        // highlight layers and enables its caption.
        if (b.glyph == SkinGlyph::Parameters) {
            multi_ = Layer(stack, b.name);
            multiHint_ = hint;
            parameter_ = label;
        }
    }
}

void TMainForm::BuildCopyPage() {
    // Copy page, in its own coordinates: the source steps down the left, the
    // operation steps in a row, the checksum and the step's progress below.
    MakePanel("CopyTypeBtn", copyPanel_, QRect(8, 8, 64, 56));
    panel7_ = MakePanel("Panel7", copyPanel_, QRect(8, 72, 64, 56));
    MakePanel("Panel9", copyPanel_, QRect(8, 136, 64, 56));
    MakePanel("Panel8", copyPanel_, QRect(8, 200, 64, 56));
    const char* operationSteps[] = {"CopyReadBtn",    "CopyEraseBtn",  "CopyCheckBtn",
                                    "CopyProgramBtn", "CopyVerifyBtn", "CopySecurityBtn",
                                    "CopyConfirmBtn"};
    // The seven operation steps lie in one row, 56 wide and 60 apart: x runs 84, 144, up to 444
    // for CopyConfirmBtn. copyReadBtn_ keeps the first, CopyReadBtn, which the constructor
    // enables.
    int x = 84;
    for (const char* step : operationSteps) {
        QFrame* panel = MakePanel(step, copyPanel_, QRect(x, 120, 56, 72));
        if (!copyReadBtn_) copyReadBtn_ = panel;
        x += 60;
    }
    // Confirm sits at x 444 like CopyConfirmBtn, just below that step's bottom at y 192.
    MakeCheckBox("check_confirm", "Confirm", copyPanel_, QRect(444, 194, 80, 16), true);
    sumEdit_ = new QLineEdit(copyPanel_);
    sumEdit_->setObjectName(QStringLiteral("SumEdit"));
    sumEdit_->setGeometry(84, 215, 90, 20);
    sumEdit_->setReadOnly(true);
    KeepLookWhenDisabled(sumEdit_);
    progressBar21_ = new QProgressBar(copyPanel_);
    progressBar21_->setObjectName(QStringLiteral("ProgressBar21"));
    progressBar21_->setGeometry(84, 250, 320, 14);
    progressBar21_->setRange(0, 100);
    progressBar21_->setTextVisible(false);
    KeepLookWhenDisabled(progressBar21_);

    // The tick boxes in one row at y 336; CheckBox3 lies on the Copy page.
    const QRect row(0, 336, 76, 18);
    // The boxes are 76 wide and 80 apart from x 64 of the window. Erase, Blank, Program and Verify
    // start ticked; Protect and the hidden T do not.
    tickBoxes_[TickErase] = MakeCheckBox("CheckBox1", "Erase", main_, row.translated(64, 0), true);
    tickBoxes_[TickBlank] = MakeCheckBox("CheckBox2", "Blank", main_, row.translated(144, 0), true);
    // CheckBox3 is a child of the Copy page, whose origin is (8, 53) in the window, so the row is
    // shifted back by that much. (216, 283) in the page lands at (224, 336), in line with the
    // others.
    tickBoxes_[TickProgram] =
        MakeCheckBox("CheckBox3", "Program", copyPanel_, row.translated(224 - 8, -53), true);
    tickBoxes_[TickVerify] =
        MakeCheckBox("CheckBox4", "Verify", main_, row.translated(304, 0), true);
    tickBoxes_[TickProtect] =
        MakeCheckBox("CheckBox5", "Protect", main_, row.translated(384, 0), false);
    tickBoxes_[TickHiddenT] = MakeCheckBox("CheckBox11", "T", main_, row.translated(464, 0), false);
    // T stays hidden but is kept in tickBoxes_, so Ticks, SetTicks and Offered include it.
    tickBoxes_[TickHiddenT]->hide();
    // clicked fires on the operator's click, not on the setChecked that SetTicks makes, so only
    // clicks flip Run2LedFlag, each one flipping it again.
    connect(tickBoxes_[TickErase], &QCheckBox::clicked, this,
            [this] { state_.Run2LedFlag = !state_.Run2LedFlag; });

    selectedType_ = new QListWidget(main_);
    selectedType_->setObjectName(QStringLiteral("SelectedType"));
    selectedType_->setGeometry(408, 115, 120, 36);
    // ShowSelectedType writes item(0) with the maker and item(1) with the type, so the list must
    // keep these two rows.
    selectedType_->addItems({QStringLiteral("None"), QStringLiteral("None")});
    KeepLookWhenDisabled(selectedType_);
    loadPathEdit_ = new QLineEdit(main_);
    loadPathEdit_->setObjectName(QStringLiteral("LoadPathEdit"));
    loadPathEdit_->setGeometry(240, 73, 160, 20);
    loadPathEdit_->setReadOnly(true);
    KeepLookWhenDisabled(loadPathEdit_);

    BuildRunArea();
}

void TMainForm::BuildRunArea() {
    // The result pictures, the overall progress, Run, the second Run with its
    // lamps, and Stop.
    statusPanel_ = MakePanel("StatusPanel", main_, QRect(424, 268, 100, 56));
    // The three result pictures lie in the same place; Pass, made last, lies on top of the other
    // two.
    for (const char* status : {"Fail", "Wait", "Pass"})
        MakeImage(status, statusPanel_, QRect(0, 0, 100, 56));
    KeepLookWhenDisabled(statusPanel_);

    progressBar2_ = new QProgressBar(main_);
    progressBar2_->setObjectName(QStringLiteral("ProgressBar2"));
    // This is the overall progress of a run: CopyBtnClick shows it, while ShowDumpEditPanel and
    // ShowEditArea hide it.
    progressBar2_->setGeometry(64, 389, 340, 14);
    progressBar2_->setRange(0, 100);
    progressBar2_->setTextVisible(false);
    KeepLookWhenDisabled(progressBar2_);

    runPanel_ = MakeBarePanel("RunPanel", main_, QRect(490, 365, 56, 56));
    ImageStack* run = MakeStack("Run", runPanel_, QRect(0, 0, 56, 56),
                                ButtonFace{SkinGlyph::Run, QStringLiteral("Run"), SkinTone::Run});
    run->SetCommand(Command(&MainFormWork::RunClick));
    Layer(run, "Run_Hint")->setToolTip(QStringLiteral("Run"));

    // Below the visible area and disabled in the form.
    runPanel2_ = MakeBarePanel("RunPanel2", main_, QRect(427, 442, 56, 38));
    MakeStack("Run2", runPanel2_, QRect(0, 0, 56, 38),
              ButtonFace{SkinGlyph::Run, QStringLiteral("Run"), SkinTone::Run})
        ->SetCommand(Command(&MainFormWork::Run2Click));
    runPanel2_->setEnabled(false);
    const char* lamps[] = {"ErasePanel", "CheckPanel", "ProgramPanel", "VerifyPanel",
                           "SecurityPanel"};
    // The five panels are 40 wide and 48 apart: x 64, 112, 160, 208, 256 at y 442, below the
    // visible height. CopyBtnClick shows them, but they stay disabled.
    for (int i = 0; i < 5; ++i) {
        lampPanels_[i] = MakePanel(lamps[i], main_, QRect(64 + 48 * i, 442, 40, 38));
        lampPanels_[i]->setEnabled(false);
    }
    // The lamps of the second Run picture's sequence, beside its panel.
    for (auto [lamp, name, left] : {std::tuple{UtilityLamp::ReadALed, "ReadALed", 304},
                                    std::tuple{UtilityLamp::ConfirmALed, "ConfirmALed", 328}}) {
        // The reference writes straight into lamps_, in the slot the UtilityLamp names, where
        // Controls reads it back the same way.
        TALed*& made = lamps_[static_cast<std::size_t>(lamp)];
        made = new TALed(main_);
        made->setObjectName(QString::fromLatin1(name));
        made->move(left, 453);
    }

    // Stop lies beside the background, not on it, so that it stays usable
    // while everything else is disabled.
    stopPanel_ = MakeBarePanel("StopPanel", this, QRect(427, 365, 56, 56));
    // Parented to the form rather than to main_, Stop escapes ShowBusy's main_->setEnabled(false),
    // which reaches only main_ and its descendants. Made after main_, it lies over the background
    // at (427, 365).
    ImageStack* stop =
        MakeStack("Stop", stopPanel_, QRect(0, 0, 56, 56),
                  ButtonFace{SkinGlyph::Stop, QStringLiteral("Stop"), SkinTone::Stop});
    stop->SetCommand(Command(&MainFormWork::StopClick));
    Layer(stop, "Stop_Hint")->setToolTip(QStringLiteral("Stop"));
}

void TMainForm::BuildEditArea() {
    // The command row under the buffer editor, in the Edit area's coordinates.
    struct EditButton {
        const char* name;
        SkinGlyph glyph;
        int x;
        const char* hint;  // on the top picture
        const char* label;
        const char* caption;
        std::function<void()> MainFormWork::*command;
        bool hidden;
    };
    const EditButton buttons[] = {
        {"CheckSum", SkinGlyph::Sum, 12, "Check Sum", "Label20", "Sum",
         &MainFormWork::CheckSumClick, false},
        {"Block", SkinGlyph::Block, 60, "Block Process", "Label22", "Block",
         &MainFormWork::BlockClick, false},
        {"Fill", SkinGlyph::Fill, 108, "Fill Data", "Label26", "Fill", &MainFormWork::FillClick,
         false},
        {"Find", SkinGlyph::Find, 156, nullptr, nullptr, nullptr, &MainFormWork::FindClick, true},
        {"FindNext", SkinGlyph::FindNext, 204, nullptr, nullptr, nullptr,
         &MainFormWork::FindNextClick, true},
    };
    for (const EditButton& b : buttons) {
        // The five stacks are 40 x 30 and 48 apart from x 12 (12, 60, 108, 156, 204) at y 326,
        // with their captions at y 357, just under the 30-high pictures.
        ImageStack* stack = MakeStack(b.name, dumpEditPanel_, QRect(b.x, 326, 40, 30),
                                      ButtonFace{b.glyph, {}, SkinTone::Plate});
        // Find and FindNext get their command too, although all their layers are hidden below and
        // they have no caption.
        stack->SetCommand(Command(b.command));
        ImageControl* top = Layer(stack, b.name);
        // Disabled, so that a press reaches the picture below.
        top->setEnabled(false);
        if (b.hint) top->setToolTip(QString::fromLatin1(b.hint));
        // A hidden button hides every layer of its stack; a nullptr hint or label means no tooltip
        // or caption is made.
        if (b.hidden)
            for (ImageControl* layer : stack->Layers()) layer->hide();
        if (b.label) {
            ImageControl* label = MakeLabel(b.label, b.caption, dumpEditPanel_,
                                            QRect(b.x, 357, 40, 14), kPageCaption);
            connect(label, &ImageControl::Clicked, this, Command(b.command));
        }
    }
    // Two plates with looks only.
    MakeSingle("EditOk_Image", dumpEditPanel_, QRect(292, 330, 24, 24),
               ButtonFace{SkinGlyph::Chip, {}, SkinTone::Plate});
    MakeSingle("EditCancel_Image", dumpEditPanel_, QRect(322, 330, 24, 24),
               ButtonFace{SkinGlyph::BugList, {}, SkinTone::Plate});

    // OK and its caption run EditOkClick. Cancel gets no command, all its layers are hidden, and
    // its pressed layer is named x_DOWN rather than x_Down.
    ImageStack* ok = MakeStack("v", dumpEditPanel_, QRect(436, 326, 40, 30),
                               ButtonFace{SkinGlyph::Ok, {}, SkinTone::Plate});
    ok->SetCommand(Command(&MainFormWork::EditOkClick));
    ImageControl* okLabel =
        MakeLabel("Label27", "Ok", dumpEditPanel_, QRect(436, 357, 40, 14), kPageCaption);
    connect(okLabel, &ImageControl::Clicked, this, Command(&MainFormWork::EditOkClick));
    ImageStack* cancel = MakeStack("x", dumpEditPanel_, QRect(484, 326, 40, 30),
                                   ButtonFace{SkinGlyph::Cancel, {}, SkinTone::Plate}, "x_DOWN");
    for (ImageControl* layer : cancel->Layers()) layer->hide();
}

void TMainForm::BuildCreatePage() {
    struct CreateButton {
        const char* top;
        const char* lower;
        SkinGlyph glyph;
        const char* label;
        std::function<void()> MainFormWork::*command;
    };
    const CreateButton buttons[] = {
        {"CreateType", "Image14", SkinGlyph::Chip, "Type", &MainFormWork::Image14Click},
        {"CreateLoad", "Image15", SkinGlyph::Load, "Load", &MainFormWork::Image15Click},
        {"CreateErase", "Image16", SkinGlyph::Erase, "Erase", nullptr},
        {"CreateCheck", "Image18", SkinGlyph::Blank, "Blank", nullptr},
        {"CreateProgram", "Image20", SkinGlyph::Program, "Program", nullptr},
        {"CreateVerify", "Image22", SkinGlyph::Verify, "Verify", nullptr},
        {"CreateSecurity", "Image24", SkinGlyph::Security, "Protect", nullptr},
    };
    int x = 14;
    // Seven buttons 64 x 72, 74 apart from x 14; the last, at 458, ends at 522 inside the 536-wide
    // page. Only Type (Image14) and Load (Image15) get a command; the others are looks only.
    for (const CreateButton& b : buttons) {
        ImageStack* stack =
            MakePlainStack(b.top, b.lower, createPanel_, QRect(x, 44, 64, 72),
                           ButtonFace{b.glyph, QString::fromLatin1(b.label), SkinTone::Plate});
        if (b.command) stack->SetCommand(Command(b.command));
        x += 74;
    }
}

void TMainForm::BuildUtilityPage() {
    struct UtilityPicture {
        const char* top;
        const char* lower;
        SkinGlyph glyph;
        const char* label;
        const char* lamp;
    };
    const UtilityPicture pictures[] = {
        {"Utility_Erase", "Image1", SkinGlyph::Erase, "Erase", "ALed1"},
        {"Utility_Check", "Image2", SkinGlyph::Blank, "Check", "ALed2"},
        {"Utility_Verify", "Image3", SkinGlyph::Verify, "Verify", "ALed3"},
        {"Utility_BugList", "Image4", SkinGlyph::BugList, "Bug List", "ALed4"},
        {"Utility_Security", "Image5", SkinGlyph::Security, "Security", "ALed5"},
    };
    int x = 16;
    std::size_t index = 0;
    // Five pictures 80 x 72, 104 apart from x 16: 16, 120, 224, 328, 432.
    for (const UtilityPicture& u : pictures) {
        // Each lamp is made after its picture's stack, stored in lamps_ by position from index 0,
        // and raised so that it lies over the picture 60 pixels in: for the first at x 16, the
        // lamp sits at 76.
        MakePlainStack(u.top, u.lower, utilityPanel_, QRect(x, 44, 80, 72),
                       ButtonFace{u.glyph, QString::fromLatin1(u.label), SkinTone::Plate});
        // The lamp lies on its picture: ALed1 to ALed5 in order.
        TALed* lamp = lamps_[index++] = new TALed(utilityPanel_);
        lamp->setObjectName(QString::fromLatin1(u.lamp));
        lamp->move(x + 60, 48);
        lamp->raise();
        x += 104;
    }
    // Beside Check and beside BugList: the second lamp in the Erase and the Verify run.
    checkBox6_ =
        MakeCheckBox("CheckBox6", "With Check", utilityPanel_, QRect(120, 124, 100, 18), false);
    checkBox7_ =
        MakeCheckBox("CheckBox7", "With Bug List", utilityPanel_, QRect(328, 124, 100, 18), false);
    // Both boxes flip Run2LedFlag on every click, as CheckBox1 does, so the flag follows the count
    // of clicks on all three rather than any one box's tick.
    for (QCheckBox* box : {checkBox6_, checkBox7_})
        connect(box, &QCheckBox::clicked, this,
                [this] { state_.Run2LedFlag = !state_.Run2LedFlag; });

    BuildUtilityRuns();
}

void TMainForm::BuildUtilityRuns() {
    struct RunButton {
        const char* name;
        SkinGlyph glyph;
        const char* label;
        int x;
        std::function<void()> MainFormWork::*command;
        const char* downName;
    };
    const RunButton runs[] = {
        {"RunE", SkinGlyph::Run, "Erase", 20, &MainFormWork::RunEClick, nullptr},
        {"RunV", SkinGlyph::Run, "Verify", 84, &MainFormWork::RunVClick, nullptr},
        {"RunS", SkinGlyph::Run, "Protect", 148, &MainFormWork::RunSClick, nullptr},
        {"AutoRunE", SkinGlyph::Repeat, "Erase", 236, &MainFormWork::AutoRunEClick, nullptr},
        {"AutoRunV", SkinGlyph::Repeat, "Verify", 300, &MainFormWork::AutoRunVClick, nullptr},
        {"AutoRunS", SkinGlyph::Repeat, "Protect", 364, &MainFormWork::AutoRunSClick, "Image17"},
    };
    // The runs are 56 x 56 at y 204, 64 apart: the single runs at 20, 84, 148 and the repeated
    // runs at 236, 300, 364.
    for (const RunButton& r : runs) {
        QWidget* parent = utilityPanel_;
        QRect place(r.x, 204, 56, 56);
        if (std::string_view(r.name) == "AutoRunE") {
            // The repeated Erase run's panel is hidden in the form.
            parent = MakeBarePanel("AutoRunEPanel", utilityPanel_, place);
            parent->hide();
            // The stack now lies at (0, 0) inside the wrapper, which took the button's place;
            // hiding the wrapper hides AutoRunE while its stack keeps its command.
            place = QRect(0, 0, 56, 56);
        }
        MakeStack(r.name, parent, place,
                  ButtonFace{r.glyph, QString::fromLatin1(r.label), SkinTone::Run}, r.downName)
            ->SetCommand(Command(r.command));
    }
}

void TMainForm::BuildProjectPage() {
    // The project list: a read-only report of ten rows, selected whole;
    // a double click opens the row as the page's OK does.
    QFrame* listPanel = MakePanel("Panel1", projectPanel_, QRect(8, 40, 522, 270));
    // The list has kProjectRowCount rows of four columns. The widths add up to 510, inside the 518
    // pixels the list gets once 2 pixels come off each side of the 522-wide panel.
    auto* list = listView1_ = new QTableWidget(static_cast<int>(kProjectRowCount), 4, listPanel);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setGeometry(listPanel->rect().adjusted(2, 2, -2, -2));
    list->setHorizontalHeaderLabels({QStringLiteral("Vendor"), QStringLiteral("Type"),
                                     QStringLiteral("Source"), QStringLiteral("Process")});
    const int widths[] = {120, 138, 132, 120};
    for (int column = 0; column < 4; ++column) list->setColumnWidth(column, widths[column]);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(20);
    list->setShowGrid(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click on any cell runs ProjectOkClick, the same work as the page's OK; the signal's
    // row and column are dropped.
    connect(list, &QTableWidget::cellDoubleClicked, this, Command(&MainFormWork::ProjectOkClick));

    ImageStack* ok = MakeStack("v2", projectPanel_, QRect(420, 318, 52, 40),
                               ButtonFace{SkinGlyph::Ok, QStringLiteral("OK"), SkinTone::Plate});
    ok->SetCommand(Command(&MainFormWork::ProjectOkClick));
    ImageStack* cancel =
        MakeStack("x2", projectPanel_, QRect(478, 318, 52, 40),
                  ButtonFace{SkinGlyph::Cancel, QStringLiteral("Cancel"), SkinTone::Plate});
    // Both stacks are hidden layer by layer, while OK still holds its command.
    for (ImageStack* stack : {ok, cancel})
        for (ImageControl* layer : stack->Layers()) layer->hide();
}

}  // namespace burnmark
