// Small text rules shared by every reader of the system's files: names match
// without regard to case in the ASCII letters only (the files were written on
// a system that folds no other case), blanks are trimmed, and hexadecimal
// digits come in either case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace burnmark {

inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// 0 to 15 for "0"-"9", "A"-"F" and "a"-"f"; -1 for any other character.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool IsHexDigit(char c) { return HexDigit(c) >= 0; }

// The value of the text's leading hexadecimal digits, maxDigits of them at
// the most (16 fill 64 bits); 0 when the text starts with none.
inline uint64_t LeadingHexValue(std::string_view text, std::size_t maxDigits = 16) {
    uint64_t value = 0;
    for (std::size_t i = 0; i < text.size() && i < maxDigits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) break;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

// The text without the blanks (spaces, tabs and line ends) at either end.
inline std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

}  // namespace burnmark
