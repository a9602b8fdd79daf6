// The character format record: defaults, copies, comparisons and the cuts
// of its texts.
#include "text/field/device/ECharFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ECharFormat, DefaultsAndTheCutsOfItsTexts) {
    ECharFormat format;
    EXPECT_EQ(format.height, -1);
    EXPECT_EQ(format.color, 0xFF000000u);
    EXPECT_EQ(format.ascent, -1);
    EXPECT_EQ(format.descent, -1);
    EXPECT_EQ(format.tabUnit, -1);
    EXPECT_STREQ(format.font().nameForVersion(8), "");
    format.setTarget(std::string(40, 't').c_str());
    EXPECT_EQ(std::string(format.target()), std::string(31, 't'));
    const std::string url(200, 'u');
    format.setUrl(url.c_str(), true);
    EXPECT_EQ(format.url().length(), 200);
    format.setUrl(url.c_str(), false);
    EXPECT_EQ(format.url().length(), 128) << "SWF 7 and older content keeps 128 bytes of a link";
    format.setFaceName(std::string(200, 'f').c_str(), 8);
    EXPECT_EQ(format.font().nameUtf8().length(), 127);
}

TEST(ECharFormat, FaceNamesTakeTheSlotOfTheirVersion) {
    ECharFormat format;
    format.setFaceName("Old", 5);
    EXPECT_STREQ(format.font().name8().c_str(), "Old");
    EXPECT_STREQ(format.font().nameUtf8().c_str(), "");
    format.setFaceName("New", 6);
    EXPECT_STREQ(format.font().name8().c_str(), "");
    EXPECT_STREQ(format.font().nameForVersion(6), "New");
    EXPECT_STREQ(format.font().nameForVersion(5), "");
}

TEST(ECharFormat, ComparisonsIgnoreTheMetricsBitAndTheTargetsCase) {
    ECharFormat a;
    a.set("Face", -240, ECharFormat::kBold, 0xFF112233, 8);
    a.setTarget("_Blank");
    ECharFormat b = a;
    b.setTarget("_blank");
    b.flags |= ECharFormat::kMetricsValid;
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.sameAppearance(b));
    EXPECT_EQ(a.hash(), b.hash());
    b.setUrl("http://example.invalid/", true);
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.sameAppearance(b)) << "links do not change the appearance";
    b = a;
    b.letterSpacing = 20;
    EXPECT_FALSE(a.sameAppearance(b));
}

TEST(ECharFormat, CopiesKeepCachedMetricsUntilTheFaceChanges) {
    ECharFormat format;
    format.ascent = 10;
    format.descent = 3;
    format.tabUnit = 6;
    format.flags |= ECharFormat::kMetricsValid;
    ECharFormat copy(format);
    EXPECT_EQ(copy.ascent, 10);
    EXPECT_NE(copy.flags & ECharFormat::kMetricsValid, 0u);
    copy.setFaceName("Other", 8);
    EXPECT_EQ(copy.ascent, -1);
    EXPECT_EQ(copy.tabUnit, -1);
    EXPECT_EQ(copy.flags & ECharFormat::kMetricsValid, 0u);
}

}  // namespace
