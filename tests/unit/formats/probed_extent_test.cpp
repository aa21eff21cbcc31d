// The Motorola probe doing the reader's extent pass as it walks the text: when
// it says yes, the pass it did finds, shows and ends as the reader's own extent
// pass over the same text, whatever the windows the text comes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/formats/detect_file.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/text_windows.h"
#include "platform/quiet_ports.h"

namespace burnmark {
namespace {

// An S-record of the type with its count and checksum worked out.
std::string Record(char type, uint32_t address, const std::vector<uint8_t>& data) {
    const int addressBytes = type == '1' || type == '9' ? 2 : type == '2' || type == '8' ? 3 : 4;
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(addressBytes + data.size() + 1)};
    for (int k = addressBytes - 1; k >= 0; --k)
        bytes.push_back(static_cast<uint8_t>(address >> 8 * k));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    bytes.push_back(static_cast<uint8_t>(~sum));
    std::string text = std::string("S") + type;
    for (uint8_t b : bytes) {
        text += "0123456789ABCDEF"[b >> 4];
        text += "0123456789ABCDEF"[b & 15];
    }
    return text + "\r\n";
}

const std::string kData = Record('1', 0x0010, {0x11, 0x22});
const std::string kEnd = Record('9', 0, {});

struct ProbedCase {
    const char* name;
    std::string text;
    const char* said;  // what the pass says, or nothing
};

void PrintTo(const ProbedCase& c, std::ostream* os) { *os << c.name; }

class ProbedExtent : public ::testing::TestWithParam<ProbedCase> {};

TEST_P(ProbedExtent, IsTheReadersExtentPass) {
    const ProbedCase& c = GetParam();
    const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(c.text.data()),
                                        c.text.size());
    QuietMessages alone;
    QuietProgress progress;
    QuietPump pump;
    const MillisClock clock = [] { return int64_t{0}; };
    ParsedImage extent;
    const bool ok =
        LoadMotorolaHex({alone, progress, pump, clock}, ReadPass::Extent, extent, 0x2400, text);
    EXPECT_EQ(alone.boxes, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});

    for (std::size_t window : {1, 2, 3, 5, 7, 64}) {
        SCOPED_TRACE(::testing::Message() << "window " << window);
        MotorolaExtentFromProbe run;
        run.imageSize = 0x2400;
        run.textLength = text.size();
        run.clock = clock;
        TextWindows windows(window);
        const TextRead read = [&](uint64_t offset, std::span<uint8_t> into) {
            std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(offset), into.size(),
                        into.begin());
            return 0;
        };
        int readError = 0;
        QuietMessages messages;
        const std::optional<bool> yes = ProbeFormat(
            messages, LoadFormat::Motorola, ProbeMode::Silent,
            [&](TextScan& scan) { return windows.Feed(scan, text.size(), read); }, readError, &run);
        ASSERT_TRUE(yes.has_value());
        ASSERT_TRUE(*yes);
        ASSERT_TRUE(run.ran);
        QuietMessages shown;
        EXPECT_EQ(run.ShowOn({shown, progress, pump, clock}), ok);
        EXPECT_EQ(shown.boxes, alone.boxes);
        EXPECT_FALSE(progress.shown);
        if (!ok) continue;
        EXPECT_EQ(run.extent.LowAddress, extent.LowAddress);
        EXPECT_EQ(run.extent.HighAddress, extent.HighAddress);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbedExtent,
    ::testing::Values(
        ProbedCase{"DataThenEnd", Record('0', 0, {0x48}) + kData + kEnd, nullptr},
        ProbedCase{"NoEndRecord", kData + Record('2', 0x12340, {0x33}), nullptr},
        // The pass stops at the first end record; the probe judges on.
        ProbedCase{"DataAfterTheEndRecord", kData + kEnd + Record('1', 0x100, {0x44}), nullptr},
        ProbedCase{"EndRecordFirst", kEnd + kData, nullptr},
        ProbedCase{"PercentBeforeARecord", "%" + kData + kEnd, nullptr},
        // An S0 whose text holds a record: both read it as one.
        ProbedCase{"RecordInsideAHeader", "S00A" + kData + kEnd, nullptr},
        // The probe passes over a data record of count 0; the pass refuses it.
        ProbedCase{"DataRecordOfCountZero", kData + "S100\r\n" + kData + kEnd, "FORMAT ERROR !"},
        // The probe passes over the fields of an end record; the pass checks them.
        ProbedCase{"EndRecordWithANonHexChecksum", kData + "S9030000FG\r\n", "FORMAT ERROR !"},
        ProbedCase{"EndRecordCutByTheEndOfTheText", kData + "S90300", "FORMAT ERROR !"},
        ProbedCase{"DataPastTheLargestImage", kData + Record('3', 0x0FFFFFFF, {1, 2}) + kEnd,
                   "Out of buffer !"}),
    [](const ::testing::TestParamInfo<ProbedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace burnmark
