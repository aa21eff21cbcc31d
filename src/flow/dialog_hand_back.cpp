#include "flow/dialog_hand_back.h"

namespace burnmark {

void HandBackWriter::Integer(std::string_view key, int32_t value) {
    if (!history_.WriteInteger(section_, key, value)) failed_ = true;
}

void HandBackWriter::String(std::string_view key, std::string_view value) {
    if (!history_.WriteString(section_, key, value)) failed_ = true;
}

void HandBackWriter::Finish(Messages& messages) {
    if (!failed_) return;
    failed_ = false;
    ReportSettingsWriteFailure(messages, {history_.Path()});
}

void WriteDialogCancelled(const std::string& historyIniPath, const std::string& section,
                          Messages& messages) {
    HandBackWriter writer(historyIniPath, section);
    writer.String("OK", "0");
    writer.Finish(messages);
}

}  // namespace burnmark
