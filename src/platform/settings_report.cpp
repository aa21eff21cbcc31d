/*
 * Builds the operator's warning for settings files that could not be written and shows it in one
 * box. SettingsWriteFailText gives each path its own line, and a reason line where WriteObstacle
 * finds one, then adds the consequence. ReportSettingsWriteFailure shows that text only when there
 * is at least one path. ReportSettingsWrite wraps a single write's result.
 */
#include "platform/settings_report.h"

#include <cstring>

#include "platform/atomic_file.h"

namespace burnmark {

std::string SettingsWriteFailText(const std::vector<std::string>& paths,
                                  std::string_view consequence) {
    std::string text;
    for (const std::string& path : paths) {
        text += "Can't write " + path + " !\n";
        // A read-only disk and a file of somebody else's want different help.
        if (const int reason = WriteObstacle(path); reason != 0)
            text += std::string(std::strerror(reason)) + "\n";
    }
    // No line feed is added before the consequence. One path with a reason gives "Can't write
    // a.ini !\nPermission denied\n" and then the consequence.
    return text + std::string(consequence);
}

std::string SettingsWriteFailText(const std::string& path, std::string_view consequence) {
    return SettingsWriteFailText(std::vector<std::string>{path}, consequence);
}

bool ReportSettingsWriteFailure(Messages& messages, const std::vector<std::string>& paths,
                                std::string_view consequence) {
    // An empty list means every write succeeded, so no box is shown.
    if (paths.empty()) return true;
    messages.MessageBox(SettingsWriteFailText(paths, consequence), kSettingsWriteFailTitle,
                        MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

bool ReportSettingsWrite(bool written, const std::string& path, std::string_view consequence,
                         Messages& messages) {
    if (!written) ReportSettingsWriteFailure(messages, {path}, consequence);
    return written;
}

}  // namespace burnmark
