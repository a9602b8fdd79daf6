// Measuring runs with embedded fonts: font units to twips, small-text
// pixel snapping, kerning by SWF version, missing glyphs, metrics and the
// lookup of a format's font.
#include "text/field/device/EDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/FontCharacter.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using EDeviceTest = TextFieldTest;

std::vector<EChar> runOf(const char16_t* text) {
    std::vector<EChar> run;
    for (const char16_t* p = text; *p != 0; p++)
        run.push_back({uint16_t(*p), 0, 0});
    return run;
}

double measure(EDevice& device, const char16_t* text, uint16_t next = 0, int32_t x = 0,
               int32_t* lastKerning = nullptr) {
    std::vector<EChar> run = runOf(text);
    return device.measureRun(run.data(), next, int32_t(run.size()), lastKerning, x);
}

ECharFormat formatOf(const char* face, int32_t height, uint32_t flags = 0) {
    ECharFormat format;
    format.set(face, height, flags, 0xFF000000, 10);
    return format;
}

TEST_F(EDeviceTest, AdvancesScaleFromFontUnitsToTwips) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        ASSERT_NE(defineFont(movie, fontTag(boxFont(u"ab", 1024, "Wide")), "Wide"), nullptr);
        RichEdit* field = makeField(player, movie, {.face = "Wide"});
        EDevice device(field);
        EDeviceScope lock(device);
        ASSERT_EQ(device.mode(), EDevice::kEmbeddedFonts);
        device.selectFormat(formatOf("Wide", -240), 10);
        EXPECT_EQ(measure(device, u"a"), 12) << "1024 x 240 / 20480";
        EXPECT_EQ(measure(device, u"ab"), 24);
        EXPECT_EQ(measure(device, u"xyz"), 0) << "characters without glyphs measure nothing";
        int32_t ascent;
        int32_t descent;
        int32_t tabUnit;
        device.fontMetrics(&ascent, &descent, &tabUnit);
        EXPECT_EQ(ascent, 192);
        EXPECT_EQ(descent, 48);
        EXPECT_EQ(tabUnit, 120);
        ECharFormat spaced = formatOf("Wide", -240);
        spaced.letterSpacing = 10;
        device.selectFormat(spaced, 10);
        EXPECT_EQ(measure(device, u"ab"), 44) << "letter spacing after every glyph from SWF 8";
    });
}

TEST_F(EDeviceTest, SmallTextFontsSitOnWholePixels) {
    withMovie(7, [](CorePlayer& player, ScriptPlayer* movie) {
        SwfGen::FontDefinition font = boxFont(u"a", 41, "Small");
        font.flags = SwfGen::kFontSmallText;
        ASSERT_NE(defineFont(movie, fontTag(font, SwfGen::FontTag::DefineFont2), "Small"), nullptr);
        RichEdit* field = makeField(player, movie, {.face = "Small"});
        EDevice device(field);
        EDeviceScope lock(device);
        device.selectFormat(formatOf("Small", -1024), 7);
        EXPECT_EQ(measure(device, u"a", 0, 20), 60) << "an advance of 41 twips becomes 60";
        EXPECT_EQ(measure(device, u"a", 0, 15), 65) << "a run at 15 starts at 20";
        EXPECT_EQ(measure(device, u"aa", 0, 29), 111) << "29 rounds down to 20";
        device.selectFormat(formatOf("Small", -1024), 6);
        EXPECT_EQ(measure(device, u"a", 0, 15), 41) << "before SWF 7 advances stay as they are";
    });
}

TEST_F(EDeviceTest, KerningCountsFromSwf8) {
    SwfGen::FontDefinition font = boxFont(u"AV", kBoxAdvance, "Kerned");
    font.kerning = {{'A', 'V', -512}};
    for (int version : {7, 8}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            ASSERT_NE(defineFont(movie, fontTag(font), "Kerned"), nullptr);
            RichEdit* field = makeField(player, movie, {.face = "Kerned"});
            EDevice device(field);
            EDeviceScope lock(device);
            device.selectFormat(formatOf("Kerned", -400, ECharFormat::kKerning), version);
            int32_t lastKerning = 0;
            const double width = measure(device, u"A", 'V', 0, &lastKerning);
            EXPECT_EQ(measure(device, u"AV"), version >= 8 ? 190 : 200) << "SWF " << version;
            EXPECT_EQ(width, version >= 8 ? 90 : 100);
            EXPECT_EQ(lastKerning, version >= 8 ? 10 : 0);
            device.selectFormat(formatOf("Kerned", -400), version);
            EXPECT_EQ(measure(device, u"AV"), 200) << "without the format's kerning flag";
        });
    }
}

TEST_F(EDeviceTest, FontsAreFoundByExportNameAndInOtherMovies) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* box = movie->findFontCharacter(kBoxFace, 0, false);
        ASSERT_NE(box, nullptr);
        movie->fonts().addExport("Exported", box);
        RichEdit* field = makeField(player, movie);
        EDevice device(field);
        EXPECT_EQ(device.embeddedFontFor(formatOf("Exported", -240)), box);
        EXPECT_EQ(device.embeddedFontFor(formatOf("Missing", -240)), nullptr);

        ScriptPlayer* level = ScriptPlayer::create(&player);
        level->setSwfVersion(10);
        movie->setNextLevel(level);
        FontCharacter* elsewhere = defineFont(level, fontTag(boxFont(u"a", 100, "Elsewhere")), "Elsewhere");
        ASSERT_NE(elsewhere, nullptr);
        EXPECT_EQ(device.embeddedFontFor(formatOf("Elsewhere", -240)), elsewhere);

        SwfGen::FontDefinition plain = boxFont(u"a", 100, "NoLayout");
        plain.hasLayout = false;
        ASSERT_NE(defineFont(movie, fontTag(plain), "NoLayout"), nullptr);
        EXPECT_EQ(device.embeddedFontFor(formatOf("NoLayout", -240)), nullptr);
        EXPECT_FALSE(player.isQuitRequested());
    });
}

TEST_F(EDeviceTest, TheDejaVuFontMeasuresItsOwnAdvances) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = defineFont(movie, dejaVuSansTag(), kDejaVuFace);
        ASSERT_NE(font, nullptr);
        RichEdit* field = makeField(player, movie, {.face = kDejaVuFace});
        EDevice device(field);
        EDeviceScope lock(device);
        device.selectFormat(formatOf(kDejaVuFace, -240), 10);
        const uint16_t glyph = font->glyphIndex('W');
        ASSERT_NE(glyph, FontCharacter::kNoGlyph);
        EXPECT_EQ(measure(device, u"W"), font->advance(glyph) * 240 / 20480);
        EXPECT_GT(measure(device, u"WW"), measure(device, u"ii"));
        int32_t ascent;
        int32_t descent;
        int32_t tabUnit;
        device.fontMetrics(&ascent, &descent, &tabUnit);
        EXPECT_EQ(ascent, font->ascent() * 240 / 20480);
        EXPECT_GT(ascent, descent);
    });
}

}  // namespace
}  // namespace text_testing
