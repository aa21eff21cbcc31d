/*
 * Exercises LoadDeviceIni on device files that each test writes into the fixture's temporary
 * directory, plus the pure helpers SocketPin and DecodeAllPinDef. The tests cover where a broken
 * definition stops the load, which message it shows, and what the record holds afterwards. They
 * also cover keeping UserWav and Menu names inside their folders, number parsing, pin placement
 * and fuse-map geometry. Every load goes through the fixture's shared record, so a failed load can
 * be judged by which fields still hold an earlier device's values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/device_facts.h"
#include "catalogue_fixture.h"
#include "platform/profile.h"
#include "support/child_process.h"

namespace burnmark::testing {
namespace {

using Texts = std::vector<std::string>;

// ---- Stop points --------------------------------------------------------------

// The previous device: loaded first, so that every stop shows which fields the
// broken load reached and which kept the previous device's values.
DeviceKeys PreviousDevice() {
    // Differs from NewDevice in BRAND, size, the id and read voltages, Menu, program_times, Intact
    // and IC_Information1, so after a stop each of these shows whether the broken load reached it.
    DeviceKeys d = ValidDevice();
    d.Set("BRAND", "OLDCO").Set("max_address_Low", "0x3FFF").Set("fuse_row", "0");
    d.Set("id_vcc", "33").Set("read_vcc", "33").Set("Menu", "old.ini");
    d.Set("program_times", "7").Set("Intact", "3").Set("IC_Information1", "Old part");
    return d;
}

// The new device; each case breaks it in one place.
DeviceKeys NewDevice() {
    // Starts from ValidDevice, so each StopCase changes one or two keys and everything else is a
    // loadable definition.
    DeviceKeys d = ValidDevice();
    d.Set("BRAND", "NEWCO").Set("max_address_Low", "0xFFFF");
    d.Set("id_vcc", "50").Set("read_vcc", "50").Set("Menu", "new.ini");
    d.Set("program_times", "9").Set("Intact", "1").Set("IC_Information1", "New part");
    return d;
}

// One stop point: how to break the new device, the result and message texts expected, and a check
// on the record's fields after the stop.
struct StopCase {
    const char* name;
    std::function<void(DeviceKeys&)> breakIt;
    DeviceLoadResult result;
    Texts messages;
    // What the record holds afterwards.
    std::function<void(const DeviceRecord&)> check;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class LoaderStopTest : public CatalogueFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LoaderStopTest, StopsAtTheBadKeyAndKeepsTheRest) {
    const StopCase& c = GetParam();
    // The previous device must load cleanly first, so the fields the broken load does not reach
    // hold known values to compare against.
    ASSERT_EQ(Load(WriteDevice("OLD.INI", PreviousDevice())), DeviceLoadResult::Loaded);
    ASSERT_TRUE(record.DeviceValid);
    // Drops the previous load's messages so only the broken load's texts are compared, in order.
    messages.Clear();

    DeviceKeys broken = NewDevice();
    c.breakIt(broken);
    EXPECT_EQ(Load(WriteDevice("NEW.INI", broken)), c.result);
    EXPECT_EQ(messages.Texts(), c.messages);
    // Every message the loader shows here must be a plain one, whatever its text.
    for (const auto& shown : messages.shown) EXPECT_TRUE(shown.plain);
    // Every stop, whatever its cause, leaves the device marked not valid even though the previous
    // one was.
    EXPECT_FALSE(record.DeviceValid);
    c.check(record);
}

// BRAND is read early, so "NEWCO" shows the load got past it before stopping; "OLDCO" would mean
// it stopped sooner.
const auto kReachedBrand = [](const DeviceRecord& r) { EXPECT_EQ(r.BRAND, "NEWCO"); };

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderStopTest,
    ::testing::Values(
        StopCase{"EmptySection",
                 [](DeviceKeys& d) { d = DeviceKeys{}; },
                 // Every number reads 0 and every unit "0": the load stops at the
                 // first pulse unit.
                 DeviceLoadResult::BadPulseUnit,
                 {"INI:Program_pulse_unit Error !"},
                 [](const DeviceRecord& r) {
                     // Missing text keys take their defaults: BRAND "None", Data_Width "0", Menu
                     // "0".
                     EXPECT_EQ(r.BRAND, "None");
                     EXPECT_EQ(r.Data_Width, "0");
                     // 0x4000 is the previous device's size (max_address_Low 0x3FFF plus one), so
                     // a width that is neither 0x00FF nor 0xFFFF leaves the size as it was.
                     EXPECT_EQ(r.DeviceBytes, 0x4000u);  // "0" is neither width
                     EXPECT_EQ(r.DeviceParamBlock.Word(param::TransferSize), 1);
                     EXPECT_EQ(r.PinCount, 0);
                     EXPECT_EQ(r.Menu, "0");
                     // What comes after the pulse units keeps the old device's values.
                     EXPECT_EQ(r.IC_Information1, "Old part");
                     // 7 is the previous device's program_times, which the stop at the pulse unit
                     // never reached.
                     EXPECT_EQ(r.PulseCopies[2], 7);
                 }},
        StopCase{"SecondGroundPinOutsideTheChip",
                 [](DeviceKeys& d) { d.Set("Gnd_pin2", "30"); },
                 DeviceLoadResult::BadPin,
                 {"INI:Gnd_pin2 Error ! Pin 30 is not a pin of a 28-pin device."},
                 [](const DeviceRecord& r) { kReachedBrand(r); }},
        StopCase{"SupplyPinAboveThePinCount",
                 [](DeviceKeys& d) { d.Set("Vcc_pin1", "29"); },
                 DeviceLoadResult::BadPin,
                 {"INI:Vcc_pin1 Error ! Pin 29 is not a pin of a 28-pin device."},
                 [](const DeviceRecord& r) {
                     // Gnd_pin1 14 of 28 sits at socket pin 24 (0x18). VccPins reads 0 rather than
                     // the previous device's 0x0026 once Vcc_pin1 is refused.
                     EXPECT_EQ(r.DeviceParamBlock.Word(param::GndPins), 24);
                     EXPECT_EQ(r.DeviceParamBlock.Word(param::VccPins), 0);
                 }},
        StopCase{"PinCountAboveTheSocket",
                 // 304 would be 48 once kept to 8 bits.
                 [](DeviceKeys& d) { d.Set("PIN", "304"); },
                 DeviceLoadResult::BadPin,
                 {"INI:PIN Error ! A 304-pin device does not fit the 48-pin socket."},
                 [](const DeviceRecord& r) { EXPECT_EQ(r.PinCount, 28); }},
        StopCase{"NegativeFuseRowWidth",
                 [](DeviceKeys& d) {
                     // max_address_Hi 1 with Low 0x1B gives the 2048 fuses the message names; the
                     // negative row width alone makes the map unusable.
                     d.Set("fuse_row", "-32").Set("fuse_col", "64");
                     d.Set("max_address_Hi", "1").Set("max_address_Low", "0x1B");
                 },
                 DeviceLoadResult::BadFuseMap,
                 {"INI:Fuse map Error ! fuse_row -32, fuse_col 64 and 2048 fuses give no usable "
                  "fuse map."},
                 [](const DeviceRecord& r) {
                     // Intact 1 is the new device's value, so Intact is read before the fuse map
                     // is checked and refused.
                     EXPECT_EQ(r.HasFuseMap, 0);
                     EXPECT_EQ(r.Intact, 1);
                 }},
        StopCase{"NoFuses",
                 // max_address_Hi 0 gives a fuse count of 0 whatever the grid says.
                 [](DeviceKeys& d) { d.Set("fuse_row", "32").Set("fuse_col", "64"); },
                 DeviceLoadResult::BadFuseMap,
                 {"INI:Fuse map Error ! fuse_row 32, fuse_col 64 and 0 fuses give no usable fuse "
                  "map."},
                 [](const DeviceRecord& r) { EXPECT_EQ(r.HasFuseMap, 0); }},
        StopCase{"GridLargerThanTheFuseMap",
                 [](DeviceKeys& d) {
                     // 100 x 100 cells are more than the 2048 fuses and the slack the map allows
                     // (96 x 64 is the largest that passes in LogicDeviceGeometry).
                     d.Set("fuse_row", "100").Set("fuse_col", "100");
                     d.Set("max_address_Hi", "1").Set("max_address_Low", "0x1B");
                 },
                 DeviceLoadResult::BadFuseMap,
                 {"INI:Fuse map Error ! fuse_row 100, fuse_col 100 and 2048 fuses give no usable "
                  "fuse map."},
                 [](const DeviceRecord& r) { EXPECT_EQ(r.HasFuseMap, 0); }},
        StopCase{
            "DeviceTooLarge",
            [](DeviceKeys& d) { d.Set("Data_Width", "0xFFFF").Set("max_address_Hi", "0xFFFF"); },
            DeviceLoadResult::DeviceTooLarge,
            {"INI:Device size Error ! The device needs more than 256 MB of buffer."},
            [](const DeviceRecord& r) {
                // Size and buffer length stay the previous device's 0x4000 and 0x10000 when the
                // new size is refused.
                EXPECT_EQ(r.DeviceBytes, 0x4000u);
                EXPECT_EQ(r.BufferBytes, 0x10000u);
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// 8-bit 0x0FFF:0xFFFF is 0x10000000 addresses of one byte; 16-bit 0x07FF:0xFFFF is 0x8000000 words
// of two bytes. Both are 256 MB exactly, and one address more is refused.
TEST_F(CatalogueFixture, ADeviceThatFillsTheLargestBufferLoads) {
    struct Case {
        const char *width, *maxHi, *maxLow;
        DeviceLoadResult result;
    } cases[] = {
        // 256 MB exactly, as bytes and as words.
        {"0x00FF", "0x0FFF", "0xFFFF", DeviceLoadResult::Loaded},
        {"0xFFFF", "0x07FF", "0xFFFF", DeviceLoadResult::Loaded},
        // One address more.
        {"0x00FF", "0x1000", "0x0000", DeviceLoadResult::DeviceTooLarge},
        {"0xFFFF", "0x0800", "0x0000", DeviceLoadResult::DeviceTooLarge},
    };
    // Each case reloads into the same record, so a refused case must not be judged by sizes a
    // previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.maxHi + ":" + c.maxLow);
        DeviceKeys d = ValidDevice();
        d.Set("Data_Width", c.width)
            .Set("max_address_Hi", c.maxHi)
            .Set("max_address_Low", c.maxLow);
        EXPECT_EQ(Load(WriteDevice("BIG.INI", d)), c.result);
        if (c.result == DeviceLoadResult::Loaded) {
            // At the limit, both the device and its buffer take exactly kMaxBufferBytes, with no
            // rounding above it.
            EXPECT_EQ(record.DeviceBytes, kMaxBufferBytes);
            EXPECT_EQ(record.BufferBytes, kMaxBufferBytes);
        }
    }
}

// The install folder, the FPGA name and the Menu name are all long, and each must come back whole
// in the record.
TEST_F(CatalogueFixture, LongPathsAreTakenWhole) {
    // Installed deep down, with long file names: nothing is cut or refused.
    const std::string deep = std::string(150, 'd');
    std::filesystem::create_directories(root_ / deep / "INI" / "TESTCO");
    std::filesystem::create_directories(root_ / deep / "FPGA");
    record.AppDir = root_.string() + "/" + deep + "/";
    const std::string fpgaName = std::string(140, 'f') + ".BIN";
    {
        std::ofstream out(root_ / deep / "FPGA" / fpgaName, std::ios::binary);
        out << std::string(100, '\x5A');
    }
    const std::string menu = std::string(200, 'm') + ".ini";
    {
        std::ofstream out(root_ / deep / "INI" / "TESTCO" / "DEEP.INI", std::ios::binary);
        out << "[" << kDeviceSection << "]\r\n";
        DeviceKeys keys = ValidDevice();
        keys.Set("UserWav", fpgaName).Set("Menu", menu);
        for (const auto& [k, v] : keys.Keys()) out << k << "=" << v << "\r\n";
    }
    const std::string stored = record.AppDir + "INI\\TESTCO\\DEEP.INI";
    // Guards the test itself: the stored path must really be long, or the test would prove nothing
    // about long paths.
    ASSERT_GT(stored.size(), 180u);
    EXPECT_EQ(Load(stored), DeviceLoadResult::Loaded);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(record.IniPathInUse, stored);
    EXPECT_EQ(record.Menu, menu);
    // FpgaFilePath is AppDir plus "FPGA\" plus UserWav unchanged, even at 144 characters.
    EXPECT_EQ(record.FpgaFilePath, record.AppDir + "FPGA\\" + fpgaName);
    // Owned() shows the image was read into memory, which a cut name would not have found.
    EXPECT_TRUE(fpga.Owned());
}

// ---- Paths and the valid state ---------------------------------------------------

TEST_F(CatalogueFixture, EmptyPathChangesNothing) {
    // An empty selection returns NoPath before anything is touched: no message, still valid, and
    // the old block word 0x3FFF remains.
    ASSERT_EQ(Load(WriteDevice("OLD.INI", PreviousDevice())), DeviceLoadResult::Loaded);
    EXPECT_EQ(Load(""), DeviceLoadResult::NoPath);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(record.DeviceValid);
    EXPECT_EQ(record.DeviceParamBlock.Word(param::max_address_Low), 0x3FFF);
}

// A missing file records its path in IniPathInUse and zeroes the whole parameter block, but text
// fields such as BRAND keep the previous device's values.
TEST_F(CatalogueFixture, MissingDeviceFileClearsOnlyTheBlock) {
    ASSERT_EQ(Load(WriteDevice("OLD.INI", PreviousDevice())), DeviceLoadResult::Loaded);
    EXPECT_EQ(Load(record.AppDir + "INI\\TESTCO\\GONE.INI"), DeviceLoadResult::IniMissing);
    EXPECT_EQ(messages.Texts(), Texts{"Ini File missing !!"});
    EXPECT_EQ(record.IniPathInUse, record.AppDir + "INI\\TESTCO\\GONE.INI");
    for (uint8_t b : record.DeviceParamBlock.Area()) ASSERT_EQ(b, 0);
    EXPECT_EQ(record.BRAND, "OLDCO");
    EXPECT_FALSE(record.DeviceValid);
}

// The stored path is lower case while the files are LOWER.INI and TEST.BIN on a case-sensitive
// file system. FpgaFilePath still keeps UserWav's own spelling.
TEST_F(CatalogueFixture, StoredPathsResolveWithoutRegardToCase) {
    WriteDevice("LOWER.INI", ValidDevice().Set("UserWav", "test.bin"));
    EXPECT_EQ(Load(record.AppDir + "ini\\testco\\lower.ini"), DeviceLoadResult::Loaded);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(record.FpgaFilePath, record.AppDir + "FPGA\\test.bin");
}

// With SkipIniPathCopy set, IcFileName is ignored and IniPathInUse is both what is read and what
// remains afterwards.
TEST_F(CatalogueFixture, SkipIniPathCopyReadsThePathInUse) {
    record.IniPathInUse = WriteDevice("RESTORED.INI", ValidDevice().Set("BRAND", "RESTORED"));
    record.IcFileName = record.AppDir + "INI\\TESTCO\\OTHER.INI";
    record.SkipIniPathCopy = 1;
    EXPECT_EQ(LoadDeviceIni(Context()), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.BRAND, "RESTORED");
    EXPECT_EQ(record.IniPathInUse, record.AppDir + "INI\\TESTCO\\RESTORED.INI");
}

// OTHER.BIN is written here, so only the last load, which names it, can pick it up.
TEST_F(CatalogueFixture, FpgaImageFollowsTheDevice) {
    WriteFpga("OTHER.BIN", 10, 0x11);
    ASSERT_EQ(Load(WriteDevice("A.INI", ValidDevice())), DeviceLoadResult::Loaded);
    // TEST.BIN is 100 bytes of 0x5A; the byte past its end reads 0xFF, so the image is padded
    // beyond the file.
    EXPECT_EQ(fpga.Data()[99], 0x5A);
    EXPECT_EQ(fpga.Data()[100], 0xFF);

    // A missing image keeps the previous device's one in memory, but the
    // set-up is told not to send it. The definition is whole all the same:
    // the device's size and range are the new device's.
    messages.Clear();
    // A missing image still gives a whole definition: the size, extended area and checksum range
    // below are B.INI's, not A.INI's 0x8000 bytes.
    EXPECT_EQ(Load(WriteDevice("B.INI", ValidDevice()
                                            .Set("UserWav", "NONE.BIN")
                                            .Set("max_address_Low", "0xFFFF")
                                            .Set("ext_address_Low", "0x00FF"))),
              DeviceLoadResult::FpgaMissing);
    EXPECT_EQ(messages.Texts(), Texts{"No found NONE.BIN"});
    // The image in memory is still A.INI's; FpgaFileMissing is what stops the set-up from sending
    // it.
    EXPECT_EQ(fpga.Data()[0], 0x5A);
    EXPECT_NE(record.FpgaFileMissing, 0);
    EXPECT_TRUE(record.DeviceValid);
    EXPECT_EQ(DeviceSizeOf(record).DeviceBytes, 0x100FFu);
    EXPECT_TRUE(DeviceSizeOf(record).HasExtArea);
    const std::optional<DeviceByteRange> range = DeviceChecksumRange(record);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->end, 0x100FFu);

    // A missing UserWav key names the file "None".
    messages.Clear();
    // With no UserWav key, the message names the default file name "None".
    EXPECT_EQ(Load(WriteDevice("C.INI", ValidDevice().Remove("UserWav"))),
              DeviceLoadResult::FpgaMissing);
    EXPECT_EQ(messages.Texts(), Texts{"No found None"});

    // The next device that finds its file clears the flag.
    EXPECT_EQ(Load(WriteDevice("D.INI", ValidDevice().Set("UserWav", "OTHER.BIN"))),
              DeviceLoadResult::Loaded);
    // OTHER.BIN has 10 bytes of 0x11; byte 10 reads 0xFF rather than TEST.BIN's 0x5A, so none of
    // the previous image is left behind the new one.
    EXPECT_EQ(fpga.Data()[9], 0x11);
    EXPECT_EQ(fpga.Data()[10], 0xFF);
    // A found image clears the flag B.INI and C.INI set, with no explicit reset needed.
    EXPECT_EQ(record.FpgaFileMissing, 0);
    EXPECT_TRUE(record.DeviceValid);
    EXPECT_EQ(DeviceSizeOf(record).DeviceBytes, 0x8000u);
}

// The image is a file of the FPGA folder: a name that climbs out of it would
// load any file as the programmer's configuration.
TEST_F(CatalogueFixture, FpgaNamesStayInTheFpgaFolder) {
    // SUB/IN.BIN and A..B.BIN are real files, so the accepted cases load something other than
    // TEST.BIN and show it through the first byte.
    std::filesystem::create_directories(root_ / "FPGA" / "SUB");
    WriteFpga("SUB/IN.BIN", 10, 0x22);
    WriteFpga("A..B.BIN", 10, 0x33);
    // OUT.INI exists, so the first name reaches a real file if followed; only the name check can
    // refuse it.
    WriteDevice("OUT.INI", ValidDevice());  // the file the first name reaches
    struct Case {
        const char* userWav;
        DeviceLoadResult result;
        uint8_t firstByte;  // of the image afterwards
    } cases[] = {
        {"..\\INI\\TESTCO\\OUT.INI", DeviceLoadResult::FpgaNameOutside, 0x5A},
        {"../TEST.BIN", DeviceLoadResult::FpgaNameOutside, 0x5A},
        {"SUB\\..\\TEST.BIN", DeviceLoadResult::FpgaNameOutside, 0x5A},
        {"..", DeviceLoadResult::FpgaNameOutside, 0x5A},
        {"SUB\\IN.BIN", DeviceLoadResult::Loaded, 0x22},
        {"A..B.BIN", DeviceLoadResult::Loaded, 0x33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userWav);
        // Reloading A.INI before each case puts TEST.BIN's 0x5A in the image, so a refused name
        // must leave the first byte at 0x5A.
        ASSERT_EQ(Load(WriteDevice("A.INI", ValidDevice())), DeviceLoadResult::Loaded);
        messages.Clear();
        EXPECT_EQ(Load(WriteDevice("B.INI", ValidDevice().Set("UserWav", c.userWav))), c.result);
        EXPECT_EQ(fpga.Data()[0], c.firstByte);
        if (c.result == DeviceLoadResult::Loaded) {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(record.FpgaFileMissing, 0);
        } else {
            // A refused name gives this one message and sets FpgaFileMissing to 1; ".." inside a
            // file name, as in A..B.BIN, is no climb and loads.
            EXPECT_EQ(messages.Texts(), Texts{"[DE_48ExternValue]-UserWav item error"});
            EXPECT_EQ(record.FpgaFileMissing, 1);
        }
    }
}

// The option pages are read from AppDir + Menu: a name that climbs out of the
// program's folder would read any file as an option definition.
TEST_F(CatalogueFixture, MenuNamesStayInTheProgramsFolder) {
    // Each case starts from PreviousDevice, whose Menu is "old.ini", so a refused name must leave
    // that value in the record.
    struct Case {
        const char* menu;
        DeviceLoadResult result;
        const char* kept;  // Menu afterwards
    } cases[] = {
        {"..\\..\\..\\etc\\passwd", DeviceLoadResult::MenuNameOutside, "old.ini"},
        {"OPTION/../../x.INI", DeviceLoadResult::MenuNameOutside, "old.ini"},
        {"..", DeviceLoadResult::MenuNameOutside, "old.ini"},
        {"OPTION\\A..B.INI", DeviceLoadResult::Loaded, "OPTION\\A..B.INI"},
        {"0", DeviceLoadResult::Loaded, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_EQ(Load(WriteDevice("OLD.INI", PreviousDevice())), DeviceLoadResult::Loaded);
        messages.Clear();
        EXPECT_EQ(Load(WriteDevice("B.INI", ValidDevice().Set("Menu", c.menu))), c.result);
        EXPECT_EQ(record.Menu, c.kept);
        // Unlike a missing FPGA image, a refused Menu name leaves the device not valid.
        EXPECT_EQ(record.DeviceValid, c.result == DeviceLoadResult::Loaded);
        const Texts said = c.result == DeviceLoadResult::Loaded
                               ? Texts{}
                               : Texts{"[DE_48ExternValue]-Menu item error"};
        EXPECT_EQ(messages.Texts(), said);
    }
}

// A definition file is read once per load and refused whole when it cannot
// be read or is far larger than any definition.
TEST_F(CatalogueFixture, DefinitionFilesThatCannotBeReadAreRefused) {
    // One value of kMaxProfileFileBytes characters makes the whole file larger than the limit the
    // message states.
    ASSERT_EQ(Load(WriteDevice("OLD.INI", PreviousDevice())), DeviceLoadResult::Loaded);
    messages.Clear();
    DeviceKeys huge = ValidDevice();
    huge.Set("IC_Information5", std::string(kMaxProfileFileBytes, 'i'));
    const std::string big = WriteDevice("BIG.INI", huge);
    EXPECT_EQ(Load(big), DeviceLoadResult::IniTooLarge);
    EXPECT_EQ(messages.Texts(), Texts{"Ini File too large !! (more than 4 MB)\n" + big});
    EXPECT_FALSE(record.DeviceValid);
    // Nothing of BIG.INI is taken: BRAND is still the previous device's.
    EXPECT_EQ(record.BRAND, "OLDCO");

    // A file the operator may not read.
    const std::string locked = WriteDevice("LOCKED.INI", ValidDevice().Set("BRAND", "NEWCO"));
    ::chmod((root_ / "INI" / "TESTCO" / "LOCKED.INI").c_str(), 0200);
    // Mode 0200 lets the owner write but not read. The folders are opened to others, because a
    // process with root rights reads any file whatever its mode; so the refusal can only be seen
    // as an ordinary user.
    for (const char* folder : {"", "INI", "INI/TESTCO"}) ::chmod((root_ / folder).c_str(), 0755);
    // The outcome is folded into one text of result, messages and BRAND, and that text is what
    // AsOrdinaryUser hands back to be compared here.
    const std::string answer = AsOrdinaryUser([&] {
        messages.Clear();
        const DeviceLoadResult r = Load(locked);
        std::string a = r == DeviceLoadResult::IniUnreadable ? "refused" : "not refused";
        for (const std::string& text : messages.Texts()) a += "|" + text;
        return a + (record.BRAND == "OLDCO" ? "|kept" : "|changed");
    });
    EXPECT_EQ(answer, "refused|Ini File can't be read !!\n" + locked + "|kept");
}

TEST_F(CatalogueFixture, UnreadableFpgaFileKeepsTheDeviceButNotItsImage) {
    // A directory of the FPGA file's name exists but cannot be read as a file.
    std::filesystem::create_directories(root_ / "FPGA" / "DIR.BIN");
    // A directory named DIR.BIN passes no file read, so this load cannot count as Loaded.
    const DeviceLoadResult r = Load(WriteDevice("A.INI", ValidDevice().Set("UserWav", "DIR.BIN")));
    // Either the existence test or the read refuses it; the device never
    // counts as loaded with the previous image.
    EXPECT_NE(r, DeviceLoadResult::Loaded);
    // The definition itself is still taken as valid; only the image is marked missing.
    EXPECT_TRUE(record.DeviceValid);
    EXPECT_EQ(record.FpgaFileMissing, 1);
}

// An FPGA image whose block cannot be had, as when memory runs out.
class NoMemoryFpga : public FpgaImage {
public:
    using FpgaImage::FpgaImage;

protected:
    // Returning no block makes every image read fail after the file is found, as when memory runs
    // out.
    std::unique_ptr<Block> AllocateBlock() override { return nullptr; }
};

// The definition loads fully while the image read fails, so the record is B.INI's and the image is
// flagged.
TEST_F(CatalogueFixture, FailedFpgaReadMarksTheImageMissing) {
    ASSERT_EQ(Load(WriteDevice("A.INI", ValidDevice())), DeviceLoadResult::Loaded);
    messages.Clear();

    // The file is there but cannot be read: the image in memory is still the
    // previous device's, so the set-up must not send it.
    NoMemoryFpga noMemory{messages, fail};
    record.IcFileName = WriteDevice("B.INI", ValidDevice().Set("BRAND", "NEWCO"));
    // This context uses noMemory in place of the fixture's fpga, and record.IcFileName is set by
    // hand as Load would.
    EXPECT_EQ(LoadDeviceIni(DeviceLoadContext{record, messages, noMemory}),
              DeviceLoadResult::FpgaLoadFailed);
    // The read failure shows its own message, not the missing-file one.
    EXPECT_EQ(messages.Texts(), Texts{"Memory Can't Open 32K Byte"});
    // BRAND NEWCO shows the definition was read through before the image read failed.
    EXPECT_EQ(record.BRAND, "NEWCO");
    EXPECT_EQ(record.FpgaFileMissing, 1);
    EXPECT_TRUE(record.DeviceValid);
}

// ---- Number forms -------------------------------------------------------------------

struct NumberCase {
    // Quotes in the file keep leading blanks, so "\" 50\"" tests a value that starts with a space.
    const char* text;  // as written after "read_vcc=" (quotes keep blanks)
    bool valid;
    uint16_t value;
    // Only invalid cases use it; the message repeats the text as written, so the empty case names
    // ''.
    const char* shownText;  // the text the conversion message names
};

// Prints the case's raw text in quotes so the failing form is visible in the test name output.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberFormTest : public CatalogueFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFormTest, ConvertsOrStopsWithTheConversionMessage) {
    const NumberCase& c = GetParam();
    const DeviceLoadResult r = Load(WriteDevice("N.INI", ValidDevice().Set("read_vcc", c.text)));
    if (c.valid) {
        EXPECT_EQ(r, DeviceLoadResult::Loaded);
        EXPECT_TRUE(messages.shown.empty());
        // The value read lands both in the record's voltage table and in the block's CurrentVcc
        // word.
        EXPECT_EQ(record.Voltages[kReadVcc], c.value);
        EXPECT_EQ(record.DeviceParamBlock.Word(param::CurrentVcc), c.value);
    } else {
        EXPECT_EQ(r, DeviceLoadResult::NotANumber);
        EXPECT_EQ(messages.Texts(),
                  Texts{std::string("'") + c.shownText + "' is not a valid integer value"});
    }
}

// Accepted forms are decimal, a sign, $ or 0x/0X or a lone x/X for hex, and negatives taken modulo
// 2^16 (-1 becomes 0xFFFF). 70000 keeps its low 16 bits, 0x1170 (4464). 4294967346 is 2^32 + 50,
// which would wrap to 50 if cut to 32 bits; instead it is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormTest,
    ::testing::Values(NumberCase{"50", true, 50, ""}, NumberCase{"\" 50\"", true, 50, ""},
                      NumberCase{"+5", true, 5, ""}, NumberCase{"$FFFF", true, 0xFFFF, ""},
                      NumberCase{"0xffff", true, 0xFFFF, ""},
                      NumberCase{"0XFFFF", true, 0xFFFF, ""}, NumberCase{"x32", true, 0x32, ""},
                      NumberCase{"X32", true, 0x32, ""}, NumberCase{"-1", true, 0xFFFF, ""},
                      NumberCase{"-$10", true, 0xFFF0, ""},
                      // Kept to the 16 bits of the word.
                      NumberCase{"70000", true, 70000 & 0xFFFF, ""},
                      NumberCase{"$12345", true, 0x2345, ""}, NumberCase{"", false, 0, ""},
                      NumberCase{"0x", false, 0, "0x"}, NumberCase{"12a", false, 0, "12a"},
                      NumberCase{"5V", false, 0, "5V"}, NumberCase{"5.0", false, 0, "5.0"},
                      NumberCase{"0x-5", false, 0, "0x-5"},
                      // Beyond 32 bits the text is no number at all, not a wrapped one.
                      NumberCase{"4294967346", false, 0, "4294967346"}));

TEST_F(CatalogueFixture, MissingNumbersReadAsZeroAndIntactNeverStops) {
    DeviceKeys d = ValidDevice();
    // id_vcc as 0x0032 reads 50; read_vcc and Intact are removed to see their defaults.
    d.Remove("read_vcc").Remove("Intact").Set("id_vcc", "0x0032");
    EXPECT_EQ(Load(WriteDevice("M.INI", d)), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.Voltages[kReadVcc], 0);
    EXPECT_EQ(record.Voltages[kIdVcc], 50);
    // A missing number reads 0 and does not stop the load.
    EXPECT_EQ(record.Intact, 0);

    EXPECT_EQ(Load(WriteDevice("I.INI", ValidDevice().Set("Intact", "letters"))),
              DeviceLoadResult::Loaded);
    // Intact alone never stops a load: text that is no number reads 0.
    EXPECT_EQ(record.Intact, 0);
    EXPECT_EQ(Load(WriteDevice("J.INI", ValidDevice().Set("Intact", "0x10"))),
              DeviceLoadResult::Loaded);
    EXPECT_EQ(record.Intact, 16);
    // Messages were not cleared between the three loads, so none of them showed any message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CatalogueFixture, TextsKeepTheirDefaultsAndLimits) {
    DeviceKeys d = ValidDevice();
    d.Remove("BRAND").Remove("UserEdit").Remove("Menu").Remove("Type");
    // Sixteen characters written; the record keeps only the first 11.
    d.Set("Data_DoNotCare", "0123456789ABCDEF");
    d.Set("IC_Information1", "A").Set("IC_Information2", "None").Set("IC_Information3", "C");
    ASSERT_EQ(Load(WriteDevice("T.INI", d)), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.BRAND, "None");
    EXPECT_EQ(record.UserEdit, "MainEdit");
    EXPECT_EQ(record.Menu, "0");
    EXPECT_EQ(record.Type, "None");
    // Data_DoNotCare is cut to 11 characters rather than refused.
    EXPECT_EQ(record.DataDoNotCare, "0123456789A");
    EXPECT_EQ(record.InfoHeader, "IC Information : ");
    // InfoText holds A but not C, which comes after IC_Information2's "None", though
    // IC_Information3 still keeps "C".
    EXPECT_EQ(record.InfoText, "IC Information : \nA\n");
    EXPECT_EQ(record.IC_Information3, "C");
}

// ---- Pins -----------------------------------------------------------------------------

TEST(SocketPinTest, ChipSitsWithItsFirstSideEndingAtSocketPin24) {
    // Chip pin 1 of n sits at socket pin 24 - n/2 + 1, and the other side mirrors it across the 48
    // pins. Pin 1 of 28 goes to 11, pin 14 to 24, and pin 28 to 49 - 11 = 38; a 48-pin chip maps
    // one to one, and pin 0 stays 0.
    struct Case {
        uint8_t chipPin, pinCount, socketPin;
    };
    const Case cases[] = {
        {14, 28, 24}, {28, 28, 38}, {1, 28, 11}, {20, 40, 24}, {40, 40, 44},
        {1, 48, 1},   {48, 48, 48}, {4, 8, 24},  {8, 8, 28},   {0, 28, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SocketPin(c.chipPin, c.pinCount), c.socketPin)
            << int(c.chipPin) << " of " << int(c.pinCount);
}

// 0 names no pin: a device programmed through an adapter or in circuit names
// no supply or ground pin, or no pin count at all. A pin beyond the chip, or a
// chip beyond the socket, would put a voltage on a socket pin outside it.
TEST_F(CatalogueFixture, PinsOfZeroNameNoneAndPinsBeyondTheChipAreRefused) {
    // Each word holds the first key's socket pin in its low byte and the second key's in its high
    // byte. Gnd_pin1 14 of 28 gives 0x0018, Gnd_pin2 14 gives 0x1800, and Vcc 28 gives 38, or
    // 0x26.
    struct Case {
        const char *vcc1, *vcc2, *gnd1, *gnd2, *pins;
        DeviceLoadResult result;
        const char* text;  // nullptr: loaded without a message
        uint16_t gndPins, vccPins;
    } cases[] = {
        {"28", "0", "14", "0", "28", DeviceLoadResult::Loaded, nullptr, 0x0018, 0x0026},
        // The second key alone names the pin.
        {"28", "0", "0", "14", "28", DeviceLoadResult::Loaded, nullptr, 0x1800, 0x0026},
        {"0", "28", "14", "0", "28", DeviceLoadResult::Loaded, nullptr, 0x0018, 0x2600},
        // No ground, no supply, neither, and no pins at all.
        {"28", "0", "0", "0", "28", DeviceLoadResult::Loaded, nullptr, 0, 0x0026},
        {"0", "0", "14", "0", "28", DeviceLoadResult::Loaded, nullptr, 0x0018, 0},
        {"0", "0", "0", "0", "28", DeviceLoadResult::Loaded, nullptr, 0, 0},
        {"0", "0", "0", "0", "0", DeviceLoadResult::Loaded, nullptr, 0, 0},
        // A pin count of 0 has no pin to name.
        {"0", "0", "1", "0", "0", DeviceLoadResult::BadPin,
         "INI:Gnd_pin1 Error ! Pin 1 is not a pin of a 0-pin device.", 0, 0},
        {"28", "0", "14", "29", "28", DeviceLoadResult::BadPin,
         "INI:Gnd_pin2 Error ! Pin 29 is not a pin of a 28-pin device.", 0, 0},
        {"28", "49", "14", "0", "48", DeviceLoadResult::BadPin,
         "INI:Vcc_pin2 Error ! Pin 49 is not a pin of a 48-pin device.", 0, 0},
        {"28", "0", "-1", "14", "28", DeviceLoadResult::BadPin,
         "INI:Gnd_pin1 Error ! Pin -1 is not a pin of a 28-pin device.", 0, 0},
        {"28", "0", "14", "0", "49", DeviceLoadResult::BadPin,
         "INI:PIN Error ! A 49-pin device does not fit the 48-pin socket.", 0, 0},
        {"28", "0", "14", "0", "-2", DeviceLoadResult::BadPin,
         "INI:PIN Error ! A -2-pin device does not fit the 48-pin socket.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vcc1) + "/" + c.vcc2 + " " + c.gnd1 + "/" + c.gnd2 + " of " +
                     c.pins);
        // Each case clears the messages so a refused case is compared only against its own text.
        messages.Clear();
        DeviceKeys d = ValidDevice();
        d.Set("Vcc_pin1", c.vcc1).Set("Vcc_pin2", c.vcc2).Set("Gnd_pin1", c.gnd1);
        d.Set("Gnd_pin2", c.gnd2).Set("PIN", c.pins);
        EXPECT_EQ(Load(WriteDevice("P.INI", d)), c.result);
        EXPECT_EQ(messages.Texts(), c.text ? Texts{c.text} : Texts{});
        EXPECT_EQ(record.DeviceValid, c.result == DeviceLoadResult::Loaded);
        // A refused pin leaves the words unchecked; only loaded cases compare them.
        if (c.result != DeviceLoadResult::Loaded) continue;
        EXPECT_EQ(record.PinCount, std::stoi(c.pins));
        EXPECT_EQ(record.DeviceParamBlock.Word(param::GndPins), c.gndPins);
        EXPECT_EQ(record.DeviceParamBlock.Word(param::VccPins), c.vccPins);
    }
}

// Gnd 10 of 40 is socket 24 - 20 + 10 = 14 (0x0E). Gnd 30 mirrors pin 11, socket 15, opposite 49 -
// 15 = 34 (0x22), giving 0x220E. Vcc 25 of 48 is socket 25, giving 0x1930.
TEST_F(CatalogueFixture, SupplyAndGroundWordsCarryBothPins) {
    struct Case {
        const char *gnd2, *gnd1, *pins, *vcc2, *vcc1;
        uint16_t gndPins, vccPins;
    };
    const Case cases[] = {
        {"0", "14", "28", "0", "28", 0x0018, 0x0026},
        {"0", "20", "40", "0", "40", 0x0018, 0x002C},
        {"30", "10", "40", "0", "40", 0x220E, 0x002C},
        {"0", "24", "48", "25", "48", 0x0018, 0x1930},
        {"0", "4", "8", "0", "8", 0x0018, 0x001C},
    };
    for (const Case& c : cases) {
        DeviceKeys d = ValidDevice();
        d.Set("Gnd_pin2", c.gnd2).Set("Gnd_pin1", c.gnd1).Set("PIN", c.pins);
        d.Set("Vcc_pin2", c.vcc2).Set("Vcc_pin1", c.vcc1);
        ASSERT_EQ(Load(WriteDevice("P.INI", d)), DeviceLoadResult::Loaded) << c.pins;
        EXPECT_EQ(record.DeviceParamBlock.Word(param::GndPins), c.gndPins) << c.gnd1;
        EXPECT_EQ(record.DeviceParamBlock.Word(param::VccPins), c.vccPins) << c.vcc1;
        EXPECT_EQ(record.PinCount, std::stoi(c.pins));
    }
}

// ---- AllPinDef ----------------------------------------------------------------------------

TEST(AllPinDefTest, DecodesCharacters4To16Only) {
    // Characters 4 to 16 are 13 hex digits, or 52 bits read from the top. The two highest and the
    // two lowest are skipped, so a leading 2 (0010) sets flag 0 and a trailing 4 (0100) sets flag
    // 47.
    struct Case {
        const char* text;
        std::vector<int> set;  // flags that are 1
    };
    std::vector<int> all;
    for (int k = 0; k < 48; ++k) all.push_back(k);
    std::vector<int> pins5to44;
    for (int k = 4; k < 44; ++k) pins5to44.push_back(k);
    const Case cases[] = {
        {"xxxxFFFFFFFFFFFFF", all},
        {"S40:03FFFFFFFFFC0", pins5to44},
        {"xxxx2000000000000", {0}},
        {"xxxx0000000000004", {47}},
        // The two highest and the two lowest of the 52 bits are not pins.
        {"xxxxC000000000003", {}},
        // A character after index 16 is not decoded (it would shift every flag).
        {"xxxx2000000000000F", {0}},
        {"xxxx2000000000000FFFF", {0}},
        // A bad character counts as 0.
        {"xxxxZZZZZZZZZZZZ4", {47}},
        // Shorter than 17 characters: no flag.
        {"xxxxFFFFFFFFFFFF", {}},
        {"None", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto flags = DecodeAllPinDef(c.text);
        std::vector<int> set;
        for (int k = 0; k < 48; ++k) {
            // Each flag is 0 or 1, never the raw bit value or a count.
            EXPECT_LE(flags[k], 1);
            if (flags[k]) set.push_back(k);
        }
        EXPECT_EQ(set, c.set) << '"' << c.text << '"';
    }
}

// A definition with no AllPinDef must zero all 48 flags, not leave the previous device's ones set.
TEST_F(CatalogueFixture, ShortAllPinDefClearsThePreviousDevicesFlags) {
    ASSERT_EQ(Load(WriteDevice("A.INI", ValidDevice().Set("AllPinDef", "xxxxFFFFFFFFFFFFF"))),
              DeviceLoadResult::Loaded);
    EXPECT_EQ(record.PinFlags[0], 1);
    ASSERT_EQ(Load(WriteDevice("B.INI", ValidDevice().Remove("AllPinDef"))),
              DeviceLoadResult::Loaded);
    for (uint8_t f : record.PinFlags) EXPECT_EQ(f, 0);
}

// ---- Fuse-map devices ---------------------------------------------------------------------------

TEST_F(CatalogueFixture, LogicDeviceGeometry) {
    // fuse_row 32 becomes FuseCols and fuse_col 64 becomes FuseRows; with max_address_Hi 1 and Low
    // 0x1B there are 2048 fuses.
    DeviceKeys d = ValidDevice();
    d.Set("Type", "PLD").Set("fuse_row", "32").Set("fuse_col", "64");
    d.Set("max_address_Hi", "0x0001").Set("max_address_Low", "0x001B").Set("Intact", "1");
    ASSERT_EQ(Load(WriteDevice("G.INI", d)), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.FuseCols, 32);
    EXPECT_EQ(record.FuseRows, 64);
    EXPECT_EQ(record.FuseCount, 2048u);
    EXPECT_EQ(record.HasFuseMap, 1);

    // A grid that takes every fuse and the whole slack behind them is usable:
    // 96 x 64 cells are the 2048 fuses and 4096 bytes.
    d.Set("fuse_row", "96");
    ASSERT_EQ(Load(WriteDevice("S.INI", d)), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.HasFuseMap, 1);

    // One of the two geometry keys 0: no fuse map, whatever else is written.
    d.Set("fuse_col", "0").Set("fuse_row", "-5");
    ASSERT_EQ(Load(WriteDevice("H.INI", d)), DeviceLoadResult::Loaded);
    EXPECT_EQ(record.HasFuseMap, 0);
}

}  // namespace
}  // namespace burnmark::testing
