/*
 * Holds the start-up rules: the entry's check that History_1.ini names an existing device file
 * (writing the default device when it does not), the guard that turns an escaping exception into a
 * failure status, the message for a missing display, the choice of application directory, and the
 * settings, logo and splash the main window reads. Each function opens its own Profile on the
 * history file or takes one from the caller, so none depends on another having run first.
 * ApplyEntryRules writes what DefaultDevice gives.
 */
#include "shell/start_up.h"

#include <cstdlib>
#include <exception>
#include <limits>

#include "platform/number.h"
#include "platform/paths.h"
#include "shell/picture_restore.h"
#include "shell/settings_write.h"

namespace burnmark {

// The path is appDir joined to a relative path, so appDir is expected to end in '/' as
// ChooseAppDir makes it.
LastDevice DefaultDevice(const std::string& appDir) {
    return {kDefaultManufacturer, kDefaultTypeNum, appDir + kDefaultDeviceFile};
}

EntrySettings ApplyEntryRules(const std::string& appDir) {
    Profile history(appDir + kHistoryFileName);
    EntrySettings entry;
    // The read problem is taken before any write, so a failed write is only reported when the file
    // itself could be read.
    entry.SettingsProblem = ProfileProblemText(history.Path(), history.State());
    entry.Type = history.ReadInteger("System", "Type", 0);
    const std::string icFile = history.ReadString("SelectDlg", "IcFileName", "0");
    if (!StoredFileExists(icFile)) {
        // In one write: never a maker without its device file.
        const LastDevice device = DefaultDevice(appDir);
        // All three keys go in one WriteStrings call, so the maker and type are never stored
        // without the file path.
        const bool written =
            history.WriteStrings("SelectDlg", {{"Manufacturer", device.Manufacturer},
                                               {"TypeNum", device.TypeNum},
                                               {"IcFileName", device.IcFileName}});
        // A file that cannot be read was reported already and is never written.
        if (!written && entry.SettingsProblem.empty())
            entry.SettingsProblem =
                SettingsWriteFailText(history.Path(), kUnrememberedDefaultDeviceText);
    }
    return entry;
}

// With an empty `show` the exception is swallowed silently and EXIT_FAILURE is still returned.
int RunGuarded(const std::function<void(const char* what)>& show,
               const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        if (show) show(e.what());
    } catch (...) {
        if (show) show("Unknown error");
    }
    return EXIT_FAILURE;
}

std::string NoDisplayText(const char* display, const char* waylandDisplay, const char* platform) {
    // A null pointer and an empty string both count as not set.
    const auto set = [](const char* value) { return value && *value; };
    std::string what;
    // The platform wins over DISPLAY, and DISPLAY over WAYLAND_DISPLAY; with DISPLAY ":0" and
    // nothing else set the line reads "burnmark: the display ":0" (DISPLAY) cannot be opened; run
    // it ...".
    if (set(platform))
        what = "the window platform \"" + std::string(platform) +
               "\" (QT_QPA_PLATFORM) cannot be started";
    else if (set(display))
        what = "the display \"" + std::string(display) + "\" (DISPLAY) cannot be opened";
    else if (set(waylandDisplay))
        what = "the display \"" + std::string(waylandDisplay) +
               "\" (WAYLAND_DISPLAY) cannot be opened";
    else
        what = "no display to show the window on (DISPLAY is not set)";
    return std::string("burnmark: ") + what +
           "; run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen to run without a window";
}

std::string ChooseAppDir(const char* overrideDir, const std::string& programDir) {
    // An override "/opt/bm" becomes "/opt/bm/"; an empty override with an empty programDir stays
    // empty, with no '/' added.
    std::string dir = (overrideDir && *overrideDir) ? std::string(overrideDir) : programDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

MainSettings ReadMainSettings(const Profile& history) {
    const std::string soundSetup = history.ReadString("Option", "sound_setup", "1");
    const std::string soundMode = history.ReadString("Option", "sound_mode", "0");
    MainSettings settings;
    settings.Symbol = history.ReadString("System", "Symbol", "0");
    // Only the low byte is kept: "257" becomes 1 and "256" becomes 0.
    settings.SoundOn = static_cast<uint8_t>(StrToIntDef(soundSetup, 1) & 0xFF);
    settings.SoundMode = static_cast<uint8_t>(StrToIntDef(soundMode, 0) & 0xFF);
    return settings;
}

int32_t SplashPeriodMs(const Profile& history) {
    const int32_t seconds = StrToIntDef(history.ReadString("System", "Short", "0"), 0);
    // The upper bound keeps seconds * 1000 inside int32_t: 2147483 seconds is the most accepted.
    // "5" gives 5000.
    if (seconds <= 0 || seconds > std::numeric_limits<int32_t>::max() / 1000) return 0;
    return seconds * 1000;
}

bool LoadCustomLogo(const std::string& appDir, const std::string& symbol,
                    const BitmapRestorer& restore, const BitmapShower& show) {
    // A Symbol other than exactly "1", or either callback missing, returns false without restoring
    // any file.
    if (symbol != "1" || !restore || !show) return false;
    const std::optional<std::vector<uint8_t>> bitmap = restore(appDir + kLogoPictureFile);
    return bitmap && show(*bitmap);
}

SplashSetup SetUpSplash(const std::string& appDir, const BitmapRestorer& restore,
                        const BitmapShower& show, Messages& messages) {
    SplashSetup setup;
    const std::optional<std::vector<uint8_t>> bitmap =
        restore ? restore(appDir + kSplashPictureFile) : std::nullopt;
    // `show` only runs when restore produced bytes and `show` is set.
    setup.pictureShown = bitmap && show && show(*bitmap);
    if (!setup.pictureShown) {
        messages.ShowMessage(kSplashNoPictureText);
        // Without a picture History_1.ini is not read and timerMs keeps kSplashLayoutPeriodMs,
        // 4000.
        return setup;
    }
    setup.timerMs = SplashPeriodMs(Profile(appDir + kHistoryFileName));
    return setup;
}

}  // namespace burnmark
