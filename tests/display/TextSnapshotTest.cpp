// Text snapshots of a container's static texts: ranges by character index
// over texts walked in tab order, search in child order, hit tests, run
// information, and a container found again by its path.
#include <gtest/gtest.h>

#include <string>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/TextSnapshot.h"
#include "legacy/ScriptObject.h"
#include "tests/display/support/StaticTextScene.h"
#include "text/field/RichEdit.h"

namespace {

using namespace SwfGen;

class TextSnapshotTest : public display_testing::StaticTextTest {
protected:
    // A sprite under the stage root holding two one-line static texts:
    // "ABCD" (tab index 2) at y 500 and then "DCB" (tab index 1) at y 1100.
    struct SnapshotScene {
        SnapshotScene(CorePlayer& player, DisplayList& list) : frame(player, list) {
            display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
            container = frame.place(30, SCharacter::kSprite, 39, {});
            container->setName("box");
            first = frame.placeText(31, line({0, 1, 2, 3}, 500), TextTag::DefineText2, container);
            first->setName("first");
            first->setTabIndex(2);
            second = frame.placeText(32, line({3, 2, 1}, 1100), TextTag::DefineText2, container);
            second->setName("second");
            second->setTabIndex(1);
        }
        static TextDefinition line(const std::vector<uint32_t>& glyphs, int32_t y) {
            TextDefinition text;
            StaticTextRecord record;
            record.fontId = display_testing::kTextFontId;
            record.height = display_testing::kTextHeight;
            record.argb = 0xFF000000;
            record.x = 40;
            record.y = y;
            for (uint32_t glyph : glyphs)
                record.glyphs.push_back({glyph, 400});
            text.records = {record};
            return text;
        }

        StaticTextFrame frame;
        SObject* container;
        SObject* first;
        SObject* second;
    };
};

TEST_F(TextSnapshotTest, RangesSearchAndSelectionFollowTheirOrders) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SnapshotScene scene(player, list);
        for (bool byName : {false, true}) {
            auto snapshot = TextSnapshot::create(player, *scene.container, byName);
            ASSERT_NE(snapshot, nullptr);
            EXPECT_EQ(snapshot->charCount(), 7);
            EXPECT_EQ(snapshot->getText(player, 0, 3, false), u"ABCD") << "an end index is included";
            EXPECT_EQ(snapshot->getText(player, 0, 7, false), u"ABCDDCB");
            // Child order: "DD" spans the two texts.
            EXPECT_EQ(snapshot->findText(0, u"DD", true), 3);
            EXPECT_EQ(snapshot->findText(0, u"dcb", false), 4);
            EXPECT_EQ(snapshot->findText(0, u"dcb", true), -1);
            EXPECT_EQ(snapshot->findText(6, u"BA", true), -1) << "tried only where it fits";
            EXPECT_EQ(snapshot->findText(0, u"", true), -1);

            // The walk visits the tab-1 text first: 0..4 are "DCB" and "AB".
            snapshot->setSelected(player, 0, 4, true);
            EXPECT_TRUE(snapshot->getSelected(player, 4, 4));
            EXPECT_FALSE(snapshot->getSelected(player, 5, 5)) << "after setSelected(0, 5), getSelected(5, 6)";
            EXPECT_TRUE(StaticText::anySelected(*scene.second, 0, 2));
            EXPECT_TRUE(StaticText::anySelected(*scene.first, 0, 1));
            EXPECT_FALSE(StaticText::anySelected(*scene.first, 2, 3));
            EXPECT_EQ(snapshot->getSelectedText(player, false), u"DCBAB");
            EXPECT_EQ(snapshot->getSelectedText(player, true), u"DCB\nAB");
            EXPECT_EQ(snapshot->getText(player, 1, 4, true), u"CB\nAB");
            snapshot->destroy(player);
            EXPECT_FALSE(StaticText::anySelected(*scene.second, 0, 2)) << "a snapshot leaves no selection";
        }
    });
}

TEST_F(TextSnapshotTest, HitTestsFindGlyphsAndNearestCharactersWithinTheDistance) {
    const struct {
        double x, y, maxDistance;
        int32_t expected;
    } cases[] = {
        {10, 20, 0, 3},    // inside "A" of the tab-2 text, after the three of "DCB"
        {10, 50, 0, 0},    // inside "D" of the tab-1 text
        {10, 36, 0, -1},   // between the lines: exact hits only
        {10, 36, 20, 0},   // the nearest glyph centre is within 20 pixels
        {10, 36, 1, -1},   // not within 1 pixel
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            SnapshotScene scene(player, list);
            auto snapshot = TextSnapshot::create(player, *scene.container, false);
            ASSERT_NE(snapshot, nullptr);
            EXPECT_EQ(snapshot->hitTestTextNearPos(player, c.x, c.y, c.maxDistance), c.expected)
                << c.x << ", " << c.y << " within " << c.maxDistance;
        });
    }
}

TEST_F(TextSnapshotTest, ARemovedContainerAnswersNothing) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SnapshotScene scene(player, list);
        auto snapshot = TextSnapshot::create(player, *scene.container, true);
        ASSERT_NE(snapshot, nullptr);
        list.removeObject(scene.container, false);
        EXPECT_EQ(snapshot->findContainer(player), nullptr);
        EXPECT_EQ(snapshot->getText(player, 0, 3, false), u"");
        EXPECT_EQ(snapshot->getSelectedText(player, true), u"");
        EXPECT_FALSE(snapshot->getSelected(player, 0, 6));
        EXPECT_EQ(snapshot->hitTestTextNearPos(player, 10, 20, 100), -1);
        snapshot->destroy(player);
    });
}

TEST_F(TextSnapshotTest, ContainersDeeperThan32LevelsHaveNoSnapshot) {
    for (int levels : {32, 33}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            StaticTextFrame frame(player, list);
            SObject* node = nullptr;
            for (int i = 0; i < levels; i++)
                node = frame.place(uint16_t(100 + i), SCharacter::kSprite, 39, {}, node);
            EXPECT_EQ(TextSnapshot::create(player, *node, false) != nullptr, levels <= 32) << levels;
        });
    }
}

TEST_F(TextSnapshotTest, RunInformationDescribesEachCharacterInWalkOrder) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        SnapshotScene scene(player, list);
        auto snapshot = TextSnapshot::create(player, *scene.container, false);
        ASSERT_NE(snapshot, nullptr);
        snapshot->setSelected(player, 1, 1, true);
        ScriptObject* array = player.newArray(0);
        ASSERT_TRUE(snapshot->getTextRunInfo(player, 0, 3, array));
        ASSERT_EQ(array->getArrayLength(), 4);
        ScriptAtom element;
        array->getElement(3, &element);  // "A", the first glyph of the tab-2 text
        ASSERT_TRUE(element.isObject());
        auto* glyph = static_cast<ScriptObject*>(element.getPointer());
        auto number = [&](const char* name) {
            ScriptMember* member = glyph->findMemberByNameSensitive(name);
            return member != nullptr ? member->value.atom().getNumber() : -1.0;
        };
        EXPECT_EQ(number("indexInRun"), 0);
        EXPECT_EQ(number("height"), 20);
        EXPECT_EQ(number("matrix_a"), 1) << "drawn at its record's height";
        EXPECT_EQ(number("matrix_tx"), 2);
        EXPECT_EQ(number("matrix_ty"), 25);
        EXPECT_EQ(number("corner0x"), 2);
        EXPECT_NEAR(number("corner2y"), 25 - 800.0 * 400 / 1024 / 20, 0.05);
        array->getElement(1, &element);
        auto* selected = static_cast<ScriptObject*>(element.getPointer());
        EXPECT_TRUE(selected->findMemberByNameSensitive("selected")->value.atom().booleanValue());
        snapshot->destroy(player);
    });
}

// A text field's DefineEditText record (after its id and bounds): the
// flags, no variable, the text.
std::vector<uint8_t> fieldRecord(uint16_t flags, const std::string& text) {
    std::vector<uint8_t> bytes{uint8_t(flags), uint8_t(flags >> 8), 0};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TEST_F(TextSnapshotTest, FieldsThatWereStaticTextJoinFromSwf10) {
    const struct {
        int version;
        uint16_t flags;
        bool joins;
    } cases[] = {
        {10, RichEdit::kHasText | RichEdit::kMultiline | RichEdit::kWasStatic, true},
        {10, RichEdit::kHasText | RichEdit::kMultiline, false},
        {9, RichEdit::kHasText | RichEdit::kMultiline | RichEdit::kWasStatic, false},
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            StaticTextFrame frame(player, list, c.version);
            display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
            SObject* container = frame.place(30, SCharacter::kSprite, 39, {});
            container->setName("box");
            frame.placeText(31, SnapshotScene::line({0, 1, 2, 3}, 500), TextTag::DefineText2, container)
                ->setName("text");
            frame.place(32, SCharacter::kEditText, 37, fieldRecord(c.flags, "EF\rG"), container)->setName("field");
            for (bool byName : {false, true}) {
                auto snapshot = TextSnapshot::create(player, *container, byName);
                ASSERT_NE(snapshot, nullptr);
                SCOPED_TRACE(testing::Message() << "version " << c.version << ", flags " << c.flags << ", by name "
                                                << byName);
                if (!c.joins) {
                    EXPECT_EQ(snapshot->getText(player, 0, 100, false), u"ABCD");
                    snapshot->destroy(player);
                    continue;
                }
                EXPECT_EQ(snapshot->charCount(), 8) << "the field's lines are joined by one character";
                EXPECT_EQ(snapshot->getText(player, 0, 7, false), u"ABCDEF\rG");
                EXPECT_EQ(snapshot->findText(0, u"DE", true), 3);
                // The field itself is found again only by name; it keeps no
                // selection and describes no glyphs.
                EXPECT_EQ(snapshot->getText(player, 2, 7, true), byName ? u"CD\nEF\nG" : u"CD\n");
                snapshot->setSelected(player, 0, 7, true);
                EXPECT_FALSE(snapshot->getSelected(player, 4, 7));
                EXPECT_EQ(snapshot->getSelectedText(player, true), u"ABCD");
                EXPECT_FALSE(snapshot->getTextRunInfo(player, 0, 7, player.newArray(0)));
                snapshot->destroy(player);
            }
        });
    }
}

}  // namespace
