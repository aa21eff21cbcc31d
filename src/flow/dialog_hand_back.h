// The buffer dialogs remember their last answer in their History_1.ini
// section for the next opening; the answer itself travels to the command in
// memory. A write that fails is reported once and changes nothing of what the
// command does with the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ports.h"
#include "platform/profile.h"
#include "platform/settings_report.h"

namespace burnmark {

// The keys of one answer, written together by Finish: one pass over the file
// (each a whole replacement, synced to the disk) rather than one per key, and
// an answer that lands whole or not at all.
class HandBackWriter {
public:
    HandBackWriter(const std::string& historyIniPath, std::string section)
        : history_(historyIniPath), section_(std::move(section)) {}

    void Integer(std::string_view key, int32_t value);
    void String(std::string_view key, std::string_view value);
    // Writes the keys given, in their order, as WriteString would one after
    // another. A write that did not land is shown once, here: the answer
    // travels on in memory all the same, so the caller has nothing to decide.
    void Finish(Messages& messages);

private:
    Profile history_;
    std::string section_;
    std::vector<std::pair<std::string, std::string>> keys_;
};

// "OK" = "0" into the section, as every way out of a dialog but OK leaves it.
void WriteDialogCancelled(const std::string& historyIniPath, const std::string& section,
                          Messages& messages);

}  // namespace burnmark
