// The buffer editor on the screen: its pages, grids and popup menu, keys and
// clicks into the grids, the scroll bars, the busy state, and its place in the
// main window's Edit area: the Edit step, the way back, the area's commands
// and the wheel routed to it.
#include "buffer/ui/main_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buffer/ui/editor_grid.h"
#include "buffer/ui/progress_window.h"
#include "operations/copy_page_model.h"
#include "platform/profile.h"
#include "platform/settings_report.h"
#include "shell/start_up.h"
#include "shell/ui/main_form.h"
#include "support/fake_ports.h"
#include "support/flow_fakes.h"
#include "support/simulated_programmer.h"
#include "support/temp_dir.h"
#include "ui/program_fixture.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::FakeMessages;
using testing::FakeProgress;
using testing::FakePump;
using testing::FakeSounds;
using testing::SimulatedProgrammer;
using testing::TempDir;
using Bytes = std::vector<uint8_t>;

// Sends only a key press, synchronously and straight to the target, with no release.
void Key(QWidget* target, int key, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

void Type(QWidget* target, const QString& text) {
    // Each character goes as key code 0 with the character as its text, so the grid goes by the
    // typed text alone; "5a" sends '5' and then 'a'.
    for (QChar c : text) Key(target, 0, QString(c));
}

// Sends a press only, with local and global positions. The grids move their cursor on the press,
// as the tests check right after it.
void Press(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)),
                      button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Separators become "-", so a whole menu's layout compares as one list.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

// Tests the editor alone over its own buffer, with no main window. Members are built in
// declaration order: dir, messages and progress come first, then the buffer with its history file
// in the temp directory, then the editor built on the buffer.
class MainEditTest : public ::testing::Test {
protected:
    // The editor is shown at once, since the tests click, type into and grab its grids.
    MainEditTest() { editor.show(); }

    template <typename T = QWidget>
    T* Child(const char* name) const {
        T* w = editor.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    EditorGridWidget* Grid(const char* name) const { return Child<EditorGridWidget>(name); }
    // Copies n bytes from offset at while the lock is held; the range must lie within the buffer.
    Bytes Read(uint32_t at, std::size_t n) {
        BufferLock lock = buffer.GetBufferHandle();
        return Bytes(lock.data() + at, lock.data() + at + n);
    }
    void Counting() {
        BufferLock lock = buffer.GetBufferHandle();
        // Byte i becomes i modulo 256, so byte 0x123 holds 0x23, and a test can tell where any
        // byte came from after a rearrangement.
        for (std::size_t i = 0; i < lock.size(); ++i) lock[i] = static_cast<uint8_t>(i);
        lock.MarkChanged();
    }

    TempDir dir;
    FakeMessages messages;
    FakeProgress progress;
    // History_1.ini in the temp directory holds the settings the editor and buffer read and write.
    DataBuffer buffer{messages, progress, dir.Path() + "History_1.ini"};
    TMainEdit editor{buffer, messages};
};

TEST_F(MainEditTest, PagesGridsAndThePopupMenu) {
    auto* pages = Child<QTabWidget>("MainEditPage");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "8 Bits");
    EXPECT_EQ(pages->tabText(1), "16 Bits");
    EXPECT_EQ(pages->tabText(2), "Buffer Information");
    // The editor opens at 526 by 305.
    EXPECT_EQ(editor.size(), QSize(526, 305));
    for (const char* name : {"AddressGB8bit", "HexCodeSG8bit", "ASCIICode8bitSG", "AddressSG16Bit",
                             "HexCodeSG16Bit", "ASCIICode16BisSG"})
        EXPECT_NE(Grid(name), nullptr);
    EXPECT_TRUE(Child("Panel1")->isHidden());

    const QMenu* popup = editor.PopupMenu();
    EXPECT_EQ(Captions(popup), (QStringList{"Action", "Data Set"}));
    EXPECT_EQ(Captions(Child<QMenu>("Action")),
              (QStringList{"Load", "Save", "-", "Sum", "Fill", "Block", "-", "Resize", "Search",
                           "Search Next"}));
    const auto* dataSet = Child<QMenu>("DataSet");
    EXPECT_EQ(Captions(dataSet), (QStringList{"All", "Even", "Odd", "Swap Byte"}));
    EXPECT_EQ(dataSet->defaultAction(), Child<QAction>("All"));
    EXPECT_FALSE(Child<QAction>("All")->isEnabled());

    // A right click on a grid opens it.
    Press(Grid("HexCodeSG8bit"), {30, 40}, Qt::RightButton);
    // A press sent straight to a widget does not make Qt produce a context-menu event, so the test
    // sends one at the same point; the menu opens on that event.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(30, 40),
                              Grid("HexCodeSG8bit")->mapToGlobal(QPoint(30, 40)));
    QApplication::sendEvent(Grid("HexCodeSG8bit"), &context);
    EXPECT_TRUE(popup->isVisible());
    // Hidden so that no popup is left open when the test ends.
    editor.PopupMenu()->hide();
}

TEST_F(MainEditTest, MenuItemsRunTheirHooksOnce) {
    std::map<std::string, int> runs;
    // Each hook adds one to its own entry. The name is a string literal, so the captured pointer
    // stays valid.
    auto count = [&](const char* name) { return [&runs, name] { ++runs[name]; }; };
    // Without hooks the items do nothing.
    for (const char* name :
         {"LoadFile", "SaveFile", "GetSum", "FillData", "Block", "Resize", "Search", "SearchNext"})
        Child<QAction>(name)->trigger();
    // Seven hooks, in the order load, save, sum, fill, block, search, search next. Resize has
    // none, so after one trigger of each of the eight items the map holds seven entries of 1.
    editor.SetHooks(MainEditHooks{count("LoadFile"), count("SaveFile"), count("GetSum"),
                                  count("FillData"), count("Block"), count("Search"),
                                  count("SearchNext")});
    for (const char* name :
         {"LoadFile", "SaveFile", "GetSum", "FillData", "Block", "Resize", "Search", "SearchNext"})
        Child<QAction>(name)->trigger();
    EXPECT_EQ(runs, (std::map<std::string, int>{{"Block", 1},
                                                {"FillData", 1},
                                                {"GetSum", 1},
                                                {"LoadFile", 1},
                                                {"SaveFile", 1},
                                                {"Search", 1},
                                                {"SearchNext", 1}}));
    // The Edit area's commands run the same items.
    editor.GetSumClick();
    editor.SearchNextClick();
    // The area's commands call the same hooks, so their counts reach 2.
    EXPECT_EQ(runs["GetSum"], 2);
    EXPECT_EQ(runs["SearchNext"], 2);
    // None of these items changes the data mode, which stays All.
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::All);
}

TEST_F(MainEditTest, DataSetItemsRearrangeTheBufferAndTheGridsShowIt) {
    Counting();
    // After Counting, swapping each byte pair turns 0 1 2 3 into 1 0 3 2, and the grid's first
    // cell shows the new byte 0 as "01".
    Child<QAction>("SwapByte")->trigger();
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::SwapByte);
    EXPECT_EQ(Read(0, 4), (Bytes{1, 0, 3, 2}));
    EXPECT_EQ(editor.View().CellText(EditorPage::Bits8, GridCell{EditorGrid::Hex, 0, 0}), "01");
    // Each data set works on what the previous one left: Even keeps the even offsets of 1 0 3 2 5
    // 4, giving 1 3 5.
    Child<QAction>("Even")->trigger();
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::Even);
    EXPECT_EQ(Read(0, 3), (Bytes{1, 3, 5}));
    // Odd then keeps the odd offsets of 1 3 5 7 9 11, giving 3 7.
    Child<QAction>("Odd")->trigger();
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::Odd);
    EXPECT_EQ(Read(0, 2), (Bytes{3, 7}));
}

TEST_F(MainEditTest, KeysAndClicksEditThroughTheGrids) {
    EditorGridWidget* hex = Grid("HexCodeSG8bit");
    // A click on row 2, column 3.
    const QPoint cell = hex->CellRect(2, 3).center();
    Press(hex, cell);
    EXPECT_EQ(editor.View().Cursor(EditorPage::Bits8), (GridCell{EditorGrid::Hex, 2, 3}));
    // One hex digit stays pending; the second one writes the byte.
    Type(hex, "4");
    EXPECT_EQ(editor.View().PendingDigits(), "4");
    Type(hex, "1");
    EXPECT_EQ(Read(0x23, 1), Bytes{0x41});
    EXPECT_TRUE(buffer.Modified());
    // After the write the cursor has moved on to column 4. Right makes it 5 and Down row 3, which
    // is byte 0x35.
    Key(hex, Qt::Key_Right);
    Key(hex, Qt::Key_Down);
    Type(hex, "7");
    Key(hex, Qt::Key_Escape);  // a half-typed cell is dropped
    // Lower-case hex is accepted: "5a" writes 0x5A.
    Type(hex, "5a");
    EXPECT_EQ(Read(0x35, 1), Bytes{0x5A});

    EditorGridWidget* chars = Grid("ASCIICode8bitSG");
    Press(chars, chars->CellRect(0, 0).center());
    // Each typed character writes one byte and moves the cursor on.
    Type(chars, "Hi");
    EXPECT_EQ(Read(0, 2), (Bytes{'H', 'i'}));

    editor.SetActivePage(EditorPage::Bits16);
    EditorGridWidget* words = Grid("HexCodeSG16Bit");
    // The 16-bit page has eight words per row, so row 1, column 7 is word 15, which starts at byte
    // 0x1E.
    Press(words, words->CellRect(1, 7).center());
    Type(words, "ABCD");
    // The word 0xABCD is stored low byte first, and the cursor wraps to the first word of the next
    // row.
    EXPECT_EQ(Read(0x1E, 2), (Bytes{0xCD, 0xAB}));
    EXPECT_EQ(editor.View().Cursor(EditorPage::Bits16), (GridCell{EditorGrid::Hex, 2, 0}));

    // The address grid moves the view.
    EditorGridWidget* address = Grid("AddressSG16Bit");
    // With seven address digits, column 4 is the 0x100 digit. Typing 1 there gives word 0x100,
    // which puts the view's top row at 0x20 rows of 16 bytes.
    Press(address, address->CellRect(0, 4).center());
    Type(address, "1");
    EXPECT_EQ(editor.View().TopRow(), 0x20u);  // word 0x100 is byte 0x200
    // PageDown moves by 15 rows, not 16.
    Key(address, Qt::Key_PageDown);
    EXPECT_EQ(editor.View().TopRow(), 0x20u + 15);
    Key(address, Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(editor.View().TopRow(), editor.View().MaxTopRow());
}

TEST_F(MainEditTest, ALatin1CharacterShowsAsTypedAndEndStopsOnTheLastByte) {
    EditorGridWidget* chars = Grid("ASCIICode8bitSG");
    Press(chars, chars->CellRect(0, 0).center());
    // é is U+00E9; it is stored as the single Latin-1 byte 0xE9 and shown back as that byte.
    Type(chars, QStringLiteral("\u00e9"));
    EXPECT_EQ(Read(0, 1), Bytes{0xE9});
    EXPECT_EQ(editor.View().CellText(EditorPage::Bits8, GridCell{EditorGrid::Chars, 0, 0}), "\xE9");
    // The grid draws the character, not the "." of a byte without one.
    const QImage accented = chars->grab(chars->CellRect(0, 0)).toImage();
    Press(chars, chars->CellRect(0, 0).center());
    Type(chars, ".");
    Press(chars, chars->CellRect(0, 1).center());
    EXPECT_EQ(Read(0, 1), Bytes{'.'});
    EXPECT_NE(chars->grab(chars->CellRect(0, 0)).toImage(), accented);

    // A last row of 5 bytes: End and Ctrl+End land on its last byte.
    ASSERT_TRUE(buffer.SetBufferSize(0x1005));
    ASSERT_EQ(buffer.GetBufferSize() % 16, 5u);
    EditorGridWidget* hex = Grid("HexCodeSG8bit");
    Press(hex, hex->CellRect(2, 3).center());
    // On a full row, End goes to column 15.
    Key(hex, Qt::Key_End);
    EXPECT_EQ(editor.View().Cursor(EditorPage::Bits8), (GridCell{EditorGrid::Hex, 2, 15}));
    // On the short last row, End and Ctrl+End stop at column 4, the fifth and last byte, not at
    // column 15.
    Key(hex, Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(editor.View().TopRow(), editor.View().MaxTopRow());
    EXPECT_EQ(editor.View().Cursor(EditorPage::Bits8), (GridCell{EditorGrid::Hex, 15, 4}));
    Key(hex, Qt::Key_Home);
    Key(hex, Qt::Key_End);
    EXPECT_EQ(editor.View().Cursor(EditorPage::Bits8), (GridCell{EditorGrid::Hex, 15, 4}));
    // The write lands on the buffer's last byte.
    Type(hex, "5a");
    EXPECT_EQ(Read(buffer.GetBufferSize() - 1, 1), Bytes{0x5A});
}

TEST_F(MainEditTest, ScrollBarsFollowTheViewAndMoveIt) {
    // 64 MiB, plus the 0x400 the buffer adds.
    ASSERT_TRUE(buffer.SetBufferSize(64u << 20));
    auto* bar8 = Child<QScrollBar>("Edit8BitScrollBar");
    auto* bar16 = Child<QScrollBar>("Edit16BitScrollBar");
    const auto last = static_cast<int>(editor.View().MaxTopRow());
    // The last top row is the number of 16-byte rows minus the 16 rows shown: (64 MiB + 1024) / 16
    // − 16.
    EXPECT_EQ(last, static_cast<int>(((64u << 20) + 1024) / 16 - 16));
    EXPECT_EQ(bar8->maximum(), last);
    EXPECT_EQ(bar16->maximum(), last);

    // Both pages share one view, so moving one bar moves the other.
    bar8->setValue(last - 3);  // the thumb
    EXPECT_EQ(editor.View().TopRow(), static_cast<uint64_t>(last - 3));
    EXPECT_EQ(bar16->value(), last - 3);
    // A page step from last − 3 is clamped at the last row.
    bar16->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(editor.View().TopRow(), static_cast<uint64_t>(last));
    // ScrollTo moves the bars too.
    editor.View().ScrollTo(10);
    EXPECT_EQ(bar8->value(), 10);
    bar8->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(editor.View().TopRow(), 9u);

    // A resize starts again from the top and the bars take the new length.
    ASSERT_TRUE(buffer.SetBufferSize(0x10000));
    EXPECT_EQ(bar8->value(), 0);
    EXPECT_EQ(bar8->maximum(), 0x1040 - 16);
}

TEST_F(MainEditTest, DisabledForABusyProgramItTakesNoKeys) {
    QWidget area;
    // The editor is put into a parent, so disabling that parent reaches the editor as an
    // ancestor's state.
    editor.setParent(&area);
    area.show();
    EditorGridWidget* hex = Grid("HexCodeSG8bit");
    // A digit is left pending.
    Type(hex, "4");
    // Disabling makes the view read-only and drops the pending digit.
    area.setEnabled(false);
    EXPECT_TRUE(editor.View().ReadOnly());
    EXPECT_TRUE(editor.View().PendingDigits().empty());
    Type(hex, "12");
    // The fresh buffer holds 0xFF, and it stays unchanged while the editor is disabled.
    EXPECT_EQ(Read(0, 1), Bytes{0xFF});
    EXPECT_FALSE(buffer.Modified());
    area.setEnabled(true);
    EXPECT_FALSE(editor.View().ReadOnly());
    Type(hex, "12");
    EXPECT_EQ(Read(0, 1), Bytes{0x12});
    // Taken out again before area, a local, is destroyed, because a Qt parent deletes its children
    // and the editor belongs to the fixture.
    editor.setParent(nullptr);
}

TEST_F(MainEditTest, TheInformationPageReadsItsTextsWhenShown) {
    Profile history(buffer.HistoryIniPath());
    EXPECT_TRUE(history.WriteString("LoadDlg", "Name", "/data/rom.s19"));
    EXPECT_TRUE(history.WriteString("LoadDlg", "Format", "5"));
    buffer.SetLoadedStart(0x10);
    buffer.SetLoadedEnd(0x20);
    // Summing 0x10 to 0x1F of the fresh 0xFF buffer gives 16 × 0xFF = 0xFF0, shown along with its
    // range.
    ASSERT_TRUE(buffer.GetSum(0x10, 0x1F, 0));
    // The page reads the history and the buffer when it is shown.
    editor.SetActivePage(EditorPage::Info);
    EXPECT_EQ(Child<QLabel>("LastLoadFileNameLabel")->text(), "/data/rom.s19");
    // Format 5 shows as Motorola HEX.
    EXPECT_EQ(Child<QLabel>("FileFormatLabel")->text(), "Motorola HEX");
    EXPECT_EQ(Child<QLabel>("StartAddLabel")->text(), "0000010");
    EXPECT_EQ(Child<QLabel>("EndAddressLabel")->text(), "000001F");
    EXPECT_EQ(Child<QLabel>("BufSizeLabel")->text(), "0002000");
    EXPECT_EQ(Child<QLabel>("CheckSumLabel")->text(), "Check Sum : 00000FF0 H");
    EXPECT_EQ(Child<QLabel>("SumSaddLabel")->text(), "Get Sum Range : 0000010H <---> 000001FH");
    // A change of the buffer while the page is shown is shown too.
    ASSERT_TRUE(buffer.SetBufferSize(0x10000));
    // 0x10000 becomes 0x10400, and the shown page updates without being shown again.
    EXPECT_EQ(Child<QLabel>("BufSizeLabel")->text(), "0010400");
    // A long path is shown whole: wrapped over as many lines as it needs in
    // the width it has, a name wider than a line wrapped anywhere.
    const std::string longName =
        "/home/technician/projects/controller_board_firmware_release_candidate/"
        "controller_main_v2_release_candidate_final_build_20240101_signed.hex";
    EXPECT_TRUE(history.WriteString("LoadDlg", "Name", longName));
    // Leaving the page and returning makes it read the new name.
    editor.SetActivePage(EditorPage::Bits8);
    editor.SetActivePage(EditorPage::Info);
    // Processing pending events lets the label's layout settle before it is measured.
    QApplication::processEvents();
    auto* name = Child<QLabel>("LastLoadFileNameLabel");
    EXPECT_EQ(name->text().toStdString(), longName);
    // The label fits its width and is at least as tall as the wrapped text needs, which here is
    // more than two lines. It also lies wholly inside the editor.
    EXPECT_LE(name->minimumSizeHint().width(), name->width());
    EXPECT_GE(name->height(), name->heightForWidth(name->width()));
    EXPECT_GT(name->height(), 2 * name->fontMetrics().height());
    const QRect shown(name->mapTo(&editor, QPoint(0, 0)), name->size());
    EXPECT_TRUE(editor.rect().contains(shown));
}

TEST_F(MainEditTest, ShowingAndClosingRecordTheDataMode) {
    // Showing the editor writes the data mode to CommonDataSelect; Odd is stored as 2.
    buffer.SetDataMode(DataMode::Odd);
    editor.hide();
    editor.show();
    const Profile history(buffer.HistoryIniPath());
    EXPECT_EQ(history.ReadInteger("CommonParameterSet", "CommonDataSelect", -1), 2);

    buffer.SetModified(true);
    // A modified buffer makes close ask first; Cancel keeps the editor open.
    messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(editor.close());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Are you sure to close file ?"});
    EXPECT_TRUE(editor.close());  // OK
    // Closing writes 0, while the buffer itself stays in Odd.
    EXPECT_EQ(history.ReadInteger("CommonParameterSet", "CommonDataSelect", -1), 0);
    EXPECT_EQ(buffer.ReturnDataMode(), DataMode::Odd);

    // A settings file that cannot be written: showing and closing say so.
    ASSERT_EQ(::chmod(buffer.HistoryIniPath().c_str(), 0444), 0);
    buffer.SetModified(false);
    messages.Clear();
    editor.show();
    EXPECT_TRUE(editor.close());
    // Showing and closing each report their failed write, so the same text appears twice.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(2, SettingsWriteFailText(buffer.HistoryIniPath())));
}

TEST_F(MainEditTest, RepaintDrawsTheCellsOfTheView) {
    // A drawn look: the cursor cell is filled, blank cells past the end are
    // grey, and a row of text is drawn in the data cells.
    ASSERT_TRUE(buffer.SetBufferSize(1));  // 1025 bytes: the last row has one byte
    // Scrolling far past the end clamps to the last top row, so the one-byte row is the view's row
    // 15.
    editor.View().ScrollTo(1 << 20);
    EditorGridWidget* hex = Grid("HexCodeSG8bit");
    const QImage image = hex->grab().toImage();
    // Samples the pixel two in from each cell's top-left corner.
    const auto at = [&](int row, int column) {
        const QRect r = hex->CellRect(row, column);
        return image.pixelColor(r.left() + 2, r.top() + 2);
    };
    EXPECT_NE(at(15, 0), at(15, 1));   // the last byte, then nothing
    EXPECT_EQ(at(15, 1), at(15, 15));  // blank to the end of the row
    // Row 14 is full of data and differs from the blank cell below it.
    EXPECT_NE(at(14, 5), at(15, 5));
}

// ---- In the main window ---------------------------------------------------------------------

class EditAreaTest : public testing::ProgramTest {
protected:
    // Tests that need their own device or options call Start again.
    void SetUp() override { Start(); }

    // A click as the mouse gives it: over the picture, press, release.
    void ClickOn(const char* name) const {
        // The pointer moves, presses and releases through the main window's native window at the
        // widget's centre, so Qt finds the widget under the pointer as it would for the operator.
        // A hidden widget would get no click, hence the visibility check.
        QWidget* w = Child(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(w->isVisible()) << name;
        const QPoint at = w->mapTo(&Form(), w->rect().center());
        QTest::mouseMove(Form().windowHandle(), at);
        QTest::mousePress(Form().windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Form().windowHandle(), Qt::LeftButton, {}, at);
    }
    void ClickEditStep() const { ClickOn(StepImageName(CopyStep::Edit, StepImage::Ready).c_str()); }
    // The widget the operator sees at the middle of a control.
    QWidget* Seen(const char* name) const {
        // childAt returns the topmost widget at that point, which tells whether something covers
        // the named control.
        QWidget* display = Child(name);
        return Form().childAt(display->mapTo(&Form(), display->rect().center()));
    }

    // Null if the form's editor is not a TMainEdit.
    TMainEdit* Editor() const { return qobject_cast<TMainEdit*>(Form().Editor()); }
    template <typename T = QWidget>
    T* Child(const char* name) const {
        // Unlike MainEditTest's Child, a missing name returns null without failing the test.
        return Form().findChild<T*>(QString::fromLatin1(name));
    }
    // A mouse move is sent before the wheel, each with a later timestamp than the event before.
    // The angle delta is vertical: 120 is one notch, and a negative delta scrolls down.
    void Wheel(QWidget* over, int delta) {
        const QPoint at = over->rect().center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(over->mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        move.setTimestamp(++stamp_);
        QApplication::sendEvent(over, &move);
        QWheelEvent wheel(QPointF(at), QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(++stamp_);
        QApplication::sendEvent(over, &wheel);
    }

    quint64 stamp_ = 0;
};

TEST_F(EditAreaTest, TheEditorIsAChildOfTheEditAreaOverTheDisplaysBeside) {
    TMainEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QWidget* area = Child("DumpEdit_Panel");
    EXPECT_EQ(editor->parentWidget(), area);
    EXPECT_EQ(editor->windowTitle(), "NONAME1");
    EXPECT_FALSE(editor->isVisible());  // the Copy page is shown at the start

    Form().ShowDumpEditPanel();
    // The area is moved to where the Edit step puts it; the editor sits at (4, 13) inside it.
    area->move(8, 53);  // where the Edit step puts it
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(4, 13));
    // The device, the file name and the result picture lie under the editor.
    for (const char* name : {"SelectedType", "LoadPathEdit", "StatusPanel"}) {
        QWidget* display = Child(name);
        ASSERT_NE(display, nullptr) << name;
        const QPoint centre = display->mapTo(&Form(), display->rect().center());
        // The widget at each display's centre is the editor or one of its children, so the editor
        // covers them.
        EXPECT_TRUE(editor->isAncestorOf(Form().childAt(centre))) << name;
    }
    // Going back to the Copy page hides the editor.
    Form().CopyBtnClick();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditAreaTest, TheWheelOverTheGridsScrollsTheView) {
    Form().ShowDumpEditPanel();
    TMainEdit* editor = Editor();
    ASSERT_TRUE(editor->isVisible());
    auto* hex = editor->findChild<QWidget*>(QStringLiteral("HexCodeSG8bit"));
    auto* bar = editor->findChild<QScrollBar*>(QStringLiteral("Edit8BitScrollBar"));
    // One notch down over the 8-bit hex grid scrolls 16 rows.
    Wheel(hex, -120);
    EXPECT_EQ(editor->View().TopRow(), 16u);
    Wheel(bar, -60);  // half a notch over the bar: half the rows, once
    EXPECT_EQ(editor->View().TopRow(), 24u);
    Wheel(Child("Main"), -120);  // not over the editor
    EXPECT_EQ(editor->View().TopRow(), 24u);

    // The hidden page's grids scroll nothing; the shown page's do.
    auto* words = editor->findChild<QWidget*>(QStringLiteral("HexCodeSG16Bit"));
    // RouteWheel refuses a grid on the hidden 16-bit page.
    EXPECT_FALSE(editor->RouteWheel(words, -120));
    editor->SetActivePage(EditorPage::Bits16);
    // One notch up on the shown 16-bit page scrolls 16 rows back, from 24 to 8.
    Wheel(words, 120);
    EXPECT_EQ(editor->View().TopRow(), 8u);

    // A busy form makes the view read-only, and the wheel leaves it where it was.
    Form().SetBusy(true);
    EXPECT_TRUE(editor->View().ReadOnly());
    Wheel(words, 120);
    EXPECT_EQ(editor->View().TopRow(), 8u);
    Form().SetBusy(false);
    EXPECT_FALSE(editor->View().ReadOnly());
}

TEST_F(EditAreaTest, LoadsWhileTheEndOfALargerBufferIsShown) {
    DataBuffer& buffer = Core().Buffer();
    // 4 MiB is requested; length is whatever the buffer reports.
    ASSERT_TRUE(buffer.SetBufferSize(4u << 20));
    const uint32_t length = buffer.GetBufferSize();
    Form().ShowDumpEditPanel();
    EditorView& view = Editor()->View();
    // Far past the end, so the view clamps to the last top row.
    view.ScrollTo(1 << 30);
    ASSERT_EQ(view.TopRow(), view.MaxTopRow());

    const std::string file = dir_.Path() + "small.bin";
    std::ofstream(file, std::ios::binary) << "0123456789ABCDEF";
    // The load's settings are written to the history and read back by ReadLoadSettings, without
    // any dialog.
    Profile history(buffer.HistoryIniPath());
    EXPECT_TRUE(history.WriteString("LoadDlg", "Name", file));
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "OK", 1));
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "SourceSAdd", 0));
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "SourceEAdd", 15));
    // Format 3 is binary, and UnuserFillCheck 0 means no fill.
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "Format", 3));
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "UnuserFillCheck", 0));
    const auto chars = [&](int row, int column) {
        return view.CellText(EditorPage::Bits8, GridCell{EditorGrid::Chars, row, column});
    };

    // Into the last row shown: the view stays and shows the file.
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "DistSadd", static_cast<int32_t>(length - 16)));
    // A 16-byte file at length − 16 fills the last row exactly. Its 'A' is file byte 10, shown in
    // column 10 of the last shown row.
    EXPECT_EQ(Core().Loader().RunLoad(ReadLoadSettings(history)), LoadEnd::Loaded);
    EXPECT_EQ(view.TopRow(), view.MaxTopRow());
    EXPECT_EQ(chars(15, 10), "A");

    // Across the end: the buffer grows and the view starts again from the top,
    // where an edit lands on the byte it shows.
    EXPECT_TRUE(history.WriteInteger("LoadDlg", "DistSadd", static_cast<int32_t>(length - 8)));
    // At length − 8, the file's last 8 bytes fall beyond the end, so the buffer grows.
    EXPECT_EQ(Core().Loader().RunLoad(ReadLoadSettings(history)), LoadEnd::Loaded);
    EXPECT_GT(buffer.GetBufferSize(), length);
    EXPECT_EQ(view.TopRow(), 0u);
    EXPECT_FALSE(view.ReadOnly());
    // The cursor goes on byte 0 to check that the view maps its cells onto the grown buffer.
    ASSERT_TRUE(view.SetCursor(EditorPage::Bits8, GridCell{EditorGrid::Hex, 0, 0}));
    EXPECT_EQ(view.TypeKey(EditorPage::Bits8, U'1'), EditResult::Pending);
    EXPECT_EQ(view.TypeKey(EditorPage::Bits8, U'2'), EditResult::Written);
    BufferLock lock = buffer.GetBufferHandle();
    EXPECT_EQ(lock[0], 0x12);
    // File byte 10 landed at length − 8 + 10, past the old end.
    EXPECT_EQ(lock[length - 8 + 10], 'A');
}

// The OK of Block and Fill takes the editor's byte view back to its first row.
TEST_F(EditAreaTest, BlockAndFillOkScrollTheEditorToItsFirstRow) {
    testing::ScriptedBlockDialog block;
    // Each script accepts the fields its dialog opens with.
    block.script = [](BlockDialogLogic& logic) { return logic.Accept(logic.Opening()).answer; };
    testing::ScriptedFillDialog fill;
    fill.script = [](FillDialogLogic& logic) { return logic.Accept(logic.Opening()).answer; };
    CompositionOptions options;
    options.blockDialog = &block;
    options.fillDialog = &fill;
    Start({}, options);
    Form().ShowDumpEditPanel();
    EditorView& view = Editor()->View();
    auto* bar = Editor()->findChild<QScrollBar*>(QStringLiteral("Edit8BitScrollBar"));
    // Both items start from row 100 and must end at row 0, with the bar following.
    for (const char* item : {"Block", "FillData"}) {
        SCOPED_TRACE(item);
        view.ScrollTo(100);
        ASSERT_EQ(view.TopRow(), 100u);
        Editor()->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(view.TopRow(), 0u);
        EXPECT_EQ(bar->value(), 0);
    }
    // Each dialog opened exactly once.
    EXPECT_EQ(block.runs, 1);
    EXPECT_EQ(fill.runs, 1);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(EditAreaTest, TheEditStepCoversTheCopyPageAndOkLeadsBack) {
    // 27C1024 is a 16-bit device, so the editor opens on its 16-bit page.
    Start({"GENERAL", "27C1024", "INI\\GENERAL\\27C1024.INI"});  // 16-bit
    TMainEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ClickEditStep();

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->ActivePage(), EditorPage::Bits16);
    // The Edit area takes the Copy panel's place.
    EXPECT_EQ(Child("DumpEdit_Panel")->pos(), Child("Copy_Panel")->pos());
    // The device, the file name and the result picture lie under the editor.
    for (const char* name : {"SelectedType", "LoadPathEdit", "StatusPanel"})
        EXPECT_TRUE(editor->isAncestorOf(Seen(name))) << name;
    for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox4", "CheckBox5", "ProgressBar2",
                             "RunPanel", "StopPanel"})
        EXPECT_FALSE(Child(name)->isVisible()) << name;
    // The checksum display stays visible beside the editor.
    EXPECT_TRUE(Child("CheckSum_Stack")->isVisible());

    // Typing goes into the grid the operator clicked.
    QWidget* hex = Child("HexCodeSG16Bit");
    // (4, 4) lies in the first word cell.
    QTest::mouseClick(hex, Qt::LeftButton, {}, QPoint(4, 4));
    // "BEEF" is the word 0xBEEF, stored low byte first.
    QTest::keyClicks(hex, "BEEF");
    {
        BufferLock lock = Core().Buffer().GetBufferHandle();
        EXPECT_EQ(lock[0], 0xEF);
        EXPECT_EQ(lock[1], 0xBE);
    }

    // The control named v leads back to the Copy page.
    ClickOn("v");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Child("DumpEdit_Panel")->isVisible());
    for (const char* name : {"Copy_Panel", "RunPanel", "StopPanel", "ProgressBar2", "CheckBox1"})
        EXPECT_TRUE(Child(name)->isVisible()) << name;
    // The widget seen at StopPanel's centre has a name starting with "Stop", so nothing covers it.
    EXPECT_EQ(Seen("StopPanel")->objectName().left(4), QStringLiteral("Stop"));

    // Again, for an 8-bit device: the page follows the width; the edit stayed.
    Core().Device().Data_Width = "0xff";
    // A width of 0xff makes this Edit step choose the 8-bit page. The earlier edit still shows as
    // BE at byte 1.
    ClickEditStep();
    EXPECT_EQ(editor->ActivePage(), EditorPage::Bits8);
    EXPECT_EQ(editor->View().CellText(EditorPage::Bits8, GridCell{EditorGrid::Hex, 0, 1}), "BE");
    // Label27 leads back as well.
    ClickOn("Label27");
    EXPECT_TRUE(Child("RunPanel")->isVisible());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(EditAreaTest, TheAreasCommandsRunTheEditorsItemsOnceOverTheMainWindow) {
    std::vector<std::pair<std::string, QWidget*>> opened;
    // Each buffer dialog records its name and the parent it was opened over.
    auto record = [&](const char* name) {
        return [&opened, name](QWidget& parent) { opened.emplace_back(name, &parent); };
    };
    testing::ScriptedLoadDialog load;
    testing::ScriptedSaveDialog save;
    CompositionOptions options;
    // The Sum, Fill and Block dialogs are replaced by recorders.
    options.editorDialogs = BufferDialogCommands{record("Sum"), record("Fill"), record("Block")};
    options.loadDialog = &load;
    options.saveDialog = &save;
    Start({}, options);
    ClickEditStep();
    ASSERT_TRUE(Editor()->isVisible());

    // Each command has a picture and a label, and both open the same dialog.
    const std::vector<std::pair<const char*, const char*>> commands = {
        {"CheckSum", "Sum"},  {"Label20", "Sum"}, {"Block", "Block"},
        {"Label22", "Block"}, {"Fill", "Fill"},   {"Label26", "Fill"}};
    for (const auto& [picture, dialog] : commands) {
        SCOPED_TRACE(picture);
        opened.clear();
        ClickOn(picture);
        // Exactly one dialog opens per click, over the main form.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, dialog);
        EXPECT_EQ(opened[0].second, &Form());
    }
    // Find and Find Next are hidden and have no work; neither opens anything.
    opened.clear();
    Form().Work().FindClick();
    Form().Work().FindNextClick();
    EXPECT_TRUE(opened.empty());

    // The editor's Load and Save are the Copy page's steps.
    Editor()->findChild<QAction*>(QStringLiteral("LoadFile"))->trigger();
    Editor()->findChild<QAction*>(QStringLiteral("SaveFile"))->trigger();
    // The scripted Copy-page dialogs each ran once, so the editor's items reach them.
    EXPECT_EQ(load.runs, 1);
    EXPECT_EQ(save.runs, 1);
    EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace burnmark
