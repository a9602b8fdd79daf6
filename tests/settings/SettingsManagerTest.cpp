// Settings read their defaults until written.
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsManagerTest, ReadsDefaultsUntilWritten) {
    SettingsManager settings;
    EXPECT_EQ(settings.getInt("gain"), 50);
    EXPECT_FALSE(settings.getBool("echosuppression"));
    EXPECT_EQ(settings.getString("defaultmicrophone"), "");
    settings.setInt("gain", 80);
    settings.setBool("echosuppression", true);
    settings.setString("defaultmicrophone", "iOSMicrophone");
    EXPECT_EQ(settings.getInt("gain"), 80);
    EXPECT_TRUE(settings.getBool("echosuppression"));
    EXPECT_EQ(settings.getString("defaultmicrophone"), "iOSMicrophone");
    EXPECT_DEATH(settings.getInt("nosuchsetting"), "nosuchsetting");
}

}  // namespace
