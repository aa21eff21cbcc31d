// The Copy page's Load and Save steps on the whole window: the data buffer's
// load and save through the dialogs' hand-back, and for a logic device the
// JEDEC load and save of its fuse map and the program from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/address_entry.h"
#include "buffer/ui/progress_window.h"
#include "flow/file_dialogs.h"
#include "fusemap/ui/qt_fuse_file_chooser.h"
#include "link/programmer_requests.h"
#include "operations/copy_page_model.h"
#include "platform/profile.h"
#include "shell/start_up.h"
#include "shell/ui/main_form.h"
#include "support/flow_fakes.h"
#include "support/mouse_events.h"
#include "ui/program_fixture.h"
#include "widgets/ui/image_control.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::StartDevice;

std::string IntelRecord(uint16_t address, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(data.size()),
                                  static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                                  type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u);
    // Negating the unsigned sum and keeping its low byte gives the two's complement that the
    // format's checksum needs; a byte sum of 0x13 gives 0xED.
    bytes.push_back(static_cast<uint8_t>(-sum));
    std::string line = ":";
    // Two hex digits plus the terminating zero that snprintf writes.
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line + "\r\n";
}

// Byte i is seed + 37 × i taken modulo 256, so Pattern(4, 3) gives 3, 40, 77, 114. Because 37 is
// odd, any 256 consecutive bytes all differ, so a byte loaded to the wrong place shows up in a
// comparison.
std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 37);
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The "L" rows of a JEDEC text, each up to and including its '*'.
std::vector<std::string> FuseRows(const std::string& text) {
    std::vector<std::string> rows;
    // Each scan resumes after the row's '*', so letters inside a row are not taken for another row
    // start. An 'L' followed by anything but a digit is passed over.
    for (std::size_t at = text.find('L'); at != std::string::npos; at = text.find('L', at + 1)) {
        if (at + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            continue;
        const std::size_t end = text.find('*', at);
        rows.push_back(text.substr(at, end - at + 1));
        at = end;
    }
    return rows;
}

// The program's own dialogs a test starts with; the others are scripted.
enum class OwnDialogs { None, Load, LoadAndSave };

// Fixture for the Copy page's Load and Save steps. Tests start the program through Start, which
// hands in the scripted dialogs declared at the bottom. They then click the step pictures and
// check the buffer, the history file and the messages.
class LoadSaveTest : public testing::ProgramTest {
protected:
    // The simulated programmer gets a chip before any test starts the program.
    LoadSaveTest() { sim_.InsertChip(false, 0x20000); }

    // A start with the device the selection dialog left in [SelectDlg].
    TMainForm& Start(const StartDevice& device = {}, OwnDialogs own = OwnDialogs::None) {
        // None replaces both buffer dialogs with the scripted ones. Load keeps only the program's
        // own load dialog, and LoadAndSave keeps both. The JEDEC file chooser is always the
        // scripted one.
        CompositionOptions options;
        if (own == OwnDialogs::None) options.loadDialog = &loadDialog_;
        if (own != OwnDialogs::LoadAndSave) options.saveDialog = &saveDialog_;
        options.fuseFiles = &jedecFiles_;
        ProgramTest::Start(device, options);
        // Start-up messages are dropped, so each test's checks on messages_.shown see only what
        // its own clicks caused.
        messages_.Clear();
        return Form();
    }
    TMainForm& StartLogicDevice() {
        // NC16L8 is the logic device the fuse-map tests use; its 2048 fuses match what JedecFile
        // writes.
        return Start({"NORTHCHIP", "NC16L8", "INI\\NORTHCHIP\\NC16L8.INI"});
    }

    // Each call makes a fresh Profile on the history file in the test directory, so every read
    // sees what the program or a scripted dialog wrote last.
    Profile History() const { return Profile(dir_.Path() + "History_1.ini"); }

    template <typename T = QWidget>
    T* Child(const std::string& name) const {
        // A missing child fails the test with its name and returns null.
        T* w = Form().findChild<T*>(QString::fromStdString(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ImageControl* Picture(CopyStep step, StepImage image) const {
        return Child<ImageControl>(StepImageName(step, image));
    }
    // Both clicks go to the step's Ready picture, the one the operator clicks to run the step.
    void ClickLoad() { Click(Picture(CopyStep::Load, StepImage::Ready)); }
    void ClickSave() { Click(Picture(CopyStep::Save, StepImage::Ready)); }

    QString SumText() const { return Child<QLineEdit>("SumEdit")->text(); }
    // Red text marks a sum that has just changed. The first test sees it red after a new load and
    // no longer red after loading the same file again.
    bool SumRed() const {
        return Child<QLineEdit>("SumEdit")->palette().color(QPalette::Active, QPalette::Text) ==
               QColor(Qt::red);
    }
    std::vector<uint8_t> BufferBytes(std::size_t from, std::size_t n) {
        BufferLock lock = Core().Buffer().GetBufferHandle();
        // The caller keeps from + n within the buffer; the bytes are copied while the lock is
        // held.
        return std::vector<uint8_t>(lock.data() + from, lock.data() + from + n);
    }
    void ClearBuffer() {
        BufferLock lock = Core().Buffer().GetBufferHandle();
        // Zeros, unlike the 0xFF fill the loads here use, show afterwards which bytes a load wrote
        // or filled.
        std::fill(lock.Bytes().begin(), lock.Bytes().end(), 0x00);
    }

    // The load dialog's answer for a file as its name box and Load button give
    // it: the whole file, auto-detected, at dest, the rest filled with FF.
    std::optional<LoadSettings> LoadWholeFile(LoadDialogLogic& logic, const std::string& path,
                                              uint32_t dest = 0) {
        // Starts from the fields the dialog opens with, so any field not set here keeps the
        // dialog's default. FillFileRange gives the start and end texts for the whole file, and
        // AddressText writes dest as the dialog's address text.
        LoadDialogFields f = logic.Opening();
        f.name = path;
        f.format = 0;  // "Auto Detect"
        const FileRangeTexts range = FillFileRange(path);
        f.sourceStart = range.start;
        f.sourceEnd = range.end;
        f.dest = AddressText(dest);
        // Returns what Accept makes of the fields, as the Load button would.
        return logic.Accept(f);
    }

    // [LoadDlg] as the load dialog's Load button writes it.
    void HandBackLoad(const std::string& path, int fill = -1, int dest = 0, int format = 0) {
        // The values are captured by copy because the hand-back runs later, inside the click,
        // after this call has returned. A fill below zero means no user fill: UnuserFillCheck 0
        // with UserFill 0xFF. Any other fill sets UnuserFillCheck 1 and writes that fill.
        // SourceEAdd is the last offset, so a 16-byte file gives 0 to 15. OK "1" reports the Load
        // button.
        loadDialog_.onRun = [=, this] {
            Profile h = History();
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "SourceSAdd", 0));
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "SourceEAdd",
                                       static_cast<int32_t>(fs::file_size(path)) - 1));
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "DistSAdd", dest));
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "UserFill", fill < 0 ? 0xFF : fill));
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "Format", format));
            EXPECT_TRUE(h.WriteInteger("LoadDlg", "UnuserFillCheck", fill < 0 ? 0 : 1));
            EXPECT_TRUE(h.WriteString("LoadDlg", "Name", path));
            EXPECT_TRUE(h.WriteString("LoadDlg", "OK", "1"));
        };
    }

    // A JEDEC file for the 2048 fuses of the sample logic device, its rows in
    // the writer's own layout; the fuses it sets are returned.
    std::string JedecFile(const std::string& name, std::vector<uint8_t>& fuses) {
        // Fuse i is set when (7i + i/5) mod 3 is 0: fuses 0, 3 and 5 are set, and 1, 2, 4, 6 and 7
        // are not.
        fuses.assign(2048, 0);
        for (std::size_t i = 0; i < fuses.size(); ++i) fuses[i] = (i * 7 + i / 5) % 3 == 0;
        std::ostringstream text;
        // The header is STX and a note, then QF with the fuse count, then F0 for the state of any
        // fuse no row lists.
        text << '\x02' << " from a fitter \r\n*\r\nQF2048*\r\nQP20*\r\nF0*\r\n";
        // 2048 fuses in rows of 32 give 64 rows. Each row is "L", its first fuse number, two
        // spaces, 32 digits and '*'. A saved file must reproduce these rows exactly.
        for (std::size_t a = 0; a < fuses.size(); a += 32) {
            text << 'L' << a << "  ";
            for (std::size_t k = 0; k < 32; ++k) text << (fuses[a + k] ? '1' : '0');
            text << "*\r\n";
        }
        // FuseRows compares only the L rows, so this C field and the trailer after ETX are never
        // compared.
        text << "C0000*\r\n" << '\x03' << "0000";
        // Write returns the full path of the file it created.
        return dir_.Write(name, text.str());
    }

    testing::ScriptedLoadDialog loadDialog_;
    testing::ScriptedSaveDialog saveDialog_;
    testing::ScriptedFuseFiles jedecFiles_;
};

// ---- 8-bit device: the data buffer --------------------------------------------------------------

TEST_F(LoadSaveTest, LoadPutsAnIntelFileIntoTheBufferAndShowsTheDeviceSum) {
    TMainForm& form = Start();
    // The sample device holds 0x1000 bytes, and the shown sum covers those bytes only.
    const uint32_t deviceBytes = Core().Device().DeviceBytes;
    ASSERT_EQ(deviceBytes, 0x1000u);
    const std::vector<uint8_t> data = Pattern(16, 3);
    const std::string path =
        dir_.Write("data.hex", IntelRecord(0x0020, 0, data) + IntelRecord(0, 1, {}));
    HandBackLoad(path, 0xFF);
    ClickLoad();

    EXPECT_EQ(loadDialog_.runs, 1);
    EXPECT_EQ(loadDialog_.shownNames, std::vector<std::string>{path});
    EXPECT_EQ(BufferBytes(0x20, 16), data);
    // Bytes below 0x20 were never in the file and hold the 0xFF fill that was handed back.
    EXPECT_EQ(BufferBytes(0, 0x20), std::vector<uint8_t>(0x20, 0xFF));
    // HandBackLoad wrote 0 for auto-detect; after the load, the detected format 4 is stored.
    EXPECT_EQ(History().ReadInteger("LoadDlg", "Format", -1), 4);  // detected Intel

    // The 16 file bytes plus 0xFF for each of the other 4080 device bytes, shown as eight hex
    // digits. The 0xFF part alone is 1,040,400.
    const uint32_t sum = std::accumulate(data.begin(), data.end(), 0u) + 0xFF * (deviceBytes - 16);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X", sum);
    EXPECT_EQ(SumText().toStdString(), expected);
    EXPECT_TRUE(SumRed());
    ASSERT_FALSE(messages_.shown.empty());
    // The sum message comes last, after any message from the load itself.
    EXPECT_EQ(messages_.shown.back().title, "Get Check Sum");
    EXPECT_EQ(messages_.shown.back().text, std::string("SUM : ") + expected);
    EXPECT_FALSE(form.Busy());

    // The same file again: the same sum, no longer red, although the load
    // summed only its own range on the way.
    ClickLoad();
    EXPECT_EQ(SumText().toStdString(), expected);
    EXPECT_FALSE(SumRed());
}

TEST_F(LoadSaveTest, AFirstStartLeavesProtectUntickedAndALoadKeepsTheOperatorsTicks) {
    Start();
    // The Copy page's step ticks: box 2 is blank check and box 5 is protect.
    auto box = [this](int n) { return Child<QCheckBox>("CheckBox" + std::to_string(n)); };
    // The sample device offers protect, and nothing is stored yet.
    ASSERT_TRUE(box(5)->isEnabled());
    EXPECT_FALSE(box(5)->isChecked());
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(box(n)->isChecked()) << n;

    box(2)->click();  // the operator unticks blank check
    const std::string path = dir_.Write("data.bin", std::string(16, '\x12'));
    // Format 3 is the binary format, the one another test sees stored after detecting a .bin file.
    HandBackLoad(path, 0xFF, 0, 3);
    ClickLoad();
    ASSERT_EQ(loadDialog_.runs, 1);
    // Only the operator's change to box 2 remains. The load ticks nothing back on, and protect
    // stays off.
    const bool expected[] = {true, false, true, true, false};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(box(n)->isChecked(), expected[n - 1]) << n;
}

TEST_F(LoadSaveTest, CancelInTheLoadDialogChangesNothing) {
    Start();
    ClearBuffer();
    const QString sumBefore = SumText();
    const DataMode modeBefore = Core().Buffer().ReturnDataMode();
    // The script presses Cancel on the dialog's logic and hands back no settings, so the Copy page
    // must leave everything as it was.
    loadDialog_.answer = [](LoadDialogLogic& logic) {
        logic.Cancel();
        return std::optional<LoadSettings>();
    };
    ClickLoad();

    EXPECT_EQ(loadDialog_.runs, 1);
    // Cancel records OK "0" in the history.
    EXPECT_EQ(History().ReadString("LoadDlg", "OK", ""), "0");
    EXPECT_TRUE(loadDialog_.shownNames.empty());
    EXPECT_EQ(BufferBytes(0, 64), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(SumText(), sumBefore);
    EXPECT_EQ(Core().Buffer().ReturnDataMode(), modeBefore);
    EXPECT_TRUE(messages_.shown.empty());
}

// Through the program's own load dialog, which remembers the format it
// detected: a file of another format loaded next fails, and the Copy page
// keeps naming and summing what the buffer holds.
TEST_F(LoadSaveTest, AFileOfAnotherFormatAfterAGoodLoadLeavesTheNameAndTheSum) {
    // Only the load dialog is the program's own; the timer below drives it.
    TMainForm& form = Start({}, OwnDialogs::Load);
    const std::string good =
        dir_.Write("good.hex", IntelRecord(0x10, 0, Pattern(16, 5)) + IntelRecord(0, 1, {}));
    const std::string other = dir_.Write("other.bin", std::string(64, '\x5A'));
    // The name typed into the dialog and its Load button pressed.
    auto load = [&](const std::string& path) {
        // The timer fires inside the modal dialog's own event loop, which ClickLoad enters. The
        // references captured here stay valid because ClickLoad returns only after the dialog has
        // closed.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox*>(QStringLiteral("NameEdit"))
                ->setEditText(QString::fromStdString(path));
            // BitBtn2 is the dialog's Load button.
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        });
        ClickLoad();
        // No dialog may still be open once the click returns.
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    auto* name = Child<QLineEdit>("LoadPathEdit");

    load(good);
    ASSERT_EQ(name->text().toStdString(), good);
    ASSERT_EQ(History().ReadInteger("LoadDlg", "Format", -1), 4);  // Intel, remembered
    const QString sum = SumText();
    const std::vector<uint8_t> held = BufferBytes(0, 0x40);
    // The detected format is announced first, then the sum of the good file.
    ASSERT_EQ(messages_.Texts(), (std::vector<std::string>{"This is Intel Hex format !",
                                                           "SUM : " + sum.toStdString()}));

    messages_.Clear();
    load(other);
    // Format 4 is still chosen, so the binary file is rejected as not Intel HEX without touching
    // the buffer.
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"File is not Intel Hex format !"});
    EXPECT_EQ(name->text().toStdString(), good);
    EXPECT_EQ(SumText(), sum);
    EXPECT_EQ(BufferBytes(0, 0x40), held);
    EXPECT_FALSE(form.Busy());
}

TEST_F(LoadSaveTest, TheLoadDialogsDefaultsLoadTheWholeFileAndFillTheRest) {
    Start();
    ClearBuffer();
    const std::vector<uint8_t> data = Pattern(100, 9);
    const std::string path = dir_.Write("image.bin", std::string(data.begin(), data.end()));
    // Only the name, format, range and destination are set, as an operator who types a name and
    // presses Load leaves the rest.
    loadDialog_.answer = [&](LoadDialogLogic& logic) { return LoadWholeFile(logic, path); };
    ClickLoad();

    EXPECT_EQ(BufferBytes(0, 100), data);
    // The rest of the buffer holds no bytes of an earlier load.
    EXPECT_EQ(BufferBytes(100, 32), std::vector<uint8_t>(32, 0xFF));
    EXPECT_EQ(History().ReadInteger("LoadDlg", "Format", -1), 3);  // binary, after detection
    // The loaded end equals the 100-byte file length.
    EXPECT_EQ(Core().Buffer().GetLoadedEnd(), 100u);
}

TEST_F(LoadSaveTest, SaveWritesTheRangeInTheChosenFormat) {
    Start();
    const std::vector<uint8_t> data = Pattern(48, 11);
    // Formats 0 to 5 are the save dialog's choices.
    struct Case {
        int format;          // the save dialog's format choice
        const char* start;   // how the written file starts
        const char* record;  // a data record it holds, at the start of a line
    };
    // Format 0 writes raw bytes and is compared whole. Format 1 writes Intel records of 0x20
    // bytes, so its data lines start ":20". Formats 2 to 4 begin with an S0 header and hold S1, S2
    // or S3 records. Format 5 starts with '/'.
    const Case cases[] = {{0, "", ""},       {1, ":", ":20"},   {2, "S0", "\nS1"},
                          {3, "S0", "\nS2"}, {4, "S0", "\nS3"}, {5, "/", "/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        {
            BufferLock lock = Core().Buffer().GetBufferHandle();
            // The inner block releases the lock before the save reads the buffer.
            std::copy(data.begin(), data.end(), lock.data() + 0x100);
        }
        const std::string path = dir_.Path() + "out" + std::to_string(c.format);
        saveDialog_.answer = [&](SaveDialogLogic& logic) {
            SaveDialogFields f = logic.Opening();
            f.name = path;
            // 0x100 to 0x12F inclusive is 0x30, or 48 bytes, exactly the pattern's length.
            f.start = "0000100";
            f.end = "000012F";
            f.format = c.format;
            return logic.Accept(f);
        };
        ClickSave();
        ASSERT_TRUE(fs::exists(path));
        const std::string text = ReadAll(path);
        if (c.format == 0) {
            EXPECT_EQ(text, std::string(data.begin(), data.end()));
            continue;
        }
        // rfind at position 0 tests that the text starts with c.start.
        EXPECT_EQ(text.rfind(c.start, 0), 0u);
        EXPECT_NE(text.find(c.record), std::string::npos);

        // Read back through the load, auto-detected, to the same place.
        ClearBuffer();
        // The buffer was just zeroed, so matching bytes can only come from the saved file, read
        // back through auto-detection.
        loadDialog_.answer = [&](LoadDialogLogic& logic) {
            return LoadWholeFile(logic, path, 0x100);
        };
        ClickLoad();
        EXPECT_EQ(BufferBytes(0x100, data.size()), data);
    }
    // One run per case.
    EXPECT_EQ(saveDialog_.runs, 6);

    // Cancel writes nothing.
    saveDialog_.answer = [&](SaveDialogLogic& logic) {
        logic.Cancel();
        return std::optional<SaveSettings>();
    };
    ClickSave();
    // Cancel is a seventh run and records OK "0".
    EXPECT_EQ(History().ReadString("SaveDlg", "OK", ""), "0");
    EXPECT_EQ(saveDialog_.runs, 7);
}

TEST_F(LoadSaveTest, WhileALoadRunsOnlyStopAnswers) {
    TMainForm& form = Start();
    const std::string path =
        dir_.Write("data.hex", IntelRecord(0, 0, Pattern(16, 1)) + IntelRecord(0, 1, {}));
    HandBackLoad(path);
    bool acted = false;
    // The pump is called while the load processes events, so this runs mid-load. The acted flag
    // keeps it to the first call, when the form must be busy.
    pump_.onProcess = [&] {
        if (acted) return;
        acted = true;
        EXPECT_TRUE(form.Busy());
        // Every control that could start something else is disabled; only Stop stays usable.
        for (const char* name : {"CopyEraseBtn", "CopyProgramBtn", "Panel7", "Panel8", "Exit_Hint"})
            EXPECT_FALSE(Child(name)->isEnabled()) << name;
        EXPECT_TRUE(Child("StopPanel")->isEnabled());
        EXPECT_TRUE(Child("Stop_Hint")->isEnabled());
        // Neither a second load, a save nor the exit question starts.
        Core().Steps().LoadStepClick();
        // These calls go straight to the handlers, past the disabled controls, so the handlers
        // themselves must refuse while busy.
        Core().Steps().SaveStepClick();
        form.ExitClick();
        // close() returns false, refusing to close mid-load.
        EXPECT_FALSE(form.close());
    };
    ClickLoad();

    EXPECT_TRUE(acted);
    EXPECT_EQ(loadDialog_.runs, 1);
    EXPECT_EQ(saveDialog_.runs, 0);
    // The exit question was never asked.
    for (const auto& m : messages_.shown) EXPECT_NE(m.text, "Are you sure ?");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Busy());
    // The controls come back once the load ends.
    EXPECT_TRUE(Child("CopyEraseBtn")->isEnabled());
}

// ---- Logic device: the fuse map -----------------------------------------------------------------

TEST_F(LoadSaveTest, ALogicDeviceLoadsAndSavesItsFuseMapAsJedec) {
    TMainForm& form = StartLogicDevice();
    // For this device, Load and Save go to the JEDEC chooser; neither buffer dialog is opened in
    // this test.
    ASSERT_EQ(Core().Device().HasFuseMap, 1);
    FuseMap& fuses = Core().Fuses();
    ASSERT_TRUE(fuses.HasBlock());
    ASSERT_EQ(fuses.FuseCount(), 2048);

    // Cancel: no map change, no message, the buffer's dialogs untouched.
    ClickLoad();
    // loadPath is still unset, and the chooser's single opening loads nothing.
    EXPECT_EQ(jedecFiles_.loads, 1);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(loadDialog_.runs, 0);

    std::vector<uint8_t> expected;
    const std::string source = JedecFile("in.jed", expected);
    jedecFiles_.loadPath = source;
    ClickLoad();

    // The map holds one byte per fuse, 0 or 1.
    const std::span<const uint8_t> map = fuses.GetFuseBuffer();
    EXPECT_TRUE(std::equal(map.begin(), map.end(), expected.begin(), expected.end()));
    // The same 2048 bytes are also copied to the start of the data buffer.
    EXPECT_EQ(BufferBytes(0, expected.size()), expected);  // copied to the data buffer
    EXPECT_EQ(Child<QLineEdit>("LoadPathEdit")->text().toStdString(), source);
    // The sum packs each group of eight fuses into a byte, with fuse g + k at bit k, and adds the
    // bytes. The first group has fuses 0, 3 and 5 set, giving 1 + 8 + 32 = 0x29.
    uint32_t sum = 0;
    for (std::size_t g = 0; g < expected.size(); g += 8)
        for (std::size_t k = 0; k < 8; ++k) sum += expected[g + k] << k;
    char text[16];
    std::snprintf(text, sizeof text, "%08X", sum);
    EXPECT_EQ(SumText().toStdString(), text);
    EXPECT_TRUE(SumRed());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, "Get Check Sum");
    // Unlike the data buffer's "SUM : " message, the text here is the bare sum.
    EXPECT_EQ(messages_.shown[0].text, text);
    EXPECT_FALSE(form.Busy());

    // Save to a new file: the rows come back as they were read.
    const std::string saved = dir_.Path() + "out.jed";
    jedecFiles_.savePath = saved;
    messages_.Clear();
    ClickSave();
    // For a new file, neither buffer dialog opens and no message is shown.
    EXPECT_EQ(saveDialog_.runs, 0);
    EXPECT_TRUE(messages_.shown.empty());
    // The row text, spacing included, must match the source row by row.
    EXPECT_EQ(FuseRows(ReadAll(saved)), FuseRows(ReadAll(source)));
    EXPECT_EQ(FuseRows(ReadAll(saved)).size(), 64u);
    // The map remembers the path it was last saved to.
    EXPECT_EQ(fuses.JedecPath(), saved);

    // Over an existing file the save asks first; Cancel keeps the old file.
    const std::string other = dir_.Write("other.jed", "keep");
    jedecFiles_.savePath = other;
    // The overwrite question is answered with Cancel.
    messages_.answers = {MsgAnswer::Cancel};
    ClickSave();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "File is Exist ! ");
    // The old file keeps its contents.
    EXPECT_EQ(ReadAll(other), "keep");
}

TEST_F(LoadSaveTest, ProgramOfALogicDeviceSendsTheFuseMap) {
    StartLogicDevice();
    std::vector<uint8_t> expected;
    jedecFiles_.loadPath = JedecFile("in.jed", expected);
    ClickLoad();
    // An edit of the map after the load: program must take the map, not the
    // copy the load left in the data buffer.
    FuseMap& fuses = Core().Fuses();
    // The new value is the opposite of the loaded one: fuse 5 was set, so it is cleared. expected
    // follows the edit.
    ASSERT_TRUE(fuses.SetFuse(5, expected[5] ? 0 : 1));
    expected[5] ^= 1;
    messages_.Clear();
    // The trace is cleared so that Executions and Download hold only the program run.
    sim_.ClearTrace();

    Click(Picture(CopyStep::Program, StepImage::Ready));

    EXPECT_TRUE(messages_.shown.empty()) << messages_.Texts().front();
    ASSERT_FALSE(sim_.Executions().empty());
    // The first operation the simulator executed is the program.
    EXPECT_EQ(sim_.Executions().front().operation, OpProgram);
    EXPECT_TRUE(sim_.ProtocolErrors().empty());
    const std::vector<uint8_t>& download = sim_.Download();
    ASSERT_GE(download.size(), expected.size());
    // The download starts with the map as edited, which at fuse 5 differs from the copy the load
    // left in the data buffer.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), download.begin()));
    EXPECT_EQ(download[expected.size()], 0xFF);  // nothing beyond the map
    // The Pass picture is shown after the program succeeds.
    EXPECT_FALSE(Picture(CopyStep::Program, StepImage::Pass)->isHidden());
}

// ---- The program's own dialogs ------------------------------------------------------------------

TEST_F(LoadSaveTest, TheProgramsDialogsOpenModallyOverTheMainWindow) {
    // Both the load and save dialogs are the program's own. The other three in the table are
    // opened directly through the range commands.
    TMainForm& form = Start({}, OwnDialogs::LoadAndSave);
    struct Run {
        const char* caption;
        const char* section;
        std::function<void()> click;
    };
    const Run runs[] = {
        {"Load File", "LoadDlg", [this] { ClickLoad(); }},
        {"Save File", "SaveDlg", [this] { ClickSave(); }},
        {"Block Process", "BlockDlg", [this] { Core().Ranges().BlockClick(); }},
        {"Fill Data", "FillDataDlg", [this] { Core().Ranges().FillDataClick(); }},
        {"Get Check Sum", "GetSumDlg", [this] { Core().Ranges().GetSumClick(); }},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.caption);
        // OK is set to "1" first, so the "0" read afterwards can only come from this run's Escape.
        EXPECT_TRUE(History().WriteString(r.section, "OK", "1"));
        QString caption;
        QWidget* parent = nullptr;
        // As in the load test, the timer fires inside the dialog's modal loop. It records the
        // caption and parent, then Escape closes the dialog as a Cancel.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            parent = dialog->parentWidget();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
        });
        r.click();
        EXPECT_EQ(caption, QString::fromLatin1(r.caption));
        // Each dialog is parented on the main form.
        EXPECT_EQ(parent, &form);
        EXPECT_EQ(History().ReadString(r.section, "OK", ""), "0");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Escaping all five shows no message and leaves the form idle.
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(form.Busy());
}

}  // namespace
}  // namespace burnmark
