// The Copy page's Load step of a data device around the buffer's load flow:
// what the page shows after a load that landed, and that a load that was
// refused or failed ends as a Cancel does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "buffer/checksum_view.h"
#include "platform/profile.h"
#include "unit/shell/core_fixture.h"

namespace burnmark::testing {
namespace {

class LoadStepTest : public CoreTest {
protected:
    void SetUp() override {
        Restore();  // ATMEL AT89C51, 4 KB
        good = dir.Write("data/good.bin", std::string(4, '\x01'));
    }

    // [LoadDlg] as the dialog's Load button leaves it.
    void HandBack(const std::string& name, const std::string& format,
                  const std::string& start = "0", const std::string& end = "3") {
        loadDialog.onRun = [=, this] {
            Profile history(state.HistoryIniPath());
            const std::pair<const char*, std::string> keys[] = {
                {"Name", name},           {"SourceSAdd", start},
                {"SourceEAdd", end},      {"Format", format},
                {"DistSAdd", "0"},        {"UserFill", "255"},
                {"UnuserFillCheck", "1"}, {"OK", "1"}};
            for (const auto& [key, value] : keys)
                EXPECT_TRUE(history.WriteString("LoadDlg", key, value));
        };
    }

    std::vector<uint8_t> Head() {
        BufferLock lock = core->Buffer().GetBufferHandle();
        return std::vector<uint8_t>(lock.data(), lock.data() + 8);
    }

    std::string good;
};

TEST_F(LoadStepTest, ALoadThatFailsAfterAGoodOneEndsAsACancelDoes) {
    HandBack(good, "3");
    core->Steps().LoadStepClick();
    // Four bytes of 1 and 4092 of 0xFF.
    const std::string sum = ChecksumDisplay::Format(4 + 4092 * 0xFF);
    ASSERT_EQ(field.texts, std::vector<std::string>{sum});
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"SUM : " + sum});
    ASSERT_EQ(loadDialog.shownNames, std::vector<std::string>{good});
    const std::vector<uint8_t> head = Head();

    const std::string text = dir.Write("data/text.bin", "no records in here\r\n");
    struct Case {
        const char* what;
        std::string name;
        const char* format;
        const char* start;
        const char* message;
    } cases[] = {
        // The format remembered from an Intel load, on a file of another format.
        {"wrong format", text, "4", "0", "File is not Intel Hex format !"},
        {"no such file", dir.Path() + "data/none.bin", "3", "0", "Format Error !"},
        {"range past the file", good, "3", "10", "Input Value Error !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        core->Page().SetMulti(false);
        HandBack(c.name, c.format, c.start);
        core->Steps().LoadStepClick();
        // The operator is told why, and nothing else: no sum of the buffer
        // that still holds the earlier file, which keeps its name.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(field.texts, std::vector<std::string>{sum});
        EXPECT_EQ(loadDialog.shownNames, std::vector<std::string>{good});
        EXPECT_EQ(Head(), head);
        EXPECT_FALSE(core->Page().MultiVisible());
        EXPECT_FALSE(state.Busy.Busy());
    }

    // The next good load is named and summed again.
    messages.Clear();
    HandBack(text, "3", "0", "7");
    core->Steps().LoadStepClick();
    EXPECT_EQ(loadDialog.shownNames, (std::vector<std::string>{good, text}));
    EXPECT_EQ(field.texts.size(), 2u);
    EXPECT_TRUE(core->Page().MultiVisible());
}

}  // namespace
}  // namespace burnmark::testing
