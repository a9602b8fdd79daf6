// The filter lists legacy file browses read from their Array argument.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "legacy/natives/LegacyFileFilters.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using Filter = std::vector<std::pair<const char*, const char*>>;

struct FilterCase {
    const char* what;
    std::vector<Filter> filters;
    std::optional<std::vector<std::string>> texts;
};

class LegacyFileFiltersTest : public legacy_testing::LegacyTest {};

TEST_F(LegacyFileFiltersTest, ListsKeepTheirTextsInOrderAndBreakOnAnyBadElement) {
    const Filter images{{"description", "Images"}, {"extension", "*.jpg;*.png"}};
    const Filter text{{"description", "Text"}, {"extension", "*.txt"}};
    const Filter imagesMac{{"description", "Images"}, {"extension", "*.jpg"}, {"macType", "JPEG"}};
    const Filter textMac{{"description", "Text"}, {"extension", "*.txt"}, {"macType", "TEXT"}};
    const std::vector<FilterCase> cases = {
        {"two plain filters", {images, text}, std::vector<std::string>{"Images", "*.jpg;*.png", "", "Text", "*.txt", "", "", "", "", ""}},
        {"Mac types on every element", {imagesMac, textMac}, std::vector<std::string>{"Images", "*.jpg", "JPEG", "Text", "*.txt", "TEXT", "", "", "", ""}},
        {"an empty array", {}, std::nullopt},
        {"only the second has a Mac type", {images, textMac}, std::nullopt},
        {"only the first has a Mac type", {imagesMac, text}, std::nullopt},
        {"every Mac type empty", {{{"description", "A"}, {"extension", "*.a"}, {"macType", ""}}}, std::nullopt},
        {"no description", {{{"extension", "*.a"}}}, std::nullopt},
        {"an empty extension", {{{"description", "A"}, {"extension", ""}}}, std::nullopt},
    };
    for (const FilterCase& c : cases) {
        withContent(8, [&](CorePlayer& player) {
            ScriptAtom array;
            array.setNewArray(&player);
            legacy_testing::newKeptObject(player)->setMemberByName("filters", array, 0);
            for (const Filter& filter : c.filters) {
                ScriptObject* element = legacy_testing::newKeptObject(player);
                for (const auto& [name, value] : filter)
                    element->setStringMember(name, value);
                array.objectValue()->pushElement(ScriptAtom::ofObject(element), 0);
            }
            EXPECT_EQ(parseLegacyFileFilters(&player, array.objectValue()), c.texts) << c.what;
        });
    }
}

TEST_F(LegacyFileFiltersTest, AnElementThatIsNoObjectOrTooManyElementsBreakTheList) {
    withContent(8, [&](CorePlayer& player) {
        ScriptAtom array;
        array.setNewArray(&player);
        legacy_testing::newKeptObject(player)->setMemberByName("filters", array, 0);
        array.objectValue()->pushElement(legacy_testing::stringOf(player, "*.txt"), 0);
        EXPECT_EQ(parseLegacyFileFilters(&player, array.objectValue()), std::nullopt);

        ScriptObject* filter = legacy_testing::newKeptObject(player);
        filter->setStringMember("description", "A");
        filter->setStringMember("extension", "*.a");
        array.objectValue()->setElement(0, ScriptAtom::ofObject(filter));
        for (int32_t i = 1; i < 1023; i++)
            array.objectValue()->pushElement(ScriptAtom::ofObject(filter), 0);
        const auto texts = parseLegacyFileFilters(&player, array.objectValue());
        ASSERT_TRUE(texts.has_value()) << "1023 filters are the most a list holds";
        EXPECT_EQ(texts->size(), 3u * 1023 + 4);
        array.objectValue()->pushElement(ScriptAtom::ofObject(filter), 0);
        EXPECT_EQ(parseLegacyFileFilters(&player, array.objectValue()), std::nullopt);
    });
}

}  // namespace
