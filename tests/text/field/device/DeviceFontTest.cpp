// Device fonts: the alias table, pixel sizes, the player's four fonts, the
// faces fontconfig and FreeType give (only DejaVu Sans and WenQuanYi Micro
// Hei, which the dependencies install, are named), and measuring runs in
// device pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/geometry/Matrix.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/DeviceFontCache.h"
#include "text/field/device/DeviceFontNames.h"
#include "text/field/device/EDevice.h"

namespace text_testing {
namespace {

TEST(DeviceFontNamesTest, AliasesMapToPlatformFamilies) {
    struct Case {
        const char* name;
        const char* family;
        const char* engineFamily;
    } const cases[] = {
        {"_sans", "Helvetica", "Arial"},
        {"_SANS", "Helvetica", "Arial"},
        {"_Serif", "Times New Roman", "Times New Roman"},
        {"_typewriter", "Courier New", "Courier New"},
        {"\x5F\x83\x53\x83\x56\x83\x62\x83\x4E", "Hiragino Kaku Gothic ProN", "Hiragino Kaku Gothic ProN"},
        {"\x5F\x93\x99\x95\x9D", "Hiragino Kaku Gothic ProN", "Hiragino Kaku Gothic ProN"},
        {"\x5F\x96\xBE\x92\xA9", "Heiti J", "Heiti J"},
        {"_\u30B4\u30B7\u30C3\u30AF", "Hiragino Kaku Gothic ProN", "Hiragino Kaku Gothic ProN"},
        {"\u660E\u671D", "Heiti J", "Heiti J"},
        // The UTF-8 Mincho with an underscore is no alias.
        {"_\u660E\u671D", "_\u660E\u671D", "_\u660E\u671D"},
        {"Verdana", "Verdana", "Verdana"},
        {"_sans ", "_sans ", "_sans "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapDeviceFontName(c.name), c.family) << c.name;
        EXPECT_EQ(mapEngineDeviceFontName(c.name), c.engineFamily) << c.name;
    }
}

MATRIX scaleMatrix(float scale, bool floatForm) {
    MATRIX m;
    if (floatForm) {
        m.setFloatScale(scale, scale);
    } else {
        m.setFixedScale(int32_t(std::lround(scale * 65536)), int32_t(std::lround(scale * 65536)));
    }
    return m;
}

TEST(DeviceFontPixelSizeTest, HeightTimesTheDrawingScale) {
    struct Case {
        int32_t height;
        float scale;
        int version;
        bool floatMatrices;
        float pixels;
    } const cases[] = {
        {-240, 0.05f, 10, true, 12},  // 12 points at unit scale
        {-240, 0.05f, 7, false, 12},  // 16.16: 240 x 3277 / 65536
        {-250, 0.05f, 10, true, 12},  // 12.5 rounds to even
        {-270, 0.05f, 10, true, 14},  // 13.5 rounds to even
        {-270, 0.05f, 7, false, 13},  // truncated
        {2400, 0.05f, 10, true, 12},  // a positive height is tenths
        {-4, 0.05f, 10, true, 1},     // nothing becomes one pixel from SWF 8
        {-4, 0.05f, 7, false, 0},
        {-240, 0.1f, 10, true, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EDevice::deviceFontPixelSize(c.height, scaleMatrix(c.scale, c.floatMatrices), c.version,
                                               c.floatMatrices),
                  c.pixels)
            << c.height << " at " << c.scale << ", SWF " << c.version;
    }
}

TEST(DeviceFontTest, FacesComeFromTheFamilyOrTheDefaultFace) {
    auto dejaVu = DeviceFont::open("DejaVu Sans", 0);
    ASSERT_NE(dejaVu, nullptr);
    EXPECT_EQ(dejaVu->family(), "DejaVu Sans");
    EXPECT_NE(dejaVu->glyphIndex('a'), 0u);
    EXPECT_GT(dejaVu->advance(dejaVu->glyphIndex('a')), 0);
    EXPECT_GT(dejaVu->ascender(), 0);
    EXPECT_GT(dejaVu->descender(), 0);
    // A family the platform does not know still gives a face: text shows.
    EXPECT_NE(DeviceFont::open("No Such Family Anywhere", 0), nullptr);
    EXPECT_EQ(DeviceFont::open("\xFF\xFE", 0), nullptr) << "a name that is not UTF-8";
    // A Han character comes from a face that has it.
    EXPECT_EQ(dejaVu->glyphIndex(0x4E2D), 0u);
    auto han = DeviceFont::withCharacter(0x4E2D, "zh-CN");
    ASSERT_NE(han, nullptr);
    EXPECT_NE(han->glyphIndex(0x4E2D), 0u);
}

TEST(DeviceFontTest, RenderedCoverageFollowsTheLinearMap) {
    auto font = DeviceFont::open("DejaVu Sans", 0);
    ASSERT_NE(font, nullptr);
    const float upright[4] = {1, 0, 0, 1};
    const float turned[4] = {0, 1, -1, 0};  // a quarter turn clockwise
    DeviceFont::Coverage plain;
    DeviceFont::Coverage quarter;
    const uint32_t glyph = font->glyphIndex('l');
    ASSERT_TRUE(font->render(glyph, 20, upright, 0, 0, plain));
    ASSERT_TRUE(font->render(glyph, 20, turned, 0, 0, quarter));
    EXPECT_GT(plain.height, plain.width) << "an upright l is tall";
    EXPECT_GT(quarter.width, quarter.height) << "a turned l lies";
    EXPECT_LT(plain.top, 0) << "above the baseline";
    EXPECT_EQ(plain.alpha.size(), size_t(plain.width) * size_t(plain.height));
}

TEST(DeviceFontCacheTest, KeepsTheFourMostRecentlyUsedFonts) {
    DeviceFontCache cache;
    auto first = cache.font("DejaVu Sans", 12, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.font("DejaVu Sans", 12, 0), first) << "a hit";
    auto thirteen = cache.font("DejaVu Sans", 13, 0);
    EXPECT_NE(thirteen, first) << "the size is part of the key";
    cache.font("DejaVu Sans", 12, DeviceFont::kBold);
    cache.font("DejaVu Sans", 12, DeviceFont::kItalic);
    EXPECT_EQ(cache.count(), 4);
    EXPECT_EQ(cache.font("DejaVu Sans", 12, 0), first) << "still listed, now first";
    cache.font("DejaVu Sans", 14, 0);
    EXPECT_EQ(cache.count(), 4);
    // The 13-pixel font was the least recently used: it went.
    EXPECT_NE(cache.font("DejaVu Sans", 13, 0), thirteen);
    EXPECT_EQ(cache.font("DejaVu Sans", 12, 0), first) << "the 12-pixel font stayed";
    EXPECT_NE(cache.font("dejavu sans", 12, 0), first) << "names compare exactly";
}

using DeviceTextMeasureTest = TextFieldTest;

std::vector<EChar> deviceRun(const char16_t* text) {
    std::vector<EChar> run;
    for (const char16_t* p = text; *p != 0; p++)
        run.push_back({uint16_t(*p), 0, 0});
    return run;
}

TEST_F(DeviceTextMeasureTest, RunsMeasureInDevicePixelsWithTheGlyphAfterASpaceOnAWholePixel) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.face = kDejaVuFace});
        field->updateTransform();
        EDevice device(field);
        EDeviceScope lock(device);
        ASSERT_EQ(device.mode(), EDevice::kDeviceFonts);
        ECharFormat format;
        format.set(kDejaVuFace, -240, 0, 0xFF000000, 10);
        device.selectFormat(format, 10);
        ASSERT_NE(device.deviceFont(), nullptr);
        DeviceFont& font = *device.deviceFont();
        const double scale = 12.0 / font.unitsPerEm();
        const double a = font.advance(font.glyphIndex('a')) * scale;
        const double space = font.advance(font.glyphIndex(' ')) * scale;
        const double b = font.advance(font.glyphIndex('b')) * scale;
        std::vector<EChar> run = deviceRun(u"a b");
        double ends[3];
        const double width = device.measureRun(run.data(), 0, 3, nullptr, 0, ends);
        EXPECT_DOUBLE_EQ(ends[0], a);
        EXPECT_DOUBLE_EQ(ends[1], std::ceil(std::round(space) + a)) << "the space ends on a whole pixel";
        EXPECT_NE(ends[1], a + space);
        EXPECT_DOUBLE_EQ(width, std::trunc(ends[1] + b));
        int32_t ascent = -1;
        int32_t descent = -1;
        int32_t tabUnit = -1;
        device.fontMetrics(&ascent, &descent, &tabUnit);
        EXPECT_EQ(ascent, int32_t(font.ascender() * scale));
        EXPECT_EQ(descent, int32_t(font.descender() * scale));
        EXPECT_EQ(tabUnit, 12);

        // A character the face lacks is measured with a face that has it.
        std::vector<EChar> han = deviceRun(u"\u4E2D");
        EXPECT_GT(device.measureRun(han.data(), 0, 1, nullptr, 0), 0);
    });
}

TEST_F(DeviceTextMeasureTest, AnUnknownFirstFaceGivesTheSystemFontAtOnce) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.face = kDejaVuFace});
        field->updateTransform();
        EDevice device(field);
        EDeviceScope lock(device);
        ECharFormat format;
        format.set("No Such Family Anywhere,Nimbus Sans", -240, 0, 0xFF000000, 10);
        device.selectFormat(format, 10);
        ASSERT_NE(device.deviceFont(), nullptr);
        const auto system = DeviceFont::open("No Such Family Anywhere", 0);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(device.deviceFont()->family(), system->family());
        EXPECT_NE(device.deviceFont()->family(), "Nimbus Sans") << "the second face is never tried";
        // The second face alone is found: the test tells the two apart.
        format.set("Nimbus Sans", -240, 0, 0xFF000000, 10);
        device.selectFormat(format, 10);
        ASSERT_NE(device.deviceFont(), nullptr);
        EXPECT_EQ(device.deviceFont()->family(), "Nimbus Sans");
    });
}

// A definition record may give its font a height of 0, which before SWF 8
// stays a size of 0 pixels.
TEST_F(DeviceTextMeasureTest, AFontOfNoSizeMeasuresNoWidthBeforeSwf8) {
    for (int version : {6, 7}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.face = kDejaVuFace});
            field->updateTransform();
            EDevice device(field);
            EDeviceScope lock(device);
            ECharFormat format;
            format.set(kDejaVuFace, 0, 0, 0xFF000000, version);
            device.selectFormat(format, version);
            ASSERT_NE(device.deviceFont(), nullptr);
            std::vector<EChar> run = deviceRun(u"a b");
            double ends[3];
            EXPECT_EQ(device.measureRun(run.data(), 0, 3, nullptr, 0, ends), 0) << "SWF " << version;
            for (double end : ends)
                EXPECT_EQ(end, 0) << "SWF " << version;
        });
    }
}

TEST_F(DeviceTextMeasureTest, ARunOfAHundredThousandCharactersMeasuresWithoutExhaustingTheStack) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.face = kDejaVuFace});
        field->updateTransform();
        EDevice device(field);
        EDeviceScope lock(device);
        ECharFormat format;
        format.set(kDejaVuFace, -240, 0, 0xFF000000, 10);
        device.selectFormat(format, 10);
        std::vector<EChar> run = deviceRun(std::u16string(100000, u'a').c_str());
        const double one = device.measureRun(run.data(), 0, 1, nullptr, 0);
        EXPECT_GE(device.measureRun(run.data(), 0, int32_t(run.size()), nullptr, 0), one * 99999);
    });
}

}  // namespace
}  // namespace text_testing
