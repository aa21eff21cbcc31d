// The fill a load's placement leaves pending past its data: whatever reaches
// those bytes afterwards (a read, a sum, a lock, a fill, a block operation, a
// data-set mode, a resize, another load) finds the fill there, as in a buffer
// whose fill was written at once.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "buffer/data_buffer.h"
#include "support/fake_ports.h"
#include "support/temp_dir.h"

namespace burnmark::testing {
namespace {

std::vector<uint8_t> RandomBytes(std::size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A buffer of 64 KB of other bytes, and an image of 0x100 bytes placed at
// 0x80 with the fill 0xA5: the fill from 0x180 to the end is left pending.
// Or the same with the fill written by two byte fills, up to and including
// index BufferLength as the placement's.
struct LoadedBuffer {
    LoadedBuffer(const std::string& history, bool pending) : buffer(messages, progress, history) {
        EXPECT_TRUE(buffer.SetBufferSize(0x10000));
        {
            BufferLock lock = buffer.GetBufferHandle();
            const std::vector<uint8_t> old = RandomBytes(lock.size(), 3);
            std::copy(old.begin(), old.end(), lock.data());
        }
        const std::vector<uint8_t> image = RandomBytes(0x100, 4);
        if (pending) {
            EXPECT_TRUE(buffer.PlaceLoadedDataFill(image, image.size(), 0xA5, 0x80));
            return;
        }
        EXPECT_TRUE(buffer.PlaceLoadedData(image, image.size(), 0x80));
        EXPECT_TRUE(buffer.FillBuffer(0, 0x7F, 0xA5));
        EXPECT_TRUE(buffer.FillBuffer(0x180, buffer.GetBufferSize(), 0xA5));
    }
    // Every byte as ByteAt reads it, which leaves a pending fill pending.
    std::vector<uint8_t> Read() const {
        std::vector<uint8_t> bytes(buffer.GetBufferSize());
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = buffer.ByteAt(i);
        return bytes;
    }
    // Every byte through a lock, which writes it.
    std::vector<uint8_t> Locked() {
        BufferLock lock = buffer.GetBufferHandle();
        return {lock.data(), lock.data() + lock.size()};
    }

    FakeMessages messages;
    FakeProgress progress;
    DataBuffer buffer;
};

struct PendingCase {
    const char* name;
    std::function<void(DataBuffer&)> then;
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingFill : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingFill, ReadsAsTheFillWrittenAtOnce) {
    TempDir dir;
    LoadedBuffer pending(dir.Path() + "History_1.ini", true);
    LoadedBuffer written(dir.Path() + "History_1.ini", false);
    ASSERT_EQ(pending.buffer.ByteAt(0x180), 0xA5);
    ASSERT_EQ(pending.buffer.ByteAt(0x103FF), 0xA5);

    GetParam().then(pending.buffer);
    GetParam().then(written.buffer);

    ASSERT_EQ(pending.buffer.GetBufferSize(), written.buffer.GetBufferSize());
    const uint32_t last = pending.buffer.GetBufferSize() - 1;
    EXPECT_EQ(pending.buffer.ByteAt(last + 1), 0);
    EXPECT_TRUE(pending.Read() == written.Read());
    ASSERT_TRUE(pending.buffer.SumRange(0, last, 0));
    ASSERT_TRUE(written.buffer.SumRange(0, last, 0));
    EXPECT_EQ(pending.buffer.GetCheckSum(), written.buffer.GetCheckSum());
    EXPECT_TRUE(pending.Locked() == written.Locked());
}

const std::vector<uint8_t> kOtherImage = RandomBytes(0x40, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, PendingFill,
    ::testing::Values(
        PendingCase{"Nothing", [](DataBuffer&) {}},
        PendingCase{"SumAcrossTheDataAndTheFill",
                    [](DataBuffer& b) { EXPECT_TRUE(b.SumRange(0x100, 0x2000, 0)); }},
        PendingCase{"FillInsideIt",
                    [](DataBuffer& b) { EXPECT_TRUE(b.FillBuffer(0x200, 0x2FF, 0x11)); }},
        PendingCase{"WordFillOverItsStart",
                    [](DataBuffer& b) { EXPECT_TRUE(b.FillBufferWord(0x100, 0x1FF, 0x1234)); }},
        PendingCase{"PatternFillToItsEnd",
                    [](DataBuffer& b) { EXPECT_TRUE(b.FillPattern(0x8000, 0x10400, 1)); }},
        PendingCase{"CopyOutOfIt",
                    [](DataBuffer& b) { EXPECT_TRUE(b.BlockCopy(0x1000, 0x10FF, 0x10)); }},
        PendingCase{"MoveIntoIt",
                    [](DataBuffer& b) { EXPECT_TRUE(b.BlockMove(0x80, 0x17F, 0x2000)); }},
        PendingCase{"ExchangeWithIt",
                    [](DataBuffer& b) { EXPECT_TRUE(b.BlockExchange(0x100, 0x1FF, 0x1000)); }},
        PendingCase{"EvenBytes", [](DataBuffer& b) { b.SetDataMode(DataMode::Even); }},
        PendingCase{"SwappedBytes", [](DataBuffer& b) { b.SetDataMode(DataMode::SwapByte); }},
        // A shrink takes the bytes past the block; a growth adds zeros, and
        // shows the fill at the old length, where it reached.
        PendingCase{"Shrink", [](DataBuffer& b) { EXPECT_TRUE(b.SetBufferSize(0x800)); }},
        PendingCase{"Grow", [](DataBuffer& b) { EXPECT_TRUE(b.SetBufferSize(0x20000)); }},
        PendingCase{"ShrinkThenGrow",
                    [](DataBuffer& b) {
                        EXPECT_TRUE(b.SetBufferSize(0x800));
                        EXPECT_TRUE(b.SetBufferSize(0x20000));
                    }},
        PendingCase{"LoadWithoutFill",
                    [](DataBuffer& b) {
                        EXPECT_TRUE(b.PlaceLoadedData(kOtherImage, kOtherImage.size(), 0x1000));
                    }},
        PendingCase{"LoadWithAnotherFill",
                    [](DataBuffer& b) {
                        EXPECT_TRUE(
                            b.PlaceLoadedDataFill(kOtherImage, kOtherImage.size(), 0x5A, 0x20));
                    }},
        PendingCase{"LoadPastTheEnd",
                    [](DataBuffer& b) {
                        EXPECT_TRUE(b.PlaceLoadedData(kOtherImage, kOtherImage.size(), 0x103F0));
                    }}),
    [](const ::testing::TestParamInfo<PendingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace burnmark::testing
