// Device fonts: name mapping to PostScript names, the cache that opens each
// font once, fonts the device lacks or the engine cannot read, and the purge.
#include <gtest/gtest.h>

#include <string>

#include "platform/ioskit/CGFont.h"
#include "platform/ioskit/DeviceFontList.h"
#include "tests/text/engine/support/FontBuilder.h"
#include "text/engine/layout/DeviceFonts.h"

using namespace sfnttest;

namespace {

struct DeviceFontFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    EngineDeviceFontCache* cache = createDeviceFontCache(allocator, &err, 0);
    std::u16string name;

    SfntFont* find(const std::u16string& family, bool bold, bool italic) {
        name = family;
        DeviceFontRequest request{reinterpret_cast<const uint16_t*>(name.data()), uint32_t(name.size()), bold, italic};
        return findDeviceFont(&err, cache, &request);
    }
    void TearDown() override {
        destroyDeviceFontCache(cache);
        ioskit::clearFixtureFonts();
    }
};

TEST(PostScriptNameTest, TableOfFamiliesAndStyles) {
    EXPECT_STREQ(postScriptName("Helvetica", true, true), "Helvetica-BoldOblique");
    EXPECT_STREQ(postScriptName("Trebuchet MS", true, true), "Trebuchet-BoldItalic");
    EXPECT_STREQ(postScriptName("American Typewriter", false, false), "AmericanTypewriter");
    EXPECT_EQ(postScriptName("Arial Unicode MS", true, false), nullptr);
    EXPECT_EQ(postScriptName("Comic Sans", false, false), nullptr);
    EXPECT_STREQ(postScriptNameOr("Arial Unicode MS", true, false), "Arial Unicode MS");
}

TEST_F(DeviceFontFixture, StylesMapToPostScriptNames) {
    if (!ioskit::findDeviceFace("Helvetica-BoldOblique"))
        GTEST_SKIP() << "DejaVu Sans Bold Oblique is not installed";
    SfntFont* font = find(u"Helvetica", true, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(deviceFontName(font), "Helvetica-BoldOblique");
    EXPECT_EQ(fontSourceKind(font), kFontSourceSystem);
    EXPECT_NE(fontGlyphForChar(&err, font, 'A'), 0u);
    EXPECT_FALSE(fontSyntheticBold(font));

    SfntFont* unicode = find(u"Arial Unicode MS", true, false);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(deviceFontName(unicode), "Arial Unicode MS");
    EXPECT_TRUE(fontSyntheticBold(unicode));
    EXPECT_EQ(err, 0u);
}

TEST_F(DeviceFontFixture, LongOrNonAsciiNamesAreNotMapped) {
    const Bytes outlines = testFont({{"glyf", {0, 0}}, {"loca", {0, 0, 0, 1}}});
    // A mapped name fills the mapper's buffer; the next two leave it as it is.
    ioskit::addFixtureFont("Courier-Bold", outlines);
    ASSERT_NE(find(u"Courier", true, false), nullptr);
    const std::u16string mapped(reinterpret_cast<const char16_t*>(cache->mapper->buffer), 12);
    EXPECT_EQ(mapped, u"Courier-Bold");
    ioskit::addFixtureFont("Courier\u00e9", outlines);
    SfntFont* accented = find(u"Courier\u00e9", true, false);
    ASSERT_NE(accented, nullptr);
    EXPECT_EQ(deviceFontName(accented), "Courier\u00e9");
    std::string longName = "Courier" + std::string(25, ' ');
    ioskit::addFixtureFont(longName, outlines);
    SfntFont* padded = find(std::u16string(longName.begin(), longName.end()), true, false);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(deviceFontName(padded), longName);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cache->mapper->buffer), 12), u"Courier-Bold");
    EXPECT_EQ(err, 0u);
}

TEST_F(DeviceFontFixture, RepeatIsServedWithoutThePlatform) {
    ioskit::addFixtureFont("Fixture Sans", testFont({{"glyf", {0, 0}}, {"loca", {0, 0, 0, 1}}}));
    SfntFont* first = find(u"Fixture Sans", false, false);
    ASSERT_NE(first, nullptr);
    uint64_t calls = ioskit::cgFontCreateCount();
    EXPECT_EQ(find(u"Fixture Sans", false, false), first);
    EXPECT_EQ(ioskit::cgFontCreateCount(), calls);
    EXPECT_NE(find(u"Fixture Sans", false, true), first);
}

TEST_F(DeviceFontFixture, MissingOrUnreadableFonts) {
    EXPECT_EQ(find(u"No Such Font Anywhere", false, false), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindNoSuchFont);
    err = 0;
    ioskit::addFixtureFont("Bitmap Only", testFont({}));
    EXPECT_EQ(find(u"Bitmap Only", false, false), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(DeviceFontFixture, PurgedFontsStillMapCharacters) {
    if (!ioskit::findDeviceFace("STHeitiSC-Light"))
        GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
    SfntFont* font = find(u"Heiti SC", false, false);
    ASSERT_NE(font, nullptr);
    uint32_t han = fontGlyphForChar(&err, font, 0x4E2D);
    EXPECT_NE(han, 0u);
    purgeDeviceFonts(cache);
    EXPECT_EQ(fontGlyphForChar(&err, font, 0x4E2D), han);
    EXPECT_NE(fontAdvanceX(&err, font, han), 0u);
    EXPECT_EQ(err, 0u);
}

TEST(DeviceFontListTest, ListsThePhonesFamiliesOnly) {
    std::vector<std::string> families = ioskit::deviceFontFamilies();
    if (families.empty())
        GTEST_SKIP() << "no stand-in face is installed";
    EXPECT_NE(std::find(families.begin(), families.end(), "Helvetica"), families.end());
    EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

}  // namespace
