// The hand-off to a device's external program after a load: DDEFile.ini and
// the start of the program in the ExtPro folder, through a fake process port.
#include "flow/external_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

// The text and title of one message box the fake message port recorded; the defaulted == lets
// whole vectors of them be compared by EXPECT_EQ.
struct Shown {
    std::string text;
    std::string title;
    bool operator==(const Shown&) const = default;
};

// One case of the parameterized suite: the [ExtendPro] text appended to the device file, whether
// the fake start succeeds, the messages expected in order, and whether a start of the program is
// recorded. In StartFails that last flag is still true, because the start was asked for even
// though it failed.
struct ExtCase {
    const char* name;
    std::string extendPro;  // the device file's [ExtendPro] section
    bool startWorks;
    std::vector<Shown> shown;
    bool started;
};

// gtest prints a failing parameter through this, so a case shows as its name rather than as raw
// struct bytes.
void PrintTo(const ExtCase& c, std::ostream* os) { *os << c.name; }

// Shown for a missing or empty ExtendProName, and for one that leaves the ExtPro folder.
const Shown kNameError{"[ExtendPro]-ExtendProName item error", "INI file error"};
const Shown kStartFail{"Run external plugin fail !", "ERROR"};

class ExternalProgram : public FlowTest, public ::testing::WithParamInterface<ExtCase> {
protected:
    // Points the System Path key at dir/ext and makes ExtPro below it, the folder the program is
    // expected to start from. The folder test calls this again for each case, so the Path key one
    // case deletes is back for the next.
    void SetUp() override {
        WriteSection("System", {{"Path", dir.Path() + "ext"}});
        std::filesystem::create_directories(dir.Path() + "ext/ExtPro");
    }
    // The file lands on disk under forward slashes, but its name is recorded with backslashes in
    // both SelectDlg and device.IcFileName. The returned value is that backslashed name.
    std::string DeviceFile(const std::string& extendPro) {
        // Stored with backslashes, as the selection dialog writes it.
        dir.Write("INI/MAKER/DEV.INI", "[DE_48ExternValue]\r\nName=X\r\n" + extendPro);
        const std::string stored = dir.Path() + "INI\\MAKER\\DEV.INI";
        WriteSection("SelectDlg", {{"IcFileName", stored}});
        device.IcFileName = stored;
        return stored;
    }
    std::string Dde(const std::string& section, const std::string& key) const {
        // "<missing>" as the default lets a check tell a key never written from one written empty.
        return Profile(dir.Path() + "ext/DDEFile.ini").ReadString(section, key, "<missing>");
    }
};

TEST_P(ExternalProgram, AfterALoadThatLanded) {
    const ExtCase& c = GetParam();
    DeviceFile(c.extendPro);
    processes.startWorks = c.startWorks;
    // A four-byte file handed back with Format 3, which these cases expect to load.
    HandBack(WriteData("f.bin", "ABCD"), {{"Format", "3"}});

    LoadFlow flow(Context());
    // The load stands whatever the external program does.
    EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
    std::vector<Shown> shown;
    // Only text and title are compared, in the order the messages were shown.
    for (const auto& m : messages.shown) shown.push_back({m.text, m.title});
    EXPECT_EQ(shown, c.shown);
    if (c.started) {
        // The expected path joins the System Path folder, ExtPro and the ExtendProName "tool".
        EXPECT_EQ(processes.started, (std::vector<std::string>{dir.Path() + "ext/ExtPro/tool"}));
    } else {
        EXPECT_TRUE(processes.started.empty());
    }
}

// Test names come from ExtCase::name, so each name must be unique and usable as a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExternalProgram,
    ::testing::Values(
        ExtCase{
            "Started", "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n", true, {}, true},
        // Any flag but 0 says the device has one.
        ExtCase{"FlagNotOne",
                "[ExtendPro]\r\nHaveExtendPro=2\r\nExtendProName=tool\r\n",
                true,
                {},
                true},
        ExtCase{"NoExternalProgram",
                "[ExtendPro]\r\nHaveExtendPro=0\r\nExtendProName=tool\r\n",
                true,
                {},
                false},
        ExtCase{"NameMissing", "[ExtendPro]\r\nHaveExtendPro=1\r\n", true, {kNameError}, false},
        ExtCase{"NameEmpty",
                "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=\r\n",
                true,
                {kNameError},
                false},
        ExtCase{"NameLeavingTheFolder",
                "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=..\\..\\bin\\sh\r\n",
                true,
                {kNameError},
                false},
        ExtCase{"NameWithASlash",
                "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=/bin/sh\r\n",
                true,
                {kNameError},
                false},
        ExtCase{"NameParentFolder",
                "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=..\r\n",
                true,
                {kNameError},
                false},
        ExtCase{"StartFails",
                "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n",
                false,
                {kStartFail},
                true}),
    [](const ::testing::TestParamInfo<ExtCase>& info) { return info.param.name; });

TEST_F(ExternalProgram, WritesTheHandOffFileBeforeStarting) {
    DeviceFile("[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n");
    std::string actionAtStart;
    // The callback runs at the moment of the start, so the ActionFlag it reads proves the hand-off
    // file was already written by then.
    processes.onStart = [&] { actionAtStart = Dde("Action", "ActionFlag"); };

    // A window id with the top bit set: written unsigned, all 64 bits.
    constexpr uint64_t kWindowId = 0x8000000100000017ull;
    // Called directly with kActionAfterLoad, without a load, so only the hand-off and the start
    // are exercised.
    EXPECT_EQ(RunExtendPro(kActionAfterLoad, device.IcFileName, History(), kWindowId, processes,
                           messages),
              kExtendProStarted);
    EXPECT_EQ(actionAtStart, "4");
    // The program is native: it gets the real path of the device file.
    EXPECT_EQ(Dde("Action", "ININame"), dir.Path() + "INI/MAKER/DEV.INI");
    // 0x8000000100000017 is 2^63 + 2^32 + 23, which is 9223372036854775808 + 4294967296 + 23 =
    // 9223372041149743127 as an unsigned decimal.
    EXPECT_EQ(Dde("MainSys", "MainHandle"), "9223372041149743127");
}

// The program reads its work from DDEFile.ini: without the file written it
// would act on whatever an earlier hand-off left there.
TEST_F(ExternalProgram, WithoutAFolderOrAHandOffFileNothingIsStarted) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no folder", [&] { EXPECT_TRUE(Profile(History()).DeleteKey("System", "Path")); }},
        {"the hand-off file cannot be written",
         [&] { std::filesystem::create_directories(dir.Path() + "ext/DDEFile.ini"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores the fixture's setup and clears earlier messages, so one case's damage
        // does not carry into the next.
        SetUp();
        messages.Clear();
        // The second case makes a folder where DDEFile.ini should be, so writing the hand-off file
        // fails.
        c.arrange();
        DeviceFile("[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n");
        EXPECT_EQ(
            RunExtendPro(kActionAfterLoad, device.IcFileName, History(), 1, processes, messages),
            kExtendProFailed);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Run external plugin fail !");
        EXPECT_EQ(messages.shown[0].title, "ERROR");
        EXPECT_TRUE(processes.started.empty());
    }
}

// The selection's choice holds for the run even when History_1.ini could not
// take it: the program is the device in force's, not the stored device's.
TEST_F(ExternalProgram, TheDeviceInForceNamesTheProgram) {
    struct Case {
        const char* what;
        std::string inForce, stored;
        bool started;
    } cases[] = {
        {"in force has one", "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n", "", true},
        {"stored has one", "", "[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared across the loop, so starts recorded by the earlier case are
        // dropped first.
        processes.started.clear();
        dir.Write("INI/MAKER/OLD.INI", "[DE_48ExternValue]\r\nName=OLD\r\n" + c.stored);
        DeviceFile(c.inForce);
        // After DeviceFile has set the device in force to DEV.INI, SelectDlg is pointed at
        // OLD.INI. Only DEV.INI's [ExtendPro] should decide whether a start is recorded.
        WriteSection("SelectDlg", {{"IcFileName", dir.Path() + "INI\\MAKER\\OLD.INI"}});
        HandBack(WriteData("f.bin", "ABCD"), {{"Format", "3"}});
        LoadFlow flow(Context());
        EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::Loaded);
        EXPECT_EQ(processes.started.size(), c.started ? 1u : 0u);
    }
}

TEST_F(ExternalProgram, NotStartedAfterAFailedLoad) {
    DeviceFile("[ExtendPro]\r\nHaveExtendPro=1\r\nExtendProName=tool\r\n");
    // Format 4 makes the load fail, as the expected LoadFailed shows, and after it no start may be
    // recorded.
    HandBack(WriteData("f.bin", "ABCD"), {{"Format", "4"}});
    LoadFlow flow(Context());
    EXPECT_EQ(flow.RunLoad(HandedBack()), LoadEnd::LoadFailed);
    EXPECT_TRUE(processes.started.empty());
}

}  // namespace
}  // namespace burnmark::testing
