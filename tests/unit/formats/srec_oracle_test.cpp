// Our readers and writers against srecord's srec_cat and srec_cmp: what
// srec_cat writes, we load to the bytes srec_cat itself reads from it; what we
// write, srec_cat reads back to the range we saved. Skipped where srecord is
// not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "buffer/formats/file_writers.h"
#include "buffer/formats/intel_hex.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/tektronix_hex.h"
#include "reader_rig.h"
#include "support/temp_dir.h"

namespace burnmark {
namespace {

using testing::ReaderFunction;
using testing::ReaderRig;
using testing::TempDir;

// Asks the POSIX shell's command -v for the tool and discards its output. A zero status from
// std::system means the tool was found on the path.
bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command with its error output discarded. It returns the raw std::system status,
// which every caller compares with 0.
int RunTool(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

// Reads a whole file as bytes. A file that cannot be opened yields an empty string, which then
// fails the size checks.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const uint8_t* data, std::size_t n) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// The generator is seeded, so each seed gives the same bytes on every run. Each byte is the low 8
// bits of one 32-bit draw.
std::vector<uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(random());
    return v;
}

class SrecOracle : public ::testing::Test {
protected:
    // Skips each test, instead of failing it, when either srecord tool is missing.
    void SetUp() override {
        if (!HaveTool("srec_cat") || !HaveTool("srec_cmp")) GTEST_SKIP() << "srecord not installed";
    }
    TempDir dir;
};

struct ReadCase {
    const char* name;
    const char* srecFormat;  // srec_cat's options for the file
    ReaderFunction read;
    std::size_t length;
    uint32_t offset;
};

// For each case, random bytes are saved as binary, and srec_cat writes them as text at the offset.
// srec_cat then reads that text back to binary as the expected image. That image starts at address
// 0, with the gap before the offset included.
TEST_F(SrecOracle, FilesSrecCatWritesLoadToTheBytesSrecCatReads) {
    const ReadCase cases[] = {
        {"IntelLinear", "-intel", LoadIntelHex, 0x23456, 0x1F10},
        {"IntelSegmented", "-intel --address-length=3", LoadIntelHex, 0x23456, 0x1FFF0},
        {"IntelSixteenBit", "-intel --address-length=2", LoadIntelHex, 0x8000, 0x123},
        {"MotorolaS19", "-motorola --address-length=2", LoadMotorolaHex, 0xE000, 0x1001},
        {"MotorolaS28", "-motorola --address-length=3", LoadMotorolaHex, 0x23456, 0x1FFF0},
        {"MotorolaS37", "-motorola --address-length=4", LoadMotorolaHex, 0x23456, 0x30001},
        {"Tektronix", "-Tektronix", LoadTektronixHex, 0xE000, 0x777},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = RandomBytes(c.length, c.offset);
        const std::string bin = dir.Path() + c.name + ".bin";
        const std::string text = dir.Path() + c.name + ".txt";
        const std::string back = dir.Path() + c.name + ".back";
        WriteAll(bin, data.data(), data.size());
        ASSERT_EQ(RunTool("srec_cat " + bin + " -binary -offset " + std::to_string(c.offset) +
                          " -o " + text + " " + c.srecFormat),
                  0);
        // Only the first word of the options, the format name, is passed when reading the text
        // back. The rest is left off.
        const std::string srecFlag =
            std::string(c.srecFormat).substr(0, std::string(c.srecFormat).find(' '));
        ASSERT_EQ(RunTool("srec_cat " + text + " " + srecFlag + " -o " + back + " -binary"), 0);
        const std::string expected = ReadAll(back);
        ASSERT_EQ(expected.size(), c.offset + c.length);

        ReaderRig rig;
        // Gaps zero-filled as srec_cat's binary output has them.
        auto r = testing::RunBothPasses(rig, c.read, ReadAll(text), 0x10000, {true, 0x00});
        ASSERT_TRUE(r.storeOk);
        EXPECT_TRUE(rig.messages.shown.empty());
        // The last byte loaded sits at offset plus length minus 1: for IntelLinear, 0x1F10 +
        // 0x23456 - 1 = 0x25365. The image, asked for at 0x10000, must end up at least as long as
        // srec_cat's output.
        EXPECT_EQ(r.image.HighAddress, c.offset + c.length - 1);
        ASSERT_GE(r.image.Image.size(), expected.size());
        // The bytes are compared as unsigned values, since the string's chars may be signed.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.image.Image.begin(),
                               [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    }
}

struct WriteCase {
    const char* name;
    SaveFormat format;
    const char* srecFlag;
    uint64_t start;
    uint64_t length;
};

TEST_F(SrecOracle, FilesWeWriteReadBackInSrecCatToTheSavedRange) {
    // 0x130000 bytes cover the largest case: 0x5 + 0x123456, rounded up to 32 bytes, ends at
    // 0x123465.
    const auto buffer = RandomBytes(0x130000, 99);
    const WriteCase cases[] = {
        {"IntelSmall", SaveFormat::IntelHex, "-intel", 0x10, 0x33},
        {"IntelSegmented", SaveFormat::IntelHex, "-intel", 0x1234, 0x34567},
        {"IntelOneMegabyte", SaveFormat::IntelHex, "-intel", 0x100, 0x100000},
        // Past 1 MB the writer continues with linear records.
        {"IntelBeyondOneMegabyte", SaveFormat::IntelHex, "-intel", 0x5, 0x123456},
        {"MotorolaS1", SaveFormat::MotorolaS1, "-motorola", 0x3, 0xFFF0},
        // S2 records end with S9, which srec_cat accepts.
        {"MotorolaS2", SaveFormat::MotorolaS2, "-motorola", 0x77, 0x34567},
        {"MotorolaS3", SaveFormat::MotorolaS3, "-motorola", 0x10001, 0x54321},
        {"Tektronix", SaveFormat::Tektronix, "-Tektronix", 0x1, 0x10000},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSettings s;
        s.Name = dir.Path() + c.name + ".txt";
        s.SourceSAdd = static_cast<int64_t>(c.start);
        // The end address is inclusive, so the range holds exactly length bytes.
        s.SourceEAdd = static_cast<int64_t>(c.start + c.length - 1);
        s.Format = c.format;
        testing::FakeProgress progress;
        ASSERT_TRUE(SaveBufferToFile(s, buffer, progress));

        const std::string range = dir.Path() + c.name + ".range";
        WriteAll(range, buffer.data() + c.start, c.length);
        // srec_cmp places the binary range at address 0. This passes only if the file, cropped to
        // its first length addresses from 0, holds the saved range there.
        EXPECT_EQ(RunTool("srec_cmp " + s.Name + " " + c.srecFlag + " -crop 0 " +
                          std::to_string(c.length) + " " + range + " -binary"),
                  0);
        // The whole file: the range and the bytes that follow it up to the next
        // 32-byte boundary.
        const uint64_t rounded = (c.length + 31) / 32 * 32;
        const std::string tail = dir.Path() + c.name + ".tail";
        WriteAll(tail, buffer.data() + c.start, rounded);
        // Without -crop, the whole file must equal those rounded bytes and hold nothing more.
        EXPECT_EQ(RunTool("srec_cmp " + s.Name + " " + c.srecFlag + " " + tail + " -binary"), 0);
    }
}

}  // namespace
}  // namespace burnmark
