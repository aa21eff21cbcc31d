// The program's core without a window: the start-up restore's work on the
// sample catalogue, the Copy page's Load, Save and Edit steps with their
// tails, and the fuse-map editor's life across devices.
#include "shell/program_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "shell/start_up.h"
#include "support/fake_checksum_field.h"
#include "support/fake_ports.h"
#include "support/flow_fakes.h"
#include "support/simulated_programmer.h"
#include "support/temp_dir.h"
#include "unit/shell/core_fixture.h"

namespace burnmark::testing {
namespace {

namespace fs = std::filesystem;

// The fuse-map editor window as the steps see it.
class CountingFuseEditor : public FuseMapEditor {
public:
    // Counts each time the steps rebind the window to the current map. In the fuse-map test each
    // FuseMapForNewDevice call adds one, for a logic device and a data device alike, so three
    // devices give 3.
    void Rebind() override { ++rebinds; }
    // Counts each time the window is shown. Only the Edit step of a logic device whose map is
    // built reaches it in these tests.
    void ShowModal() override { ++shown; }
    int rebinds = 0;
    int shown = 0;
};

// The window's Edit area: what the Edit step asked of it, in order.
class RecordingEditArea : public BufferEditorArea {
public:
    // Records "area" when the Edit step asks for the Edit area, before any editor call.
    void ShowEditArea() override { calls.push_back("area"); }
    // With no page the entry is "editor": the editor keeps the page it already shows. A page adds
    // its width, so the test can tell 8-bit from 16-bit.
    void ShowBufferEditor(std::optional<EditorPage> page) override {
        calls.push_back(!page ? "editor" : *page == EditorPage::Bits8 ? "editor 8" : "editor 16");
    }
    std::vector<std::string> calls;
};

// Adds to the shared core fixture only a settings value. The fixture's own core is built with
// default MainSettings.
class ProgramCoreTest : public CoreTest {
protected:
    // Only the sound test fills this, for a second core it builds itself.
    MainSettings settings;
};

TEST_F(ProgramCoreTest, TheRestoreLoadsTheLastDeviceKeepingItsPath) {
    struct Case {
        const char* maker;
        const char* type;
        const char* file;
        uint8_t verifyList;
        uint8_t fuseMap;
    } cases[] = {
        {"ATMEL", "AT89C51", "ATMEL\\AT89C51.INI", 1, 0},
        {"VALEMICRO", "VM89X52", "VALEMICRO\\VM89X52.INI", 0, 0},  // option type 1
        {"NORTHCHIP", "NC16L8", "NORTHCHIP\\NC16L8.INI", 0, 1},    // a logic device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.maker, c.type);
        // These are set to values the restore is expected to change, so the checks below show the
        // restore reset them rather than found them that way.
        core->Options().OptionValuesSaved = 1;
        core->Frame().Run.RunReady = false;
        // The record names another file: the restore's path is the one loaded.
        core->Device().IcFileName = Stored("GENERAL\\27C256.INI");

        // The facts returned by the restore must agree with the record it fills, as the two
        // HasFuseMap checks require.
        const DeviceFacts facts = core->RestoreDevice(Stored(c.file));
        const DeviceRecord& device = core->Device();
        EXPECT_TRUE(device.DeviceValid);
        EXPECT_EQ(device.Name, c.type);
        EXPECT_EQ(device.Manufacturer, c.maker);
        // The path in use is the one handed to the restore, not the record's IcFileName, which was
        // pointed at 27C256 just above.
        EXPECT_EQ(device.IniPathInUse, Stored(c.file));
        EXPECT_EQ(device.SkipIniPathCopy, 0);
        EXPECT_EQ(facts.HasFuseMap, c.fuseMap);
        EXPECT_EQ(device.HasFuseMap, c.fuseMap);
        EXPECT_EQ(core->Options().OptionValuesSaved, 0);
        // In this table only AT89C51 asks for the verify list.
        EXPECT_EQ(core->Options().VerifyListWanted, c.verifyList);
        EXPECT_TRUE(core->Frame().Run.RunReady);
    }
    // The restore works only on the catalogue: it shows nothing and makes no call to the
    // programmer.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(sim.Trace().empty());
}

TEST_F(ProgramCoreTest, TheRestoreSizesTheBufferWithoutEarlierLoads) {
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    // A size left over from an earlier load, 0x80000, must not carry into the restore's sizing.
    core->Sizing().LoadedBufferSize = 0x80000;
    core->SizeBufferForRestore();
    // The 4 KB AT89C51 still gets a 0x10000 buffer. The buffer object holds that size plus
    // kLengthSlack.
    EXPECT_EQ(core->Sizing().BufferSize, 0x10000u);
    EXPECT_EQ(core->Buffer().GetBufferSize(), 0x10000u + DataBuffer::kLengthSlack);
}

TEST_F(ProgramCoreTest, SoundSettingsReachThePlayer) {
    settings.SoundOn = 0;
    settings.SoundMode = 3;
    // This second core shares the fixture's fakes but takes the filled settings. It shows that
    // SoundOn and SoundMode are copied to its sound player.
    ProgramCore quiet(state, CorePorts{sim, messages, sounds, pump, progress, processes}, settings);
    EXPECT_EQ(quiet.Sounds().SoundOn, 0);
    EXPECT_EQ(quiet.Sounds().SoundMode, 3);
}

TEST_F(ProgramCoreTest, ALoadShowsTheDeviceSumRedOnlyWhenItChanged) {
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    core->SizeBufferForRestore();
    const std::string file = dir.Write("data/four.bin", std::string(4, '\x01'));
    // Each run of the Load dialog leaves in [LoadDlg] what its OK would leave. It loads bytes 0 to
    // 3 of the file in format 3, and UserFill 255 fills every other byte with 0xFF.
    loadDialog.onRun = [&] {
        Profile history(state.HistoryIniPath());
        for (auto [k, v] :
             std::vector<std::pair<const char*, std::string>>{{"Name", file},
                                                              {"SourceSAdd", "0"},
                                                              {"SourceEAdd", "3"},
                                                              {"Format", "3"},
                                                              {"DistSAdd", "0"},
                                                              {"UserFill", "255"},
                                                              {"UnuserFillCheck", "1"},
                                                              {"OK", "1"}})
            EXPECT_TRUE(history.WriteString("LoadDlg", k, v));
    };
    // The 4 KB device: four bytes of 1 and 4092 of 0xFF.
    const std::string sum = ChecksumDisplay::Format(4 + 4092 * 0xFF);
    // The same file twice gives the same sum both times: 4 + 4092 * 255 = 1043464.
    for (int load = 0; load < 2; ++load) {
        core->Steps().LoadStepClick();
        ASSERT_FALSE(field.texts.empty());
        EXPECT_EQ(field.texts.back(), sum);
        // The next load keeps the operator's ticks.
        if (load == 0) core->Page().SetChecked(CopyCheckBox::CheckBox1, false);
    }
    EXPECT_FALSE(core->Page().Box(CopyCheckBox::CheckBox1).checked);
    // The field is highlighted on the first load because the sum changed from what it showed
    // before. On the second load the sum is the same, so there is no highlight.
    EXPECT_EQ(field.highlights, (std::vector<bool>{true, false}));
    EXPECT_FALSE(state.Busy.Busy());
    EXPECT_EQ(loadDialog.runs, 2);
}

TEST_F(ProgramCoreTest, TheEditAreasRangeCommandsWorkOnTheCoresBufferAndField) {
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    core->SizeBufferForRestore();
    ScriptedFillDialog fill;
    ScriptedSumDialog sum;
    core->Ranges().SetFillDialog(&fill);
    core->Ranges().SetSumDialog(&sum);
    // Each script answers the dialog as the operator would. It takes the logic's opening fields,
    // changes one, and returns what Accept answers.
    fill.script = [](FillDialogLogic& logic) {
        FillFields f = logic.Opening();  // the device's 4 KB
        f.select = 1;                    // "All Bit 0"
        return logic.Accept(f).answer;
    };
    sum.script = [](SumDialogLogic& logic) {
        RangeFields f = logic.Opening();
        // The sum runs over 0 to 0x1000 inclusive. That is 4096 bytes just filled with 0, plus the
        // first byte past the device, which the restore left at 0xFF. The total is 0xFF.
        f.byteEnd = "1000";  // one byte past the device, which is 0xFF
        return logic.Accept(f).answer;
    };
    EXPECT_EQ(core->Ranges().FillDataClick(), RangeEnd::Done);
    EXPECT_EQ(core->Ranges().GetSumClick(), RangeEnd::Done);
    // The field shows the sum once, and the operator is told it once as "SUM : ".
    EXPECT_EQ(field.texts, std::vector<std::string>{"000000FF"});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"SUM : 000000FF"});
    EXPECT_FALSE(state.Busy.Busy());
}

TEST_F(ProgramCoreTest, StepsClickedWhileBusyDoNothing) {
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    // The busy flag is held for the rest of the test, so neither step may open its dialog.
    BusyScope busy(state.Busy);
    core->Steps().LoadStepClick();
    core->Steps().SaveStepClick();
    EXPECT_EQ(loadDialog.runs, 0);
    EXPECT_EQ(saveDialog.runs, 0);
}

TEST_F(ProgramCoreTest, ALogicDeviceLoadsItsJedecFileIntoTheMap) {
    core->RestoreDevice(Stored("NORTHCHIP\\NC16L8.INI"));
    core->SizeBufferForRestore();
    CountingFuseEditor editor;
    core->Steps().SetFuseMapEditor(&editor);
    // Without a map built for the device there is nothing to load into.
    fuseFiles.loadPath = dir.Write("in.jed", "\x02*QF2048*F0*L0 1111*\x03");
    core->Steps().LoadStepClick();
    // Without a map the Load step stops with the memory message, before it names any file.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{" Insufficient memory! "});
    EXPECT_EQ(loadPath, "unchanged");

    // Nor is there a map to edit.
    core->Steps().EditStepClick();
    // The Edit step does nothing here: there is no editor set and no map built.
    EXPECT_EQ(editor.shown, 0);

    messages.Clear();
    // Builds the device's map, so the later loads have somewhere to go.
    core->InitFuseMapForDevice();
    // A file that is no JEDEC file is not named as loaded.
    const std::string good = fuseFiles.loadPath;
    fuseFiles.loadPath = dir.Write("bad.jed", "no fuses here");
    core->Steps().LoadStepClick();
    // The bad file leaves the shown path unchanged, while the good one below replaces it.
    EXPECT_EQ(loadPath, "unchanged");

    fuseFiles.loadPath = good;
    core->Steps().LoadStepClick();
    // The loaded fuses: fuse 0 is in the L0 run and fuse 4 is not.
    EXPECT_EQ(core->Fuses().FuseAt(0), 1);
    EXPECT_EQ(core->Fuses().FuseAt(4), 0);
    EXPECT_EQ(loadPath, fuseFiles.loadPath);
    ASSERT_FALSE(field.texts.empty());
    // A logic device loads through the fuse-file chooser, so the Load dialog's run count stays at
    // 0.
    EXPECT_EQ(loadDialog.runs, 0);  // the data buffer's dialog is not used
}

// ---- The Edit step ------------------------------------------------------------------------------

TEST(EditPageForWidthTest, OnlyTheKnownSpellingsChooseAPage) {
    // No page means the editor keeps the page it already shows.
    const std::optional<EditorPage> keep;
    const std::pair<const char*, std::optional<EditorPage>> cases[] = {
        {"0x00FF", EditorPage::Bits8},
        {"0x00ff", EditorPage::Bits8},
        {"0xFF", EditorPage::Bits8},
        {"0xff", EditorPage::Bits8},
        {"0xFFFF", EditorPage::Bits16},
        {"0xffff", EditorPage::Bits16},
        // Mixed case, other forms and padding are no width the page knows.
        {"0xffFF", keep},
        {"0xFFff", keep},
        {"0x00Ff", keep},
        {"0XFF", keep},
        {"0x0FF", keep},
        {" 0xFF", keep},
        {"", keep},
        {"None", keep},
    };
    // Only exact all-lower or all-upper spellings of 0xFF, 0x00FF and 0xFFFF choose a page.
    // Anything else, including a capital X or leading space, gives no page.
    for (const auto& [text, page] : cases) EXPECT_EQ(EditPageForWidth(text), page) << text;
}

TEST_F(ProgramCoreTest, TheEditStepOfADataDeviceShowsTheEditorOnItsWidthsPage) {
    core->RestoreDevice(Stored("GENERAL\\27C1024.INI"));
    RecordingEditArea area;
    core->Steps().SetBufferEditorArea(&area);
    // 27C1024 is a 16-bit device, so the area is shown and then the editor on its 16-bit page.
    core->Steps().EditStepClick();
    EXPECT_EQ(area.calls, (std::vector<std::string>{"area", "editor 16"}));

    area.calls.clear();
    // The width is changed directly on the record. Each Edit click reads it again: "0xff" picks
    // the 8-bit page, and the mixed-case "0xFfFf" picks none.
    core->Device().Data_Width = "0xff";
    core->Steps().EditStepClick();
    core->Device().Data_Width = "0xFfFf";  // the editor keeps the page it shows
    core->Steps().EditStepClick();
    EXPECT_EQ(area.calls, (std::vector<std::string>{"area", "editor 8", "area", "editor"}));

    area.calls.clear();
    {
        // While busy, the Edit step neither shows the area nor says why.
        BusyScope busy(state.Busy);
        core->Steps().EditStepClick();
    }
    EXPECT_TRUE(area.calls.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// ---- The fuse-map editor across devices
// -----------------------------------------------------------

TEST_F(ProgramCoreTest, OneFuseMapEditorFollowsEachNewLogicDevice) {
    CountingFuseEditor editor;
    int made = 0;
    // The factory counts its calls. It returns the same window each time, so the check at the end
    // shows the steps made only one.
    core->Steps().MakeFuseMapEditor = [&]() -> FuseMapEditor* {
        ++made;
        return &editor;
    };
    RecordingEditArea area;
    core->Steps().SetBufferEditorArea(&area);

    core->RestoreDevice(Stored("NORTHCHIP\\NC16L8.INI"));
    // The first logic device creates the window, marks it created in the shared state, and builds
    // a map the window is rebound to.
    ASSERT_TRUE(core->Steps().FuseMapForNewDevice());
    EXPECT_TRUE(state.Form2Created);
    EXPECT_EQ(core->Steps().FuseEditor(), &editor);
    ASSERT_TRUE(core->Fuses().HasBlock());
    // A fuse set here shows whether the next device's map starts fresh.
    EXPECT_TRUE(core->Fuses().SetFuse(3, 1));
    EXPECT_EQ(editor.rebinds, 1);

    // A second logic device: the same window, reset to a fresh map.
    ASSERT_TRUE(core->Steps().FuseMapForNewDevice());
    EXPECT_EQ(core->Steps().FuseEditor(), &editor);
    // The second FuseMapForNewDevice built a new map, so fuse 3 is back to 0, and the window was
    // rebound a second time.
    EXPECT_EQ(core->Fuses().FuseAt(3), 0);
    EXPECT_EQ(editor.rebinds, 2);
    // For a logic device the Edit step shows the fuse window and leaves the buffer editor alone.
    core->Steps().EditStepClick();
    EXPECT_EQ(editor.shown, 1);
    EXPECT_TRUE(area.calls.empty());  // the buffer editor is not asked

    // A data device: the map goes, the window stays and shows none.
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    // A data device drops the map and clears the created mark, yet still rebinds the same window,
    // for three rebinds in all.
    ASSERT_TRUE(core->Steps().FuseMapForNewDevice());
    EXPECT_FALSE(state.Form2Created);
    EXPECT_FALSE(core->Fuses().HasBlock());
    EXPECT_EQ(editor.rebinds, 3);
    core->Steps().EditStepClick();
    // Edit now goes to the buffer editor on AT89C51's 8-bit page, and the fuse window's show count
    // stays at 1.
    EXPECT_EQ(editor.shown, 1);
    EXPECT_EQ(area.calls, (std::vector<std::string>{"area", "editor 8"}));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramCoreTest, ALogicDeviceWithoutItsEditorSaysSoAtEachStep) {
    core->RestoreDevice(Stored("NORTHCHIP\\NC16L8.INI"));
    // A factory that throws bad_alloc stands for a window that could not be made.
    // FuseMapForNewDevice then reports false and shows one message.
    core->Steps().MakeFuseMapEditor = []() -> FuseMapEditor* { throw std::bad_alloc(); };
    EXPECT_FALSE(core->Steps().FuseMapForNewDevice());
    EXPECT_FALSE(state.Form2Created);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kFuseEditorMissingText);

    fuseFiles.loadPath = dir.Write("in.jed", "\x02*QF2048*F0*L0 1111*\x03");
    fuseFiles.savePath = dir.Path() + "out.jed";
    using Step = void (CopySourceSteps::*)();
    // Each of the three steps is checked on its own. Messages and sounds are cleared first, so
    // every step must say the missing editor once, show Failed and sound one error.
    for (Step step : {&CopySourceSteps::LoadStepClick, &CopySourceSteps::SaveStepClick,
                      &CopySourceSteps::EditStepClick}) {
        messages.Clear();
        sounds.calls.clear();
        (core->Steps().*step)();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFuseEditorMissingText});
        EXPECT_EQ(core->Page().Status(), StatusLook::Failed);
        EXPECT_EQ(std::count(sounds.calls.begin(), sounds.calls.end(), "error"), 1);
    }
    // Nothing was asked of the operator, nothing written.
    EXPECT_EQ(fuseFiles.loads + fuseFiles.saves, 0);
    EXPECT_FALSE(fs::exists(fuseFiles.savePath));
    EXPECT_EQ(loadDialog.runs, 0);
}

// ---- The Load step of an option-type-1 device
// -------------------------------------------------------

class OptionTypeOneLoadTest : public ProgramCoreTest {
protected:
    void SetUp() override {
        Select("VALEMICRO", "VM89X52");
        core->RestoreDevice(Stored("VALEMICRO\\VM89X52.INI"));
        ASSERT_EQ(core->Device().FuseTypeDigit, 1);
        core->SizeBufferForRestore();
        sim.InsertChip(false, 0x2000);
        // The chip's option block is patterned 0x30 + i, so the words read back below can be
        // traced to their bytes.
        for (std::size_t i = 0; i < sim.Chip().chipOptionBlock.size(); ++i)
            sim.Chip().chipOptionBlock[i] = static_cast<uint8_t>(0x30 + i);
        {
            BufferLock lock = core->Buffer().GetBufferHandle();
            for (std::size_t i = 0; i < lock.Bytes().size(); ++i)
                lock.Bytes()[i] = static_cast<uint8_t>(i * 7);
        }
        // This marker value shows whether the tail overwrote the chip's option words. On a failure
        // it must not.
        core->Options().ChipOptionWords.fill(0xC0DE);
        // Counts the calls that store the option words; only a tail that reaches its end stores
        // them.
        core->Steps().StoreOptionWords = [this] { ++stored; };
        // The block goes out with another step's voltages than the read's.
        core->Frame().SetVoltages(kProgramVcc);
        sim.ClearTrace();
    }

    // The 16-bit byte sum of the device's 8 KB as the buffer holds them.
    uint16_t DeviceSum() {
        BufferLock lock = core->Buffer().GetBufferHandle();
        // The sum runs over 8 KB of bytes and is cut to 16 bits, as the programmer's checksum is.
        uint32_t sum = 0;
        for (std::size_t i = 0; i < 0x2000; ++i) sum += lock.Bytes()[i];
        return static_cast<uint16_t>(sum);
    }
    void HandBack(const std::string& file) {
        // The same [LoadDlg] keys as a plain load, but with UnuserFillCheck 0 and no UserFill key.
        loadDialog.onRun = [this, file] {
            Profile history(state.HistoryIniPath());
            for (auto [k, v] :
                 std::vector<std::pair<const char*, std::string>>{{"Name", file},
                                                                  {"SourceSAdd", "0"},
                                                                  {"SourceEAdd", "3"},
                                                                  {"Format", "3"},
                                                                  {"DistSAdd", "0"},
                                                                  {"UnuserFillCheck", "0"},
                                                                  {"OK", "1"}})
                EXPECT_TRUE(history.WriteString("LoadDlg", k, v));
        };
    }
    bool ChipWordsUntouched() const {
        const auto& words = core->Options().ChipOptionWords;
        return std::all_of(words.begin(), words.end(), [](uint16_t w) { return w == 0xC0DE; });
    }

    int stored = 0;
};

TEST_F(OptionTypeOneLoadTest, TheTailDownloadsAndShowsTheProgrammersChecksum) {
    ASSERT_TRUE(core->Steps().ProgrammerChecksumAfterLoad());

    // The trace is compared line for line, so any request added, dropped or reordered fails the
    // test. The loop adds eight page rounds of 16384 bytes each, 131072 bytes in all.
    std::vector<std::string> expected = {"close", "open", "out 47 0B00 0080", "bulk-out 128",
                                         "out 47 4000 4000"};
    for (int page = 0; page < 8; ++page) {
        expected.push_back("out 43 000" + std::to_string(page) + " 0000");
        expected.push_back("bulk-out 16384");
    }
    for (const char* line :
         {"out 47 0B00 0080", "bulk-out 128", "out 43 0000 0000", "out 4C 8000 8000",
          "bulk-out 32768", "out 4C 8000 8000", "bulk-out 32768", "out 49 4000 0B00",
          "in 42 0000 0000 16", "out 46 0E00 0100", "bulk-in 256"})
        expected.push_back(line);
    EXPECT_EQ(sim.TraceLines(), expected);
    EXPECT_TRUE(sim.ProtocolErrors().empty());

    // The download went with the read voltages.
    EXPECT_EQ(sim.ParamWord(param::CurrentVcc), 50);
    EXPECT_EQ(sim.ParamWord(param::CurrentVpp), 50);
    EXPECT_EQ(sim.ParamWord(param::CurrentVhh), 0);
    ASSERT_FALSE(field.texts.empty());
    // The field shows the programmer's checksum, which must equal the 16-bit sum of the buffer's 8
    // KB.
    EXPECT_EQ(field.texts.back(), ChecksumDisplay::Format(DeviceSum()));
    // The 256-byte block is read as 128 little-endian words. Word 0 is bytes 0x30 and 0x31, giving
    // 0x3130. Word 127 is bytes 0x30+254 and 0x30+255, which wrap to 0x2E and 0x2F, giving 0x2F2E.
    EXPECT_EQ(core->Options().ChipOptionWords[0], 0x3130);
    EXPECT_EQ(core->Options().ChipOptionWords[127], static_cast<uint16_t>(0x2F2E));
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(messages.shown.empty());
}

// Each row fails one step of the load's programmer tail, and says what the operator must see when
// it does.
struct TailFault {
    const char* name;
    SimCallKind kind;
    int request;          // -1: any
    bool statusFails;     // no fault on the wire: the status says failure
    const char* message;  // nullptr: no text, only the failure display
    bool sumShown;        // the status step passed before the failure
    bool programFailed;   // the program step's failed picture is uncovered
};

void PrintTo(const TailFault& c, std::ostream* os) { *os << c.name; }

class OptionTypeOneTailFaults : public OptionTypeOneLoadTest,
                                public ::testing::WithParamInterface<TailFault> {};

// Each fault must end with one failure display and the chip's words and store untouched. The field
// shows a sum only if the status step passed first.
TEST_P(OptionTypeOneTailFaults, StopsAtTheFailingStepAndKeepsWhatItDidNotGet) {
    const TailFault& f = GetParam();
    // With a failing status there is no fault on the wire: the status itself reports failure and
    // carries a checksum.
    if (f.statusFails) {
        std::array<uint8_t, 16> failed{};
        failed[0] = 1;
        failed[2] = 0x34;  // a checksum that must not be shown
        sim.OverrideStatus(OpExtractOptions, failed);
    } else {
        // Fails one call of the row's kind, limited to its request unless the request is -1.
        sim.InjectFault(f.kind, 1, SimFault::Fail, f.request);
    }
    // The Program step is shown Ready and highlighted first, so its Fail picture comes to the top
    // only for a row that uncovers it.
    core->Page().Show(CopyStep::Program, StepImage::Ready);
    core->Page().Show(CopyStep::Program, StepImage::Highlight);
    sounds.calls.clear();

    EXPECT_FALSE(core->Steps().ProgrammerChecksumAfterLoad());
    EXPECT_EQ(messages.Texts(),
              f.message ? std::vector<std::string>{f.message} : std::vector<std::string>{});
    EXPECT_EQ(core->Page().Status(), StatusLook::Failed);
    EXPECT_EQ(std::count(sounds.calls.begin(), sounds.calls.end(), "error"), 1);
    EXPECT_EQ(field.texts.size(), f.sumShown ? 1u : 0u);
    EXPECT_TRUE(ChipWordsUntouched());
    EXPECT_EQ(stored, 0);
    // Only the status rows uncover the Program step's Fail picture. In the other rows it stays
    // hidden.
    EXPECT_EQ(core->Page().Top(CopyStep::Program) == StepImage::Fail, f.programFailed);
}

// The rows follow the tail's order. Failures before the status read show no sum, and the two
// chip-block rows after it show one.
INSTANTIATE_TEST_SUITE_P(
    Steps, OptionTypeOneTailFaults,
    ::testing::Values(
        TailFault{"Reopen", SimCallKind::Open, -1, false, kHardwareMissingText, false, false},
        TailFault{"ParameterBlock", SimCallKind::VendorOut, CmdBlockWrite, false, nullptr, false,
                  false},
        TailFault{"FpgaPage", SimCallKind::VendorOut, CmdChangePage, false, nullptr, false, false},
        TailFault{"Download", SimCallKind::VendorOut, CmdDataWrite, false, kErrDataWrite, false,
                  false},
        TailFault{"Execute", SimCallKind::VendorOut, CmdExecute, false, kErrExecute49, false,
                  false},
        TailFault{"StatusRead", SimCallKind::VendorIn, CmdStatus, false, nullptr, false, true},
        TailFault{"StatusFails", SimCallKind::VendorIn, -1, true, nullptr, false, true},
        TailFault{"ChipBlockRequest", SimCallKind::VendorOut, CmdBlockRead, false, kErrBlockRead,
                  true, false},
        TailFault{"ChipBlockData", SimCallKind::BulkIn, -1, false, kErrBlockReadData, true, false}),
    [](const ::testing::TestParamInfo<TailFault>& info) { return info.param.name; });

TEST_F(OptionTypeOneLoadTest, TheTailSendsNothingForADeviceThatIsNotUsable) {
    for (bool fpgaMissing : {true, false}) {
        SCOPED_TRACE(fpgaMissing ? "FPGA file missing" : "definition incomplete");
        // The first pass has a missing FPGA file on an otherwise valid device. The second has an
        // incomplete definition. Neither may reach the programmer.
        core->Device().FpgaFileMissing = fpgaMissing ? 1 : 0;
        core->Device().DeviceValid = fpgaMissing;
        EXPECT_FALSE(core->Steps().ProgrammerChecksumAfterLoad());
        EXPECT_TRUE(sim.Trace().empty());
        EXPECT_EQ(core->Page().Status(), StatusLook::Failed);
        EXPECT_TRUE(field.texts.empty());
        EXPECT_TRUE(ChipWordsUntouched());
    }
    // The message check comes after both passes. The tail itself adds none, because the device's
    // load already reported the problem.
    EXPECT_TRUE(messages.shown.empty());  // the device's load said why
}

TEST_F(OptionTypeOneLoadTest, TheLoadStepEndsOnTheProgrammersChecksumOrAtItsFirstFailure) {
    // A four-byte file goes through the full load: the Load dialog, then the tail's download and
    // the programmer's checksum.
    HandBack(dir.Write("data/four.bin", "\x01\x02\x03\x04"));
    core->Steps().LoadStepClick();
    ASSERT_EQ(field.texts.size(), 1u);
    EXPECT_EQ(field.texts[0], ChecksumDisplay::Format(DeviceSum()));
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(core->Page().MultiVisible());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(state.Busy.Busy());

    // A file that does not load sends nothing to the programmer.
    sim.ClearTrace();
    // A missing file fails the load itself, so the tail never runs. The field keeps its one sum,
    // and the store count stays at 1.
    HandBack(dir.Path() + "data/none.bin");
    core->Steps().LoadStepClick();
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_EQ(field.texts.size(), 1u);
    EXPECT_EQ(stored, 1);
    // The good file is handed back again, so the next failure can only come from the programmer.
    HandBack(dir.Path() + "data/four.bin");
    messages.Clear();

    // Without a programmer the operator is told once, and the field keeps its value.
    sim.ClearSlots();
    core->Page().SetMulti(false);
    core->Steps().LoadStepClick();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kHardwareMissingText});
    EXPECT_EQ(field.texts.size(), 1u);
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(core->Page().MultiVisible());
    EXPECT_FALSE(state.Busy.Busy());
}

// ---- The option pages --------------------------------------------------------------------

TEST_F(ProgramCoreTest, ProtectSendsTheStoredOptionsPackedTwice) {
    core->RestoreDevice(Stored("VALEMICRO\\VM87X54.INI"));
    core->SizeBufferForRestore();
    // Words 0 to 4 come from Page0Com0 to Com4, with 165 giving 0xA5. Page1Com1 is word 7, where
    // 70000 keeps only its low 16 bits. Page1Com4 puts 'A' and 'B' in words 10 and 11.
    dir.Write("temp.ini",
              "[CurrentUserPageSetup]\r\nPage0Com0Set=2\r\nPage0Com1Set=1\r\nPage0Com2Set=0\r\n"
              "Page0Com3Set=8\r\nPage0Com4Set=165\r\nPage1Com1Set=70000\r\nPage1Com4Set=AB\r\n");
    core->Options().OptionValuesSaved = 1;
    core->Simple().secur_nClick();

    const std::vector<uint16_t> words = {2, 1, 0,   8,   0xA5, 0, 0, 70000 & 0xFFFF,
                                         0, 0, 'A', 'B', 0,    0, 0, 0};
    std::vector<std::vector<uint8_t>> sent;
    const auto& trace = sim.Trace();
    // Each block write to the option-word address is followed in the trace by its data. That data
    // is collected here, once per send.
    for (std::size_t i = 0; i + 1 < trace.size(); ++i)
        if (trace[i].kind == SimCallKind::VendorOut && trace[i].request == CmdBlockWrite &&
            trace[i].value == kOptionWordsAddr)
            sent.push_back(trace[i + 1].data);
    // Protect sends the block twice. Both copies are 128 bytes of the same little-endian words,
    // and the chip ends up holding the second.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& block : sent) {
        ASSERT_EQ(block.size(), 128u);
        for (std::size_t w = 0; w < words.size(); ++w)
            EXPECT_EQ(block[2 * w] | (block[2 * w + 1] << 8), words[w]) << "word " << w;
    }
    EXPECT_EQ(std::vector<uint8_t>(sim.Chip().optionWords.begin(), sim.Chip().optionWords.end()),
              sent[1]);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramCoreTest, TheParametersControlOpensWhatTheDeviceHas) {
    struct Case {
        const char* file;
        OptionWindowChoice choice;
    } cases[] = {{"VALEMICRO\\VM89X52.INI", OptionWindowChoice::Pages},
                 {"VALEMICRO\\VM87X54.INI", OptionWindowChoice::Pages},
                 {"ATMEL\\AT89C51.INI", OptionWindowChoice::PagelessOverMain},
                 {"GENERAL\\27C256.INI", OptionWindowChoice::PagelessOverMain}};
    for (const Case& c : cases) {
        // Both VALEMICRO devices open the option pages, and the data devices open the pageless
        // window over the main one.
        core->RestoreDevice(Stored(c.file));
        EXPECT_EQ(core->OptionWindowToShow(), c.choice) << c.file;
    }
    {
        // While busy, and while exiting, no window opens at all.
        BusyScope busy(state.Busy);
        EXPECT_EQ(core->OptionWindowToShow(), OptionWindowChoice::Nothing);
    }
    state.ExitGuard = true;
    EXPECT_EQ(core->OptionWindowToShow(), OptionWindowChoice::Nothing);
}

TEST_F(ProgramCoreTest, AnOptionTypeOneOkPatchesTheBufferAndShowsTheChecksumOnce) {
    core->RestoreDevice(Stored("VALEMICRO\\VM89X52.INI"));
    core->SizeBufferForRestore();
    dir.Write("temp.ini", "[CurrentUserPageSetup]\r\nPage1Com4Set=50\r\n");
    sim.patchList.fill(0xFF);
    // The patch list gives an address and then a little-endian value: 0x0100 gets 0xA55A. The 0xFF
    // fill elsewhere in the list is left alone.
    sim.patchList[0] = 0x00;  // 0x0100 <- 0xA55A
    sim.patchList[1] = 0x01;
    sim.patchList[2] = 0x00;
    sim.patchList[3] = 0x00;
    sim.patchList[4] = 0x5A;
    sim.patchList[5] = 0xA5;
    std::array<uint8_t, 16> pass{};
    std::array<uint8_t, 16> sum{};
    sum[2] = 0xEF;
    sum[3] = 0xBE;
    // The statuses are answered in order: a pass first, then one carrying 0xBEEF in bytes 2 and 3.
    sim.OverrideStatus(OpApplyOptions, pass);
    sim.OverrideStatus(OpApplyOptions, sum);
    std::vector<bool> busyWhilePumping;
    // Records the busy flag at each pump. Every entry must be true, so the whole exchange ran
    // busy.
    pump.onProcess = [&] { busyWhilePumping.push_back(state.Busy.Busy()); };

    const std::unique_ptr<OptionPages> pages = core->MakeOptionPages(OptionWindowChoice::Pages);
    ASSERT_TRUE(pages->HasPages());
    ASSERT_TRUE(pages->OKBitBtnClick());
    {
        BufferLock lock = core->Buffer().GetBufferHandle();
        // The patched word lands low byte first, at 0x100 and 0x101.
        EXPECT_EQ(lock.Bytes()[0x100], 0x5A);
        EXPECT_EQ(lock.Bytes()[0x101], 0xA5);
    }
    // The checksum from the second status appears once, highlighted.
    EXPECT_EQ(field.texts, (std::vector<std::string>{"0000BEEF"}));
    EXPECT_EQ(field.highlights, (std::vector<bool>{true}));
    EXPECT_FALSE(busyWhilePumping.empty());
    EXPECT_EQ(busyWhilePumping, std::vector<bool>(busyWhilePumping.size(), true));
    EXPECT_FALSE(state.Busy.Busy());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramCoreTest, AnOptionTypeOneOkWithoutAProgrammerSaysSoOnce) {
    core->RestoreDevice(Stored("VALEMICRO\\VM89X52.INI"));
    dir.Write("temp.ini", "[CurrentUserPageSetup]\r\nPage1Com4Set=50\r\n");
    // With no programmer, OK still succeeds. It shows the hardware message, no checksum, and
    // exactly one sound.
    sim.ClearSlots();
    const std::unique_ptr<OptionPages> pages = core->MakeOptionPages(OptionWindowChoice::Pages);
    ASSERT_TRUE(pages->OKBitBtnClick());
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kHardwareMissingText}));
    EXPECT_TRUE(field.texts.empty());
    EXPECT_EQ(sounds.calls.size(), 1u);  // one failure sound
}

// The chip in the socket, shaped as the device the core loaded, holding a
// pattern of its own (fuses, one per byte, for a logic device).
void InsertChipFor(SimulatedProgrammer& sim, const DeviceRecord& device) {
    const DeviceParamBlock& b = device.DeviceParamBlock;
    const bool wide = ComputeDeviceSizes(b, device.Data_Width).width == DataWidth::Word16;
    // The device's last address is built from the Hi and Low words, plus one. For example, Hi
    // 0x0001 and Low 0xFFFF give 0x20000 bytes.
    const uint32_t main =
        ((uint32_t{b.Word(param::max_address_Hi)} << 16) | b.Word(param::max_address_Low)) + 1;
    const uint32_t ext =
        device.HasExtArea
            ? ((uint32_t{b.Word(param::ext_address_Hi)} << 16) | b.Word(param::ext_address_Low)) + 1
            : 0;
    sim.InsertChip(wide, main, ext);
    uint32_t i = 0;
    // One counter runs across the main area and then the extended area. A logic device gets a fuse
    // of 1 at every third place, and a data device gets i * 7 + 3 cut to a byte.
    for (auto* area : {&sim.Chip().main, &sim.Chip().ext})
        for (uint8_t& byte : *area) {
            byte = device.HasFuseMap ? (i % 3 == 0 ? 1 : 0) : static_cast<uint8_t>(i * 7 + 3);
            ++i;
        }
    // The programmer is left open and its trace empty, so a test sees only the calls its own steps
    // make.
    sim.UsbOpen(ProgrammerProductId);
    sim.ClearTrace();
}

TEST_F(ProgramCoreTest, EverySampleDeviceReadsConfirmsAndVerifiesFromTheCopyPage) {
    struct Case {
        const char* maker;
        const char* type;
        const char* file;
    } cases[] = {
        {"ATMEL", "AT89C51", "ATMEL\\AT89C51.INI"},
        {"General Type", "27C256", "GENERAL\\27C256.INI"},
        {"General Type", "29F040", "GENERAL\\29F040.INI"},
        {"General Type", "27C1024", "GENERAL\\27C1024.INI"},  // 16-bit
        {"VALEMICRO", "VM89E58", "VALEMICRO\\VM89E58.INI"},   // an extended area
        {"VALEMICRO", "VM89X52", "VALEMICRO\\VM89X52.INI"},   // option type 1
        {"VALEMICRO", "VM87X54", "VALEMICRO\\VM87X54.INI"},   // option type 2
        {"NORTHCHIP", "NC16L8", "NORTHCHIP\\NC16L8.INI"},     // a fuse map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Select(c.maker, c.type);
        core->RestoreDevice(Stored(c.file));
        core->SizeBufferForRestore();
        const DeviceRecord& device = core->Device();
        // A logic device needs its map built before the read, because the read lands in the map
        // and not in the buffer.
        if (device.HasFuseMap) core->InitFuseMapForDevice();
        InsertChipFor(sim, device);
        // Confirm is ticked, so the read's picture also runs and must pass the Confirm step.
        core->Page().SetChecked(CopyCheckBox::check_confirm, true);
        messages.Clear();
        sounds.calls.clear();
        field.texts.clear();

        core->ReadBacks().read_nClick();
        EXPECT_EQ(core->Page().Top(CopyStep::Read), StepImage::Pass);
        EXPECT_EQ(core->Page().Top(CopyStep::Confirm), StepImage::Pass);
        const std::vector<uint8_t>& chip = sim.Chip().main;
        if (device.HasFuseMap) {
            const std::span<const uint8_t> fuses = core->Fuses().GetFuseBuffer();
            EXPECT_TRUE(std::equal(fuses.begin(), fuses.end(), chip.begin()));
        } else {
            BufferLock lock = core->Buffer().GetBufferHandle();
            EXPECT_TRUE(std::equal(chip.begin(), chip.end(), lock.data()));
            const std::vector<uint8_t>& ext = sim.Chip().ext;
            // The extended area follows the main one in the buffer, starting at the main area's
            // size.
            EXPECT_TRUE(std::equal(ext.begin(), ext.end(), lock.data() + chip.size()));
        }
        EXPECT_FALSE(field.texts.empty());

        core->ReadBacks().verify_nClick();
        EXPECT_EQ(core->Page().Top(CopyStep::Verify), StepImage::Pass);
        core->ReadBacks().confirm_nClick();
        EXPECT_EQ(core->Page().Top(CopyStep::Confirm), StepImage::Pass);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(std::count(sounds.calls.begin(), sounds.calls.end(), "error"), 0);
        EXPECT_TRUE(sim.ProtocolErrors().empty());
    }
}

TEST_F(ProgramCoreTest, TheRunHoldsTheProgramBusyAndOnlyStopActsMeanwhile) {
    core->RestoreDevice(Stored("ATMEL\\AT89C51.INI"));
    core->SizeBufferForRestore();
    InsertChipFor(sim, core->Device());
    for (CopyCheckBox box : {CopyCheckBox::CheckBox1, CopyCheckBox::CheckBox2,
                             CopyCheckBox::CheckBox3, CopyCheckBox::CheckBox4})
        core->Page().SetChecked(box, true);
    bool copyPageShown = false;
    core->Steps().ShowCopyPage = [&] { copyPageShown = true; };
    bool during = false;
    // On the first pump after the run starts, the test checks that the program is busy. A second
    // Run and the Edit area's OK must do nothing here, and only Stop acts.
    pump.onProcess = [&] {
        if (during || !core->Frame().Run.RunActive) return;
        during = true;
        EXPECT_TRUE(state.Busy.Busy());
        core->RunClick();     // no second run
        core->EditOkClick();  // no sum meanwhile
        core->StopClick();
    };
    core->RunClick();
    ASSERT_TRUE(during);
    EXPECT_FALSE(state.Busy.Busy());
    EXPECT_FALSE(copyPageShown);
    EXPECT_TRUE(field.texts.empty());
    // Stop came during the erase: it finished, nothing followed.
    ASSERT_EQ(sim.Executions().size(), 1u);
    EXPECT_EQ(sim.Executions().front().operation, OpErase);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"User Stop"});

    // Idle again: the Edit area's OK shows the Copy page and the device's sum.
    pump.onProcess = nullptr;
    // With the pump callback gone and the program idle, the same OK shows the Copy page and one
    // sum.
    core->EditOkClick();
    EXPECT_TRUE(copyPageShown);
    EXPECT_EQ(field.texts.size(), 1u);
    // And the next run runs.
    core->RunClick();
    // The second run adds four executions to the stopped run's one, and ends Passed.
    EXPECT_EQ(sim.Executions().size(), 5u);
    EXPECT_EQ(core->Page().Status(), StatusLook::Passed);
}

TEST_F(ProgramCoreTest, AReadOfAnOptionTypeTwoChipBringsItsOptionsBackIntoTheStore) {
    Select("VALEMICRO", "VM87X54");
    core->RestoreDevice(Stored("VALEMICRO\\VM87X54.INI"));
    core->SizeBufferForRestore();
    InsertChipFor(sim, core->Device());
    // The chip's security level 2 (word 0) and a clock divider of 8 (word 3).
    sim.Chip().optionWords.fill(0);
    sim.Chip().optionWords[0] = 2;
    sim.Chip().optionWords[6] = 8;
    core->Page().SetChecked(CopyCheckBox::check_confirm, false);

    core->ReadBacks().read_nClick();
    EXPECT_EQ(core->Page().Top(CopyStep::Read), StepImage::Pass);
    EXPECT_EQ(core->Options().OptionWords[0], 2);
    EXPECT_EQ(core->Options().OptionWords[3], 8);
    const Profile store(dir.Path() + "temp.ini");
    EXPECT_EQ(store.ReadString("CurrentUserPageSetup", "Page0Com0Set", "<none>"), "2");
    EXPECT_EQ(store.ReadString("CurrentUserPageSetup", "Page0Com3Set", "<none>"), "8");
    // A read that kept every value marks the option values as saved again.
    EXPECT_EQ(core->Options().OptionValuesSaved, 1);
}

}  // namespace
}  // namespace burnmark::testing
