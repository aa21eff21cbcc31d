// The option words on the wire, against the simulated programmer: the send
// for option types 2 and 1 with the patch list, the read-back, the chip
// option block into the store, the option-type-1 checksum, and what each
// failing request leaves behind.
#include "operations/option_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "operation_rig.h"
#include "unit/catalogue/option_fixture.h"

namespace burnmark::testing {
namespace {

// The trace lines every exchange is expected to begin with: close, open, one request 47, then
// eight pages, each a request 43 numbered 0000 to 0007 followed by a 16384-byte bulk write, and
// last the 128-byte parameter block. The "000" prefix works only because the page number stays a
// single digit.
std::vector<std::string> SetupLines() {
    std::vector<std::string> lines = {"close", "open", "out 47 4000 4000"};
    for (int page = 0; page < 8; ++page) {
        lines.push_back("out 43 000" + std::to_string(page) + " 0000");
        lines.push_back("bulk-out 16384");
    }
    lines.push_back("out 47 0B00 0080");
    lines.push_back("bulk-out 128");
    return lines;
}

// Takes the first list by value, so the caller's vector is left as it was and the joined copy is
// returned.
std::vector<std::string> Then(std::vector<std::string> lines, std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// One entry of the patch list the simulated programmer hands back: a 32-bit buffer address and the
// 16-bit value to put there.
struct Patch {
    uint32_t address;
    uint16_t value;
};

// Builds the 256-byte list as three little-endian words per patch (address low, address high,
// value), so six bytes each; {0x1234, 0xABCD} becomes 34 12 00 00 CD AB. Bytes past the patches
// are 0xFF, or 0x00 when endEntry is false. The list holds at most 42 patches (252 bytes).
std::array<uint8_t, 256> PatchList(const std::vector<Patch>& patches, bool endEntry = true) {
    std::array<uint8_t, 256> list;
    list.fill(endEntry ? 0xFF : 0x00);
    std::size_t at = 0;
    for (const Patch& p : patches) {
        for (uint16_t w : {static_cast<uint16_t>(p.address & 0xFFFF),
                           static_cast<uint16_t>(p.address >> 16), p.value}) {
            list[at++] = static_cast<uint8_t>(w & 0xFF);
            list[at++] = static_cast<uint8_t>(w >> 8);
        }
    }
    return list;
}

// A 16-byte status reply: the two status bytes first, then the sum little-endian in bytes 2 and 3
// (0x1234 gives 0x34, 0x12), and zeros after. In these tests a first byte of 1 marks the step as
// failed.
std::array<uint8_t, 16> Status(uint8_t s0, uint8_t s1, uint16_t sum = 0) {
    std::array<uint8_t, 16> s{};
    s[0] = s0;
    s[1] = s1;
    s[2] = static_cast<uint8_t>(sum & 0xFF);
    s[3] = static_cast<uint8_t>(sum >> 8);
    return s;
}

// The exchange of the operation rig over a device whose "Menu" names a
// definition the test writes, with its option value store.
class OptionExchangeTest : public ::testing::Test {
protected:
    // Every option word starts at 0x1100 plus its index, so any word the packing writes stands
    // out. The 0x2000-byte buffer starts filled with 0x11, so any byte a patch touches shows.
    OptionExchangeTest() {
        device.Menu = "OPTION\\TEST.INI";
        device.FuseTypeDigit = 2;
        // Three check boxes: ticked, not ticked, ticked.
        Definition(
            "[CurrentUserPage_0]\nComponentTotal=3\nComponentType0=0\nComponentType1=0\n"
            "ComponentType2=0\n");
        Store("[CurrentUserPageSetup]\nPage0Com0Set=1\nPage0Com1Set=0\nPage0Com2Set=1\n");
        options.OptionValuesSaved = 1;
        for (std::size_t i = 0; i < kOptionWordCount; ++i)
            options.OptionWords[i] = static_cast<uint16_t>(0x1100 + i);
        EXPECT_TRUE(buffer.SetBufferSize(0x2000));
        BufferLock lock = buffer.GetBufferHandle();
        std::fill(lock.Bytes().begin(), lock.Bytes().end(), uint8_t{0x11});
    }

    // Test helpers over OptionFiles; in these tests a key the store lacks reads back as
    // "<missing>".
    void Definition(const std::string& text) { files.Definition(text); }
    void Store(const std::string& text) { files.Store(text); }
    std::string Stored(const std::string& key) const { return files.Stored(key); }
    // The layout as the pages would show it, read with the current saved flag.
    OptionLayout Layout() const {
        return ReadDeviceOptionLayout(device, options.OptionValuesSaved);
    }
    // The failure displays shown (each sounds, no operation being open).
    int Fails() const { return rig.FailSounds(); }
    // Clearing the recorded sounds makes Fails count from zero again for each case of a loop.
    void ClearFails() { rig.sounds.calls.clear(); }

    // Takes its own buffer handle on each call, so a test must release any lock it holds before
    // calling it.
    uint8_t Byte(uint32_t address) { return buffer.GetBufferHandle().Bytes()[address]; }
    // Scans the trace from its end, so it returns the newest call of that kind. When there is
    // none, it returns a default call whose data is empty.
    const SimCall& Last(SimCallKind kind) const {
        for (auto it = sim.Trace().rbegin(); it != sim.Trace().rend(); ++it)
            if (it->kind == kind) return *it;
        static const SimCall none;
        return none;
    }

    // Declared before the references below, so the rig is built before they bind to its members
    // and before files takes its directory.
    OperationRig rig;
    TempDir& dir = rig.dir;
    OptionFiles files{rig.dir};
    DeviceRecord& device = rig.device;
    DeviceOptions& options = rig.options;
    FakeMessages& messages = rig.messages;
    SimulatedProgrammer& sim = rig.sim;
    DataBuffer& buffer = rig.buffer;
    ProgrammerLink& link = rig.link;
    RecordingField& field = rig.field;
    ChecksumDisplay& checksum = rig.checksum;
    OptionExchange& exchange = rig.exchange;
};

// ---- Sending -------------------------------------------------------------------------------

TEST_F(OptionExchangeTest, OptionTypeTwoSendsTheWordsAfterTheSetUp) {
    // Option type 2 sends only the option words after the set-up: there is no apply request and no
    // patch read.
    ASSERT_TRUE(exchange.SendOptionData());
    EXPECT_EQ(sim.TraceLines(), Then(SetupLines(), {"out 47 0B80 0080", "bulk-out 128"}));
    const std::vector<uint8_t>& sent = Last(SimCallKind::BulkOut).data;
    ASSERT_EQ(sent.size(), 128u);
    // Word 0 is 1 (ticked), word 1 is 0, word 2 is 1; word 3 keeps 0x1103, so only the three
    // components' words were packed.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 8),
              (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x11}));
    EXPECT_EQ(sent[126], 63);  // word 63 as it was
    // Only 64 words (128 bytes) go out, and word 64 is left as it was.
    EXPECT_EQ(options.OptionWords[64], 0x1100 + 64);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Fails(), 0);
    EXPECT_TRUE(sim.ProtocolErrors().empty());
}

// Option type 1 adds the apply request 49, the 16-byte status read and the 256-byte patch list
// read, in that order.
TEST_F(OptionExchangeTest, OptionTypeOneAppliesTheOptionsAndPatchesOnAPass) {
    device.FuseTypeDigit = 1;
    sim.patchList = PatchList({{0x1234, 0xABCD}, {0x1FFF, 0x5566}});
    ASSERT_TRUE(exchange.SendOptionData());
    EXPECT_EQ(sim.TraceLines(),
              Then(SetupLines(), {"out 47 0B80 0080", "bulk-out 128", "out 49 4000 0C00",
                                  "in 42 0000 0000 16", "out 46 0F00 0100", "bulk-in 256"}));
    // Each patch writes its value low byte first: 0xABCD puts 0xCD at 0x1234 and 0xAB at 0x1235,
    // and leaves 0x1233 alone.
    EXPECT_EQ(Byte(0x1233), 0x11);
    EXPECT_EQ(Byte(0x1234), 0xCD);
    EXPECT_EQ(Byte(0x1235), 0xAB);
    // The high byte of the patch at 0x1FFF is expected at 0x2000.
    EXPECT_EQ(Byte(0x1FFF), 0x66);
    EXPECT_EQ(Byte(0x2000), 0x55);
    // The read voltages wait in the block for the next parameter block.
    EXPECT_EQ(device.DeviceParamBlock.Word(param::CurrentVcc), device.Voltages[kReadVcc]);
    EXPECT_EQ(device.DeviceParamBlock.Word(param::CurrentVhh), device.Voltages[kReadVhh]);
    EXPECT_TRUE(messages.shown.empty());
}

// Refills the buffer for each case and checks chosen bytes after a type-1 send with that patch
// list.
TEST_F(OptionExchangeTest, ThePatchListIsBoundedByItsEndAndTheBuffer) {
    device.FuseTypeDigit = 1;
    struct Case {
        const char* name;
        std::array<uint8_t, 256> list;
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
    };
    // Forty-two patches at even addresses 0, 2, …, 82 with values 0x2200 to 0x2229 fill 252 bytes,
    // leaving four zero bytes. Those four bytes are too few for a seventh word triple, so byte 84
    // keeps 0x11, while patch 41 writes 0x29 at 82 and 0x22 at 83.
    std::vector<Patch> fortyTwo;
    for (uint32_t i = 0; i < 42; ++i)
        fortyTwo.push_back({i * 2, static_cast<uint16_t>(0x2200 + i)});
    // PastTheBuffer patches the last byte of this length, whose high byte would fall past the end,
    // and expects that byte unchanged. The addresses near 0xFFFFFFFF must not wrap round onto byte
    // 0.
    const uint32_t length = buffer.GetBufferSize();
    const Case cases[] = {
        {"EndFirst", PatchList({}), {{0, 0x11}}},
        {"PastTheBuffer",
         PatchList({{length - 1, 0x7788}, {0x00FFFFFF, 1}, {0xFFFFFFFF, 2}}),
         {{length - 1, 0x11}, {0, 0x11}}},
        {"FortyTwoWithoutAnEnd",
         PatchList(fortyTwo, false),
         {{0, 0x00}, {1, 0x22}, {82, 0x29}, {83, 0x22}, {84, 0x11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is released before the send, since the exchange reaches the buffer through
        // handles of its own.
        BufferLock lock = buffer.GetBufferHandle();
        std::fill(lock.Bytes().begin(), lock.Bytes().end(), uint8_t{0x11});
        lock.Release();
        sim.patchList = c.list;
        EXPECT_TRUE(exchange.SendOptionData());
        for (const auto& [address, value] : c.bytes)
            EXPECT_EQ(Byte(address), value) << "at " << address;
    }
}

// A status whose first byte is 1 ends the send after the status read: the trace stops there, no
// patch is read, and one failure sound plays without a message.
TEST_F(OptionExchangeTest, AFailedApplyPatchesNothing) {
    device.FuseTypeDigit = 1;
    sim.patchList = PatchList({{0x10, 0xABCD}});
    sim.OverrideStatus(OpApplyOptions, Status(1, 0));
    EXPECT_FALSE(exchange.SendOptionData());
    EXPECT_EQ(sim.TraceLines().back(), "in 42 0000 0000 16");
    EXPECT_EQ(Byte(0x10), 0x11);
    EXPECT_EQ(Fails(), 1);
    EXPECT_TRUE(messages.shown.empty());
}

// Which call to fail: its kind, its ordinal among calls of that kind with that request number (-1
// matches any), and the messages expected.
struct SendFault {
    const char* name;
    SimCallKind kind;
    int nth;
    int request;
    std::vector<std::string> messages;
};

// Gives gtest the case's name when it prints a parameter.
void PrintTo(const SendFault& c, std::ostream* os) { *os << c.name; }

class SendFaults : public OptionExchangeTest, public ::testing::WithParamInterface<SendFault> {};

// Whatever step fails, the send reports false, at least one failure sound plays, and the patch
// byte stays 0x11. The failed call is also the last one on the trace.
TEST_P(SendFaults, StopTheSendAndPatchNothing) {
    const SendFault& c = GetParam();
    device.FuseTypeDigit = 1;
    sim.patchList = PatchList({{0x10, 0xABCD}});
    sim.InjectFault(c.kind, c.nth, SimFault::Fail, c.request);

    EXPECT_FALSE(exchange.SendOptionData());
    EXPECT_EQ(messages.Texts(), c.messages);
    EXPECT_GE(Fails(), 1);
    EXPECT_EQ(Byte(0x10), 0x11);
    EXPECT_TRUE(sim.TraceLines().back().ends_with("FAIL")) << sim.TraceLines().back();
}

// The ordinals follow the trace order: block writes 1, 2 and 3 are the FPGA announce, the
// parameter block and the option words; bulk writes 1 to 8 are the FPGA pages, 9 the parameter
// block and 10 the words. Several faults expect no message, only the failure sound.
INSTANTIATE_TEST_SUITE_P(
    EveryRequest, SendFaults,
    ::testing::Values(
        SendFault{"FpgaAnnounce", SimCallKind::VendorOut, 1, CmdBlockWrite, {}},
        SendFault{"FpgaPage", SimCallKind::VendorOut, 4, CmdChangePage, {}},
        SendFault{"FpgaBulk", SimCallKind::BulkOut, 8, -1, {}},
        SendFault{"ParamBlock", SimCallKind::VendorOut, 2, CmdBlockWrite, {}},
        SendFault{"ParamBulk", SimCallKind::BulkOut, 9, -1, {}},
        SendFault{"OptionWords",
                  SimCallKind::VendorOut,
                  3,
                  CmdBlockWrite,
                  {"Error 47! Write Command Fail"}},
        SendFault{
            "OptionBulk", SimCallKind::BulkOut, 10, -1, {"Error! Data -> DE-48 0x300 Buffer Fail"}},
        SendFault{"Apply", SimCallKind::VendorOut, 1, CmdExecute, {"Error 49! Command Fail"}},
        SendFault{"Status", SimCallKind::VendorIn, 1, CmdStatus, {}},
        SendFault{"PatchRequest",
                  SimCallKind::VendorOut,
                  1,
                  CmdBlockRead,
                  {"Error 46! Read Command Fail"}},
        SendFault{
            "PatchBulk", SimCallKind::BulkIn, 1, -1, {"Error! Data -> DE-48 256 Buffer Fail"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no programmer present, the operator gets the hardware-missing text once and one failure
// sound.
TEST_F(OptionExchangeTest, WithoutAProgrammerTheOperatorIsToldOnce) {
    sim.ClearSlots();
    EXPECT_FALSE(exchange.SendOptionData());
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kHardwareMissingText}));
    EXPECT_EQ(Fails(), 1);
    // The words were packed all the same.
    EXPECT_EQ(options.OptionWords[1], 0);
}

TEST_F(OptionExchangeTest, AnUnusableDeviceIsRefusedBeforeTheProgrammerIsOpened) {
    // Round 0 marks the device invalid; round 1 leaves it valid but with its FPGA file missing. In
    // both rounds neither call reaches the trace or shows a message.
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        device.DeviceValid = c != 0;
        device.FpgaFileMissing = c == 0 ? 0 : 1;
        device.FuseTypeDigit = 1;
        sim.ClearTrace();
        EXPECT_FALSE(exchange.SendOptionData());
        exchange.RefreshOptionChecksum();
        EXPECT_TRUE(sim.Trace().empty());
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A store that missed a write holds other values than the pages did: packing
// from it is refused, unless the device's pages carry no word at all. The
// words as they are still go out through SendOptionWords.
TEST_F(OptionExchangeTest, AStoreBehindItsValuesStopsThePackingSend) {
    // With Menu "0" the device has no option pages: the send goes ahead though the store is
    // behind, and word 0 keeps 0x1100 because nothing is packed. With the definition, packing sets
    // word 0 to 1 from the ticked box.
    struct Case {
        const char* menu;
        bool behind;
        bool sent;
    } cases[] = {
        {"OPTION\\TEST.INI", true, false},
        {"OPTION\\TEST.INI", false, true},
        {"0", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.behind ? " behind" : ""));
        device.Menu = c.menu;
        options.StoreBehind = c.behind;
        // Word 0 is reset every round, so the packing's effect can be seen on its own.
        options.OptionWords[0] = 0x1100;
        sim.ClearTrace();
        messages.Clear();
        ClearFails();
        EXPECT_EQ(exchange.SendOptionData(), c.sent);
        EXPECT_EQ(sim.Trace().empty(), !c.sent);
        const std::vector<std::string> said =
            c.sent ? std::vector<std::string>{}
                   : std::vector<std::string>{OptionStoreBehindText(dir.Path() + "temp.ini")};
        EXPECT_EQ(messages.Texts(), said);
        EXPECT_EQ(Fails(), c.sent ? 0 : 1);
        EXPECT_EQ(options.OptionWords[0], c.sent && c.menu[0] != '0' ? 1 : 0x1100);
    }

    device.Menu = "OPTION\\TEST.INI";
    options.StoreBehind = true;
    sim.ClearTrace();
    // SendOptionWords skips the store check and sends the words unchanged.
    ASSERT_TRUE(exchange.SendOptionWords());
    EXPECT_EQ(Last(SimCallKind::BulkOut).data[0], 0x00);  // word 0 as it was: 0x1100
    EXPECT_EQ(Last(SimCallKind::BulkOut).data[1], 0x11);
}

// ---- Reading back --------------------------------------------------------------------------

class ReadBackTest : public OptionExchangeTest {
protected:
    // Loads 64 little-endian words onto the simulated chip: word 0 is 1, word 1 is 0x3456, words 2
    // and 3 are "AB" followed by zeros, and words 6 to 63 are 'z'. It then reopens the link and
    // runs the extraction, and clears the trace, so each test sees only its own read.
    ReadBackTest() {
        // Words: 0 check box, 1 hex 24-bit, 2-5 text, 6-35 a long text, 36 check box.
        Definition(
            "[CurrentUserPage_0]\nComponentTotal=5\nComponentType0=0\n"
            "ComponentType1=2\nValueType1=5\n"
            "ComponentType2=2\nValueType2=6\nLength2=4\n"
            "ComponentType3=2\nValueType3=6\nLength3=30\n"
            "ComponentType4=0\n");
        Store("[CurrentUserPageSetup]\nPage0Com3Set=kept\nPage0Com4Set=1\n");
        std::array<uint16_t, 64> chip{};
        chip[0] = 1;
        chip[1] = 0x3456;
        chip[2] = 'A';
        chip[3] = 'B';
        for (std::size_t i = 6; i < 64; ++i) chip[i] = 'z';
        for (std::size_t i = 0; i < chip.size(); ++i) {
            sim.Chip().optionWords[2 * i] = static_cast<uint8_t>(chip[i] & 0xFF);
            sim.Chip().optionWords[2 * i + 1] = static_cast<uint8_t>(chip[i] >> 8);
        }
        EXPECT_TRUE(link.Reopen());
        EXPECT_TRUE(link.Execute(OpExtractOptions));
        sim.ClearTrace();
    }
};

// Only words 0 to 31 are taken: word 31 is 'z' and words 32 on are zero. Word 1 is stored in
// decimal, 0x3456 = 13398, while the pages show it as hex "3456". Reading also marks the values as
// saved.
TEST_F(ReadBackTest, TakesTheWholeBlockAndUsesItsFirstThirtyTwoWords) {
    options.OptionValuesSaved = 0;
    ASSERT_TRUE(exchange.ReadOptionData());
    EXPECT_EQ(sim.TraceLines(), (std::vector<std::string>{"out 46 0B80 0080", "bulk-in 128"}));
    EXPECT_TRUE(sim.ProtocolErrors().empty());
    EXPECT_EQ(options.OptionWords[1], 0x3456);
    EXPECT_EQ(options.OptionWords[31], 'z');
    EXPECT_EQ(options.OptionWords[32], 0);
    EXPECT_EQ(options.OptionWords[127], 0);

    EXPECT_EQ(Stored("Page0Com0Set"), "1");
    EXPECT_EQ(Stored("Page0Com1Set"), "13398");
    EXPECT_EQ(Stored("Page0Com2Set"), "AB");
    // What lies past word 31 keeps what the pages showed: the text its stored
    // value, the check box the definition's state shown until now.
    EXPECT_EQ(Stored("Page0Com3Set"), "kept");
    EXPECT_EQ(Stored("Page0Com4Set"), "0");
    EXPECT_EQ(options.OptionValuesSaved, 1);
    // The pages now show what came back.
    EXPECT_EQ(Layout().Components[1].Text, "3456");
    EXPECT_TRUE(messages.shown.empty());
}

// The first case fails the read request, the second the 128-byte bulk read. Each case ends with
// one message and one sound, the words untouched and nothing written to the store.
TEST_F(ReadBackTest, AFailedTransferLeavesWordsAndStoreAsTheyWere) {
    struct Case {
        SimCallKind kind;
        int request;
        const char* message;
    } cases[] = {{SimCallKind::VendorOut, CmdBlockRead, "Error 46! Read Command Fail"},
                 {SimCallKind::BulkIn, -1, "Error! MPU Option Data -> Buffer Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.Clear();
        ClearFails();
        sim.InjectFault(c.kind, 1, SimFault::Fail, c.request);
        EXPECT_FALSE(exchange.ReadOptionData());
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(Fails(), 1);
        EXPECT_EQ(options.OptionWords[0], 0x1100);
        EXPECT_EQ(Stored("Page0Com0Set"), "<missing>");
    }
}

// The words arrive all the same; the operator is told that the store missed
// them, and the store counts as behind until a write of every value lands.
TEST_F(ReadBackTest, AStoreThatCannotBeWrittenIsReported) {
    // A read-only store: the words still arrive, but the store write fails, one warning is shown
    // and the store is marked behind.
    const std::string store = dir.Path() + "temp.ini";
    ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
    ASSERT_TRUE(exchange.ReadOptionData());
    EXPECT_EQ(options.OptionWords[1], 0x3456);
    EXPECT_EQ(Stored("Page0Com1Set"), "<missing>");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, OptionStoreWriteFailText(store, "read from the chip"));
    EXPECT_EQ(messages.shown[0].title, "Settings");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(options.StoreBehind);

    // Words 0 to 31 do not reach the last two components: still behind.
    ASSERT_EQ(::chmod(store.c_str(), 0644), 0);
    sim.ClearTrace();
    // The extraction is run again before the second read, as the fixture did.
    ASSERT_TRUE(link.Execute(OpExtractOptions));
    ASSERT_TRUE(exchange.ReadOptionData());
    EXPECT_EQ(Stored("Page0Com1Set"), "13398");
    // Components 3 and 4 lie at words 6–35 and 36, past word 31, so a read alone cannot catch the
    // store up.
    EXPECT_TRUE(options.StoreBehind);
    // The whole chip option block reaches every one.
    exchange.StoreOptionWords();
    EXPECT_FALSE(options.StoreBehind);
    // Catching up shows no second message.
    EXPECT_EQ(messages.shown.size(), 1u);
}

// Writes straight from ChipOptionWords with no request. 0xFFFF is stored as 65535; the long text
// at word 6 starts with a zero and comes out empty; word 36 ticks the last box.
TEST_F(ReadBackTest, TheChipOptionBlockGoesIntoTheStoreWithoutARequest) {
    options.ChipOptionWords.fill(0);
    options.ChipOptionWords[0] = 0;
    options.ChipOptionWords[1] = 0xFFFF;
    options.ChipOptionWords[2] = 'O';
    options.ChipOptionWords[3] = 'K';
    options.ChipOptionWords[36] = 1;
    exchange.StoreOptionWords();
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_EQ(Stored("Page0Com0Set"), "0");
    EXPECT_EQ(Stored("Page0Com1Set"), "65535");
    EXPECT_EQ(Stored("Page0Com2Set"), "OK");
    EXPECT_EQ(Stored("Page0Com3Set"), "");
    EXPECT_EQ(Stored("Page0Com4Set"), "1");
}

// ---- The option-type-1 checksum ----------------------------------------------------------

TEST_F(OptionExchangeTest, TheChecksumComesFromTheAppliedOptions) {
    device.FuseTypeDigit = 1;
    sim.OverrideStatus(OpApplyOptions, Status(0, 0, 0x1234));
    sim.OverrideStatus(OpApplyOptions, Status(0, 0, 0x1234));
    exchange.RefreshOptionChecksum();
    // The set-up, the buffer's download, then the options applied.
    const std::vector<std::string> lines = sim.TraceLines();
    const std::vector<std::string> setup = SetupLines();
    ASSERT_GT(lines.size(), setup.size() + 2);
    EXPECT_TRUE(std::equal(setup.begin(), setup.end(), lines.begin()));
    // The last two lines are the apply request and its 16-byte status read.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"out 49 4000 0C00", "in 42 0000 0000 16"}));
    // The programmer holds the buffer's bytes.
    EXPECT_EQ(sim.Download()[0], 0x11);
    EXPECT_EQ(sim.Download()[0x1FFF], 0x11);
    // The block went out with the read voltages.
    EXPECT_EQ(sim.ParamWord(param::CurrentVcc), device.Voltages[kReadVcc]);
    EXPECT_EQ(sim.ParamWord(param::CurrentVpp), device.Voltages[kReadVpp]);
    // The sum shows as eight hex digits, highlighted.
    EXPECT_EQ(field.texts, (std::vector<std::string>{"00001234"}));
    EXPECT_EQ(field.highlights, (std::vector<bool>{true}));
    EXPECT_EQ(checksum.LastChecksum(), 0x1234u);

    exchange.RefreshOptionChecksum();
    EXPECT_EQ(field.texts.back(), "00001234");
    // A second refresh giving the same sum shows it again, this time without the highlight.
    EXPECT_EQ(field.highlights, (std::vector<bool>{true, false}));
    EXPECT_TRUE(messages.shown.empty());
}

// In every case the field gets no text. A failed data write shows its own message once; a failed
// status plays one sound with no message; a failed status request plays none.
TEST_F(OptionExchangeTest, TheChecksumStaysWhenAStepFails) {
    device.FuseTypeDigit = 1;
    struct Case {
        const char* name;
        bool download;
        std::optional<std::array<uint8_t, 16>> status;
        bool statusRequestFails;
        std::vector<std::string> messages;
        int fails;
    } cases[] = {
        // The download reports its own failure, once.
        {"Download", false, std::nullopt, false, {kErrDataWrite}, 1},
        {"StatusFails", true, Status(1, 0, 0x4321), false, {}, 1},
        {"StatusRequest", true, std::nullopt, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearTrace();
        messages.Clear();
        ClearFails();
        if (!c.download) sim.InjectFault(SimCallKind::VendorOut, 1, SimFault::Fail, CmdDataWrite);
        if (c.status) sim.OverrideStatus(OpApplyOptions, *c.status);
        if (c.statusRequestFails)
            sim.InjectFault(SimCallKind::VendorIn, 1, SimFault::Fail, CmdStatus);
        // The execution count is taken before the refresh, so an apply in this round shows as
        // growth. It grows only when the download went through.
        const std::size_t executed = sim.Executions().size();
        exchange.RefreshOptionChecksum();
        EXPECT_TRUE(field.texts.empty());
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(Fails(), c.fails);
        // Nothing is applied to a buffer the programmer did not get.
        EXPECT_EQ(sim.Executions().size() > executed, c.download);
    }
}

}  // namespace
}  // namespace burnmark::testing
