// The main window: its frame and layout, the first and the next start, the
// exit question, the end when the window system destroys the window, the busy
// state, dragging and the wheel hook.
#include "shell/ui/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "shell/picture_restore.h"
#include "shell/start_up.h"
#include "shell/ui/lost_window_watch.h"
#include "shell/ui/splash_pictures.h"
#include "support/fake_ports.h"
#include "widgets/ui/image_control.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::FakeMessages;
using testing::FakePump;
using testing::FakeSounds;

// Each test gets a fresh temporary directory as the program directory, and fakes that stand in for
// message boxes, sounds and the event pump. The form is held here so that a second Start can
// replace it, which plays a restart that reads back what the first run wrote.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps runs that happen at the same time, or one after another, from
        // sharing a directory and each other's ini files.
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("bm_mainform_" + std::to_string(rd()));
        fs::create_directories(dir_);
        // The trailing slash is needed because file names are joined straight onto it, as in
        // appDir_ + "History_1.ini".
        appDir_ = dir_.string() + "/";
    }
    void TearDown() override {
        // The form goes first, while its directory still exists, and the directory is removed
        // after it.
        form_.reset();
        fs::remove_all(dir_);
    }

    // One start of the program as the entry runs it, up to the message loop.
    TMainForm& Start(MainFormWork work = {}) {
        // The old form is destroyed before the entry rules and the new form run, so two forms
        // never exist at once.
        form_.reset();
        ApplyEntryRules(appDir_);
        form_ = std::make_unique<TMainForm>(appDir_, messages_);
        form_->FormCreate(std::move(work));
        form_->show();
        // Showing queues the show handling, and processing events here lets the first-show restore
        // run before the test looks at the form.
        QApplication::processEvents();
        return *form_;
    }

    // Each call builds a new Profile on History_1.ini in the program directory.
    Profile History() const { return Profile(appDir_ + "History_1.ini"); }

    template <typename T = QWidget>
    T* Child(const char* name) const {
        // Children are found by object name anywhere below the form.
        T* w = form_->findChild<T*>(QString::fromLatin1(name));
        // A missing child is reported with its name, and null is returned; callers that need the
        // widget check it with ASSERT.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QCheckBox* Box(int n) const {
        return Child<QCheckBox>(("CheckBox" + std::to_string(n)).c_str());
    }
    std::string Picture() const {  // ticks of CheckBox1..5
        std::string s;
        // Boxes one to five map to E, C, P, V and S in that order, with '.' for a box that is not
        // ticked; for example, boxes 1 and 3 ticked give "E.P..".
        for (int n = 1; n <= 5; ++n) s += Box(n)->isChecked() ? "ECPVS"[n - 1] : '.';
        return s;
    }

    static void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                     Qt::MouseButtons buttons, quint64 stamp = 0) {
        // The global position is computed from the widget, so handlers that move the window by
        // screen coordinates see consistent numbers.
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
        // The timestamp is zero unless given; the wheel test counts it up for each event.
        e.setTimestamp(stamp);
        // sendEvent delivers the event at once, so its effects can be checked on the next line.
        QApplication::sendEvent(w, &e);
    }
    static void Click(QWidget* w) {
        const QPoint c = w->rect().center();
        Send(w, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
        // The release reports no buttons still held, as a real release would.
        Send(w, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    }

    fs::path dir_;
    std::string appDir_;
    FakeMessages messages_;
    FakeSounds sounds_;
    FakePump pump_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormTest, FramelessFixedWindowWithThePagesInPlace) {
    TMainForm& form = Start();
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // What task bars and window lists call it.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Burnmark"));
    // The fixed size is also the window's minimum and maximum, which the next check confirms.
    EXPECT_EQ(form.size(), QSize(552, 440));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(form.font().family(), QStringLiteral("Liberation Sans"));

    struct Place {
        const char* name;
        QPoint topLeft;  // in the main window's client area
        // A default QSize is (-1, -1), and isEmpty is true for it, so only the places that give a
        // size have it compared.
        QSize size;      // empty: not checked
    };
    const std::vector<Place> places = {
        {"Copy_Panel", {8, 53}, {536, 377}},
        {"Create_Panel", {40, 455}, {536, 366}},
        {"Utility_Panel", {32, 463}, {536, 365}},
        {"Project_Panel", {-1, 455}, {538, 365}},
        {"DumpEdit_Panel", {95, 50}, {537, 378}},  // moved there when the Edit area was shown
        {"SelectedType", {408, 115}, {}},
        {"LoadPathEdit", {240, 73}, {}},
        {"StatusPanel", {424, 268}, {}},
        {"ProgressBar2", {64, 389}, {}},
        {"StopPanel", {427, 365}, {}},
        {"RunPanel", {490, 365}, {}},
    };
    for (const Place& p : places) {
        QWidget* w = Child(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->mapTo(&form, QPoint(0, 0)), p.topLeft) << p.name;
        if (!p.size.isEmpty()) {
            EXPECT_EQ(w->size(), p.size) << p.name;
        }
    }
    // Boxes 1 to 5 and the hidden box 11 share one row, 336 pixels down in form coordinates.
    for (int n : {1, 2, 3, 4, 5, 11}) EXPECT_EQ(Box(n)->mapTo(&form, QPoint(0, 0)).y(), 336) << n;
    EXPECT_EQ(Box(3)->parentWidget(), Child("Copy_Panel"));
    for (const char* name : {"RunPanel2", "ErasePanel", "CheckPanel", "ProgramPanel", "VerifyPanel",
                             "SecurityPanel"}) {
        QWidget* w = Child(name);
        // The window is 440 pixels high, so these panels start below its bottom edge and are out
        // of sight, and they are also disabled.
        EXPECT_GE(w->mapTo(&form, QPoint(0, 0)).y(), 442) << name;
        EXPECT_FALSE(w->isEnabled()) << name;
    }
    // The form ends on the Copy page; the other pages are never in view.
    EXPECT_TRUE(Child("Copy_Panel")->isVisible());
    for (const char* name : {"DumpEdit_Panel", "Create_Panel", "Utility_Panel", "Project_Panel"})
        EXPECT_FALSE(Child(name)->isVisible()) << name;
    // These names are only checked to exist, not placed.
    for (const char* name : {"SumEdit",
                             "ProgressBar21",
                             "check_confirm",
                             "CopyTypeBtn",
                             "Panel7",
                             "Panel8",
                             "Panel9",
                             "CopyReadBtn",
                             "CopyEraseBtn",
                             "CopyCheckBtn",
                             "CopyProgramBtn",
                             "CopyVerifyBtn",
                             "CopySecurityBtn",
                             "CopyConfirmBtn",
                             "Stop_Hint",
                             "Run_Hint",
                             "Exit_Hint",
                             "Label24",
                             "Multi_Hint",
                             "parameter",
                             "Help_Hint",
                             "Label23",
                             "Pass",
                             "Wait",
                             "Fail",
                             "SLogo",
                             "Main"})
        EXPECT_NE(Child(name), nullptr);
    EXPECT_FALSE(Box(11)->isVisible());
    EXPECT_TRUE(form.State().Run2LedFlag);
}

// With no device stored yet, the start writes ATMEL AT89C51 as the default. The ini path uses
// backslashes after the program directory.
TEST_F(MainFormTest, FirstStartWritesTheDefaultDeviceAndShowsIt) {
    EXPECT_TRUE(
        History().WriteString("Option", "sound_setup", "yes"));  // not a number: the default
    TMainForm& form = Start();
    EXPECT_EQ(History().ReadString("SelectDlg", "Manufacturer", ""), "ATMEL");
    EXPECT_EQ(History().ReadString("SelectDlg", "TypeNum", ""), "AT89C51");
    EXPECT_EQ(History().ReadString("SelectDlg", "IcFileName", ""),
              appDir_ + "INI\\ATMEL\\AT89C51.INI");
    auto* list = Child<QListWidget>("SelectedType");
    // The list shows the manufacturer in its first row and the type in its second.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ATMEL"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("AT89C51"));
    EXPECT_EQ(form.State().DeviceIniPath, appDir_ + "INI\\ATMEL\\AT89C51.INI");
    // With no ProcessMode stored, the ticks stay as the form sets them: E, C, P and V ticked, S
    // not.
    EXPECT_EQ(Picture(), "ECPV.");  // the form's ticks
    // logo.c.ini gets the window id as a decimal number.
    EXPECT_EQ(Profile(appDir_ + "logo.c.ini").ReadString("Main", "Handle", ""),
              std::to_string(static_cast<quint64>(form.winId())));
    // The logo stays hidden unless System/Symbol asks for it, as the logo test shows.
    EXPECT_FALSE(Child("SLogo")->isVisible());
}

TEST_F(MainFormTest, TheRestoreRunsOnTheFirstShowOnly) {
    int loads = 0;
    MainFormWork work;
    // The counter shows how many times the device restore ran.
    work.session.LoadDeviceIni = [&](const LastDevice&) {
        ++loads;
        return DeviceFacts{};
    };
    TMainForm& form = Start(work);
    EXPECT_EQ(loads, 1);
    // Hiding and showing again must not reload the device, so the count stays at one.
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(loads, 1);
}

TEST_F(MainFormTest, ExitYesSavesTheTicksAndTheNextStartRestoresThem) {
    int released = 0;
    MainFormWork work;
    work.ReleaseOnExit = [&] { ++released; };
    Start(work);
    Box(1)->setChecked(false);
    Box(2)->setChecked(false);
    Box(4)->setChecked(false);
    // Only boxes 3 and 5 remain ticked, so the saved mode lists just those two, each as a '+' and
    // its letter.
    Box(5)->setChecked(true);  // erase off, program and protect on
    messages_.answers = {MsgAnswer::Yes};
    Click(Child("Exit_Hint"));

    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Are you sure ?");
    EXPECT_EQ(messages_.shown[0].title, "Exit:");
    EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(History().ReadString("SelectDlg", "ProcessMode", ""), "+P+S");
    // A Yes answer hides the form, calls ReleaseOnExit once, disables the tick boxes and leaves
    // ExitGuard set.
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(released, 1);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(Box(n)->isEnabled()) << n;
    EXPECT_TRUE(form_->State().ExitGuard);

    Start();
    // The second start reads "+P+S" back and ticks P and S only.
    EXPECT_EQ(Picture(), "..P.S");
}

TEST_F(MainFormTest, SettingsTheWindowCannotWriteAreToldOnceEach) {
    // The window's handle for other programs, at its creation.
    fs::create_directory(dir_ / "logo.c.ini");
    Start();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              "Can't write " + appDir_ +
                  "logo.c.ini !\nIs a directory\nOther programs cannot find the main window "
                  "through it.");
    EXPECT_EQ(messages_.shown[0].title, "Settings");

    // The ticks at exit, by Exit or by the window manager's close.
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Exit", [&] { Click(Child("Exit_Hint")); }},
        {"the window manager's close", [&] { form_->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each start shows the Settings message again, because logo.c.ini is still a directory;
        // the Clear below drops it so that only the exit's boxes are counted.
        Start();
        // The first start wrote History_1.ini as a file, so it is removed before a directory takes
        // its name and makes the exit's write fail.
        fs::remove(dir_ / "History_1.ini");
        fs::create_directory(dir_ / "History_1.ini");
        messages_.Clear();
        messages_.answers = {MsgAnswer::Yes};
        c.close();
        EXPECT_FALSE(form_->isVisible());
        // The exit question comes first and the write failure second; the window closes even
        // though the ticks were not saved.
        ASSERT_EQ(messages_.shown.size(), 2u);
        EXPECT_EQ(messages_.shown[0].title, "Exit:");
        EXPECT_EQ(messages_.shown[1].text,
                  "Can't write " + appDir_ +
                      "History_1.ini !\nIs a directory\nThe ticked operations are not "
                      "remembered for the next start.");
        // The empty directory is removed so that the next case, and the TearDown, start from a
        // plain directory.
        fs::remove(dir_ / "History_1.ini");
    }
}

TEST_F(MainFormTest, ADestroyedWindowEndsTheProgramAsAnExitWould) {
    int released = 0;
    MainFormWork work;
    work.ReleaseOnExit = [&] { ++released; };
    struct Case {
        const char* name;
        // What holds the window when it goes, and lets go of it.
        std::function<void()> hold;
        std::function<void()> letGo;
        // This is the number of message boxes expected in the case: one only when the exit
        // question was open.
        int boxes;  // the exit question, when it was open
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, 0},
        {"an operation", [&] { form_->SetBusy(true); }, [&] { form_->SetBusy(false); }, 0},
        {"the exit question, answered No",
         [&] {
             messages_.answers = {MsgAnswer::No};
             // Setting the guard by hand stands for the exit question being on screen when the
             // window goes.
             form_->State().ExitGuard = true;  // the question is open
         },
         [&] {
             form_->State().ExitGuard = false;
             // The question is then asked and answered No, and the end that was held back goes on
             // anyway.
             form_->ExitClick();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        released = 0;
        // "0" is the marker for nothing written yet. It holds no '+' entries, so the form's own
        // ticks E, C, P and V stay. With C cleared below, the end must write "+E+P+V".
        EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "0"));  // the form's ticks
        Start(work);
        messages_.Clear();
        Box(2)->setChecked(false);
        bool held = true;
        // The hook runs inside the event loop started below. It decides held before letting go:
        // the window must still be visible, nothing released, and the marker still in place.
        QTimer::singleShot(0, [&] {
            if (c.hold) c.hold();
            form_->WindowDestroyed();
            QApplication::processEvents();
            held = form_->isVisible() && released == 0 &&
                   History().ReadString("SelectDlg", "ProcessMode", "") == "0";
            if (c.letGo) c.letGo();
        });
        // A program that did not end would keep the loop going: give up after a while.
        QTimer::singleShot(10000, [] { QApplication::exit(1); });
        EXPECT_EQ(QApplication::exec(), 0);
        // Only the cases with something holding the window may have held back the end.
        EXPECT_EQ(held, c.hold != nullptr);
        // The ticks written as at Exit, without asking; the window closed.
        EXPECT_EQ(History().ReadString("SelectDlg", "ProcessMode", ""), "+E+P+V");
        EXPECT_EQ(static_cast<int>(messages_.shown.size()), c.boxes);
        EXPECT_FALSE(form_->isVisible());
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(Box(1)->isEnabled());
        // A later loss or close is no second exit.
        form_->WindowDestroyed();
        form_->close();
        QApplication::processEvents();
        EXPECT_EQ(released, 1);
    }
}

// A match needs an xcb generic event type, a DestroyNotify code (17) with the high send bit
// ignored, and the given window at byte 8. An UnmapNotify (18), another window or another
// platform's event type does not match, and a null event pointer gives false.
TEST(LostWindowWatch, KnowsTheDestructionOfItsWindowOnly) {
    // An X11 event as the wire carries it: 32 bytes, the code first, the
    // destroyed window at byte 8.
    auto event = [](uint8_t code, uint32_t window) {
        // The array starts zero-filled, so only the code and the window bytes are set.
        std::array<uint8_t, 32> bytes{};
        bytes[0] = code;
        // The window id is copied in the host's byte order.
        std::memcpy(bytes.data() + 8, &window, sizeof window);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray type;
        std::array<uint8_t, 32> bytes;
        bool destroyed;
    };
    const Case cases[] = {
        {"its window destroyed", "xcb_generic_event_t", event(17, 0x200006), true},
        {"as another client sent it", "xcb_generic_event_t", event(17 | 0x80, 0x200006), true},
        {"another window", "xcb_generic_event_t", event(17, 0x200007), false},
        {"only unmapped", "xcb_generic_event_t", event(18, 0x200006), false},
        {"another window system", "windows_generic_MSG", event(17, 0x200006), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsX11DestroyOf(c.type, c.bytes.data(), 0x200006), c.destroyed) << c.name;
    EXPECT_FALSE(IsX11DestroyOf("xcb_generic_event_t", nullptr, 0x200006));
}

TEST_F(MainFormTest, ExitNoLeavesEverythingAndAsksAgain) {
    EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "+E+P"));
    TMainForm& form = Start();
    // "+E+P" ticks E and P only.
    EXPECT_EQ(Picture(), "E.P..");
    // Two No answers are queued, one for each of the two exit controls clicked below.
    messages_.answers = {MsgAnswer::No, MsgAnswer::No};
    Click(Child("Label24"));
    EXPECT_TRUE(form.isVisible());
    // After a No the guard is cleared again, the form stays, the ticks are not written and the
    // boxes stay enabled.
    EXPECT_FALSE(form.State().ExitGuard);
    EXPECT_EQ(History().ReadString("SelectDlg", "ProcessMode", ""), "+E+P");
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Box(n)->isEnabled()) << n;
    Click(Child("Exit"));
    // The second click asked again rather than being swallowed.
    EXPECT_EQ(messages_.shown.size(), 2u);
}

TEST_F(MainFormTest, BusyDisablesEveryCommandButStop) {
    int stops = 0;
    MainFormWork work;
    work.StopClick = [&] { ++stops; };
    TMainForm& form = Start(work);
    QWidget* stopPanel = Child("StopPanel");
    QWidget* copyErase = Child("CopyEraseBtn");
    // The state is taken relative to the form, so that it can be compared after busy ends,
    // whatever the form itself was.
    const bool runPanel2Before = Child("RunPanel2")->isEnabledTo(&form);

    form.SetBusy(true);
    // Busy nests like a counter: each true needs its own false before the form is usable again.
    form.SetBusy(true);  // a load inside a run
    EXPECT_TRUE(form.Busy());
    // Every child that is not a window of its own is disabled, except StopPanel and the widgets
    // inside it.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        const bool stop = w == stopPanel || stopPanel->isAncestorOf(w);
        EXPECT_EQ(w->isEnabled(), stop) << w->objectName().toStdString();
    }

    // An operation re-enables a step meanwhile and disables a tick box: neither
    // becomes usable now, and both keep what the operation set afterwards.
    copyErase->setEnabled(true);
    Box(2)->setEnabled(false);
    EXPECT_FALSE(copyErase->isEnabled());

    Click(Child("Stop_Hint"));
    EXPECT_EQ(stops, 1);
    Click(Child("Exit_Hint"));
    // While busy, Exit asks nothing, and a close is refused.
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    form.SetBusy(false);
    EXPECT_TRUE(form.Busy());  // the outer one still holds
    EXPECT_FALSE(Child("Exit_Hint")->isEnabled());
    form.SetBusy(false);
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(Child("Exit_Hint")->isEnabled());
    EXPECT_TRUE(copyErase->isEnabled());
    EXPECT_FALSE(Box(2)->isEnabled());
    EXPECT_EQ(Child("RunPanel2")->isEnabledTo(&form), runPanel2Before);
    // An extra release when the count is already zero changes nothing.
    form.SetBusy(false);  // unbalanced: no effect
    EXPECT_TRUE(Child("Exit_Hint")->isEnabled());

    {
        // BusyScope holds the form busy only for the block, then releases it.
        BusyScope busy(form.BusyLock());
        EXPECT_FALSE(Child("Help_Hint")->isEnabled());
    }
    messages_.answers = {MsgAnswer::No};
    Click(Child("Exit_Hint"));
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(MainFormTest, DraggingTheBackgroundWithTheLeftButtonMovesTheWindow) {
    TMainForm& form = Start();
    QWidget* background = Child("Main");
    form.move(100, 100);
    QApplication::processEvents();
    const QPoint start = form.pos();

    // A right-button drag leaves the window where it was.
    Send(background, QEvent::MouseButtonPress, {200, 20}, Qt::RightButton, Qt::RightButton);
    Send(background, QEvent::MouseMove, {260, 50}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(form.pos(), start);

    Send(background, QEvent::MouseButtonPress, {200, 20}, Qt::LeftButton, Qt::LeftButton);
    // The offset is the press position on the background, which is at the form's own origin here.
    EXPECT_EQ(form.DragOffset(), QPoint(200, 20));
    Send(background, QEvent::MouseMove, {260, 50}, Qt::NoButton, Qt::LeftButton);
    // A move of (60, 30) from the press moves the window by the same amount.
    EXPECT_EQ(form.pos(), start + QPoint(60, 30)) << "the window stays under the pointer";
}

TEST_F(MainFormTest, TheWheelReachesTheEditorWithItsDelta) {
    QWidget* grid = nullptr;
    // The test owns the editor window, so the form is reset at the end of the body, before this
    // window is destroyed.
    std::unique_ptr<QWidget> editorWindow;  // the editor comes as a window of its own here
    std::vector<std::pair<QObject*, int>> routed;
    MainFormWork work;
    work.CreateEditWindow = [&](QWidget* editArea, const QString& caption) {
        EXPECT_EQ(caption, QStringLiteral("NONAME1"));
        EXPECT_EQ(editArea->objectName(), QStringLiteral("DumpEdit_Panel"));
        editorWindow = std::make_unique<QWidget>();
        grid = new QWidget(editorWindow.get());
        grid->setObjectName(QStringLiteral("HexCodeSG8bit"));
        return editorWindow.get();
    };
    // Each wheel event handed on is recorded with the widget under the pointer and the vertical
    // delta.
    work.RouteWheel = [&](QObject* hover, int delta) { routed.push_back({hover, delta}); };
    TMainForm& form = Start(work);
    ASSERT_NE(form.Editor(), nullptr);
    ASSERT_NE(grid, nullptr);

    quint64 stamp = 1;
    // A move over the grid makes it the hover window that the wheel is routed to.
    Send(grid, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton, stamp++);
    EXPECT_EQ(form.HoverWindow(), grid);
    auto wheel = [&](QPoint delta) {
        QWheelEvent e(QPointF(2, 2), QPointF(grid->mapToGlobal(QPoint(2, 2))), QPoint(), delta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        e.setTimestamp(stamp++);
        QApplication::sendEvent(grid, &e);
    };
    // The editor makes rows of the deltas; the window hands each on once.
    wheel({0, 120});
    wheel({0, -120});
    wheel({0, 15});
    // A delta with no vertical part is not routed, so only three of the four events are recorded.
    wheel({30, 0});  // sideways only: nothing to scroll
    ASSERT_EQ(routed.size(), 3u);
    EXPECT_EQ(routed[0], std::make_pair(static_cast<QObject*>(grid), 120));
    EXPECT_EQ(routed[1].second, -120);
    EXPECT_EQ(routed[2].second, 15);

    // Busy blocks routing, so the count stays at three.
    form.SetBusy(true);
    wheel({0, 120});
    form.SetBusy(false);
    EXPECT_EQ(routed.size(), 3u);
    form_.reset();  // before the editor window goes
}

TEST_F(MainFormTest, TheCustomLogoShowsTheStoredPictureOnlyWhenAsked) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The picture is encoded as a bitmap, stored rotated as the program stores it, and written to
    // Temp0.cue.
    const QByteArray bitmap = EncodeBitmap(picture);
    auto store = [&](const QByteArray& bytes) {
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());
        const std::optional<std::vector<uint8_t>> stored = StoreBitmapRotated(data);
        std::ofstream(dir_ / "Temp0.cue", std::ios::binary)
            .write(reinterpret_cast<const char*>(stored->data()),
                   static_cast<std::streamsize>(stored->size()));
    };
    store(bitmap);
    auto listing = [&] {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    };

    Start();
    auto* logo = Child<ImageControl>("SLogo");
    EXPECT_FALSE(logo->isVisible());
    EXPECT_TRUE(messages_.shown.empty());

    // System/Symbol set to 1 asks for the logo on the next start.
    EXPECT_TRUE(History().WriteString("System", "Symbol", "1"));
    const std::vector<std::string> before = listing();
    Start();
    logo = Child<ImageControl>("SLogo");
    EXPECT_TRUE(logo->isVisible());
    ASSERT_TRUE(logo->HasPicture());
    // Fitted into the logo's place: blue in its middle, sharp at the screen's ratio.
    const QImage shown = logo->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
    // Showing the stored picture leaves the directory listing unchanged.
    EXPECT_EQ(listing(), before);  // nothing restored onto the disk

    // A stored file that is no picture, or none at all: the start goes on with
    // the logo hidden.
    store(QByteArray(100, 'x'));
    Start();
    EXPECT_FALSE(Child("SLogo")->isVisible());
    fs::remove(dir_ / "Temp0.cue");
    // Only the start with no stored file at all is checked for its message, which must be
    // kErrPictureOpen alone.
    messages_.Clear();
    Start();
    EXPECT_FALSE(Child("SLogo")->isVisible());
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kErrPictureOpen});
}

}  // namespace
}  // namespace burnmark
