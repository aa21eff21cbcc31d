/*
 * Runs S-record texts through the shared tables of good and bad files. Each good row gives a text,
 * an image size, the bytes to check at their addresses, the expected low and high addresses and
 * the expected messages. Each bad row gives the pass that must fail and the message it shows. The
 * good rows vary line endings, text before records, count records, S2 and S3 addresses, empty
 * records, text after the end record and bad checksums. A last test watches the progress calls of
 * a single store pass.
 */
#include "buffer/formats/motorola_hex.h"

#include <gtest/gtest.h>

#include "reader_cases.h"

namespace burnmark {
namespace {

// The checks of the tables are in reader_tables_test.cpp.
using namespace burnmark::testing;

// In HeaderDataEnd the S0 header loads nothing. The high address is 0x10, taken from the last data
// record. Address 2, which no record writes, reads 0xFF, this reader's unfilled value. Checksums
// are ones' complements: in S10400107774 the bytes sum to 04+00+10+77 = 0x8B, and ~0x8B leaves
// 0x74.
INSTANTIATE_TEST_SUITE_P(
    Motorola, ReaderGoodFiles,
    ::testing::Combine(
        ::testing::Values(LoadMotorolaHex),
        ::testing::Values(
            GoodCase{"HeaderDataEnd",
                     "S00600004844521B\r\nS105000055663F\r\nS10400107774\r\nS9030000FC\r\n",
                     0x100,
                     {{0, 0x55}, {1, 0x66}, {0x10, 0x77}, {2, 0xFF}},
                     0,
                     0x10,
                     {}},
            // Records must not be lost whatever ends the lines.
            GoodCase{"CarriageReturnsOnly",
                     "S105000055663F\rS10400107774\rS9030000FC\r",
                     0x100,
                     {{0, 0x55}, {0x10, 0x77}},
                     0,
                     0x10,
                     {}},
            GoodCase{"LineFeedsOnly",
                     "S105000055663F\nS10400107774\nS9030000FC\n",
                     0x100,
                     {{0, 0x55}, {0x10, 0x77}},
                     0,
                     0x10,
                     {}},
            GoodCase{"OddTextBeforeARecord",
                     "x\r\nS10400107774\r\nS9030000FC\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {}},
            GoodCase{"PercentPrefix",
                     "%S10400107774\r\n%S9030000FC\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {}},
            GoodCase{"CountRecordPassedOver",
                     "S10400107774\r\nS50500000003F7\r\nS9030000FC\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {}},
            GoodCase{"S2Record",
                     "S205012340ABEB\r\nS804000000FB\r\n",
                     0x20000,
                     {{0x12340, 0xAB}},
                     0x12340,
                     0x12340,
                     {}},
            GoodCase{"S3Record",
                     "S30600000200CD2A\r\nS70500000000FA\r\n",
                     0x400,
                     {{0x200, 0xCD}},
                     0x200,
                     0x200,
                     {}},
            GoodCase{"EndRecordOnly", "S9030000FC\r\n", 0x100, {}, 0, 0, {}},
            // A data record without data widens the range by nothing.
            GoodCase{"EmptyDataRecordCoversNothing",
                     "S10400107774\r\nS10380007C\r\nS9030000FC\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {}},
            GoodCase{"NothingReadAfterEndRecord",
                     "S9030000FC\r\nS10400107774\r\n",
                     0x100,
                     {{0x10, 0xFF}},
                     0,
                     0,
                     {}},
            GoodCase{"BadChecksumKeepsDataAndWarns",
                     "S10400107775\r\nS9030000FC\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {kChecksumWarning}},
            // The end record's checksum is tested like a data record's.
            GoodCase{"BadEndRecordChecksumWarns",
                     "S10400107774\r\nS9030000FD\r\n",
                     0x100,
                     {{0x10, 0x77}},
                     0x10,
                     0x10,
                     {kChecksumWarning}})),
    CaseName());

// Extent rows must fail before anything is stored. Store rows pass the extent pass and fail only
// when bytes are written. CountTooSmallForAddress is an S3 whose count 03 cannot hold four address
// bytes and a checksum. S3BeyondImage needs byte 0x1000 of a 0x400 image and fails on store.
// S3BeyondCap's address is refused in the extent pass, whatever the image size.
INSTANTIATE_TEST_SUITE_P(
    Motorola, ReaderBadFiles,
    ::testing::Combine(
        ::testing::Values(LoadMotorolaHex),
        ::testing::Values(
            BadCase{"NoRecord", "S00600004844521B\r\n", 0x100, ReadPass::Extent, "FORMAT ERROR !"},
            BadCase{"CountZero", "S100\r\n", 0x100, ReadPass::Extent, "FORMAT ERROR !"},
            BadCase{"CountTooSmallForAddress", "S30300FC\r\n", 0x100, ReadPass::Extent,
                    "FORMAT ERROR !"},
            BadCase{"CutRecord", "S10400107", 0x100, ReadPass::Extent, "FORMAT ERROR !"},
            BadCase{"NonHexData", "S104001077G4\r\n", 0x100, ReadPass::Extent, "FORMAT ERROR !"},
            BadCase{"NonHexAddress", "S1040X107774\r\n", 0x100, ReadPass::Extent, "FORMAT ERROR !"},
            BadCase{"S3BeyondImage", "S30600001000CD1C\r\n", 0x400, ReadPass::Store,
                    "Out of buffer !"},
            // S1 and S2 data are bounded like S3 data.
            BadCase{"S2BeyondImage", "S205012340ABEB\r\n", 0x400, ReadPass::Store,
                    "Out of buffer !"},
            BadCase{"S1BeyondImage", "S10400107774\r\n", 0x10, ReadPass::Store, "Out of buffer !"},
            BadCase{"S3BeyondCap", "S30620000000CD0C\r\n", 0x400, ReadPass::Extent,
                    "Out of buffer !"})),
    CaseName());

// One data record and one end record are stored. The progress shows a single "Waiting..." caption
// and takes two steps. It finishes once, when the end record is reached, and is closed once.
TEST(MotorolaHexReader, ShowsWaitingAndFillsTheBarAtTheEndRecord) {
    ReaderRig rig;
    ParsedImage image;
    ASSERT_TRUE(LoadMotorolaHex(rig.Ports(), ReadPass::Store, image, 0x20,
                                AsBytes("S10400107774\r\nS9030000FC\r\n"), {}));
    EXPECT_EQ(rig.progress.captions, std::vector<std::string>{"Waiting..."});
    EXPECT_EQ(rig.progress.steps, 2);
    EXPECT_EQ(rig.progress.finishes, 1);
    EXPECT_EQ(rig.progress.closes, 1);
}

}  // namespace
}  // namespace burnmark
