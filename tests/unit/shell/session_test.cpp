// The restore of the last session when the main window is first shown, and
// the exit question that saves the ticks.
#include "shell/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "support/fake_ports.h"
#include "support/read_only_mount.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;
using testing::FakeMessages;

// The window side: the device display and the six tick boxes.
class RecordingView : public SessionView {
public:
    // Logged through the pointer that SetUp installs, so the order of view calls and work steps
    // interleaves in one list.
    void ShowSelectedType(const std::string& maker, const std::string& type) override {
        log->push_back("show " + maker + "/" + type);
    }
    TickFlags Ticks() const override { return ticks; }
    void SetTicks(const TickFlags& t) override {
        ticks = t;
        log->push_back("ticks");
    }
    TickFlags Offered() const override { return offered; }

    // Null until SetUp points it at the fixture's log; it must be set before any call.
    std::vector<std::string>* log = nullptr;
    TickFlags ticks = kFormDefaultTicks;
    TickFlags offered = {true, true, true, true, true, true};
};

// Each test gets its own temporary directory, named with a random number, as the application
// directory. The trailing '/' lets file names be appended directly. Every work hook logs its call,
// and LoadDeviceIni returns device_ with HasFuseMap taken from deviceHasFuseMap_.
class RestoreSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("bm_session_" + std::to_string(rd()));
        fs::create_directories(dir_);
        state_.AppDir = dir_.string() + "/";
        view_.log = &log_;
        work_.LoadDeviceIni = [this](const LastDevice& last) {
            log_.push_back("load " + last.IcFileName);
            DeviceFacts facts = device_;
            facts.HasFuseMap = deviceHasFuseMap_;
            return facts;
        };
        work_.ApplyDeviceBufferSize = [this] { log_.push_back("size"); };
        work_.CreateFuseMapEditor = [this] { log_.push_back("fusemap"); };
        work_.InitFuseBuffer = [this] { log_.push_back("fusebuffer"); };
        work_.UpdateCopyButtons = [this](int arg) {
            log_.push_back("update " + std::to_string(arg));
        };
    }
    void TearDown() override { fs::remove_all(dir_); }

    Profile History() const { return Profile(state_.HistoryIniPath()); }
    void Restore() { RestoreLastSession(state_, view_, work_, messages_); }

    fs::path dir_;
    AppState state_;
    RecordingView view_;
    SessionWork work_;
    FakeMessages messages_;
    std::vector<std::string> log_;
    DeviceFacts device_;
    uint8_t deviceHasFuseMap_ = 0;
};

// The ticks are set twice: from the stored "+E+P" right after the load, and again after the step
// refresh (update 0) has run. The fuse steps run only because the device has a fuse map. A
// leftover PathBuffer is cleared.
TEST_F(RestoreSession, RunsItsStepsInOrder) {
    fs::create_directories(dir_ / "INI/LATTICE");
    std::ofstream(dir_ / "INI/LATTICE/GAL16V8.INI") << "[DE_48ExternValue]\n";
    const std::string stored = state_.AppDir + "INI\\LATTICE\\GAL16V8.INI";
    Profile history = History();
    EXPECT_TRUE(history.WriteString("SelectDlg", "Manufacturer", "LATTICE"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "TypeNum", "GAL16V8"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "IcFileName", stored));
    EXPECT_TRUE(history.WriteString("SelectDlg", "ProcessMode", "+E+P"));
    deviceHasFuseMap_ = 1;
    device_.Type = "PLD";
    state_.PathBuffer = "left over";

    Restore();

    const std::vector<std::string> expected = {
        "show LATTICE/GAL16V8", "load " + stored, "ticks", "size", "fusemap",
        "fusebuffer",           "update 0",       "ticks"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(state_.DeviceIniPath, stored);
    EXPECT_TRUE(state_.PathBuffer.empty());
    EXPECT_TRUE(state_.Form2Created);
    EXPECT_TRUE(messages_.shown.empty());
}

// Settings that name no device file (the entry could not put the default one
// in their place): the start comes up on the default device, not on none.
TEST_F(RestoreSession, ALastDeviceWithoutItsFileGivesTheDefaultDevice) {
    // With no keys at all, the restore shows and loads ATMEL AT89C51 from the application's INI
    // directory and keeps the form's ticks.
    const std::string device = "load " + state_.AppDir + "INI\\ATMEL\\AT89C51.INI";
    Restore();  // no keys at all
    EXPECT_EQ(log_.front(), "show ATMEL/AT89C51");
    EXPECT_EQ(log_[1], device);
    EXPECT_EQ(state_.DeviceIniPath, state_.AppDir + "INI\\ATMEL\\AT89C51.INI");
    EXPECT_EQ(view_.ticks, kFormDefaultTicks);

    Profile history = History();
    // A stored device whose definition file does not exist falls back to the same default. The
    // stored keys are left as they were.
    EXPECT_TRUE(history.WriteString("SelectDlg", "Manufacturer", "GONE"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "TypeNum", "X1"));
    EXPECT_TRUE(
        history.WriteString("SelectDlg", "IcFileName", state_.AppDir + "INI\\GONE\\X1.INI"));
    log_.clear();
    Restore();
    EXPECT_EQ(log_.front(), "show ATMEL/AT89C51");
    EXPECT_EQ(log_[1], device);
    // Nothing is written in passing: the settings keep the operator's choice.
    EXPECT_EQ(history.ReadString("SelectDlg", "TypeNum", ""), "X1");
    EXPECT_FALSE(state_.Form2Created);  // no fuse map: no editor
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "fusemap"), 0);
}

// From "+E+V+S", E and V tick. S is dropped because the refreshed device no longer offers it, and
// C and P untick even though the refresh ticked them. The hidden box keeps the value it had going
// into the refresh.
TEST_F(RestoreSession, RestoredTicksSurviveTheStepRefresh) {
    EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "+E+V+S"));
    // The refresh ticks every step the device offers and unticks the others;
    // this device offers no protect.
    work_.UpdateCopyButtons = [this](int) {
        view_.ticks = {true, true, true, true, false, view_.ticks[TickHiddenT]};
        view_.offered = {true, true, true, true, false, true};
    };
    Restore();
    EXPECT_EQ(view_.ticks, (TickFlags{true, false, false, true, false, false}));
}

// No key, "0" and an empty value all count as no stored choice, so the form's default ticks
// survive. A stored "+E+P" or "+S" replaces whatever the refresh ticked.
TEST_F(RestoreSession, WithoutAStoredChoiceTheFormsTicksSurviveTheRefresh) {
    // The refresh ticks every step the device offers, protect included.
    work_.UpdateCopyButtons = [this](int) { view_.ticks = {true, true, true, true, true, false}; };
    struct Case {
        const char* stored;  // nullptr: no key (a first start)
        TickFlags ticks;
    } cases[] = {
        {nullptr, kFormDefaultTicks},
        {"0", kFormDefaultTicks},
        {"", kFormDefaultTicks},
        {"+E+P", {true, false, true, false, false, false}},
        {"+S", {false, false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The history file is removed for each case so a key from the previous case does not carry
        // over.
        fs::remove(dir_ / "History_1.ini");
        if (c.stored) {
            EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", c.stored));
        }
        view_.ticks = kFormDefaultTicks;
        Restore();
        EXPECT_EQ(view_.ticks, c.ticks);
    }
}

// A throwing editor is reported with its own text and an error icon. Form2Created stays false, and
// the update and the final ticks still run.
TEST_F(RestoreSession, AFailingFuseMapEditorIsShownAndTheRestoreGoesOn) {
    deviceHasFuseMap_ = 1;
    work_.CreateFuseMapEditor = [] { throw std::runtime_error("Out of memory"); };
    Restore();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Out of memory");
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
    EXPECT_FALSE(state_.Form2Created);
    // The restore went on to the end.
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[log_.size() - 2], "update 0");
    EXPECT_EQ(log_.back(), "ticks");
}

TEST_F(RestoreSession, EmptySeamsAreSkipped) {
    EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "+C"));
    // "+C" ticks box 1 alone.
    Restore();  // nothing wired yet: only the window side changes
    EXPECT_EQ(view_.ticks, (TickFlags{false, true, false, false, false, false}));
}

class ExitQuestion : public RestoreSession {
protected:
    // The tick source is a lambda returning fixed ticks, so each call decides what the exit would
    // save.
    ExitAnswer Ask(TickFlags ticks) {
        return AskExit(state_, messages_, [ticks] { return ticks; });
    }
    std::string Stored() const {
        // "(none)" as the fallback tells a missing key apart from a stored empty value.
        return History().ReadString("SelectDlg", "ProcessMode", "(none)");
    }
};

// Each ticked box adds '+' and its letter in box order, so E, P and the hidden T give "+E+P+T". On
// Yes the guard is set, and any later call is ignored without a question.
TEST_F(ExitQuestion, YesWritesTheTicksAndKeepsTheGuard) {
    messages_.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Ask({true, false, true, false, false, true}), ExitAnswer::Confirmed);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Are you sure ?");
    EXPECT_EQ(messages_.shown[0].title, "Exit:");
    EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Stored(), "+E+P+T");
    EXPECT_TRUE(state_.ExitGuard);
    EXPECT_EQ(Ask({}), ExitAnswer::Ignored);  // never asked twice
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(ExitQuestion, NoneTickedWritesAnEmptyValue) {
    messages_.answers = {MsgAnswer::Yes};
    // With nothing ticked an empty value is written, not the key left out.
    EXPECT_EQ(Ask({}), ExitAnswer::Confirmed);
    EXPECT_EQ(Stored(), "");
}

TEST_F(ExitQuestion, TicksThatCannotBeSavedAreToldAndTheExitGoesOn) {
    // A directory with the settings file's name makes the write fail. A warning follows the
    // question, and the exit is still confirmed.
    fs::create_directory(dir_ / "History_1.ini");  // no file to write
    messages_.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Ask(kFormDefaultTicks), ExitAnswer::Confirmed);
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].text, "Can't write " + state_.AppDir +
                                           "History_1.ini !\nIs a directory\nThe ticked "
                                           "operations are not remembered for the next start.");
    EXPECT_EQ(messages_.shown[1].title, "Settings");
    EXPECT_EQ(messages_.shown[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(state_.ExitGuard);
}

// The application folder on a disk mounted read-only: the operator reads
// that the disk is read-only, not that a permission is missing.
TEST_F(ExitQuestion, TicksOnAReadOnlyDiskSayTheDiskIsReadOnly) {
    // The first lambda stores "+S" before the directory goes read-only; the second asks on the
    // read-only directory. The result carries the warning text and the stored value.
    const std::string answer = testing::OnReadOnlyFileSystem(
        dir_.string(),
        [&] { EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "+S")); },
        [&] {
            messages_.answers = {MsgAnswer::Yes};
            const ExitAnswer answered = Ask(kFormDefaultTicks);
            if (answered != ExitAnswer::Confirmed || messages_.shown.size() != 2)
                return std::string("not asked and told once");
            return messages_.shown[1].text + "|" + Stored();
        });
    // If the helper cannot make a read-only mount, its answer begins with kNoReadOnlyMount and the
    // test is skipped.
    if (answer.rfind(testing::kNoReadOnlyMount, 0) == 0) GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "Can't write " + state_.AppDir +
                          "History_1.ini !\nRead-only file system\nThe ticked operations are "
                          "not remembered for the next start.|+S");
}

// No returns Cancelled, sets no guard and writes nothing, so a second call asks again and a second
// question is shown.
TEST_F(ExitQuestion, NoLeavesEverythingAndAsksAgainNextTime) {
    EXPECT_TRUE(History().WriteString("SelectDlg", "ProcessMode", "+S"));
    messages_.answers = {MsgAnswer::No, MsgAnswer::No};
    EXPECT_EQ(Ask(kFormDefaultTicks), ExitAnswer::Cancelled);
    EXPECT_FALSE(state_.ExitGuard);
    EXPECT_EQ(Stored(), "+S");
    EXPECT_EQ(Ask(kFormDefaultTicks), ExitAnswer::Cancelled);
    EXPECT_EQ(messages_.shown.size(), 2u);
}

// While busy, or while the guard is already set, the call is ignored: no question is shown and no
// key is written.
TEST_F(ExitQuestion, RefusedWhileBusyOrWhileTheQuestionIsOpen) {
    {
        BusyScope busy(state_.Busy);
        EXPECT_EQ(Ask(kFormDefaultTicks), ExitAnswer::Ignored);
        EXPECT_FALSE(state_.ExitGuard);
    }
    state_.ExitGuard = true;
    EXPECT_EQ(Ask(kFormDefaultTicks), ExitAnswer::Ignored);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Stored(), "(none)");
}

}  // namespace
}  // namespace burnmark
