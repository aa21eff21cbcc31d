// The start-up rules: the entry's default device, the settings the main
// window reads, the splash period, the custom logo and the wheel notches.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "shell/picture_restore.h"
#include "shell/session.h"
#include "support/child_process.h"
#include "support/fake_ports.h"
#include "unit/shell/core_fixture.h"

namespace burnmark {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own empty application directory under the system temp folder,
// removed after the test; appDir_ carries the trailing separator that every expected path below is
// built on.
class TempAppDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random suffix keeps the directories of different tests apart; no collision is checked,
        // and create_directories accepts a directory that already exists.
        dir_ = fs::temp_directory_path() / ("bm_shell_" + std::to_string(rd()));
        fs::create_directories(dir_);
        appDir_ = dir_.string() + "/";
    }
    // remove_all clears everything a test wrote, subfolders included; the test that takes write
    // access from the folder gives it back before its checks, so this removal can still work.
    void TearDown() override { fs::remove_all(dir_); }

    // Missing parent folders are created first, so nested names like "INI/MICROCHIP/PIC16F84.INI"
    // work; binary mode keeps "\r\n" exactly as given.
    void WriteFile(const std::string& relative, const std::string& text) {
        fs::path p = dir_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // The settings file the entry rules read and write is always History_1.ini directly in the
    // application directory.
    Profile History() const { return Profile(appDir_ + "History_1.ini"); }

    fs::path dir_;
    std::string appDir_;
};

using EntryRules = TempAppDir;

// An empty directory is a first run: no problem is reported, type 0 is taken and ATMEL AT89C51 is
// stored, its definition path joined with backslashes onto appDir_ whatever the platform.
TEST_F(EntryRules, FirstRunWritesTheDefaultDevice) {
    const EntrySettings entry = ApplyEntryRules(appDir_);
    EXPECT_EQ(entry.Type, 0);
    EXPECT_EQ(entry.SettingsProblem, "");
    const Profile history = History();
    EXPECT_EQ(history.ReadString("SelectDlg", "Manufacturer", ""), "ATMEL");
    EXPECT_EQ(history.ReadString("SelectDlg", "TypeNum", ""), "AT89C51");
    EXPECT_EQ(history.ReadString("SelectDlg", "IcFileName", ""),
              appDir_ + "INI\\ATMEL\\AT89C51.INI");
}

// The stored path differs in case and separators from the file written, yet the rules count it as
// present: the device keys stay as stored and Type 2 is returned.
TEST_F(EntryRules, AnExistingDeviceFileIsKept) {
    // Stored with backslashes and another case, as the selection dialog writes it.
    WriteFile("INI/MICROCHIP/PIC16F84.INI", "[Device]\n");
    Profile history = History();
    EXPECT_TRUE(history.WriteString("System", "Type", "2"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "Manufacturer", "MICROCHIP"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "TypeNum", "PIC16F84"));
    EXPECT_TRUE(
        history.WriteString("SelectDlg", "IcFileName", appDir_ + "ini\\microchip\\pic16f84.ini"));

    const EntrySettings entry = ApplyEntryRules(appDir_);
    EXPECT_EQ(entry.Type, 2);
    EXPECT_EQ(history.ReadString("SelectDlg", "Manufacturer", ""), "MICROCHIP");
    EXPECT_EQ(history.ReadString("SelectDlg", "IcFileName", ""),
              appDir_ + "ini\\microchip\\pic16f84.ini");
}

// No file exists at INI\GONE\X1.INI, so the rules fall back to the default device.
TEST_F(EntryRules, AVanishedDeviceFileIsReplaced) {
    Profile history = History();
    EXPECT_TRUE(history.WriteString("SelectDlg", "Manufacturer", "GONE"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "TypeNum", "X1"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "IcFileName", appDir_ + "INI\\GONE\\X1.INI"));
    EXPECT_TRUE(history.WriteString("SelectDlg", "ProcessMode", "+E"));

    EXPECT_EQ(ApplyEntryRules(appDir_).SettingsProblem, "");
    EXPECT_EQ(history.ReadString("SelectDlg", "Manufacturer", ""), "ATMEL");
    EXPECT_EQ(history.ReadString("SelectDlg", "TypeNum", ""), "AT89C51");
    // Only the device keys are replaced.
    EXPECT_EQ(history.ReadString("SelectDlg", "ProcessMode", ""), "+E");
}

// One byte of 'x' already makes kMaxProfileFileBytes plus the header too large, so the profile
// reads as empty: the rules report the file with its path, return type 0 rather than the Type=1
// inside, and leave the file at its exact size.
TEST_F(EntryRules, SettingsThatCannotBeReadAreReportedAndKept) {
    // Far larger than any settings file: read as empty, never rewritten.
    const std::string big = "[System]\r\nType=1\r\n;" + std::string(kMaxProfileFileBytes, 'x');
    WriteFile("History_1.ini", big);
    const EntrySettings entry = ApplyEntryRules(appDir_);
    EXPECT_EQ(entry.SettingsProblem,
              "Ini File too large !! (more than 4 MB)\n" + appDir_ + "History_1.ini");
    EXPECT_EQ(entry.Type, 0);
    EXPECT_EQ(fs::file_size(dir_ / "History_1.ini"), big.size());

    // With the oversize file gone, the next start is a first run again with nothing to report, so
    // the report depends only on the file as it stands.
    fs::remove(dir_ / "History_1.ini");
    EXPECT_EQ(ApplyEntryRules(appDir_).SettingsProblem, "");
}

// Readable settings in a folder the program may not write to: the default
// device is not remembered, and the operator is told so once.
TEST_F(EntryRules, ADefaultDeviceThatCannotBeWrittenIsReported) {
    // IcFileName names no existing definition, so the rules try to store the default device, and
    // this write is what the folder refuses.
    const std::string settings = "[System]\r\nType=0\r\n[SelectDlg]\r\nIcFileName=gone.ini\r\n";
    WriteFile("History_1.ini", settings);
    // Readable by everyone, the folder written by nobody (the administrator
    // writes anyway: the work runs as an ordinary user then).
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    // Both the file and its folder lose write permission, so the file can be neither rewritten in
    // place nor replaced by a new file beside it.
    fs::permissions(dir_ / "History_1.ini",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, readOnly);
    // The problem text leaves the lambda as its return value, so it can be checked after the user
    // switch.
    const std::string answer =
        testing::AsOrdinaryUser([&] { return ApplyEntryRules(appDir_).SettingsProblem; });
    // Write access comes back right after the call and before the checks, so TearDown can remove
    // the directory whatever they find.
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    // The message is one string with newlines: the file, the system's reason text, then the device
    // that was not remembered.
    EXPECT_EQ(answer, "Can't write " + appDir_ +
                          "History_1.ini !\nPermission denied\nThe default device ATMEL AT89C51 "
                          "is not remembered as the last device.");
    // The whole file read back byte for byte shows nothing was written, not even in part.
    std::ifstream in(dir_ / "History_1.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
}

// RunGuarded returns the body's own status when it returns normally; when something escapes, it
// passes one text to the callback and returns EXIT_FAILURE, the exception's what() for a
// std::exception and "Unknown error" for anything else, such as an int.
TEST(RunGuarded, AnEscapedExceptionIsShownAndEndsWithAFailure) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int status;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"a normal end", [] { return 0; }, 0, {}},
        {"the loop's own status", [] { return 3; }, 3, {}},
        {"an exception",
         []() -> int { throw std::runtime_error("no memory"); },
         EXIT_FAILURE,
         {"no memory"}},
        {"something else thrown", []() -> int { throw 42; }, EXIT_FAILURE, {"Unknown error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        // shown gathers every text the callback received, so an empty vector proves nothing was
        // shown on a normal end.
        EXPECT_EQ(RunGuarded([&](const char* what) { shown.push_back(what); }, c.body), c.status);
        EXPECT_EQ(shown, c.shown);
    }
}

// Null and empty values are treated alike as unset; a set platform is named as the failure even
// when DISPLAY is set, as the last row shows.
TEST(NoDisplayText, NamesWhatIsMissingAndTheWaysToStart) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        const char* what;
    } cases[] = {
        {nullptr, nullptr, nullptr, "no display to show the window on (DISPLAY is not set)"},
        {"", "", "", "no display to show the window on (DISPLAY is not set)"},
        {":4711", nullptr, nullptr, "the display \":4711\" (DISPLAY) cannot be opened"},
        {nullptr, "wayland-9", nullptr,
         "the display \"wayland-9\" (WAYLAND_DISPLAY) cannot be opened"},
        // The platform asked for is what failed, whatever display there is.
        {":0", nullptr, "vnc", "the window platform \"vnc\" (QT_QPA_PLATFORM) cannot be started"},
    };
    for (const Case& c : cases) {
        const std::string text = NoDisplayText(c.display, c.wayland, c.platform);
        EXPECT_EQ(text, std::string("burnmark: ") + c.what +
                            "; run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen to run "
                            "without a window");
        // No newline anywhere, so the whole advice prints as a single line.
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

// A non-null, non-empty override wins; "/tmp/run" gains one "/" and "/tmp/run/" keeps its single
// one, while an empty fallback stays empty rather than becoming "/".
TEST(ChooseAppDir, OverrideWinsAndTheDirectoryEndsInASeparator) {
    EXPECT_EQ(ChooseAppDir(nullptr, "/opt/bm/"), "/opt/bm/");
    EXPECT_EQ(ChooseAppDir("", "/opt/bm/"), "/opt/bm/");
    EXPECT_EQ(ChooseAppDir("/tmp/run", "/opt/bm/"), "/tmp/run/");
    EXPECT_EQ(ChooseAppDir("/tmp/run/", "/opt/bm/"), "/tmp/run/");
    EXPECT_EQ(ChooseAppDir(nullptr, ""), "");
}

using MainSettingsRead = TempAppDir;

// Rows: "$10" reads as hex 0x10 and "0x1" as 1; "257" and "258" keep their low byte, 257 & 0xFF =
// 1 and 258 & 0xFF = 2; text that is not wholly a number, such as "1x", "" or " ", yields the
// defaults 1 and 0 without stopping.
TEST_F(MainSettingsRead, SoundSettingsTable) {
    struct Case {
        const char* setup;  // nullptr: key missing
        const char* mode;
        uint8_t soundOn;
        uint8_t soundMode;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, 1, 0},  // first run: sounds on, single error sound
        {"0", "1", 0, 1},         {"1", "$10", 1, 0x10},  // hexadecimal as the conversion reads it
        {"0x1", "2", 1, 2},       {"257", "258", 1, 2},   // the low byte
        {"on", "loud", 1, 0},                             // not numbers: the defaults, no stop
        {"", " ", 1, 0},          {"1x", "0", 1, 0},
    };
    for (const Case& c : cases) {
        // Removing the file first keeps one row's keys from carrying into the next.
        fs::remove(dir_ / "History_1.ini");
        Profile history = History();
        if (c.setup) {
            EXPECT_TRUE(history.WriteString("Option", "sound_setup", c.setup));
        }
        if (c.mode) {
            EXPECT_TRUE(history.WriteString("Option", "sound_mode", c.mode));
        }
        const MainSettings settings = ReadMainSettings(history);
        // The input text in the failure output tells which row failed.
        EXPECT_EQ(settings.SoundOn, c.soundOn) << (c.setup ? c.setup : "(missing)");
        EXPECT_EQ(settings.SoundMode, c.soundMode) << (c.mode ? c.mode : "(missing)");
    }
}

// Symbol is returned as text; a missing key reads as "0".
TEST_F(MainSettingsRead, SymbolIsReadAsText) {
    EXPECT_EQ(ReadMainSettings(History()).Symbol, "0");
    EXPECT_TRUE(History().WriteString("System", "Symbol", "1"));
    EXPECT_EQ(ReadMainSettings(History()).Symbol, "1");
}

using SplashPeriod = TempAppDir;

// Short holds seconds and is returned times 1000; "$2" is hex, giving 2000. 2147483 * 1000 =
// 2147483000 still fits in int32_t, while 2147484 * 1000 = 2147484000 would not, so 2147483 is the
// largest accepted; negatives, text and values beyond it give 0.
TEST_F(SplashPeriod, SecondsBecomeMillisecondsAndBadValuesStopTheTimer) {
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"3", 3000},
        {"0", 0},
        {"$2", 2000},
        {"soon", 0},
        {"-4", 0},
        {"99999999", 0},
        {"", 0},
        // The longest period the timer holds.
        {"2147483", 2147483000},
    };
    EXPECT_EQ(SplashPeriodMs(History()), 0);  // missing
    for (const auto& [text, ms] : cases) {
        // Every row overwrites the same key.
        EXPECT_TRUE(History().WriteString("System", "Short", text));
        EXPECT_EQ(SplashPeriodMs(History()), ms) << text;
    }
}

// A stored picture: a small bitmap of our own with its header moved to the end.
std::string StoredPicture() {
    // Header length plus 8 bytes of 0x11, with the "BM" signature in front; the optional result is
    // dereferenced unchecked, so this input must be accepted.
    std::vector<uint8_t> bitmap(kBitmapHeaderLength + 8, 0x11);
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    const std::optional<std::vector<uint8_t>> stored = StoreBitmapRotated(bitmap);
    return std::string(stored->begin(), stored->end());
}

// Fixture recording each restore's source path and each byte buffer handed on for display;
// Restorer runs the real RestoreBitmapFile with the fake messages, and Shower answers with a fixed
// decode result.
class PicturesAtStart : public TempAppDir {
protected:
    BitmapRestorer Restorer() {
        return [this](const std::string& src) {
            restored.push_back(src);
            return RestoreBitmapFile(src, messages);
        };
    }
    BitmapShower Shower(bool decodes) {
        return [this, decodes](std::span<const uint8_t> bitmap) {
            shown.emplace_back(bitmap.begin(), bitmap.end());
            return decodes;
        };
    }

    testing::FakeMessages messages;
    std::vector<std::string> restored;
    std::vector<std::vector<uint8_t>> shown;
};

TEST_F(PicturesAtStart, TheCustomLogoIsRestoredFromTheApplicationDirectoryOnlyWhenAsked) {
    WriteFile("Temp0.cue", StoredPicture());
    EXPECT_FALSE(LoadCustomLogo(appDir_, "0", Restorer(), Shower(true)));
    EXPECT_FALSE(LoadCustomLogo(appDir_, "", Restorer(), Shower(true)));
    EXPECT_TRUE(restored.empty());

    EXPECT_TRUE(LoadCustomLogo(appDir_, "1", Restorer(), Shower(true)));
    EXPECT_EQ(restored, std::vector<std::string>{appDir_ + "Temp0.cue"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0], 'B');
    EXPECT_EQ(shown[0][1], 'M');

    // Bytes that do not decode, a failed restore, no restorer: the logo is hidden.
    EXPECT_FALSE(LoadCustomLogo(appDir_, "1", Restorer(), Shower(false)));
    fs::remove(dir_ / "Temp0.cue");
    // With the file gone, the restore fails with kErrPictureOpen and nothing reaches the shower.
    EXPECT_FALSE(LoadCustomLogo(appDir_, "1", Restorer(), Shower(true)));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kErrPictureOpen});
    EXPECT_FALSE(LoadCustomLogo(appDir_, "1", nullptr, Shower(true)));
    // Only the two restores that produced bytes reached the shower: the good one and the one that
    // did not decode.
    EXPECT_EQ(shown.size(), 2u);
}

// Temp1.cue is restored in every row; Short sets the timer only when the picture shows, otherwise
// kSplashLayoutPeriodMs is used whatever Short says, and kSplashNoPictureText follows any restore
// error.
TEST_F(PicturesAtStart, TheSplashTimerFollowsShortOnlyWithAPicture) {
    struct Case {
        const char* name;
        bool stored;   // Temp1.cue present
        bool decodes;  // its bytes are a picture
        const char* shortSeconds;
        bool pictureShown;
        int32_t timerMs;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"three seconds", true, true, "3", true, 3000, {}},
        {"no period: no timer", true, true, "0", true, 0, {}},
        {"not a number: no timer", true, true, "x", true, 0, {}},
        {"no picture file",
         false,
         true,
         "3",
         false,
         kSplashLayoutPeriodMs,
         {kErrPictureOpen, kSplashNoPictureText}},
        {"no picture in it",
         true,
         false,
         "3",
         false,
         kSplashLayoutPeriodMs,
         {kSplashNoPictureText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and the stored file are reset in each row, so nothing carries over from the
        // previous one.
        messages.Clear();
        fs::remove(dir_ / "Temp1.cue");
        if (c.stored) WriteFile("Temp1.cue", StoredPicture());
        EXPECT_TRUE(History().WriteString("System", "Short", c.shortSeconds));

        const SplashSetup setup = SetUpSplash(appDir_, Restorer(), Shower(c.decodes), messages);
        EXPECT_EQ(setup.pictureShown, c.pictureShown);
        EXPECT_EQ(setup.timerMs, c.timerMs);
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_EQ(restored.back(), appDir_ + "Temp1.cue");
    }
}

// With another folder current, both pictures are still found through appDir_, and the listing of
// every file and its size under dir_, the operator's 0.bmp and 1.bmp in both folders included,
// ends as it began.
TEST_F(PicturesAtStart, StartedFromAnotherDirectoryNoFileIsTouchedAnywhere) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    WriteFile("Temp0.cue", StoredPicture());
    WriteFile("Temp1.cue", StoredPicture());
    // Pictures of the operator's, where older versions restored theirs.
    for (const fs::path& folder : {dir_, elsewhere})
        for (const char* name : {"0.bmp", "1.bmp"}) std::ofstream(folder / name) << "mine";
    auto listing = [&] {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            files.push_back(entry.path().string() + " " +
                            (entry.is_regular_file() ? std::to_string(entry.file_size()) : ""));
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::string> before = listing();

    const fs::path started = fs::current_path();
    // The working folder is set back right after the two calls and before the checks, so later
    // tests run in the folder they started in.
    fs::current_path(elsewhere);
    const bool logo = LoadCustomLogo(appDir_, "1", Restorer(), Shower(true));
    const SplashSetup splash = SetUpSplash(appDir_, Restorer(), Shower(true), messages);
    fs::current_path(started);

    EXPECT_TRUE(logo);
    EXPECT_TRUE(splash.pictureShown);
    // Sizes are part of the listing, so a new, removed or resized file would all show here.
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(messages.shown.empty());
}

// ---- A start whose settings cannot be read ------------------------------------------------------

// The main window's side of the restore: what the device display shows.
class DisplayView : public SessionView {
public:
    // The device display becomes "maker / type"; ticks are kept as set, and all six are offered.
    void ShowSelectedType(const std::string& maker, const std::string& type) override {
        shown = maker + " / " + type;
    }
    TickFlags Ticks() const override { return ticks; }
    void SetTicks(const TickFlags& t) override { ticks = t; }
    TickFlags Offered() const override { return {true, true, true, true, true, true}; }
    std::string shown;
    TickFlags ticks = kFormDefaultTicks;
};

class UnreadableSettingsStart : public testing::CoreTest {
protected:
    // The entry's checks and the restore of the main window's first showing,
    // told as one line: what the operator was told, the device display, the
    // device in force and whether its steps are offered.
    std::string Start() {
        const EntrySettings entry = ApplyEntryRules(dir.Path());
        DisplayView view;
        const SessionWork work = core->RestoreWork();
        // Clearing here drops anything said before the restore, so only the restore's own texts
        // follow the entry's report in the line.
        messages.Clear();
        RestoreLastSession(state, view, work, messages);
        std::string told = entry.SettingsProblem;
        for (const std::string& text : messages.Texts()) told += " | " + text;
        const DeviceRecord& device = core->Device();
        return told + " || " + view.shown + " || " + device.Manufacturer + " " + device.Name +
               (device.DeviceValid ? " valid" : " invalid") + " || " + state.DeviceIniPath +
               (core->Page().Enabled(CopyControl::CopyProgramBtn) ? " || offered" : "");
    }
};

// The expected line has no " | " part: the unreadable file is reported once, by the entry rules,
// and the restore adds no message of its own.
TEST_F(UnreadableSettingsStart, ComesUpOnTheDefaultDeviceAndSaysOnceWhy) {
    const fs::path history = dir.Path() + "History_1.ini";
    const std::string expected = "Ini File can't be read !!\n" + history.string() +
                                 " || ATMEL / AT89C51 || ATMEL AT89C51 valid || " + dir.Path() +
                                 "INI\\ATMEL\\AT89C51.INI || offered";

    // A folder in the file's place: unreadable for every user.
    fs::remove(history);
    // A directory in the file's place cannot be read as a file by anyone; afterwards it is still
    // an empty directory, so the rules neither removed it nor wrote into it.
    fs::create_directory(history);
    EXPECT_EQ(Start(), expected);
    EXPECT_TRUE(fs::is_directory(history));
    EXPECT_TRUE(fs::is_empty(history));

    // The file without any permission, as an ordinary user (the administrator
    // reads it all the same).
    fs::remove(history);
    const std::string settings = "[SelectDlg]\r\nManufacturer=GONE\r\n";
    dir.Write("History_1.ini", settings);
    // No permission on the file, but read and search on the folder for others, so the ordinary
    // user reaches the file and fails only in reading it.
    fs::permissions(history, fs::perms::none);
    fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    EXPECT_EQ(testing::AsOrdinaryUser([&] { return Start(); }), expected);
    // Owner read comes back so the test itself can compare the content.
    fs::permissions(history, fs::perms::owner_read);
    EXPECT_EQ(dir.Read("History_1.ini"), settings);  // nothing written
}

}  // namespace
}  // namespace burnmark
