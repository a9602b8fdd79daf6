// What a text block hands the line layout: the tab stops its line breaker
// asks for, and the font metrics a format measures.
#include <cmath>
#include <map>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/text/engine/support/FontBuilder.h"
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

}  // namespace
}  // namespace player_script_testing
