// The fallback registry: the locale chain over the script lists and then the
// group lists, the built-in lists, names that do not load; and the language
// records the chain walks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/engine/layout/CharacterGroups.h"
#include "text/engine/layout/FallbackRegistry.h"

namespace {

// Records the names it is asked for; "loads" only the names it knows.
struct RecordingLoader {
    FallbackLoader base{load};
    std::vector<std::string> asked;
    std::vector<std::string> installed;
    SfntFont font{};
    static SfntFont* load(FallbackLoader* loader, FontAllocator*, FontError*, const uint16_t* name, uint32_t length,
                          void*) {
        auto* self = reinterpret_cast<RecordingLoader*>(loader);
        std::string ascii(name, name + length);
        self->asked.push_back(ascii);
        for (const std::string& known : self->installed)
            if (known == ascii)
                return &self->font;
        return nullptr;
    }
};

std::vector<std::string> walk(FallbackRegistry* registry, uint32_t script, uint32_t c, const char* locale,
                              std::vector<bool>* loaded = nullptr) {
    FontError err = 0;
    const LanguageRecord* record = locale ? parseLanguageTag(locale, std::strlen(locale)) : nullptr;
    FallbackCursor* cursor = openFallbackCursor(registry, script, c, record, nullptr, &err);
    std::vector<std::string> names;
    while (cursor && hasMore(cursor)) {
        uint32_t length;
        const uint16_t* name = peekFallbackName(cursor, &length);
        names.emplace_back(name, name + length);
        SfntFont* font = nextFont(cursor);
        if (loaded)
            loaded->push_back(font != nullptr);
    }
    closeFallbackCursor(cursor);
    return names;
}

struct FallbackFixture : ::testing::Test {
    FontError err = 0;
    RecordingLoader loader;
    FallbackRegistry* registry = createFallbackRegistry(mallocFontAllocator(), &err, &loader.base);
    void SetUp() override { installBuiltInFallbacks(registry); }
    void TearDown() override { destroyFallbackRegistry(registry, nullptr); }
};

using Names = std::vector<std::string>;

TEST_F(FallbackFixture, HanInHongKongTriesTheRegionThenTheRoot) {
    EXPECT_EQ(walk(registry, 24, 0x4E2D, "zh_HK"),
              (Names{"Heiti TC", "Times New Roman", "Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN"}));
    EXPECT_EQ(walk(registry, 24, 0x4E2D, "ja-JP"),
              (Names{"Hiragino Kaku Gothic ProN", "Heiti J", "Times New Roman", "Heiti TC", "Heiti SC",
                     "Hiragino Kaku Gothic ProN"}));
}

TEST_F(FallbackFixture, ThaiTriesTheScriptListsFirst) {
    EXPECT_EQ(walk(registry, 60, 0x0E01, "en"), (Names{"Thonburi", "Arial Unicode MS", "Thonburi", "Arial Unicode MS"}));
    EXPECT_EQ(walk(registry, 35, 'a', nullptr), (Names{"Times New Roman", "Times New Roman"}));
}

TEST_F(FallbackFixture, NoListsNoFonts) {
    EXPECT_TRUE(walk(registry, 14, 0x0905, "hi").empty());  // Devanagari
}

TEST_F(FallbackFixture, UninstalledNamesGiveNullAndTheCursorMovesOn) {
    loader.installed = {"Arial Unicode MS"};
    std::vector<bool> loaded;
    walk(registry, 60, 0x0E01, nullptr, &loaded);
    EXPECT_EQ(loaded, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(loader.asked.size(), 4u);
}

TEST(LanguageRecordTest, TagsFindTheirRecords) {
    struct Case {
        const char* tag;
        const char* openType;
    } cases[] = {{"zh-Hant-TW", "ZHT "}, {"zh-SG", "ZHS "}, {"xx", "dflt"}, {"tr", "TRK "}, {"en_GB", "ENG "}};
    for (const Case& c : cases) {
        const LanguageRecord* record = parseLanguageTag(c.tag, std::strlen(c.tag));
        uint32_t expected = (uint32_t(uint8_t(c.openType[0])) << 24) | (uint32_t(uint8_t(c.openType[1])) << 16) |
                            (uint32_t(uint8_t(c.openType[2])) << 8) | uint8_t(c.openType[3]);
        EXPECT_EQ(languageOpenTypeTag(record), expected) << c.tag;
    }
    const LanguageRecord* taiwan = parseLanguageTag("zh_TW", 5);
    EXPECT_STREQ(languageFallback(taiwan)->language, "zh");
    EXPECT_EQ(languageFallback(languageFallback(taiwan)), defaultLanguageRecord());
    EXPECT_EQ(languageFallback(defaultLanguageRecord()), nullptr);
    EXPECT_TRUE(languageUsesTurkicCasing(parseLanguageTag("az", 2)));
    EXPECT_EQ(parseLanguageTag("he", 2)->flags & 1, 1);
}

TEST(CharacterGroupTest, BlocksOfTheBuiltInLists) {
    struct Case {
        uint32_t c, group;
    } cases[] = {{'A', 0},     {0xE9, 0},     {0x3B1, 1},   {0x416, 2},   {0x5D0, 5},   {0x627, 6},  {0xE01, 20},
                 {0xE81, 21},  {0x2014, 44},  {0x2122, 45}, {0x2192, 46}, {0x2200, 47}, {0x2460, 60}, {0x3001, 55},
                 {0x3042, 56}, {0x3105, 57},  {0x4E2D, 61}, {0x20000, 96}, {0x2B740, 96}, {0x2F800, 96}};
    for (const Case& c : cases)
        EXPECT_EQ(characterGroup(c.c), c.group) << std::hex << c.c;
}

TEST(CharacterGroupTest, OtherBlocksHaveGroupsOfTheirOwn) {
    struct Case {
        uint32_t c, group;
    } cases[] = {{0x500, 3},    {0x531, 4},    {0x710, 7},    {0x915, 10},   {0xDA0, 19},   {0xF40, 22},
                 {0x1100, 25},  {0x3131, 25},  {0xAC00, 25},  {0xFFA1, 25},  {0x1780, 36},  {0x1B05, 43},
                 {0xFB13, 4},   {0xFB1D, 5},   {0x2C00, 49},  {0x2D00, 24},  {0x3190, 58},  {0x31C0, 59},
                 {0x3300, 62},  {0xA000, 64},  {0xE000, 69},  {0x20AC, 74},  {0x10000, 76}, {0x1D400, 94},
                 // Outside every block: the shared group.
                 {0x0800, kCharacterGroupOther}, {0xA4D0, kCharacterGroupOther}, {0xE0001, kCharacterGroupOther},
                 {0x110000, kCharacterGroupOther}};
    for (const Case& c : cases)
        EXPECT_EQ(characterGroup(c.c), c.group) << std::hex << c.c;
}

}  // namespace
