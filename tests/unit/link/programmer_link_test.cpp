/*
 * Tests the programmer link against the fixture's simulated programmer. FirstSetup and
 * ReopenAndSetup are checked for their exact wire trace, for refusing before anything is sent, for
 * the no-programmer text and the failure sounds, and for stopping at a fault injected into any
 * single wire step. SetupWire is the reference trace: the fault tests compare against its prefix,
 * and the reopen test compares against it with the clearing steps cut out. The status tests check
 * how OperationStatus decodes pass, protection, checksum and error location, and that a failed
 * read never looks like a pass. Each test reads the shared fixture members link, sim, messages,
 * sounds, fail and player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "link_fixture.h"

namespace burnmark::testing {
namespace {

// Expected trace lines of a full first set-up: 9 preamble lines, then 8 page select/bulk pairs, 25
// in all. Page p's bulk lands at index 10 + 2p, so page 0 is at index 10 and page 7 at index 24,
// the last line.
std::vector<std::string> SetupWire() {
    std::vector<std::string> lines = {
        "close",
        "open",
        "out 47 0B00 0080",
        "bulk-out 256",  // clears 0x0B00 on: announces 128, sends 256
        "out 47 0B00 0100",
        "bulk-out 256",
        "out 47 0B00 0080",
        "bulk-out 128",      // the parameter block
        "out 47 4000 4000",  // the FPGA image, no bulk of its own
    };
    for (int page = 0; page < 8; ++page) {
        // The page number is below 10, so the string concatenation still gives four digits, e.g.
        // "out 43 0007 0000" for page 7.
        lines.push_back("out 43 000" + std::to_string(page) + " 0000");
        lines.push_back("bulk-out 16384");
    }
    return lines;
}

// Also true for an empty vector, since all_of over an empty range holds.
bool AllBytes(const std::vector<uint8_t>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [&](uint8_t b) { return b == value; });
}

class FirstSetupTest : public LinkFixture {};

TEST_F(FirstSetupTest, PutsTheWholeSetUpOnTheWire) {
    LoadShortFpga();
    ASSERT_TRUE(link.FirstSetup(Device()));

    EXPECT_EQ(Lines(), SetupWire());
    const auto& trace = sim.Trace();
    // Trace indices 3 and 5 are the two clearing bulks, and 7 is the parameter block, which must
    // match the fixture's block byte for byte.
    EXPECT_TRUE(AllBytes(trace[3].data, 0x00));
    EXPECT_TRUE(AllBytes(trace[5].data, 0x00));
    EXPECT_EQ(trace[7].data, std::vector<uint8_t>(block.begin(), block.end()));
    for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        // Every page carries the image's first 16 KB: the ten file bytes, then 0xFF.
        const std::vector<uint8_t>& bytes = trace[10 + 2 * page].data;
        ASSERT_EQ(bytes.size(), 16384u);
        EXPECT_TRUE(std::equal(kShortFpga.begin(), kShortFpga.end(), bytes.begin()));
        EXPECT_TRUE(AllBytes(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()), 0xFF));
    }
    // The requests carry no control data stage of their own.
    for (const SimCall& call : trace) {
        if (call.kind == SimCallKind::VendorOut) {
            EXPECT_TRUE(call.data.empty());
        }
    }

    // What the programmer holds afterwards.
    EXPECT_TRUE(sim.ProtocolErrors().empty());
    // The parameter block's 128 bytes overwrite 0x0B00..0x0B7F after the 256-byte clears, so
    // 0x0B80..0x0BFF must still read zero.
    EXPECT_EQ(sim.FpgaPagesWritten(), 0xFF);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), sim.Ram().begin() + 0x0B00));
    EXPECT_TRUE(std::all_of(sim.Ram().begin() + 0x0B80, sim.Ram().begin() + 0x0C00,
                            [](uint8_t b) { return b == 0; }));

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_EQ(fail.count, 0);
}

// The second set-up runs on the same link without a reset, so its trace shows whether the link
// closes before it reopens.
TEST_F(FirstSetupTest, StartsFromAFreshHandleEachTime) {
    LoadShortFpga();
    ASSERT_TRUE(link.FirstSetup(Device()));
    sim.ClearTrace();
    ASSERT_TRUE(link.FirstSetup(Device()));
    // The open handle is closed first, so a re-plugged programmer is found anew.
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "close");
    EXPECT_EQ(lines[1], "open");
    // One probe of slot 0 for each of the two set-ups.
    EXPECT_EQ(sim.ProbedSlots(), (std::vector<int>{0, 0}));
}

// Refusals before anything reaches the programmer.
struct RefusalCase {
    const char* name;
    // fpgaMissing and deviceValid are copied into the SetupDevice, and imageLoaded decides whether
    // the short FPGA file is loaded first.
    bool fpgaMissing;
    bool deviceValid;
    bool imageLoaded;
    std::vector<std::string> wire;  // what the set-up still does
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FirstSetupRefusalTest : public LinkFixture,
                              public ::testing::WithParamInterface<RefusalCase> {};

// Every case must fail with no message, no sound and no failure count, and must leave the wire
// exactly as listed in the case.
TEST_P(FirstSetupRefusalTest, RefusesSilently) {
    const RefusalCase& c = GetParam();
    if (c.imageLoaded) LoadShortFpga();
    SetupDevice device = Device();
    device.fpgaFileMissing = c.fpgaMissing;
    device.deviceValid = c.deviceValid;

    EXPECT_FALSE(link.FirstSetup(device));
    EXPECT_EQ(Lines(), c.wire);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_EQ(fail.count, 0);

    // The device selection's reopen refuses alike and never opens.
    sim.ClearTrace();
    EXPECT_FALSE(link.ReopenAndSetup(device));
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fail.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FirstSetupRefusalTest,
    ::testing::Values(RefusalCase{"FpgaFileMissing", true, true, true, {}},
                      RefusalCase{"DefinitionIncomplete", false, false, true, {}},
                      // The first device's FPGA file never loaded: no image is held at all.
                      RefusalCase{"NoImageEverLoaded", false, true, false, {"close", "open"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstSetupTest, NoProgrammerShowsTheHardwareText) {
    LoadShortFpga();
    // With every slot empty the open fails, which shows in the trace as "open FAIL".
    sim.ClearSlots();
    // The text is expected for both selection values, which pins the open before the selection
    // test.
    for (bool firstSetupSelected : {false, true}) {
        SCOPED_TRACE(firstSetupSelected);
        messages.Clear();
        sim.ClearTrace();
        SetupDevice device = Device();
        device.firstSetupSelected = firstSetupSelected;
        EXPECT_FALSE(link.FirstSetup(device));
        // The open comes before the selection test: the text, and no sound.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  " Hardware not connected! \n\n Please Check USB cable connect,Power,Power "
                  "Switch..\n\n The System is in DEMO mode Now !!");
        EXPECT_TRUE(messages.shown[0].plain);
        EXPECT_TRUE(sounds.calls.empty());
        EXPECT_EQ(fail.count, 0);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"close", "open FAIL"}));
    }
}

TEST_F(FirstSetupTest, FirstSetupSelectedGivesTheFailureSoundWhateverSoundOnSays) {
    LoadShortFpga();
    // SoundOn is zero, yet a sound is still expected: the first-set-up selection plays its sound
    // regardless of it.
    player.SoundOn = 0;
    const std::vector<std::pair<uint8_t, std::vector<std::string>>> modes = {
        {0, {"error"}}, {1, {"beep", "pause 50", "beep", "beep"}}};
    for (const auto& [mode, sound] : modes) {
        SCOPED_TRACE(mode);
        sounds.calls.clear();
        sim.ClearTrace();
        player.SoundMode = mode;
        SetupDevice device = Device();
        device.firstSetupSelected = true;
        EXPECT_FALSE(link.FirstSetup(device));
        EXPECT_EQ(sounds.calls, sound);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"close", "open"}));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(fail.count, 0);
    }
}

// One injected fault per wire step of the set-up: its message (or none), the
// failure display once, nothing sent after the fault.
struct SetupFaultCase {
    // kind and nth choose which call of that kind fails, counted from the injection. request is
    // the vendor request code the fault is tied to, and bulk cases pass -1.
    const char* name;
    SimCallKind kind;
    int nth;
    int request;
    SimFault fault;
    std::optional<std::string> message;
};

void PrintTo(const SetupFaultCase& c, std::ostream* os) { *os << c.name; }

class FirstSetupFaultTest : public LinkFixture,
                            public ::testing::WithParamInterface<SetupFaultCase> {};

// The trace must be the normal set-up up to the faulted step, that step marked " FAIL", and
// nothing after it, with the failure counted exactly once.
TEST_P(FirstSetupFaultTest, StopsAtTheFault) {
    const SetupFaultCase& c = GetParam();
    LoadShortFpga();
    sim.InjectFault(c.kind, c.nth, c.fault, c.request);

    EXPECT_FALSE(link.FirstSetup(Device()));

    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{};
    EXPECT_EQ(messages.Texts(), expected);
    EXPECT_EQ(fail.count, 1);
    EXPECT_TRUE(sounds.calls.empty());
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" FAIL")) << lines.back();
    // Everything before the fault is the normal set-up.
    const std::vector<std::string> wire = SetupWire();
    ASSERT_LE(lines.size(), wire.size());
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], wire[i]);
    // Because the trace stops at the fault, its length picks the matching SetupWire line, e.g. 4
    // lines for the first clearing bulk.
    EXPECT_EQ(lines.back(), wire[lines.size() - 1] + " FAIL");
}

constexpr auto kOut = SimCallKind::VendorOut;
constexpr auto kBulk = SimCallKind::BulkOut;
constexpr auto kFail = SimFault::Fail;

// Only faults in the two clearing steps show a text. Every later fault only counts a failure.
INSTANTIATE_TEST_SUITE_P(
    WireSteps, FirstSetupFaultTest,
    ::testing::Values(
        SetupFaultCase{"FirstClearRequest", kOut, 1, 0x47, kFail, "Error 47! Write Command Fail"},
        SetupFaultCase{"FirstClearBulk", kBulk, 1, -1, kFail, "Error! Data -> Buffer Fail"},
        SetupFaultCase{"FirstClearBulkShort", kBulk, 1, -1, SimFault::Short,
                       "Error! Data -> Buffer Fail"},
        SetupFaultCase{"SecondClearRequest", kOut, 2, 0x47, kFail, "Error 47! Write Command Fail"},
        SetupFaultCase{"SecondClearBulk", kBulk, 2, -1, kFail, std::nullopt},
        SetupFaultCase{"ParamRequest", kOut, 3, 0x47, kFail, std::nullopt},
        SetupFaultCase{"ParamBulk", kBulk, 3, -1, kFail, std::nullopt},
        SetupFaultCase{"ParamBulkUnplugged", kBulk, 3, -1, SimFault::Unplug, std::nullopt},
        SetupFaultCase{"FpgaAnnounce", kOut, 4, 0x47, kFail, std::nullopt},
        SetupFaultCase{"FpgaPage0Select", kOut, 1, 0x43, kFail, std::nullopt},
        SetupFaultCase{"FpgaPage0Bulk", kBulk, 4, -1, kFail, std::nullopt},
        SetupFaultCase{"FpgaPage7Select", kOut, 8, 0x43, kFail, std::nullopt},
        SetupFaultCase{"FpgaPage7BulkShort", kBulk, 11, -1, SimFault::Short, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class ReopenAndSetupTest : public LinkFixture {};

TEST_F(ReopenAndSetupTest, SendsParameterBlockAndImageWithoutClearing) {
    LoadShortFpga();
    EXPECT_TRUE(link.ReopenAndSetup(Device()));
    std::vector<std::string> wire = SetupWire();
    // Drops indices 2..5, the two clearing request/bulk pairs. What remains is close, open, the
    // parameter block, the announce and the eight pages.
    wire.erase(wire.begin() + 2, wire.begin() + 6);  // no clearing requests
    EXPECT_EQ(Lines(), wire);
    EXPECT_TRUE(sim.ProtocolErrors().empty());
}

TEST_F(ReopenAndSetupTest, NoProgrammerIsSilent) {
    LoadShortFpga();
    sim.ClearSlots();
    EXPECT_FALSE(link.ReopenAndSetup(Device()));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fail.count, 0);
}

TEST_F(ReopenAndSetupTest, ImageNeverLoadedSendsNothing) {
    EXPECT_FALSE(link.ReopenAndSetup(Device()));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ReopenAndSetupTest, ParamFailureSkipsTheImage) {
    LoadShortFpga();
    // Without clearing steps, the first bulk is the parameter block, so the trace ends there, with
    // no message but one failure counted.
    sim.InjectFault(kBulk, 1);
    EXPECT_FALSE(link.ReopenAndSetup(Device()));
    EXPECT_EQ(Lines().back(), "bulk-out 128 FAIL");
    EXPECT_EQ(fail.count, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FirstSetupTest, SendFpgaPagesWithoutAnImageSendsNothing) {
    // The programmer is opened directly and no image is ever loaded, so the send must stop before
    // any request while still counting a failure.
    ASSERT_TRUE(sim.UsbOpen(ProgrammerProductId));
    sim.ClearTrace();
    EXPECT_FALSE(link.SendFpgaPages());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(fail.count, 1);
    EXPECT_TRUE(messages.shown.empty());
}

// The status never reads as a pass unless the programmer said so in full.
class StatusTest : public LinkFixture {
protected:
    void SetUp() override {
        // A 0x8000-byte 8-bit chip is inserted, the link is reopened, and an erase leaves a
        // passing status for each test to start from.
        sim.InsertChip(false, 0x8000);
        ASSERT_TRUE(link.Reopen());
        ASSERT_TRUE(link.Execute(OpErase));  // leaves a passing status behind
    }
};

TEST_F(StatusTest, PassAndProtectedAndChecksum) {
    OperationStatus status;
    ASSERT_TRUE(link.ReadStatus(status));
    EXPECT_TRUE(status.Pass());

    // Only 00 04 is a protected chip; any other state but 00 00 is a failure.
    struct Case {
        uint8_t s0, s1;
        bool protectedChip;
    };
    // 00 04 is the only protected case. 00 02 and 04 04 both fail without protection, so a nonzero
    // first byte overrides a 4 in the second.
    for (const Case& c : {Case{0, 4, true}, Case{0, 2, false}, Case{4, 4, false}}) {
        SCOPED_TRACE(::testing::Message() << int(c.s0) << " " << int(c.s1));
        sim.OverrideStatus(OpRead, {c.s0, c.s1});
        ASSERT_TRUE(link.Execute(OpRead));
        ASSERT_TRUE(link.ReadStatus(status));
        EXPECT_FALSE(status.Pass());
        EXPECT_EQ(status.ReadProtected(), c.protectedChip);
    }

    sim.OverrideStatus(OpExtractOptions, {0, 0, 0x34, 0x12});
    ASSERT_TRUE(link.Execute(OpExtractOptions));
    ASSERT_TRUE(link.ReadStatus(status));
    // Bytes 2 and 3 are read low byte first: 0x34, 0x12 gives 0x1234.
    EXPECT_EQ(status.Checksum(), 0x1234);
    // The last trace line must be the 16-byte status read, request 0x42.
    EXPECT_EQ(sim.TraceLines().back(), "in 42 0000 0000 16");
}

TEST_F(StatusTest, FailureGivesTheErrorAddressAndData) {
    // A blank check that finds byte 0x12345 programmed to 0x5A.
    sim.InsertChip(false, 0x20000);
    sim.Chip().main[0x12345] = 0x5A;
    ASSERT_TRUE(link.Execute(OpBlankCheck));
    OperationStatus status;
    ASSERT_TRUE(link.ReadStatus(status));
    EXPECT_FALSE(status.Pass());
    EXPECT_FALSE(status.ReadProtected());
    EXPECT_EQ(status.ResultWord(), 0x0001);  // the high word, bytes 2 and 3
    // The high word 0x0001 combines with the low word 0x2345 to give the address 0x12345.
    EXPECT_EQ(status.ErrorAddress(), 0x12345u);
    EXPECT_EQ(status.ErrorData(), 0x5A);
}

TEST_F(StatusTest, FailedOrShortReplyIsNeverAPass) {
    for (SimFault fault : {SimFault::Fail, SimFault::Short, SimFault::Unplug}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Replug restores the programmer that the previous Unplug case took away, so each fault
        // starts from an open-able device.
        sim.Replug();
        OperationStatus status;
        // All zeros would decode as a pass, so ReadStatus must overwrite the bytes with 0xFF on
        // any failed, short or unplugged reply.
        status.bytes.fill(0);  // even a caller's stale pass must not survive
        sim.InjectFault(SimCallKind::VendorIn, 1, fault, 0x42);
        EXPECT_FALSE(link.ReadStatus(status));
        EXPECT_FALSE(status.Pass());
        EXPECT_FALSE(status.ReadProtected());
        EXPECT_TRUE(std::all_of(status.bytes.begin(), status.bytes.end(),
                                [](uint8_t b) { return b == 0xFF; }));
    }
}

}  // namespace
}  // namespace burnmark::testing
