/*
 * Collects one answer's keys in memory and writes them to one History_1.ini section with a single
 * WriteStrings call; WriteDialogCancelled uses it to leave "OK" = "0".
 */
#include "flow/dialog_hand_back.h"

namespace burnmark {

void HandBackWriter::Integer(std::string_view key, int32_t value) {
    keys_.emplace_back(key, std::to_string(value));
}

void HandBackWriter::String(std::string_view key, std::string_view value) {
    keys_.emplace_back(key, value);
}

void HandBackWriter::Finish(Messages& messages) {
    // An empty batch counts as written, so the file is never touched for it.
    const bool written = keys_.empty() || history_.WriteStrings(section_, keys_);
    keys_.clear();
    if (!written) ReportSettingsWriteFailure(messages, {history_.Path()});
}

void WriteDialogCancelled(const std::string& historyIniPath, const std::string& section,
                          Messages& messages) {
    HandBackWriter writer(historyIniPath, section);
    writer.String("OK", "0");
    writer.Finish(messages);
}

}  // namespace burnmark
