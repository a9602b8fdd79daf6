// Device text reads the device font list: its families are what font
// enumeration lists, the aliases draw with the list's faces, and characters
// a face lacks come from the font engine's fallback lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ioskit/DeviceFontList.h"
#include "platform/ioskit/FontFamilies.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/DeviceFontNames.h"

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(DeviceFontListTest, EnumerationListsTheDevicesFamilies) {
    if (ioskit::findDeviceFace("Helvetica") == nullptr)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::vector<std::string> families = DeviceFont::familyNames();
    EXPECT_TRUE(listed(families, "Helvetica"));
    EXPECT_TRUE(listed(families, "Times New Roman"));
    EXPECT_FALSE(listed(families, "DejaVu Sans"));
    EXPECT_FALSE(listed(families, "Nimbus Sans"));
    EXPECT_TRUE(listed(ioskit::fontNamesForFamilyName("Helvetica"), "Helvetica-BoldOblique"));
}

TEST(DeviceFontListTest, AliasesDrawWithTheListsFaces) {
    const ioskit::DeviceFace* helvetica = ioskit::findDeviceFace("Helvetica");
    const ioskit::DeviceFace* boldItalic = ioskit::findDeviceFace("Helvetica-BoldOblique");
    if (helvetica == nullptr || boldItalic == nullptr)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    auto sans = DeviceFont::open(mapDeviceFontName("_sans"), 0);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->family(), "Helvetica");
    auto direct = DeviceFont::open("Helvetica", 0);
    EXPECT_EQ(sans->identity(), direct->identity());
    auto styled = DeviceFont::open(mapDeviceFontName("_sans"), DeviceFont::kBold | DeviceFont::kItalic);
    ASSERT_NE(styled, nullptr);
    EXPECT_NE(styled->identity(), sans->identity());
    // A family the device lacks draws with its system font.
    auto unknown = DeviceFont::open("No Such Family Anywhere", 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->identity(), sans->identity());
}

TEST(DeviceFontListTest, FallbacksFollowTheEnginesLists) {
    if (ioskit::findDeviceFace("Heiti TC") == nullptr)
        GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
    auto han = DeviceFont::withCharacter(0x4E2D, "zh-HK");
    ASSERT_NE(han, nullptr);
    EXPECT_EQ(han->family(), "Heiti TC");
    EXPECT_EQ(DeviceFont::withCharacter(0x0905, ""), nullptr) << "no list for Devanagari";
}

}  // namespace
