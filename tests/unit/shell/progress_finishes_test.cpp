// The progress window pauses the window 100 ms each time a long loop finishes
// it. Each action finishes it once per long loop it runs, and only there: the
// table names, for each action as the operator runs it, the loops in their
// order. A loop is known by its frame, the calls around its steps (its
// caption, whether it shows and closes the window, where the bar starts).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buffer/formats/intel_hex.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/tektronix_hex.h"
#include "catalogue/device_selection.h"
#include "flow/file_dialogs.h"
#include "flow/load_flow.h"
#include "unit/shell/core_fixture.h"

namespace burnmark::testing {
namespace {

// One long loop as the table expects it: a readable name for the failure message and the frame
// Frames() must produce for it, written as the calls joined by " | ".
struct Loop {
    const char* name;
    const char* frame;
};

// Frames shared by several loops, so cases that differ only in name compare equal. None of them
// contains "step", because Frames() drops steps.
constexpr const char* kReaderFrame = "show | position 0 | finish | close";
constexpr const char* kMotorolaFrame = "caption Waiting... | show | position 99 | finish | close";
// A sum frame neither shows nor closes the window, so it ends at its finish and Frames() attaches
// no close to it.
constexpr const char* kSumFrame = "position 0 | finish";

// Unlike the reader passes, the whole-file read sets the position before it shows the window.
constexpr Loop kFileRead{"the read of the whole file", "position 0 | show | finish | close"};
constexpr Loop kExtentPass{"the extent pass", kReaderFrame};
constexpr Loop kStorePass{"the store pass", kReaderFrame};
constexpr Loop kMotorolaExtentPass{"the extent pass", kMotorolaFrame};
constexpr Loop kMotorolaStorePass{"the store pass", kMotorolaFrame};
// The caption changes between the position and the finish, so the frame holds two captions.
constexpr Loop kPlacement{
    "the placement and its fill",
    "caption Loading... | show | position 0 | caption Waiting... | finish | close"};
constexpr Loop kLoadSum{"the sum of the data loaded", kSumFrame};
constexpr Loop kStepSum{"the Load step's sum of the device", kSumFrame};
constexpr Loop kTextSave{"the text save", "show | position 0 | finish | close"};
constexpr Loop kSumDialogSum{"the sum of the range", "show | position 0 | finish | close"};
// The fill shows the window twice, with the caption set between the two shows.
constexpr Loop kFill{"the fill", "show | caption Fill Buffer | show | position 0 | finish | close"};
constexpr Loop kDeviceSum{"the sum of the device", kSumFrame};

// Makes n pseudo-random bytes. The seed is fixed at 5, so every run and every file built from them
// hold the same content. The cast to char keeps the low byte of each 32-bit draw.
std::string RandomBytes(std::size_t n) {
    std::mt19937 random(5);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

class ProgressFinishes : public CoreTest {
protected:
    void SetUp() override {
        Restore();  // ATMEL AT89C51, 4 KB
        // 0x3000 is 12288 bytes, three times the 4 KB device.
        const std::string data = RandomBytes(0x3000);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()),
                                             data.size());
        // The same bytes are written in five forms. The bin and exe files have identical contents
        // and differ only in their extension.
        files = {{"bin", dir.Write("data/data.bin", data)},
                 {"exe", dir.Write("data/data.exe", data)},
                 {"intel", dir.Write("data/data.hex", FormatIntelHex(bytes, 0, bytes.size()))},
                 {"s37", dir.Write("data/data.s37",
                                   FormatMotorolaHex(bytes, 0, MotorolaRecord::S3, bytes.size()))},
                 {"tek", dir.Write("data/data.tek", FormatTektronixHex(bytes, 0, 0x8000))}};
        // Handing the scripted dialogs to Ranges lets Sum, Fill and Block run without an operator.
        core->Ranges().SetSumDialog(&sumDialog);
        core->Ranges().SetFillDialog(&fillDialog);
        core->Ranges().SetBlockDialog(&blockDialog);
    }

    // The Load step, the operator typing the file's name into the load
    // dialog as a fresh user opens it and choosing the format (0: "Auto
    // Detect").
    void LoadStep(const std::string& file, int32_t format) {
        // The lambda holds its own copies of file and format, because it runs later, inside
        // LoadStepClick, rather than here.
        loadDialog.answer = [this, file, format](LoadDialogLogic& logic) {
            LoadDialogFields fields = logic.Opening();
            fields.name = files.at(file);
            const FileRangeTexts range = FillFileRange(fields.name);
            fields.sourceStart = range.start;
            fields.sourceEnd = range.end;
            fields.format = format;
            // Runs after the format is set and before Accept, so the rule sees the format this
            // case chose.
            LoadDialogLogic::ApplyFormatRule(fields);
            return logic.Accept(fields);
        };
        core->Steps().LoadStepClick();
        // A nonzero loaded end is taken as proof that the load stored data. The ASSERT returns
        // only from this helper, which is why the test checks HasFatalFailure afterwards.
        ASSERT_NE(core->Buffer().GetLoadedEnd(), 0u) << "nothing was loaded";
    }

    void SaveStep(SaveFormat format) {
        saveDialog.answer = [this, format](SaveDialogLogic& logic) {
            SaveDialogFields fields = logic.Opening();
            // Every save goes to the same path, so the existence check below proves this click
            // wrote it.
            fields.name = dir.Path() + "data/saved";
            fields.format = static_cast<int32_t>(format);
            return logic.Accept(fields);
        };
        core->Steps().SaveStepClick();
        ASSERT_TRUE(std::filesystem::exists(dir.Path() + "data/saved"));
    }

    // The progress window's calls cut at each finish (and the close right
    // after it), steps left out: one frame per loop. What follows the last
    // finish is a frame of its own.
    std::vector<std::string> Frames() const {
        // Walks the recorded events once. For example, "show, position 0, step, finish, step,
        // close, position 0, finish" yields "show | position 0 | finish | close" and "position 0 |
        // finish".
        std::vector<std::string> frames;
        std::string frame;
        bool finished = false;
        for (const std::string& event : progress.events) {
            // Steps are skipped before the finished check, so a close still joins its finish even
            // when steps come between them.
            if (event == "step") continue;
            if (finished) {
                finished = false;
                if (event == "close") {
                    frames.push_back(frame + " | close");
                    frame.clear();
                    continue;
                }
                // Any event other than close after a finish ends the frame without it, and that
                // event then starts the next frame.
                frames.push_back(frame);
                frame.clear();
            }
            // The separator is added only between events, so a frame never starts with " | ".
            frame += (frame.empty() ? "" : " | ") + event;
            finished = event == "finish";
        }
        if (!frame.empty()) frames.push_back(frame);
        return frames;
    }

    // Maps the short keys used in the table ("bin", "exe", "intel", "s37", "tek") to the paths
    // written in SetUp.
    std::map<std::string, std::string> files;
    ScriptedSumDialog sumDialog;
    ScriptedFillDialog fillDialog;
    ScriptedBlockDialog blockDialog;
};

enum class Action { Load, Save, Sum, Fill, Block, SelectionOk };

struct ActionCase {
    const char* name;
    Action action;
    std::vector<Loop> loops;
    const char* file = nullptr;  // Load: the file; Save: the file loaded first
    int32_t format = 0;          // Load: LoadFormat (0 "Auto Detect"); Save: SaveFormat
};

// GoogleTest calls this to print a parameter in failure output, so a failing case shows its name
// instead of raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class EachAction : public ProgressFinishes, public ::testing::WithParamInterface<ActionCase> {
protected:
    // Dispatches on the action. Each range action installs a script that accepts the dialog's
    // opening fields, except Block, which first fills in its two destination fields, and expects
    // the action to end Done. Load and Save go through the dialog helpers above, so any of their
    // ASSERT failures only leave this method.
    void Run(const ActionCase& c) {
        switch (c.action) {
            case Action::Load:
                LoadStep(c.file, c.format);
                break;
            case Action::Save:
                SaveStep(static_cast<SaveFormat>(c.format));
                break;
            case Action::Sum:
                sumDialog.script = [](SumDialogLogic& logic) {
                    return logic.Accept(logic.Opening()).answer;
                };
                EXPECT_EQ(core->Ranges().GetSumClick(), RangeEnd::Done);
                break;
            case Action::Fill:
                fillDialog.script = [](FillDialogLogic& logic) {
                    return logic.Accept(logic.Opening()).answer;
                };
                EXPECT_EQ(core->Ranges().FillDataClick(), RangeEnd::Done);
                break;
            case Action::Block:
                blockDialog.script = [](BlockDialogLogic& logic) {
                    BlockFields fields = logic.Opening();
                    // These are the only fields the Block script changes. The rest stay as the
                    // dialog opened them.
                    fields.dest8 = "0002000";
                    fields.dest16 = "0001000";
                    return logic.Accept(fields).answer;
                };
                EXPECT_EQ(core->Ranges().BlockClick(), RangeEnd::Done);
                break;
            // Types the same manufacturer and part that the fixture restored, then expects the OK
            // button to accept them.
            case Action::SelectionOk: {
                DeviceSelection& s = core->Selection();
                s.ManuEditChange("ATMEL");
                s.IcTypeEditChange("AT89C51");
                EXPECT_EQ(s.OKBtnClick(), OkEnd::Accepted);
                break;
            }
        }
    }
};

TEST_P(EachAction, FinishesTheProgressWindowOncePerLongLoop) {
    const ActionCase& c = GetParam();
    // A save needs data in the buffer, so the test first loads the case's file with format 0
    // ("Auto Detect"). c.format is a SaveFormat here, not a LoadFormat. The selection form must be
    // created before its edits are typed.
    if (c.action == Action::Save) LoadStep(c.file, 0);
    if (c.action == Action::SelectionOk) core->Selection().FormCreate();
    ASSERT_FALSE(HasFatalFailure());
    // Clears what the preparation recorded, so only the action's own loops are counted and framed.
    progress.events.clear();
    progress.finishes = 0;
    Run(c);
    ASSERT_FALSE(HasFatalFailure());

    // Builds the expected frames in table order, together with a list of loop names for the
    // failure message.
    std::vector<std::string> expected;
    std::string names;
    for (const Loop& loop : c.loops) {
        expected.push_back(loop.frame);
        names += std::string(names.empty() ? "" : ", ") + loop.name;
    }
    EXPECT_EQ(Frames(), expected) << "the loops: " << names;
    // An empty loop list, as in SaveAsBinary and Block, demands that the action never finish the
    // window.
    EXPECT_EQ(progress.finishes, static_cast<int>(c.loops.size()));
    // Whatever the action did, the window must end hidden.
    EXPECT_FALSE(progress.shown);
}

// The test name is each case's name, so names must stay unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EachAction,
    ::testing::Values(
        // Binary and .exe files are read whole into memory, in a loop of its
        // own; detection never finds an .exe.
        ActionCase{"LoadOfABinaryFileFoundByDetection",
                   Action::Load,
                   {kFileRead, kPlacement, kStepSum},
                   "bin",
                   0},
        ActionCase{
            "LoadOfABinaryFileChosen", Action::Load, {kFileRead, kPlacement, kStepSum}, "bin", 3},
        ActionCase{"LoadOfAnExeFile", Action::Load, {kFileRead, kPlacement, kStepSum}, "exe", 1},
        // A hex file is read by each pass of its reader; the probes show nothing.
        ActionCase{"LoadOfAnIntelFileFoundByDetection",
                   Action::Load,
                   {kExtentPass, kStorePass, kPlacement, kLoadSum, kStepSum},
                   "intel",
                   0},
        ActionCase{"LoadOfAnIntelFileChosen",
                   Action::Load,
                   {kExtentPass, kStorePass, kPlacement, kLoadSum, kStepSum},
                   "intel",
                   4},
        ActionCase{"LoadOfAMotorolaFileFoundByDetection",
                   Action::Load,
                   {kMotorolaExtentPass, kMotorolaStorePass, kPlacement, kLoadSum, kStepSum},
                   "s37",
                   0},
        ActionCase{"LoadOfAMotorolaFileChosen",
                   Action::Load,
                   {kMotorolaExtentPass, kMotorolaStorePass, kPlacement, kLoadSum, kStepSum},
                   "s37",
                   5},
        // The Tektronix load sums nothing of its own.
        ActionCase{"LoadOfATektronixFileFoundByDetection",
                   Action::Load,
                   {kExtentPass, kStorePass, kPlacement, kStepSum},
                   "tek",
                   0},
        ActionCase{"SaveAsText",
                   Action::Save,
                   {kTextSave},
                   "bin",
                   static_cast<int32_t>(SaveFormat::MotorolaS3)},
        ActionCase{
            "SaveAsBinary", Action::Save, {}, "bin", static_cast<int32_t>(SaveFormat::Binary)},
        ActionCase{"Sum", Action::Sum, {kSumDialogSum}}, ActionCase{"Fill", Action::Fill, {kFill}},
        ActionCase{"Block", Action::Block, {}},
        ActionCase{"SelectionOk", Action::SelectionOk, {kDeviceSum}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace burnmark::testing
