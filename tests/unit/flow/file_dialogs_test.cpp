// The load and save dialogs' decisions: the file range, the opening fields,
// the format rule, the checks of Load and Save with their texts, the buffer
// sizing, and the answer handed to the command in memory even when
// History_1.ini cannot keep it.
#include "flow/file_dialogs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "buffer/address_entry.h"
#include "flow/dialog_hand_back.h"
#include "flow/range_commands.h"
#include "unit/flow/flow_fixture.h"

namespace burnmark::testing {
namespace {

namespace fs = std::filesystem;

// While it lives no file of the process grows beyond the limit: every write
// of a larger settings file fails, as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is set to ignored first, so a write past the limit fails with an error the code can
    // report instead of ending the test process. Then the current limits are kept in old_ and only
    // the soft limit is lowered; the hard one stays as it was.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the limits read in the constructor, so later tests can write files of any size
    // again.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

using Shown = std::vector<std::pair<std::string, std::string>>;

// Each test starts from a selected valid device. SetUp asserts a buffer of 0x10400 bytes, which is
// the device sizing's 0x10000 plus 1024. Several tests compare against that size to show that a
// refusal or failure left the buffer alone.
class FileDialogs : public FlowTest {
protected:
    void SetUp() override {
        SelectDevice(ValidDevice());
        ASSERT_EQ(buffer.GetBufferSize(), 0x10400u);
    }
    // Context with the sizing record and the copy page model attached, so the dialog logic can
    // size the buffer and step the copy page. The sizing and page checks read both back through
    // the fixture's members.
    FlowContext Full() {
        FlowContext ctx = Context();
        ctx.sizing = &sizing;
        ctx.page = &page;
        return ctx;
    }
    // Keeps only the text and title of each shown message, in order, so a whole list of expected
    // messages compares with one EXPECT_EQ.
    Shown ShownNow() const {
        Shown shown;
        for (const auto& m : messages.shown) shown.emplace_back(m.text, m.title);
        return shown;
    }
    // Fields as a user would leave them. Format 3 has its range open to entries and is not one the
    // format rule ticks the fill for. Destination is 0 and fill FF unless given.
    LoadDialogFields LoadFields(const std::string& path, const char* start, const char* end,
                                const char* dest = "0", const char* fill = "FF") {
        LoadDialogFields f;
        f.name = path;
        f.sourceStart = start;
        f.sourceEnd = end;
        f.dest = dest;
        f.format = 3;
        f.fill = fill;
        return f;
    }
};

// ---- Load --------------------------------------------------------------------------------------

TEST_F(FileDialogs, TheFileRangeFollowsTheFileSize) {
    // The end is the size minus one: a one-byte file ends at 0, and a 0x1234-byte file ends at
    // 0x1233. The start text has six digits and the end seven.
    EXPECT_EQ(FillFileRange(WriteData("one.bin", "A")), (FileRangeTexts{"000000", "0000000"}));
    EXPECT_EQ(FillFileRange(WriteData("some.bin", std::string(0x1234, 'x'))),
              (FileRangeTexts{"000000", "0001233"}));
    // Nothing to read wraps to the seven-digit field's largest end.
    EXPECT_EQ(FillFileRange(WriteData("empty.bin", "")), (FileRangeTexts{"000000", "FFFFFFF"}));
    // A missing file gives the same range as an empty one.
    EXPECT_EQ(FillFileRange(dir.Path() + "missing.bin"), (FileRangeTexts{"000000", "FFFFFFF"}));
}

// Opening reads the remembered load section and fills the form; the checks below also show the
// buffer's contents, its size and the message list staying as they were.
TEST_F(FileDialogs, TheLoadDialogOpensOnTheRememberedFileWithoutTouchingTheBuffer) {
    LoadDialogLogic logic(Full());
    // Nothing remembered, or a remembered file that is gone: the form's
    // defaults, "Auto Detect" with every field open to entries.
    for (const std::string& remembered : {std::string(), dir.Path() + "gone.bin"}) {
        SCOPED_TRACE(remembered);
        // The second pass remembers a name that does not exist, with fill 170 and the tick off.
        // The defaults below show that those remembered values are dropped along with the name.
        if (!remembered.empty())
            WriteSection(kLoadSection,
                         {{"Name", remembered}, {"UserFill", "170"}, {"UnuserFillCheck", "0"}});
        const LoadDialogFields f = logic.Opening();
        EXPECT_EQ(f.name, "");
        EXPECT_EQ(f.sourceStart, "0000000");
        EXPECT_EQ(f.sourceEnd, "0000000");
        EXPECT_EQ(f.dest, "00000000");
        EXPECT_EQ(f.format, 0);
        EXPECT_TRUE(f.rangeEditable);
        EXPECT_TRUE(f.fillUnused);
        EXPECT_EQ(f.fill, "FF");
    }

    // An Intel file longer than the buffer: detection reads it privately.
    std::string text = ":0400000001020304F2\r\n";
    text += std::string(0x20000, ' ') + "\r\n:00000001FF\r\n";
    const std::string path = WriteData("big.hex", text);
    WriteSection(kLoadSection, {{"Name", path}, {"UserFill", "170"}, {"UnuserFillCheck", "0"}});
    // With 0x33 in the buffer, the check of the first four bytes afterwards shows whether
    // detection wrote through it.
    FillBuffer(0x33);
    LoadDialogFields f = logic.Opening();
    EXPECT_EQ(f.name, path);
    // 4 is the format number detection gives this Intel file. The end is the file's last offset
    // passed through AddressText and HexEntryText, and start and destination come back as
    // six-digit texts.
    EXPECT_EQ(f.format, 4);
    EXPECT_TRUE(f.rangeEditable);
    EXPECT_EQ(f.sourceStart, "000000");
    EXPECT_EQ(f.sourceEnd, HexEntryText(AddressText(static_cast<uint32_t>(text.size() - 1))));
    EXPECT_EQ(f.dest, "000000");
    // UserFill is kept in decimal, so 170 comes back as the hex text AA.
    EXPECT_EQ(f.fill, "AA");
    EXPECT_FALSE(f.fillUnused);  // the remembered tick, after the format rule
    EXPECT_EQ(buffer.GetBufferSize(), 0x10400u);
    EXPECT_EQ(Bytes(0, 4), std::vector<uint8_t>(4, 0x33));
    EXPECT_TRUE(messages.shown.empty());

    // A file of no hex format opens on "Auto Detect", which takes the range
    // from the file: its fields are closed to entries.
    WriteSection(kLoadSection, {{"Name", WriteData("plain.bin", "plain")}});
    f = logic.Opening();
    EXPECT_EQ(f.format, 0);
    // The text plain has five bytes, so the range ends at 4.
    EXPECT_EQ(f.sourceEnd, "0000004");
    EXPECT_FALSE(f.rangeEditable);
    // Without a remembered tick the unused bytes are filled.
    EXPECT_FALSE(f.fillUnused);
    // The UnuserFillCheck 0 written earlier outlives the later section writes, which touch only
    // their own keys, so the tick above is off. With the key deleted, Opening ticks it.
    EXPECT_TRUE(Profile(History()).DeleteKey(kLoadSection, "UnuserFillCheck"));
    EXPECT_TRUE(logic.Opening().fillUnused);
}

// Format 0 is the only one that takes its range from the file. Of formats 1 to 6, ApplyFormatRule
// gives 4, 5 and 6 the fill tick, and the others keep the false they came with.
TEST(LoadFormatRule, AutoDetectTakesTheRangeAndHexFormatsTickTheFill) {
    EXPECT_FALSE(LoadDialogLogic::RangeEditable(0));
    for (int format = 1; format <= 6; ++format) {
        EXPECT_TRUE(LoadDialogLogic::RangeEditable(format));
        LoadDialogFields f;
        f.format = format;
        f.fillUnused = false;
        LoadDialogLogic::ApplyFormatRule(f);
        EXPECT_EQ(f.fillUnused, format >= 4) << format;
    }
}

// One case of Accept. file holds the file's bytes, the four texts are the entered fields, and
// shown lists the expected messages, which is empty when the fields are accepted.
struct LoadCheck {
    const char* name;
    std::string file;  // "<missing>": no such file
    const char* start;
    const char* end;
    const char* dest;
    const char* fill;
    Shown shown;
};

// Names the case in failure output instead of printing its bytes.
void PrintTo(const LoadCheck& c, std::ostream* os) { *os << c.name; }

class LoadChecks : public FileDialogs, public ::testing::WithParamInterface<LoadCheck> {};

TEST_P(LoadChecks, RefuseInTheirOrderOrAnswer) {
    const LoadCheck& c = GetParam();
    // The <missing> marker picks a path that is never written.
    const std::string path =
        c.file == "<missing>" ? dir.Path() + "missing.bin" : WriteData("f.bin", c.file);
    // OK is set to 7 beforehand, so the last check can tell an untouched key (7) from the 1 of an
    // accepted answer.
    WriteSection(kLoadSection, {{"OK", "7"}});
    LoadDialogLogic logic(Full());
    const std::optional<LoadSettings> answer =
        logic.Accept(LoadFields(path, c.start, c.end, c.dest, c.fill));
    EXPECT_EQ(ShownNow(), c.shown);
    EXPECT_EQ(answer.has_value(), c.shown.empty());
    EXPECT_EQ(ReadKey(kLoadSection, "OK"), c.shown.empty() ? "1" : "7");
}

// Both refusals share a text and differ in the title: Error for an end before the start, ERROR for
// a value past a limit.
const std::pair<std::string, std::string> kOrder{"Input Value Error !", "Error"};
const std::pair<std::string, std::string> kLimit{"Input Value Error !", "ERROR"};

// For an eight-byte file, offsets 0 to 7 are valid, so 8 as start or end is refused. Destination
// EFFFFF is accepted and F00000 refused, and a fill of 100 is above one byte. An empty file with
// the full range is refused by its limit, not as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadChecks,
    ::testing::Values(LoadCheck{"Whole", "ABCDEFGH", "000000", "0000007", "0", "FF", {}},
                      LoadCheck{"OneByteFile", "A", "000000", "0000000", "0", "FF", {}},
                      LoadCheck{"Missing",
                                "<missing>",
                                "000000",
                                "FFFFFFF",
                                "0",
                                "FF",
                                {{"Not Found File ! ", "ERROR"}}},
                      LoadCheck{"Reversed", "ABCDEFGH", "5", "2", "0", "FF", {kOrder}},
                      LoadCheck{"EmptyFile", "", "000000", "FFFFFFF", "0", "FF", {kLimit}},
                      LoadCheck{"StartAtTheSize", "ABCDEFGH", "8", "8", "0", "FF", {kLimit}},
                      LoadCheck{"EndAtTheSize", "ABCDEFGH", "0", "8", "0", "FF", {kLimit}},
                      LoadCheck{"LastDestination", "ABCDEFGH", "0", "7", "EFFFFF", "FF", {}},
                      LoadCheck{
                          "DestinationAtTheLimit", "ABCDEFGH", "0", "7", "F00000", "FF", {kLimit}},
                      LoadCheck{"FillAboveAByte", "ABCDEFGH", "0", "7", "0", "100", {kLimit}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogs, AOneByteFileLoads) {
    const std::string path = WriteData("one.bin", "Z");
    LoadDialogLogic logic(Full());
    // A one-byte file placed at 0x10. The loaded range reads back as 0x10 to 0x11, its end one
    // past the last byte.
    LoadDialogFields f = LoadFields(path, "000000", "0000000", "10");
    const std::optional<LoadSettings> answer = logic.Accept(f);
    ASSERT_TRUE(answer);
    LoadFlow flow(Full());
    EXPECT_EQ(flow.RunLoad(*answer), LoadEnd::Loaded);
    EXPECT_EQ(Byte(0x10), 'Z');
    EXPECT_EQ(Byte(0x0F), 0xFF);
    EXPECT_EQ(buffer.GetLoadedStart(), 0x10u);
    EXPECT_EQ(buffer.GetLoadedEnd(), 0x11u);
}

TEST_F(FileDialogs, AFileBeyondTheRangeFieldsIsRefusedNotLoadedInPart) {
    const std::string path = dir.Path() + "huge.bin";
    { std::ofstream(path, std::ios::binary) << 'x'; }
    fs::resize_file(path, kMaxLoadFileBytes + 1);  // sparse: nothing is written
    LoadDialogLogic logic(Full());
    // With kMaxLoadFileBytes + 1 bytes, the end field cannot reach the last offset, so Accept
    // refuses the whole file with one error message rather than answering a cut range.
    EXPECT_EQ(logic.Accept(LoadFields(path, "000000", "FFFFFFF")), std::nullopt);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kLoadTooBigText);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(buffer.GetBufferSize(), 0x10400u);

    // One byte less: its last offset is the largest the field holds.
    messages.Clear();
    // A file of kMaxLoadFileBytes bytes ends at offset 0xFFFFFFF, the seven-digit field's largest
    // value, and Accept answers that end.
    fs::resize_file(path, kMaxLoadFileBytes);
    const std::optional<LoadSettings> answer = logic.Accept(LoadFields(path, "000000", "FFFFFFF"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->SourceEAdd, 0xFFFFFFF);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileDialogs, LoadSizesTheBufferByTheDeviceOrByALongerFile) {
    LoadDialogLogic logic(Full());
    // Shorter than the device (0x8000 bytes): sized by the device.
    ASSERT_TRUE(
        logic.Accept(LoadFields(WriteData("short.bin", std::string(0x100, 's')), "0", "FF")));
    EXPECT_EQ(device.BufferBytes, 0x8000u);
    EXPECT_EQ(sizing.BufferSize, 0x10000u);
    EXPECT_EQ(buffer.GetBufferSize(), 0x10400u);

    // Longer: the buffer grows to at least it, and stays so for the device.
    ASSERT_TRUE(
        logic.Accept(LoadFields(WriteData("long.bin", std::string(0x30000, 'l')), "0", "2FFFF")));
    // The 0x30000-byte file sets the device's BufferBytes, the sizing and the loaded sizing to its
    // last offset, 0x2FFFF, and sets the buffer to that plus 1024.
    EXPECT_EQ(device.BufferBytes, 0x2FFFFu);
    EXPECT_EQ(sizing.BufferSize, 0x2FFFFu);
    EXPECT_EQ(sizing.LoadedBufferSize, 0x2FFFFu);
    EXPECT_EQ(buffer.GetBufferSize(), 0x2FFFFu + 1024);
    // A short file loaded afterwards does not shrink the buffer back.
    ASSERT_TRUE(
        logic.Accept(LoadFields(WriteData("short.bin", std::string(0x100, 's')), "0", "FF")));
    EXPECT_EQ(buffer.GetBufferSize(), 0x2FFFFu + 1024);
}

TEST_F(FileDialogs, APlacementThatCannotGrowTheBufferStopsFromTheDialogsPath) {
    // Blocks are capped at 0x20000 bytes, below the 0x2FFFF + 1024 this file needs.
    buffer.SetMaxBlockBytes(0x20000);
    const std::string path = WriteData("big.bin", std::string(0x30000, 'b'));
    LoadDialogLogic logic(Full());
    // Accept still answers, and the failure comes in RunLoad. It shows Memory error first, leaves
    // the buffer size and loaded end as before, and clears the busy state.
    const std::optional<LoadSettings> answer = logic.Accept(LoadFields(path, "0", "2FFFF"));
    ASSERT_TRUE(answer);
    LoadFlow flow(Full());
    EXPECT_NE(flow.RunLoad(*answer), LoadEnd::Loaded);
    EXPECT_EQ(buffer.GetBufferSize(), 0x10400u);
    EXPECT_EQ(buffer.GetLoadedEnd(), 0u);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown[0].text, "Memory error !");
    EXPECT_FALSE(busy.Busy());
}

TEST_F(FileDialogs, LoadAndCancelOfferTheirCopyPageSteps) {
    // Four controls are turned off first, so each check below shows what Accept or Cancel turned
    // on.
    for (CopyControl c :
         {CopyControl::Panel7, CopyControl::Panel8, CopyControl::Panel9, CopyControl::CopyReadBtn})
        page.SetEnabled(c, false);
    LoadDialogLogic logic(Full());
    ASSERT_TRUE(logic.Accept(LoadFields(WriteData("a.bin", "AB"), "0", "1")));
    EXPECT_TRUE(page.Enabled(CopyControl::Panel8));
    EXPECT_TRUE(page.Enabled(CopyControl::Panel9));
    EXPECT_TRUE(page.Visible(CopyStep::Edit, StepImage::Ready));
    EXPECT_TRUE(page.Visible(CopyStep::Save, StepImage::Working));
    // Accept leaves Panel7 off. Cancel is what turns it and the read button back on, with the Load
    // step highlighted.
    EXPECT_FALSE(page.Enabled(CopyControl::Panel7));

    logic.Cancel();
    EXPECT_TRUE(page.Enabled(CopyControl::Panel7));
    EXPECT_TRUE(page.Enabled(CopyControl::CopyReadBtn));
    EXPECT_TRUE(page.Visible(CopyStep::Load, StepImage::Highlight));
    // Cancel writes OK 0 into the load section.
    EXPECT_EQ(ReadKey(kLoadSection, "OK"), "0");
}

// ---- Save --------------------------------------------------------------------------------------

struct SaveCheck {
    const char* name;
    // Save format number; by the cases, 0 is binary, 1 Intel, 2 Motorola S1, 3 S2, 4 S3 and 5
    // Tektronix.
    int32_t format;
    const char* end;
    std::string refusal;  // empty: accepted
};

void PrintTo(const SaveCheck& c, std::ostream* os) { *os << c.name; }

class SaveLimits : public FileDialogs, public ::testing::WithParamInterface<SaveCheck> {};

TEST_P(SaveLimits, EachFormatTakesTheRangesItsRecordsReach) {
    const SaveCheck& c = GetParam();
    // A buffer of 0x1000001 bytes lets ends up to 0x1000000 pass the buffer limit, so only the
    // format's own limit decides.
    ASSERT_TRUE(buffer.SetBufferSize(0x1000001));
    SaveDialogLogic logic(Full());
    SaveDialogFields f;
    f.name = dir.Path() + "out.dat";
    f.start = "0";
    f.end = c.end;
    f.format = c.format;
    const std::optional<SaveSettings> answer = logic.Accept(f);
    EXPECT_EQ(answer.has_value(), c.refusal.empty());
    if (c.refusal.empty()) {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(static_cast<int32_t>(answer->Format), c.format);
        // The answered end is the end text read as hex.
        EXPECT_EQ(answer->SourceEAdd, static_cast<int64_t>(HexFieldValue(c.end)));
        return;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.refusal);
    EXPECT_EQ(messages.shown[0].title, "SAVE");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
}

// Each limited format has a pair of cases: the last address its records reach, which is accepted,
// and the next one, which is refused. For example, S1 takes FFFF and refuses 10000, and Intel
// takes FFFFF and refuses 100000. Binary and S3 both take 1000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLimits,
    ::testing::Values(SaveCheck{"S1Reaches64K", 2, "FFFF", ""},
                      SaveCheck{"S1Beyond", 2, "10000",
                                "File Too Big for Motorola %S[S1],\nPlease Select other Format."},
                      SaveCheck{"IntelReaches1M", 1, "FFFFF", ""},
                      SaveCheck{"IntelBeyond", 1, "100000",
                                "File Too Big for Intel Format,\nPlease Select other Format."},
                      SaveCheck{"TektronixReaches64K", 5, "FFFF", ""},
                      SaveCheck{"TektronixBeyond", 5, "10000",
                                "File Too Big for Tektlonix Format,\nPlease Select other Format."},
                      SaveCheck{"S2Reaches16M", 3, "FFFFFF", ""},
                      SaveCheck{"S2Beyond", 3, "1000000",
                                "File Too Big for Motorola S2,\nPlease Select other Format."},
                      SaveCheck{"BinaryUnlimited", 0, "1000000", ""},
                      SaveCheck{"S3Unlimited", 4, "1000000", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogs, SaveRefusesANamelessOrBadRangeAndAsksBeforeReplacingAFile) {
    SaveDialogLogic logic(Full());
    SaveDialogFields f;
    f.start = "0";
    f.end = "FF";
    // Three refusals in turn. No name gives a message with an empty title. Start and end both 0
    // give the order text. End 10400, one past the buffer's last byte 0x103FF, gives the limit
    // text.
    EXPECT_FALSE(logic.Accept(f));
    f.name = dir.Path() + "new.dat";
    f.end = "0";
    EXPECT_FALSE(logic.Accept(f));
    f.end = "10400";
    EXPECT_FALSE(logic.Accept(f));
    EXPECT_EQ(ShownNow(), (Shown{{"No File Name!!", ""}, kOrder, kLimit}));

    // Cancel to the question: nothing is written and the dialog stays open.
    messages.Clear();
    const std::string existing = WriteData("old.dat", "old");
    // Setting OK to 0 beforehand shows that the cancelled question leaves the key alone.
    WriteSection(kSaveSection, {{"OK", "0"}});
    f.name = existing;
    f.end = "FF";
    // The scripted answer to the overwrite question.
    messages.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(logic.Accept(f));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "File is Exist ! Are sure to save ?");
    EXPECT_EQ(messages.shown[0].title, "Save File");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(dir.Read("data/old.dat"), "old");
    EXPECT_EQ(ReadKey(kSaveSection, "OK"), "0");

    messages.answers.push_back(MsgAnswer::Ok);
    // With Ok to the question, Accept answers and records OK 1 and the chosen name.
    EXPECT_TRUE(logic.Accept(f));
    EXPECT_EQ(ReadKey(kSaveSection, "OK"), "1");
    EXPECT_EQ(ReadKey(kSaveSection, "Name"), existing);
}

TEST_F(FileDialogs, SaveRangeButtons) {
    WriteSection(kSaveSection, {{"Format", "3"}});
    SaveDialogLogic logic(Full());
    // Opening takes the remembered format 3 and the device's range: 0x8000 bytes end at 0x7FFF.
    const SaveDialogFields f = logic.Opening();
    EXPECT_EQ(f.name, "");
    EXPECT_EQ(f.format, 3);
    EXPECT_EQ(f.start, "000000");
    EXPECT_EQ(f.end, "0007FFF");

    // Max is the whole buffer: 0x10400 bytes end at 0x103FF.
    EXPECT_EQ(logic.MaxRange(), (FileRangeTexts{"000000", "00103FF"}));
    // A missing file yields no range and reports one message.
    EXPECT_EQ(logic.FileRange(dir.Path() + "missing"), std::nullopt);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No File Seleted!!"});
    EXPECT_EQ(logic.FileRange(WriteData("f.bin", std::string(0x100, 'f'))),
              (FileRangeTexts{"000000", "00000FF"}));

    // Without a device the range is the whole buffer.
    device.DeviceValid = false;
    EXPECT_EQ(logic.IcRange(), (FileRangeTexts{"000000", "00103FF"}));

    // With an extended area the range runs to the area's last byte.
    SelectDevice(ValidDevice().Set("ext_address_Low", "0x00FF"));
    EXPECT_EQ(logic.IcRange(), (FileRangeTexts{"000000", "00080FF"}));

    // Only the programmer needs the FPGA image: the range is the device's
    // without it too, and Max sizes a shorter buffer for the device.
    SelectDevice(ValidDevice().Set("UserWav", "GONE.BIN").Set("max_address_Hi", "1"), {},
                 DeviceLoadResult::FpgaMissing);
    EXPECT_EQ(logic.IcRange(), (FileRangeTexts{"000000", "0017FFF"}));
    EXPECT_TRUE(buffer.SetBufferSize(0x100));
    // After the buffer shrinks to 0x100, Max sizes it for the device again: 0x18000 bytes plus
    // 1024 end at 0x183FF.
    EXPECT_EQ(logic.MaxRange(), (FileRangeTexts{"000000", "00183FF"}));
}

// ---- The answer travels in memory -------------------------------------------------------------

class StaleHandBack : public FileDialogs {
protected:
    // Leaves answers from an earlier run in the load, save and fill sections, each with OK 1, and
    // fills the buffer with 0x5A. Each test then cancels or answers anew with the settings file
    // unwritable, and checks that only the answer handed over in memory is acted on.
    void SetUp() override {
        FileDialogs::SetUp();
        oldFile = WriteData("old.bin", "OLDOLD");
        // The last run's answers: the old file, with "OK" 1.
        HandBack(oldFile, {{"Format", "3"}});
        WriteSection(kSaveSection, {{"Name", oldFile},
                                    {"SourceSAdd", "0"},
                                    {"SourceEAdd", "3"},
                                    {"Format", "0"},
                                    {"OK", "1"}});
        WriteSection(kFillSection,
                     {{"StartAdd", "0"}, {"EndAdd", "255"}, {"Select", "1"}, {"OK", "1"}});
        // 0x5A is the letter Z, so bytes saved from this buffer read back as ZZZZ.
        FillBuffer(0x5A);
    }
    // One report of the settings file that could not be written.
    void ExpectOneWriteFailure() const {
        // Exactly one message: the report that the settings file could not be written.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, SettingsWriteFailText(History()));
    }
    std::string oldFile;
};

TEST_F(StaleHandBack, ACancelledLoadLoadsNothing) {
    ScriptedLoadDialog dialog;
    dialog.answer = [](LoadDialogLogic& logic) {
        logic.Cancel();
        return std::optional<LoadSettings>();
    };
    // At 16 bytes, less than the sections SetUp wrote, rewriting the settings file fails.
    FileSizeLimit limit(16);
    LoadFlow flow(Full());
    // The load is Cancelled, and the stale OK 1 naming old.bin is not loaded: the buffer still
    // holds 0x5A.
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::Cancelled);
    EXPECT_EQ(Bytes(0, 6), std::vector<uint8_t>(6, 0x5A));
    ExpectOneWriteFailure();
}

TEST_F(StaleHandBack, ALoadOfANewNameLoadsThatFile) {
    const std::string fresh = WriteData("new.bin", "NEWNEW");
    ScriptedLoadDialog dialog;
    dialog.answer = [&](LoadDialogLogic& logic) {
        // The answer names the new file, with range 0 to 5.
        return logic.Accept(LoadFields(fresh, "0", "5"));
    };
    FileSizeLimit limit(16);
    LoadFlow flow(Full());
    EXPECT_EQ(flow.LoadFileClick(dialog), LoadEnd::Loaded);
    EXPECT_EQ(Bytes(0, 6), (std::vector<uint8_t>{'N', 'E', 'W', 'N', 'E', 'W'}));
    // The path box shows the name from the answer, although the settings file could not take it.
    EXPECT_EQ(dialog.loadPathEdit, fresh);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown[0].text, SettingsWriteFailText(History()));
}

TEST_F(StaleHandBack, ACancelledSaveWritesNoFileAndANewNameIsUsed) {
    ScriptedSaveDialog dialog;
    dialog.answer = [](SaveDialogLogic& logic) {
        logic.Cancel();
        return std::optional<SaveSettings>();
    };
    // Room for the four saved bytes, not for the settings file.
    FileSizeLimit limit(16);
    SaveFlow flow(Full());
    EXPECT_EQ(flow.SaveFileClick(dialog), SaveEnd::Cancelled);
    // The stale save answer naming old.bin is not written.
    EXPECT_EQ(dir.Read("data/old.bin"), "OLDOLD");
    ExpectOneWriteFailure();

    messages.Clear();
    const std::string fresh = dir.Path() + "data/new.bin";
    dialog.answer = [&](SaveDialogLogic& logic) {
        // Starting from Opening keeps the other fields as the dialog would show them.
        SaveDialogFields f = logic.Opening();
        f.name = fresh;
        f.start = "0";
        f.end = "3";
        return logic.Accept(f);
    };
    EXPECT_EQ(flow.SaveFileClick(dialog), SaveEnd::Saved);
    // The four bytes 0 to 3 are saved under the new name, within the 16-byte limit.
    EXPECT_EQ(dir.Read("data/new.bin"), "ZZZZ");
    EXPECT_EQ(dir.Read("data/old.bin"), "OLDOLD");
    ExpectOneWriteFailure();
}

TEST_F(StaleHandBack, ACancelledFillFillsNothing) {
    ChecksumDisplay checksum;
    // The range commands are built from the fixture's parts, with a checksum display of the test's
    // own.
    EditRangeCommands commands(RangeCommandParts{busy, device, buffer, messages, progress, checksum,
                                                 frame, downloads, link, fpga});
    ScriptedFillDialog dialog;
    dialog.script = [](FillDialogLogic& logic) {
        logic.Cancel();
        return std::optional<FillRequest>();
    };
    commands.SetFillDialog(&dialog);
    FileSizeLimit limit(16);
    EXPECT_EQ(commands.FillDataClick(), RangeEnd::Cancelled);
    // The stale fill answer covers 0 to 255, exactly the 0x100 bytes checked, and none of them
    // changed.
    EXPECT_EQ(Bytes(0, 0x100), std::vector<uint8_t>(0x100, 0x5A));
    ExpectOneWriteFailure();
}

}  // namespace
}  // namespace burnmark::testing
