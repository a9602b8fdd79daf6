// What a text block hands the line layout: the tab stops its line breaker
// asks for, and the font metrics a format measures.
#include <cmath>
#include <map>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "tests/text/engine/support/FontBuilder.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/script/BlockParagraph.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FontError.h"
#include "text/engine/script/BlockTabStops.h"
#include "text/engine/script/FontMetricsValues.h"
#include "text/engine/script/TextBlockObject.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class TextEngineParagraphTest : public EventTest {};

constexpr int32_t kPixel = 2048;

TEST_F(TextEngineParagraphTest, TabsStopEvery48PixelsFromTheLineOffsetOrAtTheBlocksStops) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* block = static_cast<PlayerScript::TextBlockObject*>(scene.construct(Abc::TextBlock::kClassId, {}));
        scene.keep(block);
        const auto stopAt = [&](double lineOffset, int32_t x) {
            PlayerScript::BlockTabStops tabs;
            PlayerScript::initBlockTabStops(&tabs, block, lineOffset, false);
            TabStop stop{};
            EXPECT_TRUE(tabs.nextStop(&tabs, x, &stop));
            return x + stop.advance;
        };
        EXPECT_EQ(stopAt(0, 0), 48 * kPixel);
        EXPECT_EQ(stopAt(0, 48 * kPixel), 96 * kPixel) << "a stop lies strictly right of the position";
        EXPECT_EQ(stopAt(10, 0), 38 * kPixel) << "counted from the line's offset";

        auto* stops = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->playerClass(Abc::TabStop::kClassId), 2));
        const double positions[] = {10, 100};
        for (uint32_t i = 0; i < 2; i++)
            stops->storeElement(i, scene.construct(Abc::TabStop::kClassId,
                                                   {scene.string("decimal"), scene.core.doubleToValue(positions[i]),
                                                    scene.string(",")})
                                       ->toValue());
        scene.block.call(Globals::assign, {block->toValue(), scene.string("tabStops"), stops->toValue()});
        PlayerScript::BlockTabStops tabs;
        PlayerScript::initBlockTabStops(&tabs, block, 0, false);
        TabStop stop{};
        ASSERT_TRUE(tabs.nextStop(&tabs, 10 * kPixel, &stop));
        EXPECT_EQ(stop.advance, 90 * kPixel);
        EXPECT_EQ(stop.alignment, kTabDecimal);
        ASSERT_EQ(stop.tokenLength, 1);
        EXPECT_EQ(stop.token[0], u',');
        EXPECT_EQ(stopAt(0, 100 * kPixel), 144 * kPixel) << "past the last stop the default ones";
    });
}

TEST(TextEngineFontMetrics, AFontWithoutOS2AndPostMeasuresByTheEnginesDefaults) {
    const sfnttest::Bytes bytes = sfnttest::testFont({{"hhea", sfnttest::hheaTable(1900, -500, 0, 4)}}, 2048);
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontSource* source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
    ASSERT_NE(source, nullptr);
    SfntFont* font = openSfntFont(allocator, &err, source, 0, nullptr);
    ASSERT_NE(font, nullptr);
    const PlayerScript::FontMetricsValues m = PlayerScript::measureFontMetrics(font, 20);
    EXPECT_DOUBLE_EQ(m.strikethroughOffset, -537.0 * 20 / 2048);
    EXPECT_DOUBLE_EQ(m.underlineOffset, 153.0 * 20 / 2048);
    EXPECT_DOUBLE_EQ(m.subscriptScale, 1331.0 / 2048);
    EXPECT_DOUBLE_EQ(m.superscriptOffset, -717.0 / 2048);
    closeSfntFont(font);
    destroyFontSource(source);
}

// Each format's break, kerning and ligature settings go on the boundaries
// before its positions, but the first, which joins it to the element
// before as their nearest common group says (or, without its format, as
// that element does); the paragraph's ends take the root group's. Tracking
// is kept as a share of the size; digit, rotation and case settings go on
// the text, and an uppercase format rewrites it.
TEST_F(TextEngineParagraphTest, FormatsSetBreakFlagsTrackingCaseAndDigitsOnTheirPositions) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        const auto formatted = [&](std::initializer_list<std::pair<const char*, Nerith::TaggedValue>> settings) {
            Nerith::ScriptInstance* format = tree.format();
            for (const auto& [name, value] : settings)
                EXPECT_EQ(tree.setting(format, name, value).name, "") << name;
            return format;
        };
        struct Flags {
            uint32_t ligatures, breaking, kerning;
            bool operator==(const Flags&) const = default;
        };
        const Flags first{0, 3, 0}, second{3, 0, 1}, grouped{15, 2, 1};
        for (const bool groupFormatted : {true, false}) {
            Nerith::ScriptInstance* a = formatted({{"breakOpportunity", tree.text("all")},
                                                   {"kerning", tree.text("off")},
                                                   {"ligatureLevel", tree.text("none")},
                                                   {"fontSize", tree.number(24)},
                                                   {"trackingLeft", tree.number(3)},
                                                   {"trackingRight", tree.number(6)},
                                                   {"digitCase", tree.text("oldStyle")},
                                                   {"digitWidth", tree.text("tabular")},
                                                   {"typographicCase", tree.text("caps")}});
            Nerith::ScriptInstance* b =
                formatted({{"typographicCase", tree.text("uppercase")}, {"textRotation", tree.text("rotate90")}});
            Nerith::ScriptInstance* group =
                tree.group({tree.make(Abc::TextElement::kClassId, {tree.text("ab"), a->toValue()}),
                            tree.make(Abc::TextElement::kClassId, {tree.text("cd"), b->toValue()})});
            if (groupFormatted)
                tree.setting(group, "elementFormat",
                             formatted({{"breakOpportunity", tree.text("any")},
                                        {"ligatureLevel", tree.text("exotic")}})
                                 ->toValue());
            auto* block = static_cast<PlayerScript::TextBlockObject*>(tree.make(Abc::TextBlock::kClassId, {group->toValue()}));
            TextEngineLock lock;
            GlyphRun* run = nullptr;
            PlayerScript::buildBlockParagraph(block, &run);
            ASSERT_NE(run, nullptr);
            ASSERT_EQ(run->len, 4);
            const auto flags = [&](int32_t b) {
                return Flags{run->ligatureMask(b), run->breakOpportunity(b), run->kerning(b)};
            };
            SCOPED_TRACE(groupFormatted ? "the group has a format" : "the group has none");
            EXPECT_TRUE(flags(0) == (groupFormatted ? grouped : first));
            EXPECT_TRUE(flags(1) == first);
            EXPECT_TRUE(flags(2) == (groupFormatted ? grouped : first)) << "joined as the group or the element before";
            EXPECT_TRUE(flags(3) == second);
            EXPECT_TRUE(flags(4) == (groupFormatted ? grouped : second));
            EXPECT_EQ(run->extras(0).trackingLeft, kPixel / 8) << "3 px of 24";
            EXPECT_EQ(run->extras(1).trackingRight, kPixel / 4);
            EXPECT_EQ(run->extras(2).trackingLeft, 0);
            EXPECT_EQ(run->digitCase(0), 2u);
            EXPECT_EQ(run->digitWidth(1), 2u);
            EXPECT_EQ(run->caseMode(0), 2u) << "caps";
            EXPECT_EQ(run->rotation(0), 4u) << "auto, decided per line";
            EXPECT_EQ(run->code(2), uint32_t('C'));
            EXPECT_EQ(run->code(3), uint32_t('D'));
            EXPECT_EQ(run->rotation(3), 3u);
            run->destroy();
        }
    });
}

// Where lines may end follows the format: "all" ends one after every
// character, "any" lets a line end inside a word; with "none" not even the
// space is a break, so the line ends only where the width runs out, as
// with "any".
TEST_F(TextEngineParagraphTest, TheFormatsBreakOpportunityDecidesWhereLinesEnd) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Tree tree{scene};
        const struct {
            const char* breaking;
            double width;
            std::string lengths;  // of the lines, in order
        } cases[] = {{"auto", 1000, "5"}, {"all", 1000, "1 1 1 1 1"}, {"auto", 25, "3 2"}, {"any", 25, "4 1"}, {"none", 25, "4 1"}};
        for (const auto& c : cases) {
            Nerith::ScriptInstance* format = tree.format();
            tree.setting(format, "breakOpportunity", tree.text(c.breaking));
            Nerith::ScriptInstance* block = tree.make(
                Abc::TextBlock::kClassId,
                {tree.make(Abc::TextElement::kClassId, {tree.text("ab cd"), format->toValue()})->toValue()});
            std::string lengths;
            Nerith::TaggedValue previous = Nerith::kNullObjectValue;
            for (int lines = 0; lines < 10; lines++) {
                const Nerith::TaggedValue line =
                    scene.block.call(Globals::invoke4, {block->toValue(), tree.text("createTextLine"), previous,
                                                        tree.number(c.width), tree.number(0), Nerith::kTrueValue});
                if (Nerith::isNull(line))
                    break;
                scene.keep(Nerith::scriptObjectOf(line));
                lengths += (lengths.empty() ? "" : " ") + std::to_string(tree.getInt(Nerith::scriptObjectOf(line), "rawTextLength"));
                previous = line;
            }
            EXPECT_EQ(lengths, c.lengths) << c.breaking << " at " << c.width;
        }
    });
}

}  // namespace
}  // namespace player_script_testing
