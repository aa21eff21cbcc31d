// The device selection dialog on the screen: its frame and controls showing
// the selection's state, choosing with the mouse and the keyboard, the
// history box that takes no keys, the maker picture at any device pixel
// ratio, and the Type step, the Create page's Type and the second Run picture
// that show it over the Copy page.
#include "catalogue/ui/select_ic_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/copy_page_model.h"
#include "platform/profile.h"
#include "shell/start_up.h"
#include "shell/ui/main_form.h"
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

// Records each address it is asked to open, in call order and with repeats kept, and always
// reports success. A test can then check where the web button points without anything being
// opened.
class RecordingOpener : public WebOpener {
public:
    bool OpenUrl(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// Clicks the centre of the one row whose text matches exactly. With `twice`, a double-click and
// its release follow that first click, which is the order Qt gets from a real double click. The
// ASSERT leaves only this helper when zero or several rows match, and the calling test goes on.
void ClickRow(QListWidget* list, const QString& text, bool twice = false) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The item rectangle is in viewport coordinates, so the events go to the viewport and not to
    // the list widget itself.
    const QPoint at = list->visualItemRect(found[0]).center();
    Click(list->viewport(), at);
    if (twice) {
        SendMouse(list->viewport(), QEvent::MouseButtonDblClick, at);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, at);
    }
}

// Both events go through sendEvent, so the widget has handled the key by the time Key returns.
// `text` carries the character for printable keys and stays empty for keys such as End or Escape.
void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Each character is sent as its upper-case key code with the character itself as text. For
// example, "29" sends the key '2' with text "2", then '9' with text "9".
void Type(QWidget* w, const QString& text) {
    for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}

// Item texts in display order, so a whole list can be compared in one expectation.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

class SelectDialogTest : public testing::ProgramTest {
protected:
    void SetUp() override {
        CompositionOptions options;
        // The program keeps a pointer to this opener, so the opener must outlive the program;
        // TearDown handles that order.
        options.webOpener = &opener_;
        Start({}, options);
        dialog_ = &Program().SelectICDialog();
        // Opened once: the lists keep what that showing filled them with.
        dialog_->show();
        // Lets the handling of the show fill the lists before the dialog is hidden again.
        QApplication::processEvents();
        dialog_->hide();
        // Drops anything shown while starting and filling, so each test counts only its own
        // messages.
        messages_.Clear();
    }
    // The opener goes after the program.
    void TearDown() override { program_.reset(); }

    DeviceSelection& Selection() { return Core().Selection(); }
    // A new Profile on every call, so each read sees the file as it is at that moment.
    Profile History() const { return Profile(dir_.Path() + "History_1.ini"); }

    // Finds a named descendant of the dialog. A missing one records a non-fatal failure naming it
    // and returns null.
    template <typename T = QWidget>
    T* Child(const char* name) const {
        T* w = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* label) const { return Child<QLabel>(label)->text(); }

    RecordingOpener opener_;
    TSelectICDialog* dialog_ = nullptr;
};

// The dialog as the fixture leaves it, with the default maker and its first type chosen.
TEST_F(SelectDialogTest, ShowsTheSelectionInAFramelessWindowOfItsSize) {
    EXPECT_TRUE(dialog_->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog_->size(), QSize(534, 378));
    EXPECT_TRUE(dialog_->isModal());
    EXPECT_EQ(dialog_->parentWidget(), &Form());

    auto* makers = Child<QListWidget>("MaunListBox");
    auto* types = Child<QListWidget>("NumListBox");
    // The makers come in alphabetical order; the late maker in the next test lands between the
    // others, which shows the list is sorted.
    EXPECT_EQ(Rows(makers),
              (QStringList{"ATMEL", "First Setup", "General Type", "NORTHCHIP", "VALEMICRO"}));
    EXPECT_EQ(makers->currentItem()->text(), "General Type");
    EXPECT_EQ(Rows(types), (QStringList{"27C1024", "27C256", "29F040"}));
    EXPECT_EQ(types->currentRow(), 0);
    EXPECT_EQ(Child<QLineEdit>("ManuEdit")->text(), "General Type");
    EXPECT_EQ(Child<QLineEdit>("IcTypeEdit")->text(), "27C1024");
    // The texts are compared exactly, including the trailing space in the size label.
    EXPECT_EQ(Text("PinLabel"), "PIN : 40");
    EXPECT_EQ(Text("SizeLabel"), "SIZE : 64K x 16 ");
    EXPECT_EQ(Text("VCCLabel"), "VCC = 5.0 V");
    EXPECT_EQ(Text("VCPLabel"), "VCCP = 6.2 V");
    EXPECT_EQ(Text("VPPLabel"), "VPP = 12.7 V");
    EXPECT_TRUE(Text("NoteLabel").startsWith("Note : Word-wide part"));
    EXPECT_EQ(Child<QComboBox>("HistCBox")->currentText(), "None");
    // The web button is off for the default maker. A maker with a .url file turns it on, as the
    // mouse test shows.
    EXPECT_FALSE(Child<QPushButton>("ConnetWEBBitBtn")->isEnabled());
    // The maker picture is loaded, but the form keeps it and its panel
    // hidden and disabled, as it does the two filters.
    EXPECT_TRUE(Child<MakerPictureBox>("Image1")->HasPicture());
    for (const char* hidden : {"TypeGroup", "RadioGroup1", "Panel5", "Image1"}) {
        EXPECT_TRUE(Child(hidden)->isHidden()) << hidden;
        EXPECT_FALSE(Child(hidden)->isEnabled()) << hidden;
    }
    // Both edits only display the selection; the typing test relies on this.
    for (const char* edit : {"ManuEdit", "IcTypeEdit"})
        EXPECT_TRUE(Child<QLineEdit>(edit)->isReadOnly()) << edit;
}

// The composition root builds the dialog at start-up, but the catalogue is read only when the
// dialog is first shown.
TEST_F(SelectDialogTest, MadeAtStartUpItReadsTheCatalogueOnlyWhenShown) {
    // A catalogue that will not be read until the dialog shows: made, the
    // dialog has read none of it.
    std::string select = dir_.Read("Select.ini");
    // Replaces exactly the seven characters of "Value=5" with a count of six and a sixth entry. If
    // the text were missing, find would give npos and replace would throw.
    select.replace(select.find("Value=5"), 7, "Value=6\r\n0006=LATECO");
    // Appends the new maker's section with one type and its device file.
    dir_.Write("Select.ini", select + "\r\n[LATECO]\r\nValue=1\r\n0001=L1\r\nL1=X\\L1.INI\r\n");
    // A second program on the same folder, apart from the fixture's own. Its dialog has never been
    // shown, so its maker list is still empty.
    CompositionRoot program(dir_.Path(), {messages_, sounds_, pump_, sim_});
    TSelectICDialog& dialog = program.SelectICDialog();
    auto* makers = dialog.findChild<QListWidget*>(QStringLiteral("MaunListBox"));
    EXPECT_EQ(makers->count(), 0);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(Rows(makers), (QStringList{"ATMEL", "First Setup", "General Type", "LATECO",
                                         "NORTHCHIP", "VALEMICRO"}));
    EXPECT_EQ(makers->currentItem()->text(), "General Type");
    dialog.hide();
}

TEST_F(SelectDialogTest, TheMouseChoosesAndADoubleClickTakesTheType) {
    auto* makers = Child<QListWidget>("MaunListBox");
    auto* types = Child<QListWidget>("NumListBox");
    auto* picture = Child<MakerPictureBox>("Image1");
    // Kept so the test can check that choosing another maker loads another picture.
    const QString before = picture->PicturePath();
    ClickRow(makers, "VALEMICRO");
    EXPECT_EQ(Rows(types), (QStringList{"VM87X54", "VM89E58", "VM89X52"}));
    EXPECT_EQ(Child<QLineEdit>("ManuEdit")->text(), "VALEMICRO");
    EXPECT_EQ(Child<QLineEdit>("IcTypeEdit")->text(), "VM87X54");
    auto* web = Child<QPushButton>("ConnetWEBBitBtn");
    EXPECT_TRUE(web->isEnabled());
    // The tooltip names the chosen maker's .url file. Clicking the button passes the address it
    // holds to the opener exactly once.
    EXPECT_EQ(web->toolTip(), "VALEMICRO.url");
    EXPECT_NE(picture->PicturePath(), before);
    Click(web, web->rect().center());
    EXPECT_EQ(opener_.opened,
              std::vector<std::string>{"https://www.example.com/valemicro/devices"});

    // Shown again so the double click's accept has a visible dialog to hide.
    dialog_->show();
    // A double click on a type accepts the dialog. It also writes the type into [SelectDlg] of the
    // history file and makes it the core's device.
    ClickRow(types, "VM89E58", true);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(History().ReadString("SelectDlg", "TypeNum", ""), "VM89E58");
    EXPECT_EQ(Core().Device().TypeNum, "VM89E58");
}

TEST_F(SelectDialogTest, TheEditsTakeNoTypingReturnTakesTheTypeAndEscapeCancels) {
    dialog_->show();
    auto* types = Child<QListWidget>("NumListBox");
    for (const char* name : {"ManuEdit", "IcTypeEdit"}) {
        SCOPED_TRACE(name);
        auto* edit = Child<QLineEdit>(name);
        const QString before = edit->text();
        edit->setFocus();
        edit->selectAll();
        // With all the text selected, typing and Backspace would change an editable line.
        // Read-only edits keep their text, and the selection and labels stay as they were.
        Type(edit, "29");
        Key(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(Selection().Manufacturer(), "General Type");
        EXPECT_EQ(types->currentItem()->text(), "27C1024");
        EXPECT_EQ(Text("SizeLabel"), "SIZE : 64K x 16 ");
    }
    // The keyboard chooses in the lists; Return takes the type shown.
    types->setFocus();
    // End moves to the last type, and the type edit follows the list.
    Key(types, Qt::Key_End);
    EXPECT_EQ(Child<QLineEdit>("IcTypeEdit")->text(), "29F040");
    // Return is sent to the edit, not to the list, and still accepts with the type shown.
    Key(Child<QLineEdit>("IcTypeEdit"), Qt::Key_Return);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(History().ReadString("SelectDlg", "TypeNum", ""), "29F040");

    dialog_->show();
    auto* makers = Child<QListWidget>("MaunListBox");
    makers->setFocus();
    Key(makers, Qt::Key_Up);  // General Type -> First Setup
    EXPECT_EQ(Selection().Manufacturer(), "First Setup");
    // Escape rejects the dialog and the core counts one cancel. The history gets OK=0 and keeps
    // the maker last accepted, not the one the Up key moved to.
    Key(makers, Qt::Key_Escape);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(Core().Device().Cancelled, 1u);
    EXPECT_EQ(History().ReadString("SelectDlg", "OK", ""), "0");
    EXPECT_EQ(History().ReadString("SelectDlg", "Manufacturer", ""), "General Type");
}

TEST_F(SelectDialogTest, TheHistoryBoxTakesNoKeys) {
    // Two entries, with Last naming the first, so the box opens on that entry.
    dir_.Write("SelIcHst.ini",
               "[HISTORY]\r\n1=ATMEL_IC_AT89C51\r\n2=NORTHCHIP_IC_NC16L8\r\n"
               "Last=ATMEL_IC_AT89C51\r\n");
    // Refilled so the box reads the file just written.
    Selection().FillHistoryList();
    auto* box = Child<QComboBox>("HistCBox");
    EXPECT_EQ(box->currentText(), "ATMEL_IC_AT89C51");
    // Keys that would move a normal combo box. Only N carries a character as text.
    for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_N})
        Key(box, key, key == Qt::Key_N ? QStringLiteral("N") : QString());
    EXPECT_EQ(box->currentText(), "ATMEL_IC_AT89C51");
    EXPECT_EQ(Selection().Manufacturer(), "General Type");
    // The mouse's choice selects the entry.
    emit box->activated(1);
    EXPECT_EQ(Selection().Manufacturer(), "NORTHCHIP");
    EXPECT_EQ(Child<QListWidget>("NumListBox")->currentItem()->text(), "NC16L8");
    // Choosing a history entry also sets the maker, the type row and the labels for that device.
    EXPECT_EQ(Text("SizeLabel"), "FUSE : 2048  ");
}

TEST_F(SelectDialogTest, ThePictureIsDrawnFromItsFileInDevicePixels) {
    auto* picture = Child<MakerPictureBox>("Image1");
    const QPixmap source(picture->PicturePath());
    ASSERT_FALSE(source.isNull());
    const QSize box = picture->size();
    for (qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        // Device size is the logical size times the ratio, rounded by toSize. For example, a
        // 100×60 box at 1.5 gives 150×90 device pixels.
        const QSize device = (QSizeF(box) * ratio).toSize();
        QImage shot(device, QImage::Format_ARGB32_Premultiplied);
        // The painter works in logical coordinates while the image holds device pixels, so
        // PaintMakerPicture must scale the source itself.
        shot.setDevicePixelRatio(ratio);
        shot.fill(Qt::white);
        {
            QPainter painter(&shot);
            // The inner scope ends the painter before any pixel is read, so all painting has
            // finished.
            PaintMakerPicture(painter, source, QRect(QPoint(0, 0), box));
        }
        // Every device pixel comes from the file, not from a picture drawn at
        // the logical size and enlarged.
        const QImage expected = source.toImage()
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The expected picture is centred. Each offset is half of what is left on its axis, and
        // with the aspect ratio kept, at most one axis leaves more than rounding.
        const QPoint offset((device.width() - expected.width()) / 2,
                            (device.height() - expected.height()) / 2);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QColor a = shot.pixelColor(x + offset.x(), y + offset.y());
                const QColor b = expected.pixelColor(x, y);
                // A pixel counts as different only when its summed red, green and blue difference
                // is above 6, which allows for smoothing noise. Alpha is not compared.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    6)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << ratio;
    }
}

TEST_F(SelectDialogTest, TheHiddenPictureCountsNothing) {
    // The total behind the picture's Alt+Ctrl double click: the picture is
    // hidden and disabled, so no click reaches it.
    auto* picture = Child<MakerPictureBox>("Image1");
    SendMouse(picture, QEvent::MouseButtonDblClick, picture->rect().center(),
              Qt::AltModifier | Qt::ControlModifier);
    // No message appears and the selection stays on the default maker.
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Selection().Manufacturer(), "General Type");
}

// Only the programmer needs a device's FPGA image: chosen without it, the
// device opens the Sum dialog on its range and is the same type chosen again.
TEST_F(SelectDialogTest, ADeviceWithoutItsFpgaImageKeepsItsRange) {
    // Removes the image file that the type chosen below needs.
    fs::remove(dir_.Path() + "FPGA/MEM8.BIN");
    // The first pass moves off the default type, so TypeChanged is true; the second picks the same
    // type again, so it is false. Each pass reports the missing file once and still accepts.
    for (bool typeChanged : {true, false}) {
        dialog_->show();
        ClickRow(Child<QListWidget>("MaunListBox"), "General Type");
        ClickRow(Child<QListWidget>("NumListBox"), "27C256");
        auto* ok = Child<QPushButton>("OKBtn");
        Click(ok, ok->rect().center());
        ASSERT_EQ(dialog_->result(), QDialog::Accepted);
        EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"No found MEM8.BIN"});
        EXPECT_EQ(Core().Device().TypeChanged, typeChanged);
        messages_.Clear();
    }
    std::string start, end;
    // Runs inside the Sum dialog's modal loop that GetSumClick starts. It reads the two address
    // fields, then rejects so that GetSumClick returns.
    QTimer::singleShot(0, [&] {
        QWidget* sum = QApplication::activeModalWidget();
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->objectName(), "GetSumDialog");
        start = sum->findChild<QLineEdit*>(QStringLiteral("StardAddEdit"))->text().toStdString();
        end = sum->findChild<QLineEdit*>(QStringLiteral("EndAddEdit"))->text().toStdString();
        static_cast<QDialog*>(sum)->reject();
    });
    Core().Ranges().GetSumClick();
    // The range shown is the chosen type's range, written as seven hexadecimal digits.
    EXPECT_EQ(start, "0000000");
    EXPECT_EQ(end, "0007FFF");
}

TEST_F(SelectDialogTest, TheTypeStepShowsTheDialogOverTheCopyPage) {
    auto* copyPanel = Form().findChild<QWidget*>(QStringLiteral("Copy_Panel"));
    QPoint shownAt;
    bool modal = false;
    // With the dialog as context, the callback runs inside the dialog's modal loop. It records the
    // position and modality, then chooses and presses OK, which ends the loop so the step click
    // returns.
    QTimer::singleShot(0, dialog_, [&] {
        shownAt = dialog_->pos();
        modal = QApplication::activeModalWidget() == dialog_;
        ClickRow(Child<QListWidget>("MaunListBox"), "NORTHCHIP");
        auto* ok = Child<QPushButton>("OKBtn");
        Click(ok, ok->rect().center());
    });
    // The Type step is found by the object name of its Ready picture.
    auto* typeStep = Form().findChild<ImageControl*>(
        QString::fromStdString(StepImageName(CopyStep::Type, StepImage::Ready)));
    ASSERT_NE(typeStep, nullptr);
    Click(typeStep, typeStep->rect().center());

    // The dialog is placed one pixel below the Copy panel's top-left corner, in global
    // coordinates.
    EXPECT_EQ(shownAt, copyPanel->mapToGlobal(QPoint(0, 1)));
    EXPECT_TRUE(modal);
    auto* selected = Form().findChild<QListWidget*>(QStringLiteral("SelectedType"));
    EXPECT_EQ(selected->item(0)->text(), "NORTHCHIP");
    EXPECT_EQ(selected->item(1)->text(), "NC16L8");
    // The single message shown is the chosen device's information text. Choosing this device also
    // creates the fuse editor and a fuse block in the core.
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{Core().Device().InfoText});
    EXPECT_NE(Program().FuseEditor(), nullptr);
    EXPECT_TRUE(Core().Fuses().HasBlock());
    EXPECT_FALSE(Form().Busy());
}

TEST_F(SelectDialogTest, TheCreatePagesTypeAndTheSecondRunChooseOverTheCopyPage) {
    auto* copyPanel = Form().findChild<QWidget*>(QStringLiteral("Copy_Panel"));
    auto* selected = Form().findChild<QListWidget*>(QStringLiteral("SelectedType"));
    auto* readLamp = Form().findChild<TALed*>(QStringLiteral("ReadALed"));
    ASSERT_NE(readLamp, nullptr);
    struct Case {
        const char* name;
        std::function<void()> click;
        const char* maker;
        // Whether the read lamp should show the working colour at some point while the choice is
        // handled.
        bool lampsWalk;
    };
    const std::vector<Case> cases = {
        {"the CreateType picture",
         [&] { Click(Form().findChild<QWidget*>(QStringLiteral("CreateType_Stack"))); },
         "NORTHCHIP", false},
        // Its panel is disabled and out of view: the handler itself.
        {"the second Run picture", [&] { Form().Work().Run2Click(); }, "General Type", true},
    };
    // The colour the lamp shows for its current value.
    auto lampColour = [readLamp] {
        return readLamp->Value() ? readLamp->TrueColor() : readLamp->FalseColor();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPoint shownAt;
        bool lampLit = false;
        // Every event pump by the program samples the lamp, and lampLit stays true once the
        // working colour has been seen.
        pump_.onProcess = [&] { lampLit |= lampColour() == kLampWorking; };
        QTimer::singleShot(0, dialog_, [&] {
            shownAt = dialog_->pos();
            ClickRow(Child<QListWidget>("MaunListBox"), QString::fromLatin1(c.maker));
            auto* ok = Child<QPushButton>("OKBtn");
            Click(ok, ok->rect().center());
        });
        // Opens the dialog modally; the timer above makes the choice inside that loop.
        c.click();
        EXPECT_EQ(shownAt, copyPanel->mapToGlobal(QPoint(0, 1)));
        EXPECT_EQ(selected->item(0)->text(), QString::fromLatin1(c.maker));
        EXPECT_EQ(Core().Device().Manufacturer, c.maker);
        // Whether or not the lamps walked, the lamp ends idle and the form is not busy.
        EXPECT_EQ(lampLit, c.lampsWalk);
        EXPECT_EQ(lampColour(), kLampIdle);
        EXPECT_FALSE(Form().Busy());
    }
    // Cleared so the callback no longer refers to locals of the finished loop.
    pump_.onProcess = nullptr;
}

TEST_F(SelectDialogTest, TheDialogStaysModalWhileTheProgrammerWorks) {
    // The option-type-1 set-up pumps the window's events before its download.
    int pumps = 0;
    bool modalThroughout = true;
    bool busyThroughout = true;
    // Each pump during the set-up checks that the dialog is still the active modal window and that
    // the form is busy.
    pump_.onProcess = [&] {
        ++pumps;
        modalThroughout &= QApplication::activeModalWidget() == dialog_;
        busyThroughout &= Form().Busy();
    };
    QTimer::singleShot(0, dialog_, [&] {
        ClickRow(Child<QListWidget>("MaunListBox"), "VALEMICRO");
        // The double click accepts the dialog, and the set-up then runs while the modal loop is
        // still going.
        ClickRow(Child<QListWidget>("NumListBox"), "VM89X52", true);
    });
    // Returns only after the accept and the set-up that follows it. The simulated programmer
    // records the work it received.
    dialog_->ShowModalAt(QPoint(10, 10));
    pump_.onProcess = nullptr;
    EXPECT_GT(pumps, 0);
    EXPECT_TRUE(modalThroughout);
    EXPECT_TRUE(busyThroughout);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(sim_.Executions().empty());
}

}  // namespace
}  // namespace burnmark
