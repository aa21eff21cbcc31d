/*
 * Turns the stored ProcessMode text into tick flags and back. BuildProcessMode writes "+" before
 * each letter, while ParseProcessMode skips the first character and ignores the other "+" signs,
 * so "+E+P" restores erase and program.
 */
#include "shell/process_mode.h"

namespace burnmark {

TickFlags ParseProcessMode(std::string_view value, const TickFlags& current) {
    TickFlags ticks = current;
    value = value.substr(0, kProcessModeMaxLength);
    if (value.size() <= 1) return ticks;
    // Only boxes 0 to 4 are cleared, so the hidden box keeps the value it had in `current`.
    for (std::size_t box = TickErase; box <= TickProtect; ++box) ticks[box] = false;
    // The first character is the separator of the written form and is not examined.
    for (char c : value.substr(1)) {
        switch (c) {
            case 'E':
                ticks[TickErase] = true;
                break;
            case 'C':
                ticks[TickBlank] = true;
                break;
            case 'P':
                ticks[TickProgram] = true;
                break;
            case 'V':
                ticks[TickVerify] = true;
                break;
            case 'S':
                ticks[TickProtect] = true;
                break;
            default:
                break;
        }
    }
    return ticks;
}

std::string BuildProcessMode(const TickFlags& ticks) {
    // Indexed by TickBox, so the text follows the run's order.
    static constexpr const char* kParts[kTickBoxCount] = {"+E", "+C", "+P", "+V", "+S", "+T"};
    std::string out;
    for (std::size_t box = 0; box < kTickBoxCount; ++box)
        if (ticks[box]) out += kParts[box];
    return out;
}

}  // namespace burnmark
