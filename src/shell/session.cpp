#include "shell/session.h"

#include <exception>

#include "platform/paths.h"
#include "platform/profile.h"
#include "shell/settings_write.h"
#include "shell/start_up.h"

namespace burnmark {

namespace {

TickFlags OnlyOffered(const TickFlags& wanted, const TickFlags& offered, const TickFlags& now) {
    TickFlags ticks = now;
    for (std::size_t box = TickErase; box <= TickProtect; ++box)
        ticks[box] = wanted[box] && offered[box];
    return ticks;
}

}  // namespace

void RestoreLastSession(AppState& state, SessionView& view, const SessionWork& work,
                        Messages& messages) {
    const Profile history(state.HistoryIniPath());
    LastDevice last{history.ReadString("SelectDlg", "Manufacturer", "None"),
                    history.ReadString("SelectDlg", "TypeNum", "None"),
                    history.ReadString("SelectDlg", "IcFileName", "None")};
    // The entry replaces a last device whose file is gone by the default one;
    // where it could not write that (settings that cannot be read or written,
    // which it has told), the start comes up on the default device all the
    // same instead of on no device.
    if (!StoredFileExists(last.IcFileName)) last = DefaultDevice(state.AppDir);
    const std::string processMode = history.ReadString("SelectDlg", "ProcessMode", "0");
    state.DeviceIniPath = last.IcFileName;
    state.PathBuffer.clear();

    view.ShowSelectedType(last.Manufacturer, last.TypeNum);

    DeviceFacts device;
    if (work.LoadDeviceIni) device = work.LoadDeviceIni(last);

    const TickFlags restored = ParseProcessMode(processMode, view.Ticks());
    view.SetTicks(restored);

    if (work.ApplyDeviceBufferSize) work.ApplyDeviceBufferSize();

    if (device.HasFuseMap == 1 && work.CreateFuseMapEditor) {
        try {
            work.CreateFuseMapEditor();
            state.Form2Created = true;
            if (work.InitFuseBuffer) work.InitFuseBuffer();
        } catch (const std::exception& e) {
            messages.MessageBox(e.what(), kExceptionTitle, MsgButtons::Ok, MsgIcon::Error);
        } catch (...) {
            messages.MessageBox("Unknown error", kExceptionTitle, MsgButtons::Ok, MsgIcon::Error);
        }
    }

    if (work.UpdateCopyButtons) {
        work.UpdateCopyButtons(0);
        // The refresh ticks every step the device offers (protect included),
        // which would undo the restore: the offered steps get the stored ticks
        // again, or the form's own when none are stored.
        view.SetTicks(OnlyOffered(restored, view.Offered(), view.Ticks()));
    }
}

ExitAnswer AskExit(AppState& state, Messages& messages, const std::function<TickFlags()>& ticks) {
    if (state.Busy.Busy() || state.ExitGuard) return ExitAnswer::Ignored;
    state.ExitGuard = true;
    const MsgAnswer answer =
        messages.MessageBox(kExitQuestion, kExitTitle, MsgButtons::YesNo, MsgIcon::None);
    if (answer != MsgAnswer::Yes) {
        state.ExitGuard = false;
        return ExitAnswer::Cancelled;
    }
    SaveTicksAtExit(state, messages, ticks ? ticks() : TickFlags{});
    return ExitAnswer::Confirmed;
}

void SaveTicksAtExit(AppState& state, Messages& messages, const TickFlags& ticks) {
    state.ExitGuard = true;
    // The program ends all the same: the ticks are only for the next start.
    Profile history(state.HistoryIniPath());
    ReportSettingsWrite(history.WriteString("SelectDlg", "ProcessMode", BuildProcessMode(ticks)),
                        history.Path(), kUnrememberedTicksText, messages);
}

}  // namespace burnmark
