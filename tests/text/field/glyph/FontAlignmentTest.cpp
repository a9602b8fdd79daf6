// The font alignment analysis (its switch on, as only tests set it): peaks
// of edge profiles, reference metrics of a font, and the values of single
// glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content/FontCharacter.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/FontAlignment.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/PackedFloat16.h"

namespace {

TEST(FontAlignmentPeaksTest, TheStrongestPeaksStayInPositionOrder) {
    float profile[100] = {};
    auto bump = [&](int at, float height) {
        for (int k = -2; k <= 2; k++)
            profile[at + k] = height * (1 - 0.3f * std::fabs(float(k)));
    };
    bump(10, 0.5f);
    bump(40, 0.9f);
    bump(80, 0.7f);
    float positions[3];
    ASSERT_EQ(pickProfilePeaks(profile, 100, 2, positions), 2);
    EXPECT_FLOAT_EQ(positions[0], 0.4f);
    EXPECT_FLOAT_EQ(positions[1], 0.8f);
    ASSERT_EQ(pickProfilePeaks(profile, 100, 3, positions), 3);
    EXPECT_FLOAT_EQ(positions[0], 0.1f);

    float close[100] = {};
    close[20] = 0.5f;
    close[21] = 0.3f;
    close[25] = 0.6f;  // rises again within 0.13 of the grid: one peak
    EXPECT_EQ(pickProfilePeaks(close, 100, 4, positions), 1);
    EXPECT_FLOAT_EQ(positions[0], 0.25f);
}

// Reference outlines from a table of rectangles (y down, baseline at 0).
class RectReferences final : public ReferenceOutlines {
public:
    ~RectReferences() {
        for (auto& entry : m_outlines)
            GlyphOutline::destroy(entry.second);
    }
    void add(uint16_t code, float left, float top, float right, float bottom) {
        m_outlines[code] = alignmentRect(code, left, top, right, bottom);
    }
    // Two bars, one above the other, as a z's top edges are.
    void addBars(uint16_t code, float left, float right, float top, float barHeight) {
        GlyphOutline* o = GlyphOutline::create(10);
        const float bottomBar = -barHeight;
        const OutlineCommand commands[10] = {
            {0, left, top, 0, 0},       {1, right, top, 0, 0},       {1, right, top + barHeight, 0, 0},
            {1, left, top + barHeight, 0, 0}, {1, left, top, 0, 0},  {0, left, bottomBar, 0, 0},
            {1, right, bottomBar, 0, 0}, {1, right, 0, 0, 0},        {1, left, 0, 0, 0},
            {1, left, bottomBar, 0, 0}};
        std::copy(commands, commands + 10, o->commands);
        o->left = left;
        o->top = top;
        o->right = right;
        o->bottom = 0;
        o->charCode = code;
        o->moveCount = 2;
        m_outlines[code] = o;
    }
    const GlyphOutline* outline(uint16_t code) override {
        auto found = m_outlines.find(code);
        return found != m_outlines.end() ? found->second : nullptr;
    }
    static GlyphOutline* alignmentRect(uint16_t code, float left, float top, float right, float bottom) {
        GlyphOutline* o = GlyphOutline::create(5);
        const OutlineCommand commands[5] = {{0, left, top, 0, 0}, {1, right, top, 0, 0}, {1, right, bottom, 0, 0},
                                            {1, left, bottom, 0, 0}, {1, left, top, 0, 0}};
        std::copy(commands, commands + 5, o->commands);
        o->left = left;
        o->top = top;
        o->right = right;
        o->bottom = bottom;
        o->charCode = code;
        o->moveCount = 1;
        return o;
    }

private:
    std::map<uint16_t, GlyphOutline*> m_outlines;
};

TEST(FontAlignmentMetricsTest, AFontWithoutZHasNoCapHeight) {
    RectReferences references;
    references.addBars('z', 50, 450, -500, 80);
    references.add('L', 100, -700, 500, 0);
    ScriptMetrics metrics;
    ASSERT_TRUE(measureScriptMetrics(references, &metrics));
    EXPECT_EQ(metrics.capHeight, 0);
    EXPECT_NEAR(metrics.xHeight, 500, 12) << "the top of z";
    EXPECT_NEAR(metrics.upperStemX, 100, 12) << "the left edge of L";
    EXPECT_EQ(metrics.lowerStemX, 0) << "no l";

    GlyphOutline* tall = RectReferences::alignmentRect('A', 0, -700, 600, 0);
    measureGlyphAlignment(metrics, *tall);
    EXPECT_EQ(tall->hintFlags, 3);
    EXPECT_EQ(tall->packed[3], 0) << "a tall glyph without its own height takes the cap height: 0";
    EXPECT_EQ(unpackFloat16(tall->packed[0]), unpackFloat16(packFloat16(metrics.upperStemX / 1024).code));
    GlyphOutline::destroy(tall);
}

TEST(FontAlignmentMetricsTest, TheLowLineKeepsItsSmallHeight) {
    ScriptMetrics metrics;
    for (uint16_t code : {uint16_t(0x5F), uint16_t('-')}) {
        GlyphOutline* bar = RectReferences::alignmentRect(code, 0, 50, 600, 80);
        measureGlyphAlignment(metrics, *bar);
        if (code == 0x5F) {
            EXPECT_NEAR(unpackFloat16(bar->packed[3]) * 1024, 50, 8) << "its top, below the baseline";
        } else {
            EXPECT_EQ(bar->packed[3], 0) << "a height under 0.13 of the square is dropped";
        }
        GlyphOutline::destroy(bar);
    }
}

class FontAlignmentTest : public text_testing::TextFieldTest {};

TEST_F(FontAlignmentTest, AnalysedGlyphsCarryTheirStemsOnlyWithTheSwitchOn) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::dejaVuSansTag(), text_testing::kDejaVuFace);
        ASSERT_NE(font, nullptr);
        GlyphEngine* engine = GlyphEngine::get(&player);
        GlyphOutlineBuilder off(font, 'H');
        ASSERT_EQ(fetchSwfGlyphOutline(off), 1);
        analyzeFontAlignment(*engine, *font, *off.outline);
        EXPECT_EQ(off.outline->hintFlags, 0) << "the switch is off after construction";
        EXPECT_FALSE(font->alignmentAnalysed());

        engine->setFontAnalysis(true);
        GlyphOutlineBuilder on(font, 'H');
        ASSERT_EQ(fetchSwfGlyphOutline(on), 1);
        analyzeFontAlignment(*engine, *font, *on.outline);
        engine->setFontAnalysis(false);
        EXPECT_TRUE(font->alignmentAnalysed());
        ASSERT_EQ(on.outline->hintFlags, 3);
        const float stem = unpackFloat16(on.outline->packed[0]) * 1024;
        EXPECT_NEAR(stem, on.outline->left, 8) << "the H's left stem edge";
        EXPECT_GT(unpackFloat16(on.outline->packed[2]), 0.05f) << "the span to its right stem's edge";
        EXPECT_NEAR(unpackFloat16(on.outline->packed[3]) * 1024, 0.729f * 1024, 12) << "DejaVu's cap height";
    });
}

}  // namespace
