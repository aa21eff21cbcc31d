// The selection dialog's OK on a copy of the sample catalogue, with the
// device it takes set up as the program does it: the buffer sized, the
// simulated programmer set up, and the checksum field (the buffer's sum, or
// the programmer's for option type 1) with every way that set-up stops.
#include "operations/device_set_up.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/device_selection.h"
#include "operation_rig.h"
#include "platform/profile.h"

namespace burnmark::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DeviceSetUpTest : public ::testing::Test {
protected:
    DeviceSetUpTest() {
        fs::copy(BURNMARK_SAMPLE_DIR, rig.dir.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        rig.field.texts.clear();
        rig.field.highlights.clear();
        selection.DeviceTaken = [this](bool previous) {
            taken.push_back(previous);
            BusyScope scope(busy);
            SetUpForDevice(rig.frame, rig.downloads, rig.sizing, rig.checksum);
        };
    }

    OkEnd Choose(const std::string& maker, const std::string& type) {
        const Names& makers = selection.Makers();
        const auto m = std::find(makers.begin(), makers.end(), maker);
        if (m == makers.end()) return OkEnd::NoType;
        selection.MaunListBoxClick(static_cast<int>(m - makers.begin()));
        const Names& types = selection.Types();
        const auto t = std::find(types.begin(), types.end(), type);
        if (t == types.end()) return OkEnd::NoType;
        selection.NumListBoxClick(static_cast<int>(t - types.begin()));
        return selection.OKBtnClick();
    }

    int Fails() const { return rig.FailSounds(); }
    int DataWrites() const { return rig.Requests(CmdDataWrite); }

    OperationRig rig;
    BusyState busy;
    DeviceSelection selection{
        SelectionParts{rig.device, rig.messages, rig.fpga, rig.options, busy}};
    std::vector<bool> taken;
};

// The set-up's view of the record: its flags as they stand, and the record's
// own parameter block, so that it carries the words an operation set last.
TEST(SetupDeviceTest, SeesTheRecordsFlagsAndItsOwnBlock) {
    DeviceRecord record;
    record.DeviceValid = true;
    record.FpgaFileMissing = 1;
    SetupDevice device = MakeSetupDevice(record, false);
    EXPECT_TRUE(device.fpgaFileMissing);
    EXPECT_TRUE(device.deviceValid);
    EXPECT_FALSE(device.firstSetupSelected);

    record.DeviceValid = false;
    record.FpgaFileMissing = 0;
    device = MakeSetupDevice(record, true);
    EXPECT_FALSE(device.fpgaFileMissing);
    EXPECT_FALSE(device.deviceValid);
    EXPECT_TRUE(device.firstSetupSelected);
    EXPECT_EQ(device.paramBlock.data(), record.DeviceParamBlock.Sent().data());
}

TEST_F(DeviceSetUpTest, OkSizesTheBufferSetsTheProgrammerUpAndShowsTheBufferSumOnce) {
    selection.FormCreate();
    ASSERT_EQ(Choose("ATMEL", "AT89C51"), OkEnd::Accepted);
    EXPECT_EQ(rig.sizing.BufferSize, 0x10000u);
    EXPECT_EQ(rig.buffer.GetBufferSize(), 0x10000u + DataBuffer::kLengthSlack);
    // The parameter block and the FPGA image; nothing is executed.
    EXPECT_EQ(rig.sim.ParamWord(param::max_address_Low), 0x0FFF);
    EXPECT_EQ(rig.sim.FpgaPagesWritten(), 0xFF);
    EXPECT_TRUE(rig.sim.Executions().empty());
    EXPECT_EQ(DataWrites(), 0);
    EXPECT_TRUE(rig.messages.shown.empty());
    // 4 KB of the buffer's 0xFF: red, as it differs from the field's 0.
    EXPECT_EQ(rig.field.texts, Names{"000FF000"});
    EXPECT_EQ(rig.field.highlights, std::vector<bool>{true});
    ASSERT_EQ(Choose("ATMEL", "AT89C51"), OkEnd::Accepted);
    EXPECT_EQ(rig.field.highlights, (std::vector<bool>{true, false}));
    EXPECT_FALSE(busy.Busy());
}

// The OK's sum runs from the device's start address to its last byte: with
// a start address in bank 1 the bytes below it are left out.
TEST_F(DeviceSetUpTest, OkSumsTheBufferFromTheStartAddress) {
    std::string file = rig.dir.Read("INI/GENERAL/27C1024.INI");
    file.replace(file.find("start_address_Hi=0x0000"), 23, "start_address_Hi=0x0001");
    file.replace(file.find("start_address_Low=0x0000"), 24, "start_address_Low=0x1234");
    rig.dir.Write("INI/GENERAL/27C1024.INI", file);
    ASSERT_TRUE(rig.buffer.SetBufferSize(0x20000));
    ASSERT_TRUE(rig.buffer.FillBuffer(0, 0x1FFFF, 0x01));
    selection.FormCreate();
    ASSERT_EQ(Choose("General Type", "27C1024"), OkEnd::Accepted);
    ASSERT_EQ(rig.device.StartAddress, 0x11234u);
    // 128 KB of 0x01: the bytes 0x11234 to 0x1FFFF.
    EXPECT_EQ(rig.field.texts, Names{"0000EDCC"});
}

TEST_F(DeviceSetUpTest, OptionTypeOneShowsTheProgrammersChecksum) {
    selection.FormCreate();
    rig.sim.OverrideStatus(OpExtractOptions, {0, 0, 0x34, 0x12});
    ASSERT_EQ(Choose("VALEMICRO", "VM89X52"), OkEnd::Accepted);
    // The buffer went to the programmer before the routine ran on it.
    EXPECT_GT(DataWrites(), 0);
    ASSERT_EQ(rig.sim.Executions().size(), 1u);
    EXPECT_EQ(rig.sim.Executions()[0].operation, OpExtractOptions);
    EXPECT_EQ(rig.field.texts, Names{"00001234"});
    EXPECT_EQ(rig.field.highlights, std::vector<bool>{true});
    EXPECT_EQ(Fails(), 0);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(DeviceSetUpTest, OptionTypeOneStopsAtTheFirstFailingStep) {
    struct Fault {
        SimCallKind kind;
        int request;
    };
    using Status = std::array<uint8_t, 16>;
    struct Case {
        const char* what;
        std::optional<Fault> fault;
        std::optional<Status> status;
        bool downloaded;
        int executions, fails;
        Names texts;
    } cases[] = {
        // A programmer that answers but fails its set-up gets no download.
        {"set-up", Fault{SimCallKind::BulkOut, -1}, std::nullopt, false, 0, 1, {}},
        // The download reports its own failure, once.
        {"download",
         Fault{SimCallKind::VendorOut, CmdDataWrite},
         std::nullopt,
         true,
         0,
         1,
         {kErrDataWrite}},
        {"execute",
         Fault{SimCallKind::VendorOut, 0x49},
         std::nullopt,
         true,
         0,
         1,
         {"Error 49! Command Fail"}},
        {"status request", Fault{SimCallKind::VendorIn, 0x42}, std::nullopt, true, 1, 0, {}},
        {"status bytes", std::nullopt, Status{1, 0, 0x34, 0x12}, true, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.field.texts.clear();
        rig.messages.Clear();
        rig.sounds.calls.clear();
        rig.sim.ClearFaults();
        rig.sim.ClearTrace();
        if (c.fault) rig.sim.InjectFault(c.fault->kind, 1, SimFault::Fail, c.fault->request);
        if (c.status) rig.sim.OverrideStatus(OpExtractOptions, *c.status);
        const std::size_t executionsBefore = rig.sim.Executions().size();
        selection.FormCreate();
        ASSERT_EQ(Choose("VALEMICRO", "VM89X52"), OkEnd::Accepted);
        EXPECT_EQ(DataWrites() > 0, c.downloaded);
        EXPECT_EQ(rig.sim.Executions().size() - executionsBefore, std::size_t(c.executions));
        EXPECT_EQ(Fails(), c.fails);
        EXPECT_EQ(rig.messages.Texts(), c.texts);
        EXPECT_TRUE(rig.field.texts.empty());  // the checksum field keeps its value
    }
}

TEST_F(DeviceSetUpTest, AMissingFpgaFileSendsNothingButTheBufferSumIsShown) {
    struct Case {
        const char* maker;
        const char* type;
        const char* image;
        Names sum;  // what the checksum field shows
    } cases[] = {
        // The programmer's checksum needs the programmer: none.
        {"VALEMICRO", "VM89X52", "MCUOPT.BIN", {}},
        // The buffer's sum over the device's 32 KB is the program's own.
        {"General Type", "27C256", "MEM8.BIN", {ChecksumDisplay::Format(0x8000 * 0x5A)}},
    };
    selection.FormCreate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Choose("ATMEL", "AT89C51"), OkEnd::Accepted);  // its image is in place
        rig.sim.ClearTrace();
        rig.field.texts.clear();
        rig.messages.Clear();
        {
            BufferLock lock = rig.buffer.GetBufferHandle();
            std::fill(lock.data(), lock.data() + lock.size(), 0x5A);
        }
        const std::string image = rig.dir.Path() + "FPGA/" + c.image;
        const std::string kept = rig.dir.Read(std::string("FPGA/") + c.image);
        fs::remove(image);
        ASSERT_EQ(Choose(c.maker, c.type), OkEnd::Accepted);
        EXPECT_EQ(rig.messages.Texts(), Names{std::string("No found ") + c.image});
        // The device is chosen, but neither the set-up (with the image of the
        // device before) nor the download and execute go out.
        EXPECT_EQ(rig.device.TypeNum, c.type);
        EXPECT_NE(rig.device.FpgaFileMissing, 0);
        EXPECT_EQ(Profile(rig.dir.Path() + "History_1.ini").ReadString("SelectDlg", "TypeNum", ""),
                  c.type);
        EXPECT_TRUE(rig.sim.Trace().empty());
        EXPECT_EQ(rig.field.texts, c.sum);
        EXPECT_TRUE(rig.device.TypeChanged);

        // The device keeps its definition: chosen again, it is the same type,
        // and the load says again what it misses.
        rig.messages.Clear();
        ASSERT_EQ(Choose(c.maker, c.type), OkEnd::Accepted);
        EXPECT_FALSE(rig.device.TypeChanged);
        EXPECT_EQ(rig.messages.Texts(), Names{std::string("No found ") + c.image});
        EXPECT_TRUE(rig.sim.Trace().empty());
        rig.dir.Write(std::string("FPGA/") + c.image, kept);
    }
}

TEST_F(DeviceSetUpTest, WithoutAProgrammerOnlyOptionTypeOneSaysSo) {
    rig.sim.ClearSlots();
    selection.FormCreate();
    ASSERT_EQ(Choose("ATMEL", "AT89C51"), OkEnd::Accepted);
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(Fails(), 0);
    EXPECT_EQ(rig.field.texts, Names{"000FF000"});

    rig.field.texts.clear();
    ASSERT_EQ(Choose("VALEMICRO", "VM89X52"), OkEnd::Accepted);
    EXPECT_EQ(rig.messages.Texts(), Names{rig.link.HardwareMissingMessage});
    EXPECT_EQ(Fails(), 1);
    EXPECT_EQ(DataWrites(), 0);
    EXPECT_TRUE(rig.field.texts.empty());
}

}  // namespace
}  // namespace burnmark::testing
