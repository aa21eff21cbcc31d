// The shell's smaller windows on the main window with its core over the
// simulated programmer: the splash, the About box, the project list and the
// Utility page's lamp runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/programmer_requests.h"
#include "platform/profile.h"
#include "shell/about_box.h"
#include "shell/picture_restore.h"
#include "shell/start_up.h"
#include "shell/ui/about_box_window.h"
#include "shell/ui/logo_form.h"
#include "shell/ui/main_form.h"
#include "shell/ui/splash_pictures.h"
#include "shell/utility_runs.h"
#include "support/fake_ports.h"
#include "support/mouse_events.h"
#include "support/simulated_programmer.h"
#include "support/temp_dir.h"
#include "ui/program_fixture.h"
#include "widgets/ui/aled.h"
#include "widgets/ui/image_control.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::DoubleClick;
using testing::FakeMessages;
using testing::FakePump;
using testing::FakeSounds;
using testing::SendMouse;
using testing::SimulatedProgrammer;
using testing::TempDir;

// The mean difference of two pictures of one size, per colour channel.
double MeanDifference(const QImage& a, const QImage& b) {
    // Samples every second pixel on each axis. The divisor counts the sampled pixels (half of each
    // side, rounded up) times three channels; for example, a 5×4 image samples 3×2 pixels, so the
    // sum is divided by 18. `b` must be at least as large as `a`.
    double sum = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * ((a.height() + 1) / 2) * ((a.width() + 1) / 2));
}

// Restores a stored bitmap from the sample folder and decodes it. The picture stays null when the
// restore gives nothing, and the messages are discarded.
QImage KeptPicture(const char* file) {
    FakeMessages messages;
    const auto bitmap = RestoreBitmapFile(std::string(BURNMARK_SAMPLE_DIR "/") + file, messages);
    QImage picture;
    if (bitmap) DecodeBitmap(*bitmap, picture);
    return picture;
}

TEST(SplashPictures, TheKeptFilesAreTodaysDrawingAtTwiceTheirSize) {
    // The build draws them with tools/make_splash_pictures into the sample it lays out.
    const QImage splash = KeptPicture(kSplashPictureFile);
    const QImage logo = KeptPicture(kLogoPictureFile);
    // Each stored picture is twice its window's size.
    ASSERT_EQ(splash.size(), kSplashSize * 2);
    ASSERT_EQ(logo.size(), kCustomLogoSize * 2);
    // Both sides are converted to one format so pixels compare like for like. The mean difference
    // must stay below one level per channel.
    EXPECT_LT(MeanDifference(splash, DrawSplashPicture().convertToFormat(splash.format())), 1.0);
    EXPECT_LT(MeanDifference(logo, DrawCustomLogo().convertToFormat(logo.format())), 1.0);
    // A bitmap of 24 bits per pixel: nothing between the headers and the pixels.
    const QByteArray bitmap = EncodeBitmap(DrawCustomLogo(1.0));
    // 54 header bytes plus 140×44 pixels at 3 bytes each. A row is 420 bytes, a multiple of 4, so
    // rows need no padding: 54 + 18480 = 18534 bytes.
    EXPECT_EQ(bitmap.size(), 54 + 140 * 3 * 44);
    QImage back;
    EXPECT_TRUE(DecodeBitmap(std::span(reinterpret_cast<const uint8_t*>(bitmap.constData()),
                                       static_cast<std::size_t>(bitmap.size())),
                             back));
    // Eighty bytes of 'x' do not form a bitmap, so decoding refuses them.
    EXPECT_FALSE(DecodeBitmap(std::vector<uint8_t>(80, 'x'), back));
}

class ShellWindows : public testing::ProgramTest {
protected:
    ShellWindows() { sim_.InsertChip(false, 0x1000); }
    Profile History() const { return Profile(dir_.Path() + "History_1.ini"); }
    template <typename T = QWidget>
    T* Child(const char* name) const {
        T* w = Form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::vector<std::string> Trace() const { return sim_.TraceLines(); }
    // True when any trace line matches `line` exactly.
    bool Sent(const std::string& line) const {
        for (const std::string& l : sim_.TraceLines())
            if (l == line) return true;
        return false;
    }
};

// ---- Splash ------------------------------------------------------------------------------

TEST_F(ShellWindows, TheSplashShowsTheStoredPictureForItsPeriod) {
    struct Case {
        const char* name;
        const char* shortSeconds;
        bool pictureFile;
        bool timer;
        int interval;
        std::vector<std::string> texts;
    };
    // A stored "3" gives a 3000 ms timer. Without the picture, the period is 4000 ms whatever is
    // stored, and two messages are shown.
    const Case cases[] = {
        {"three seconds", "3", true, true, 3000, {}},
        {"no period: no timer", "0", true, false, 0, {}},
        {"no picture: the laid-out period",
         "3",
         false,
         true,
         4000,
         {kErrPictureOpen, kSplashNoPictureText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.Clear();
        // Written before each TLogo is built, because the constructor reads the period.
        EXPECT_TRUE(History().WriteString("System", "Short", c.shortSeconds));
        // The removal lasts for any later case; the no-picture case comes last.
        if (!c.pictureFile) fs::remove(dir_.Path() + kSplashPictureFile);
        TLogo logo(dir_.Path(), messages_);
        EXPECT_EQ(logo.size(), QSize(542, 382));
        EXPECT_TRUE(logo.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(logo.windowFlags() & Qt::WindowStaysOnTopHint);
        // The splash is disabled, so clicks on it reach nothing.
        EXPECT_FALSE(logo.isEnabled());
        EXPECT_EQ(logo.LogoPhoto()->HasPicture(), c.pictureFile);
        EXPECT_EQ(logo.LogoTimer()->isActive(), c.timer);
        if (c.timer) {
            EXPECT_EQ(logo.LogoTimer()->interval(), c.interval);
        }
        EXPECT_EQ(messages_.Texts(), c.texts);

        logo.show();
        EXPECT_TRUE(logo.isVisible());
        // Calling the timer handler directly hides the splash, whether or not a timer was started.
        logo.Logo_TimerTimer();
        EXPECT_FALSE(logo.isVisible());
    }
    // No picture was restored onto the disk.
    EXPECT_FALSE(fs::exists(dir_.Path() + "1.bmp"));
}

TEST_F(ShellWindows, TheSplashPictureFillsTheWindow) {
    TLogo logo(dir_.Path(), messages_);
    logo.show();
    QApplication::processEvents();
    // The grabbed window is compared with a drawing at ratio 1.0. The tolerance is wider than for
    // the stored files because the stored picture is scaled down to fit.
    const QImage shown = logo.grab().toImage();
    const QImage drawn = DrawSplashPicture(1.0).convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_LT(MeanDifference(shown, drawn), 6.0);
}

// ---- About -------------------------------------------------------------------------------

TEST(AboutBoxWindow, ShowsTheVersionsAndOpensTheCreditsOnTheRule) {
    // The string given at construction is what the firmware label shows.
    TAboutBox box("1.07");
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.size(), QSize(290, 138));
    auto text = [&](const char* name) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text().toStdString() : std::string();
    };
    auto shown = [&](const char* name) {
        return !box.findChild<QLabel*>(QString::fromLatin1(name))->isHidden();
    };
    EXPECT_EQ(text("SoftwareVersion"), "Software Version  :");
    EXPECT_EQ(text("Label9"), "10.2");
    EXPECT_EQ(text("FirmwareVersion"), "Firmware Version :");
    EXPECT_EQ(text("H_sn"), "1.07");
    for (const char* hidden :
         {"Label4", "tt", "Label6", "Label5", "Label2", "leader", "enger1", "enger2"})
        EXPECT_FALSE(shown(hidden)) << hidden;

    auto* image1 = box.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* image2 = box.findChild<QLabel*>(QStringLiteral("Image2"));
    // Double clicks on Image1 do nothing until Image2 has been clicked. After that, fifteen double
    // clicks make the box 112 pixels taller and show the hidden labels.
    for (int i = 0; i < 15; ++i) DoubleClick(image1);  // not armed
    EXPECT_FALSE(shown("Label4"));
    Click(image2);
    for (int i = 0; i < 15; ++i) DoubleClick(image1);
    EXPECT_EQ(box.size(), QSize(290, 138 + 112));
    for (const char* name : {"Label4", "tt", "Label6", "Label5", "Label2"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("Label3"));
    EXPECT_FALSE(shown("leader"));
    // Clicking Label2 shows the next three labels.
    Click(box.findChild<QLabel*>(QStringLiteral("Label2")));
    for (const char* name : {"leader", "enger1", "enger2"}) EXPECT_TRUE(shown(name)) << name;
    // The OK button stays in the box.
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
    EXPECT_TRUE(box.rect().contains(ok->geometry()));

    // Clicking the program icon brings the box back to its first size and labels.
    Click(box.findChild<QLabel*>(QStringLiteral("ProgramIcon")));
    EXPECT_EQ(box.size(), QSize(290, 138));
    EXPECT_TRUE(shown("Label3"));
    EXPECT_FALSE(shown("Label4"));
    EXPECT_FALSE(shown("leader"));
    EXPECT_TRUE(box.rect().contains(ok->geometry()));
}

TEST_F(ShellWindows, AboutShowsTheFirmwareAndOnOkChecksTheDeviceAfterTheBoxIsGone) {
    TMainForm& form = Start();
    const char firmware[] = "9.12";
    // Copies the four characters, without the terminator, into the simulated programmer's serial
    // at offset 6; the About box shows them.
    std::copy(firmware, firmware + 4, sim_.serial.begin() + 6);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "closed");
        sim_.ClearTrace();
        std::string seen;
        bool checkedWhileOpen = false;
        // Runs inside the About box's modal loop. It reads the firmware label and notes whether
        // the device check was already sent.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->findChild<QLabel*>(QStringLiteral("H_sn"))->text().toStdString();
            checkedWhileOpen = Sent("out 49 4000 0600");
            if (ok)
                Click(box->findChild<QPushButton*>(QStringLiteral("OKButton")));
            else
                box->close();  // the title bar's close
        });
        // Help_Hint opens the box modally, and Click returns only after the box has closed.
        Click(Child("Help_Hint"));
        EXPECT_EQ(seen, "9.12");
        EXPECT_FALSE(checkedWhileOpen);
        // The device check is sent only after OK, and only once the box has gone; closing from the
        // title bar sends nothing.
        EXPECT_EQ(Sent("out 49 4000 0600"), ok);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(form.Busy());
    }
    // No About box is left as a child of the form after either way of closing.
    EXPECT_TRUE(form.findChildren<TAboutBox*>().isEmpty());
}

// ---- Project list -------------------------------------------------------------------------

TEST_F(ShellWindows, TheSampleProjectListOpensARowIntoTheCopyPage) {
    TMainForm& form = Start();
    auto* list = Child<QTableWidget>("ListView1");
    ASSERT_EQ(list->rowCount(), 10);
    ASSERT_EQ(list->columnCount(), 4);
    const QStringList headers = {"Vendor", "Type", "Source", "Process"};
    const int widths[] = {120, 138, 132, 120};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("ATMEL"));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("data/blink.hex"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("27C256"));
    EXPECT_EQ(list->item(5, 0)->text(), QString());

    // Opening with nothing selected does nothing.
    form.Work().ProjectOkClick();
    EXPECT_FALSE(form.State().ProjectOpened);

    // Row 2: General Type 27C256 with no file, blank check, program and
    // verify: the file field says so.
    list->selectRow(1);
    form.Work().ProjectOkClick();
    auto* type = Child<QListWidget>("SelectedType");
    EXPECT_EQ(type->item(0)->text(), QStringLiteral("General Type"));
    EXPECT_EQ(type->item(1)->text(), QStringLiteral("27C256"));
    EXPECT_EQ(Child<QLineEdit>("LoadPathEdit")->text(), QStringLiteral("No File"));
    EXPECT_EQ(Core().Device().Name, "27C256");
    // The expected ticks for CheckBox1 to CheckBox5, indexed by n - 1.
    const bool ticks[] = {false, true, true, true, false};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Child<QCheckBox>(("CheckBox" + std::to_string(n)).c_str())->isChecked(),
                  ticks[n - 1])
            << n;

    // Row 1 by a double click: ATMEL AT89C51 with the sample program.
    messages_.Clear();
    const QPoint cell = list->visualItemRect(list->item(0, 0)).center();
    // Press, release, double-click and release, as Qt gets them from a real double click. Each
    // event goes synchronously to the viewport, with its global position.
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
                                 std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
                                 std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent e(type, QPointF(cell), QPointF(list->viewport()->mapToGlobal(cell)),
                      Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &e);
    }
    EXPECT_EQ(type->item(1)->text(), QStringLiteral("AT89C51"));
    const std::string file = dir_.Path() + "data/blink.hex";
    EXPECT_EQ(Child<QLineEdit>("LoadPathEdit")->text().toStdString(), file);
    // The buffer is checked through a lock, and the bytes come from the loaded sample file.
    BufferLock lock = Core().Buffer().GetBufferHandle();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock.Bytes()[0], 0x75);
    EXPECT_EQ(lock.Bytes()[14], 0xF4);
    EXPECT_TRUE(form.State().ProjectOpened);
    EXPECT_EQ(History().ReadString("SelectDlg", "TypeNum", ""), "AT89C51");
    // Ends on the Edit area with the buffer editor, the path kept in [Temp].
    EXPECT_FALSE(Child("DumpEdit_Panel")->isHidden());
    EXPECT_TRUE(Child("Copy_Panel")->isHidden());
    EXPECT_FALSE(Child("Multi")->isHidden());
    EXPECT_EQ(Profile(dir_.Path() + "Project.ini").ReadString("Temp", "Source", ""), file);
}

TEST_F(ShellWindows, AProjectWithAnUnknownDeviceIsRefused) {
    // Written before Start, so this single entry, naming a type not in the catalogue, replaces the
    // sample list.
    dir_.Write("Project.ini", "[1]\nVendor=ATMEL\nID=AT89C99\nSource=data/blink.hex\nProg=+E\n");
    TMainForm& form = Start();
    Child<QTableWidget>("ListView1")->selectRow(0);
    form.Work().ProjectOkClick();
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"Device not found in the catalogue: ATMEL AT89C99"});
    // The selected type stays the one from the folder's settings.
    EXPECT_EQ(Child<QListWidget>("SelectedType")->item(1)->text(), QStringLiteral("AT89C51"));
    EXPECT_FALSE(form.State().ProjectOpened);
}

// ---- Utility page -------------------------------------------------------------------------

TEST_F(ShellWindows, TheLampRunsWalkTheLampsAndARepeatedRunEndsOnStop) {
    TMainForm& form = Start();
    // The colour that lamp n shows at present.
    auto lamp = [&](int n) {
        return Child<TALed>(("ALed" + std::to_string(n)).c_str())->State().ShownColor();
    };
    // CheckBox6 is ticked first. RunE then walks the first two lamps to done and leaves the third
    // idle.
    Child<QCheckBox>("CheckBox6")->setChecked(true);
    Click(Child("RunE"));
    EXPECT_EQ(lamp(1), kLampDone);
    EXPECT_EQ(lamp(2), kLampDone);
    EXPECT_EQ(lamp(3), kLampIdle);

    sounds_.calls.clear();
    int pumps = 0;
    bool refused = false;
    // At the 150th pump the run is busy: Exit is refused, with no message and the window still up,
    // and lamp 3 shows working. At the 250th pump Stop is clicked.
    pump_.onProcess = [&] {
        ++pumps;
        if (pumps == 150) {
            EXPECT_TRUE(form.Busy());
            Click(Child("Exit_Hint"));
            refused = messages_.shown.empty() && form.isVisible();
            EXPECT_EQ(lamp(3), kLampWorking);
        }
        if (pumps == 250) Click(Child("Stop_Hint"));
    };
    // Click returns only once the repeated run has stopped.
    Click(Child("AutoRunV"));
    pump_.onProcess = nullptr;
    EXPECT_TRUE(refused);
    // The run ends soon after Stop, between 251 and 399 pumps. Two error sounds play, and nothing
    // reaches the programmer.
    EXPECT_GT(pumps, 250);
    EXPECT_LT(pumps, 400);
    EXPECT_EQ(lamp(3), kLampDone);
    EXPECT_FALSE(Core().Frame().Run.StopFlag);
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(std::count(sounds_.calls.begin(), sounds_.calls.end(), "error"), 2);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(ShellWindows, QuittingEndsARepeatedRunAndTheProgramThenEnds) {
    TMainForm& form = Start();
    int pumps = 0;
    bool refusedWhileRunning = false;
    pump_.onProcess = [&] {
        // At the 50th pump a Quit event is sent to the application while the run is still going.
        if (++pumps == 50) {
            QEvent quit(QEvent::Quit);
            QApplication::sendEvent(qApp, &quit);
            // The window is held by the run: it does not close under it.
            refusedWhileRunning = form.isVisible() && messages_.shown.empty();
        }
    };
    // The fake answers Yes to the exit question, which is asked only after the run has ended.
    messages_.answers = {MsgAnswer::Yes};
    // Clicked from a timer so the run starts inside the event loop that exec runs.
    QTimer::singleShot(0, [&] { Click(Child("AutoRunS")); });
    // A run that never ended would keep the loop going: give up after a while.
    QTimer::singleShot(10000, [] { QApplication::exit(1); });
    // The loop ends once the quit, asked for again after the run, went through.
    EXPECT_EQ(QApplication::exec(), 0);
    pump_.onProcess = nullptr;
    EXPECT_TRUE(refusedWhileRunning);
    EXPECT_LT(pumps, 250);
    EXPECT_FALSE(form.Busy());
    // The exit question is the only message shown, and the window is closed at the end.
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"Are you sure ?"});
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace burnmark
