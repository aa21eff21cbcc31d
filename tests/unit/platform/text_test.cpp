// The text rules every reader shares: trimming and the value of leading hex
// digits, with the edges the readers rely on.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace burnmark {
namespace {

TEST(Text, TrimTakesBlanksAndLineEndsOffBothEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"key", "key"},
        {"\t a b \r\n", "a b"},
        {"http://x\n", "http://x"},
        {std::string("\0a\0", 3), std::string("\0a\0", 3)},  // NUL is no blank
    };
    for (const Case& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << c.text;
}

TEST(Text, LeadingHexValueReadsDigitsUpToTheFirstOtherAndTheLimit) {
    struct Case {
        const char* text;
        std::size_t maxDigits;
        uint64_t value;
    } cases[] = {
        {"", 16, 0},
        {"x12", 16, 0},
        {"fF0aA", 16, 0xFF0AA},
        {"12x4", 16, 0x12},
        {"123456789", 8, 0x12345678},
        {"FFFFFFFFFFFFFFFF", 16, 0xFFFFFFFFFFFFFFFF},
        {"1FFFFFFFFFFFFFFFF", 16, 0x1FFFFFFFFFFFFFFF},  // the seventeenth digit is left
        {"0g", 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingHexValue(c.text, c.maxDigits), c.value) << c.text << " " << c.maxDigits;
    const std::string digits = "0123456789ABCDEFabcdef";
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        EXPECT_EQ(IsHexDigit(c), i != 0 && digits.find(c) != std::string::npos) << i;
    }
}

}  // namespace
}  // namespace burnmark
