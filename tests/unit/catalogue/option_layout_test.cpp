// The walk of an option definition: which words each component owns and what
// they carry, the way back from words into the store, the values the window
// shows (and so sends), the field rules, and what a definition that asks for
// too much is cut to.
#include "catalogue/option_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "unit/catalogue/option_fixture.h"

namespace burnmark::testing {
namespace {

// Every test here builds on the fixture's temporary application directory, in which the device's
// Menu names OPTION\TEST.INI and temp.ini holds the stored values.
class OptionLayoutTest : public OptionFixture {};

// ---- Words ----------------------------------------------------------------------------------

struct WordCase {
    // The label that the parameterised test's name is built from. PrintTo also prints it in
    // failure messages, so a failing row can be told apart.
    const char* name;
    const char* page;   // the keys of [CurrentUserPage_0] after ComponentTotal=1
    const char* store;  // Page0Com0Set, or nullptr for none
    std::vector<uint16_t> words;
    // Unpacking reads back only what fits in the words, so this can differ from the store. For
    // example, a 24-bit hex value comes back as its low word alone, and a text comes back cut to
    // its length.
    const char* unpacked;  // what the same words store again
};

// With this overload, gtest prints only the case name for a failing row instead of dumping the
// struct's bytes.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class ComponentWords : public OptionLayoutTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ComponentWords, PackToTheirWordsAndBack) {
    const WordCase& c = GetParam();
    // The page header gives one component, and the case's keys follow it. In the case with no
    // keys, ComponentType0 is absent, and the component's stored value still travels.
    Definition(std::string("[CurrentUserPage_0]\nComponentTotal=1\n") + c.page);
    // Without a store line, the key is absent from temp.ini. No case here uses that, but the guard
    // keeps a null pointer out of the string.
    if (c.store) Store(std::string("[CurrentUserPageSetup]\nPage0Com0Set=") + c.store + "\n");
    // Marking the values as saved makes the layout show the store's values rather than the
    // definition's initial states.
    options.OptionValuesSaved = 1;
    // Every word is filled with a marker first. A word the pack leaves alone keeps 0x7777, which
    // the check below uses to find the end of the walk.
    options.OptionWords.fill(0x7777);

    const OptionLayout layout = Layout();
    ASSERT_EQ(layout.Components.size(), 1u);
    EXPECT_EQ(layout.WordsUsed, c.words.size());
    std::vector<uint16_t> expected = c.words;
    // Pack must write exactly WordsUsed words. One more word is compared so that a write past the
    // walk would show up as a changed marker.
    expected.push_back(0x7777);  // the first word past the walk keeps its value
    EXPECT_EQ(Packed(c.words.size() + 1), expected);

    // The third argument is how many words came back (here all of them), and the last argument is
    // the saved flag passed to the layout.
    const auto entries = UnpackOptionWords(layout, options.OptionWords, kOptionWordCount, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "Page0Com0Set");
    // The unpacked value is compared with the case's "unpacked" value, not with its "store" value.
    // For example, 5 becomes "1" and -1 becomes "65535".
    EXPECT_EQ(entries[0].second, c.unpacked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentWords,
    ::testing::Values(
        WordCase{"CheckBoxTicked", "ComponentType0=0\n", "1", {1}, "1"},
        WordCase{"CheckBoxAnyNonZeroIsTicked", "ComponentType0=0\n", "5", {1}, "1"},
        WordCase{"RadioItem", "ComponentType0=1\nRadio0Total=3\n", "2", {2}, "2"},
        WordCase{"RadioNoneChosen", "ComponentType0=1\nRadio0Total=3\n", "-1", {0xFFFF}, "65535"},
        WordCase{"HexTwentyFourBitsTravelAsTheLowWord",
                 "ComponentType0=2\nValueType0=5\n",
                 "1193046",
                 {0x3456},
                 "13398"},
        WordCase{"DecimalField", "ComponentType0=2\nValueType0=1\n", "4660", {4660}, "4660"},
        WordCase{"TextWithLength",
                 "ComponentType0=2\nValueType0=6\nLength0=4\n",
                 "AB",
                 {0x41, 0x42, 0, 0},
                 "AB"},
        WordCase{"TextWithoutLengthTakesSixteen",
                 "ComponentType0=2\nValueType0=6\n",
                 "None",
                 {'N', 'o', 'n', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 "None"},
        // The length cuts the words, not the text: the store keeps it whole.
        WordCase{"TextLongerThanItsLengthSendsItsFirstCharacters",
                 "ComponentType0=2\nValueType0=6\nLength0=2\n",
                 "None",
                 {'N', 'o'},
                 "No"},
        WordCase{"TextCharactersAreSignedBytes",
                 "ComponentType0=2\nValueType0=6\nLength0=2\n",
                 "\xE9z",
                 {0xFFE9, 'z'},
                 "\xE9z"},
        WordCase{"TextTypesPastSixAreText",
                 "ComponentType0=2\nValueType0=9\nLength0=1\n",
                 "Q",
                 {'Q'},
                 "Q"},
        WordCase{"ExplanationIsZero", "ComponentType0=3\n", "9", {0}, "0"},
        WordCase{"OtherKindCarriesItsStoredValue", "ComponentType0=7\n", "300", {300}, "300"},
        WordCase{"MissingKindCarriesItsStoredValue", "", "12", {12}, "12"}),
    [](const auto& info) { return std::string(info.param.name); });

// Components are numbered across pages in order. Page 1's first component is the third overall, so
// it owns word 2 right after page 0's words 0 and 1.
TEST_F(OptionLayoutTest, ThreeCheckBoxesFillTheFirstThreeWords) {
    Definition(
        "[CurrentUserPage]\nTotal=2\n"
        "[CurrentUserPage_0]\nComponentTotal=2\nComponentType0=0\nComponentType1=0\n"
        "[CurrentUserPage_1]\nComponentTotal=1\nComponentType0=0\n");
    // Each check box takes one word, and its stored 1 or 0 is packed as it stands.
    Store("[CurrentUserPageSetup]\nPage0Com0Set=1\nPage0Com1Set=0\nPage1Com0Set=1\n");
    options.OptionValuesSaved = 1;
    EXPECT_EQ(Packed(3), (std::vector<uint16_t>{1, 0, 1}));
    const OptionLayout layout = Layout();
    EXPECT_EQ(layout.Components[2].FirstWord, 2u);
    EXPECT_EQ(layout.Components[2].Page, 1);
}

// What the window shows before the operator confirmed it once is what travels:
// the check boxes' initial states from the definition, not another device's
// values left in the store.
TEST_F(OptionLayoutTest, CheckBoxesFollowTheDefinitionUntilTheValuesWereSaved) {
    // The definition carries its own [CurrentUserPageSetup] section of initial states. Those are
    // the values shown until the operator saves once.
    Definition(
        "[CurrentUserPage_0]\nComponentTotal=3\nComponentType0=0\nComponentType1=0\n"
        "ComponentType2=1\nRadio2Total=4\n"
        "[CurrentUserPageSetup]\nPage0Com0Set=1\nPage0Com1Set=0\nPage0Com2Set=3\n");
    // The store holds the opposite check-box states, so the test can tell which source each packed
    // word came from.
    Store("[CurrentUserPageSetup]\nPage0Com0Set=0\nPage0Com1Set=1\nPage0Com2Set=1\n");

    // With nothing saved, the check boxes pack the definition's 1 and 0. The radio group packs the
    // store's 1, not the definition's 3.
    options.OptionValuesSaved = 0;
    EXPECT_EQ(Packed(3), (std::vector<uint16_t>{1, 0, 1}));  // radio groups always take the store
    // The layout's Number is the value shown in the window, and it matches the packed word.
    EXPECT_EQ(Layout().Components[0].Number, 1);

    options.OptionValuesSaved = 1;
    // Once saved, all three words come from the store.
    EXPECT_EQ(Packed(3), (std::vector<uint16_t>{0, 1, 1}));
}

// Each row checks that the displayed value (Text, or Number for a radio group) agrees with the
// word packed for it. The window therefore never sends something other than what it shows.
TEST_F(OptionLayoutTest, ShownValuesAreTheOnesThatTravel) {
    struct Case {
        const char* name;
        const char* component;
        const char* stored;
        const char* shown;
        uint16_t word;
    } cases[] = {
        // A choice that names no item shows as none chosen.
        {"RadioPastItems", "ComponentType0=1\nRadio0Total=3\n", "7", "", 0xFFFF},
        {"RadioNoItems", "ComponentType0=1\n", "0", "", 0xFFFF},
        // A stored number above the field's maximum shows as the field keeps it.
        {"DecimalAboveMax", "ComponentType0=2\nValueType0=0\nValueMax0=200\n", "70000", "200", 200},
        {"NegativeDecimal", "ComponentType0=2\nValueType0=0\n", "-5", "255", 255},
        {"HexShownInCapitals", "ComponentType0=2\nValueType0=4\n", "4660", "1234", 0x1234},
        // Too many digits: cut to the digit limit, as a fifth typed digit is.
        {"HexTooManyDigits", "ComponentType0=2\nValueType0=3\n", "4660", "12", 0x12},
        // A text shows whole whatever its length, up to 16 characters.
        {"TextLongerThanItsLength", "ComponentType0=2\nValueType0=6\nLength0=2\n", "None", "None",
         'N'},
        {"TextMissingShowsNone", "ComponentType0=2\nValueType0=6\nLength0=2\n", nullptr, "None",
         'N'},
        {"TextCutAtSixteen", "ComponentType0=2\nValueType0=6\nLength0=2\n", "ABCDEFGHIJKLMNOPQRS",
         "ABCDEFGHIJKLMNOP", 'A'},
        {"PlainNumberAsStored", "ComponentType0=2\n", "-3", "-3", 0xFFFD},
    };
    // The same fixture files are rewritten for each row. SCOPED_TRACE labels any failure with the
    // row's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Definition(std::string("[CurrentUserPage_0]\nComponentTotal=1\n") + c.component);
        // A null stored value writes an empty store, so the key is missing. That is how
        // TextMissingShowsNone gets the default "None".
        Store(c.stored ? std::string("[CurrentUserPageSetup]\nPage0Com0Set=") + c.stored + "\n"
                       : std::string());
        options.OptionValuesSaved = 1;
        const OptionComponent comp = Layout().Components.at(0);
        // Both radio rows, one with a choice past the items and one with no items, show Number -1
        // and pack 0xFFFF.
        if (comp.Kind == OptionKind::RadioGroup)
            EXPECT_EQ(comp.Number, -1);
        else
            EXPECT_EQ(comp.Text, c.shown);
        // A text's first word is its first character, such as 'N' from "None" or 'A' from the cut
        // 16-letter text. PlainNumberAsStored packs -3 as 0xFFFD.
        EXPECT_EQ(Packed(1)[0], c.word);
    }
}

// ---- Bounds --------------------------------------------------------------------------------

TEST_F(OptionLayoutTest, TheWalkStopsAtTheEndOfTheOptionWords) {
    // Nine text fields of 16 words want 144: the ninth gets the last 0.
    std::string page = "[CurrentUserPage_0]\nComponentTotal=10\n";
    // Each of the nine texts is 16 characters, so each would fill a default 16-word field.
    std::string store = "[CurrentUserPageSetup]\n";
    for (int i = 0; i < 9; ++i) {
        page += "ComponentType" + std::to_string(i) + "=2\nValueType" + std::to_string(i) + "=6\n";
        store += "Page0Com" + std::to_string(i) + "Set=ABCDEFGHIJKLMNOP\n";
    }
    // The tenth component is a check box with a negative length. Like the ninth text, it gets no
    // word once the words run out.
    page += "ComponentType9=0\nLength9=-4\n";
    Definition(page);
    Store(store + "Page0Com9Set=1\n");
    options.OptionValuesSaved = 1;

    const OptionLayout layout = Layout();
    // Eight texts × 16 words = 128, which is every option word. Nothing is left for components 8
    // and 9.
    EXPECT_EQ(layout.WordsUsed, kOptionWordCount);
    EXPECT_EQ(layout.Components[7].WordCount, 16u);
    EXPECT_EQ(layout.Components[8].WordCount, 0u);
    EXPECT_EQ(layout.Components[9].WordCount, 0u);
    // Only one cut is recorded. It starts at item 8 (the ninth text), and the notice reports it
    // from there on.
    ASSERT_EQ(layout.Cuts.size(), 1u);
    EXPECT_NE(layout.CutNotice().find("page 0, item 8 on"), std::string::npos);

    // Nothing is written past word 127, and nothing is read from there.
    std::array<uint16_t, kOptionWordCount + 1> words{};
    // A guard word one place past the 128 words catches any write beyond the span's end.
    words.back() = 0xA5A5;
    const std::span<uint16_t, kOptionWordCount> packed(words.data(), kOptionWordCount);
    PackOptionWords(layout, packed);
    // Word 127 is the last word of the eighth text, which is its sixteenth character 'P'.
    EXPECT_EQ(words[127], 'P');
    EXPECT_EQ(words.back(), 0xA5A5);
    const auto entries = UnpackOptionWords(layout, packed, kOptionWordCount, 1);
    // Components that own no words produce no entry, so only the eight texts come back.
    EXPECT_EQ(entries.size(), 8u);
}

// The first text takes words 0 to 119. The second text wants the default 16 but gets only the
// remaining 8 (120 to 127), and it unpacks as those eight characters.
TEST_F(OptionLayoutTest, ATextCutByTheEndOfTheWordsEndsThere) {
    std::string page =
        "[CurrentUserPage_0]\nComponentTotal=2\nComponentType0=2\nValueType0=6\n"
        "Length0=120\nComponentType1=2\nValueType1=6\n";
    Definition(page);
    options.OptionValuesSaved = 1;
    const OptionLayout layout = Layout();
    EXPECT_EQ(layout.Components[1].FirstWord, 120u);
    EXPECT_EQ(layout.Components[1].WordCount, 8u);
    std::array<uint16_t, kOptionWordCount> words{};
    for (std::size_t i = 120; i < 128; ++i) words[i] = 'a' + static_cast<uint16_t>(i - 120);
    const auto entries = UnpackOptionWords(layout, words, kOptionWordCount, 1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].second, "abcdefgh");
}

// A negative length counts as zero words rather than wrapping or being recorded as a cut. The
// check box that follows therefore starts at word 0.
TEST_F(OptionLayoutTest, ANegativeLengthTakesNoWord) {
    Definition(
        "[CurrentUserPage_0]\nComponentTotal=2\nComponentType0=2\nValueType0=6\nLength0=-3\n"
        "ComponentType1=0\n");
    options.OptionValuesSaved = 1;
    const OptionLayout layout = Layout();
    EXPECT_EQ(layout.Components[0].WordCount, 0u);
    EXPECT_EQ(layout.Components[1].FirstWord, 0u);
    EXPECT_TRUE(layout.Cuts.empty());
}

// Every requested count is two billion. The five-second bound fails if the walk goes through the
// requested counts instead of stopping at the limits.
TEST_F(OptionLayoutTest, HugeCountsAreCutQuicklyAndSaidSo) {
    Definition(
        "[CurrentUserPage]\nTotal=2000000000\n"
        "[CurrentUserPage_0]\nComponentTotal=2000000000\nComponentType0=1\n"
        "Radio0Total=2000000000\nRadio0Columns=99\nComponentType1=3\nExplation1Total=2000000000\n");
    const auto start = std::chrono::steady_clock::now();
    const OptionLayout layout = Layout();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Pages, components per page, radio items, radio columns and explanation lines are each held
    // to their kMax limit.
    EXPECT_EQ(layout.Pages.size(), static_cast<std::size_t>(kMaxOptionPages));
    EXPECT_EQ(layout.Pages[0].ComponentCount, static_cast<std::size_t>(kMaxPageComponents));
    EXPECT_EQ(layout.Components[0].Items.size(), static_cast<std::size_t>(kMaxRadioItems));
    EXPECT_EQ(layout.Components[0].Columns, kMaxRadioColumns);
    EXPECT_EQ(layout.Components[1].Lines.size(), static_cast<std::size_t>(kMaxExplanationLines));
    EXPECT_LE(layout.WordsUsed, kOptionWordCount);
    // The notice names each count that was cut, quoting the number the definition asked for.
    const std::string notice = layout.CutNotice();
    for (const char* part :
         {"2000000000 pages", "page 0: 2000000000 items", "choices", "explanation lines"})
        EXPECT_NE(notice.find(part), std::string::npos) << part;
}

// ---- Back into the store -------------------------------------------------------------------

TEST_F(OptionLayoutTest, UnpackingTakesOnlyTheWordsReceived) {
    // Word 0: a check box; words 1-4: a text; word 5: a check box past what came back.
    Definition(
        "[CurrentUserPage_0]\nComponentTotal=3\nComponentType0=0\nComponentType1=2\n"
        "ValueType1=6\nLength1=4\nComponentType2=0\n"
        "[CurrentUserPageSetup]\nPage0Com2Set=1\n");
    // The definition's initial state for the third check box is 1, and the store's is 0. Which one
    // unpacks shows which source the layout used.
    Store("[CurrentUserPageSetup]\nPage0Com2Set=0\n");
    std::array<uint16_t, kOptionWordCount> words{};
    words[0] = 1;
    words[1] = 'O';
    words[2] = 'K';
    // A carriage return ends the text. So the text unpacks as "OK", and the 'x' in word 4 is
    // dropped.
    words[3] = '\r';  // the store could not hold it: the text ends before it
    words[4] = 'x';
    words[5] = 0;

    using Entries = std::vector<std::pair<std::string, std::string>>;
    const OptionLayout shownFromDefinition = ReadDeviceOptionLayout(device, 0);
    // Only 5 words came back, so word 5 (the third check box) was not received. Before the values
    // were saved, it unpacks as its shown definition value 1.
    EXPECT_EQ(UnpackOptionWords(shownFromDefinition, words, 5, 0),
              (Entries{{"Page0Com0Set", "1"}, {"Page0Com1Set", "OK"}, {"Page0Com2Set", "1"}}));
    // Once saved, what did not come back keeps its stored value.
    const OptionLayout shownFromStore = ReadDeviceOptionLayout(device, 1);
    // With the values saved, the check box that did not come back produces no entry, so the store
    // keeps its 0.
    EXPECT_EQ(UnpackOptionWords(shownFromStore, words, 5, 1),
              (Entries{{"Page0Com0Set", "1"}, {"Page0Com1Set", "OK"}}));
    // A text longer than its field comes back cut to it.
    Definition(
        "[CurrentUserPage_0]\nComponentTotal=1\nComponentType0=2\nValueType0=6\n"
        "Length0=24\n");
    std::array<uint16_t, kOptionWordCount> long_{};
    for (std::size_t i = 0; i < 24; ++i) long_[i] = 'A' + static_cast<uint16_t>(i);
    // The field spans 24 words, but the unpacked text stops at 16 characters.
    EXPECT_EQ(UnpackOptionWords(Layout(), long_, kOptionWordCount, 1),
              (Entries{{"Page0Com0Set", "ABCDEFGHIJKLMNOP"}}));
}

// ---- Pages ---------------------------------------------------------------------------------

TEST_F(OptionLayoutTest, PagesTakeTheirCaptionsOrANumberedOne) {
    // Page 0 has no PageCaption0, so it gets the numbered caption "Option-0".
    Definition("[CurrentUserPage]\nCaption=Fuses\nTotal=2\nPageCaption1=Lock\n");
    const OptionLayout layout = Layout();
    EXPECT_TRUE(layout.DefinitionRead);
    EXPECT_EQ(layout.Caption, "Fuses");
    ASSERT_EQ(layout.Pages.size(), 2u);
    EXPECT_EQ(layout.Pages[0].Caption, "Option-0");
    EXPECT_EQ(layout.Pages[1].Caption, "Lock");

    // For a missing file, the layout reports it as unread and still gives one numbered page with
    // no words.
    device.Menu = "OPTION\\MISSING.INI";
    const OptionLayout missing = Layout();
    EXPECT_FALSE(missing.DefinitionRead);
    ASSERT_EQ(missing.Pages.size(), 1u);
    EXPECT_EQ(missing.Pages[0].Caption, "Option-0");
    EXPECT_EQ(missing.WordsUsed, 0u);

    // A Menu that names no file reads as a missing definition.
    for (const char* none : {"0", "0x.INI", "None", "NONE", "", "  "}) {
        device.Menu = none;
        EXPECT_FALSE(HasOptionPages(device)) << none;
        const OptionLayout empty = Layout();
        ASSERT_EQ(empty.Pages.size(), 1u) << none;
        EXPECT_EQ(empty.Pages[0].Caption, "Option-0");
        EXPECT_TRUE(empty.Components.empty());
    }
}

// The outside file sits one level above the application folder. Each Menu below reaches it only
// through "..", with either separator and with doubled or mixed separators.
TEST_F(OptionLayoutTest, ADefinitionOutsideTheProgramsFolderIsNeverRead) {
    dir.Write(
        "OUTSIDE.INI",
        "[CurrentUserPage]\r\nCaption=Outside\r\n[CurrentUserPage_0]\r\nComponentTotal=1\r\n");
    device.AppDir = dir.Path() + "app/";
    // An empty store exists in the new application folder, so the only thing missing is the
    // definition itself.
    dir.Write("app/temp.ini", "");
    for (const char* menu : {"..\\OUTSIDE.INI", "OPTION/../../OUTSIDE.INI", "..//OUTSIDE.INI"}) {
        SCOPED_TRACE(menu);
        device.Menu = menu;
        EXPECT_FALSE(HasOptionPages(device));
        const OptionLayout layout = Layout();
        EXPECT_FALSE(layout.DefinitionRead);
        // An unread definition leaves the layout caption as "None".
        EXPECT_EQ(layout.Caption, "None");
        EXPECT_TRUE(layout.Components.empty());
    }
}

TEST_F(OptionLayoutTest, ComponentsKeepTheirDefinition) {
    Definition(
        "[CurrentUserPage_0]\nComponentTotal=4\n"
        "ComponentType0=1\nComponentCaption0=Osc\nTop0=5\nLeft0=6\nWidth0=200\nHeight0=60\n"
        "Radio0Columns=2\nRadio0Total=3\nRadio0String0=A\nRadio0String2=C\n"
        "ComponentType1=2\nValueType1=1\nValueMin1=20\n"
        "ComponentType2=3\nExplation2Total=2\nExplation2Line0=first\n"
        "ComponentType3=2\nValueType3=0\nValueMin3=-4\n");
    const OptionLayout layout = Layout();
    const OptionComponent& radio = layout.Components[0];
    EXPECT_EQ(radio.Kind, OptionKind::RadioGroup);
    EXPECT_EQ(radio.Caption, "Osc");
    EXPECT_EQ((std::vector<int32_t>{radio.Top, radio.Left, radio.Width, radio.Height}),
              (std::vector<int32_t>{5, 6, 200, 60}));
    EXPECT_EQ(radio.Columns, 2);
    EXPECT_EQ(radio.Items, (std::vector<std::string>{"A", "None", "C"}));
    const OptionComponent& field = layout.Components[1];
    EXPECT_EQ(field.Caption, "NONE");
    EXPECT_EQ(field.ValueMax, 0xFFFFu);
    EXPECT_EQ(field.ValueMin, 20u);
    EXPECT_EQ(layout.Components[2].Lines, (std::vector<std::string>{"first", "None"}));
    // A negative minimum would hold every value back: it is 0.
    EXPECT_EQ(layout.Components[3].ValueMin, 0u);
}

// ---- Field rules ---------------------------------------------------------------------------

OptionComponent Field(int32_t valueType, uint32_t valueMax = 0, uint32_t valueMin = 0) {
    // The component is built the way the reader would build a value field. A valueMax of 0 means
    // the type's default maximum from ValueTypeRuleOf.
    OptionComponent c;
    c.Kind = OptionKind::ValueField;
    c.ValueType = valueType;
    c.Form = ValueTypeRuleOf(valueType).form;
    c.ValueMax = valueMax ? valueMax : ValueTypeRuleOf(valueType).maxDefault;
    c.ValueMin = valueMin;
    return c;
}

// The rows show each type's digit limit. Type 0 allows three digits (up to 255 by default), type 1
// decimal up to 65535, type 2 decimal up to 16777215, type 3 two hex digits, type 4 four, and type
// 5 six.
TEST(OptionFieldRules, ClampInputKeepsTheFieldWithinItsLimits) {
    struct Case {
        int32_t type;
        uint32_t max;
        const char* typed;
        const char* kept;
    } cases[] = {
        {4, 0, "1234", "1234"},
        {4, 0, "12345", "1234"},  // a fifth digit is undone
        {4, 0, "abc", "ABC"},
        {3, 0, "1FF", "1F"},
        {0, 200, "250", "200"},
        {0, 200, "199", "199"},
        {0, 99999, "123456", "123"},  // the cut comes last
        {0, 0, "12ab", "12"},
        {3, 0, "x-1\t", "1"},  // pasted text obeys the filter
        {2, 0, "999999999", "16777215"},
        // The largest value of each width keeps every digit.
        {1, 0, "65535", "65535"},
        {5, 0, "FFFFFF", "FFFFFF"},
        {1, 0, "", ""},
        {6, 0, "AB\nCD", "AB"},
        {-1, 0, "-12x", "-12x"},
    };
    // A row with max 0 uses the type's default maximum, through Field.
    for (const Case& c : cases)
        EXPECT_EQ(ClampInput(Field(c.type, c.max), c.typed), c.kept)
            << "type " << c.type << " typed " << c.typed;
}

// Each filter returns the key as it should be entered (hex letters in capitals) or returns 0 to
// reject it. Backspace passes both filters.
TEST(OptionFieldRules, KeyFiltersTakeTheirDigitsAndBackspace) {
    EXPECT_EQ(DecKeyPress('7'), '7');
    EXPECT_EQ(DecKeyPress('\b'), '\b');
    EXPECT_EQ(DecKeyPress('a'), 0);
    EXPECT_EQ(DecKeyPress('-'), 0);
    EXPECT_EQ(HexKeyPress('c'), 'C');
    EXPECT_EQ(HexKeyPress('F'), 'F');
    EXPECT_EQ(HexKeyPress('\b'), '\b');
    EXPECT_EQ(HexKeyPress('g'), 0);
    EXPECT_EQ(HexKeyPress(' '), 0);
}

// Empty input counts as below the minimum of 20. The hex field type 4 ignores its minimum.
TEST(OptionFieldRules, OnlyDecimalFieldsHaveAMinimum) {
    EXPECT_TRUE(BelowMinimum(Field(1, 0, 20), "15"));
    EXPECT_FALSE(BelowMinimum(Field(1, 0, 20), "20"));
    EXPECT_TRUE(BelowMinimum(Field(1, 0, 20), ""));
    EXPECT_FALSE(BelowMinimum(Field(4, 0, 20), "1"));
    EXPECT_EQ(InputWrongMessage("15"), "Inputted Value is Wrong !\n\n [15]");
}

// Values are stored as decimal numbers: hex "1F" becomes "31", and "007" loses its leading zeros.
// Text is cut to 16 characters whatever its TextLength.
TEST(OptionFieldRules, TheStoreTakesNumbersNotTypedText) {
    OptionComponent box;
    box.Kind = OptionKind::CheckBox;
    OptionComponent radio;
    radio.Kind = OptionKind::RadioGroup;
    OptionComponent memo;
    memo.Kind = OptionKind::Explanation;
    OptionComponent other;
    OptionComponent text = Field(6);
    text.TextLength = 4;
    EXPECT_EQ(StoredValue(box, 1, ""), "1");
    EXPECT_EQ(StoredValue(box, 0, ""), "0");
    EXPECT_EQ(StoredValue(radio, -1, ""), "-1");
    EXPECT_EQ(StoredValue(Field(3), 0, "1F"), "31");
    EXPECT_EQ(StoredValue(Field(0), 0, "007"), "7");
    EXPECT_EQ(StoredValue(Field(1), 0, "12ab"), "12");
    EXPECT_EQ(StoredValue(Field(-1), 0, "-8"), "-8");
    EXPECT_EQ(StoredValue(text, 0, "ABCDEF"), "ABCDEF");
    EXPECT_EQ(StoredValue(text, 0, "ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(StoredValue(memo, 0, ""), "0");
    // A component of kind Other has no stored value at all, which is shown by the nullopt.
    EXPECT_EQ(StoredValue(other, 5, ""), std::nullopt);
}

// ---- The sample catalogue's definitions ---------------------------------------------------

TEST(SampleOptionPages, CoverEveryKindAndValueTypeWithinTheirWords) {
    // The definitions come from the sample directory, set by BURNMARK_SAMPLE_DIR. The store path
    // names a file that does not exist, so the values come from the definitions.
    struct Case {
        const char* file;
        // A walk longer than this limit would pack words that the device never returns.
        std::size_t wordsAtMost;  // what the device's exchange carries back
    } cases[] = {{"VM89X52.INI", 64}, {"VM87X54.INI", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string dir = std::string(BURNMARK_SAMPLE_DIR) + "/OPTION/";
        const OptionLayout layout = ReadOptionLayout(dir + c.file, dir + "no-store.ini", 0);
        ASSERT_TRUE(layout.DefinitionRead);
        EXPECT_TRUE(layout.Cuts.empty());
        EXPECT_LE(layout.WordsUsed, c.wordsAtMost);
        // These flags mark which component kinds (0 to 3) and value types (0 to 6) have been seen.
        // Each sample must use all of them.
        std::vector<bool> kinds(4), types(7);
        for (const OptionComponent& comp : layout.Components) {
            ASSERT_NE(comp.Kind, OptionKind::Other) << comp.ValueKey();
            // Because of the ASSERT_NE just above, only the four known kinds reach this index, so
            // ComponentType is within the four flags.
            kinds[static_cast<std::size_t>(comp.ComponentType)] = true;
            if (comp.Kind == OptionKind::ValueField) {
                ASSERT_GE(comp.ValueType, 0);
                ASSERT_LE(comp.ValueType, 6);
                types[static_cast<std::size_t>(comp.ValueType)] = true;
            }
        }
        EXPECT_EQ(kinds, std::vector<bool>(4, true));
        EXPECT_EQ(types, std::vector<bool>(7, true));
    }
}

}  // namespace
}  // namespace burnmark::testing
