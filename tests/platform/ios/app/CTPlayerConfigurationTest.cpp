#include <gtest/gtest.h>

#include "AppBundleFixture.h"
#include "platform/ios/app/CTPlayerConfiguration.h"

namespace {

class CTPlayerConfigurationTest : public AppBundleFixture {};

TEST_F(CTPlayerConfigurationTest, TheRenderModeChoosesTheEngine) {
    struct Case {
        const char* entries;
        int32_t engine;
    };
    const Case cases[] = {
        {"<key>renderMode</key><string>direct</string>", CTPlayerConfiguration::kEngineDirect},
        {"<key>renderMode</key><string>gpu</string>", CTPlayerConfiguration::kEngineGpu},
        {"<key>renderMode</key><string>Direct</string>", CTPlayerConfiguration::kEngineCpu},
        {"<key>renderMode</key><string>auto</string>", CTPlayerConfiguration::kEngineCpu},
        {"<key>renderMode</key><string>cpu</string>", CTPlayerConfiguration::kEngineCpu},
        {"", CTPlayerConfiguration::kEngineCpu},
        {"<key>renderMode</key><string>gpu</string><key>CTForceRenderModeCPUDevices</key><string>iPhone</"
         "string>",
         CTPlayerConfiguration::kEngineCpu},
    };
    for (const Case& c : cases) {
        writeInfoPlist(c.entries);
        EXPECT_EQ(CTPlayerConfiguration::renderingEngineType(), c.engine) << c.entries;
    }
    EXPECT_EQ(CTPlayerConfiguration::kEngineDirect, 4);
    EXPECT_EQ(CTPlayerConfiguration::kEngineGpu, 3);
    EXPECT_EQ(CTPlayerConfiguration::kEngineCpu, 1);
}

TEST_F(CTPlayerConfigurationTest, FixedValuesAndSwitches) {
    EXPECT_EQ(CTPlayerConfiguration::displayQuality(), 1);
    EXPECT_EQ(CTPlayerConfiguration::pixelFormat(), 2);
    EXPECT_FALSE(CTPlayerConfiguration::textureUploadTracking());
    EXPECT_FALSE(CTPlayerConfiguration::isAccelerometerMuted());
    EXPECT_FALSE(CTPlayerConfiguration::isCoreSurfaceEnabled());
    writeInfoPlist("<key>CTTextureUploadTracking</key><true/>");
    ioskit::UserDefaults::standard().setObject("ZPIsAccelerometerMuted",
                                               ioskit::PropertyListValue::boolean(true));
    ioskit::UserDefaults::standard().setObject("ZPIsCoreSurfaceEnabled",
                                               ioskit::PropertyListValue::string("YES"));
    EXPECT_TRUE(CTPlayerConfiguration::textureUploadTracking());
    EXPECT_TRUE(CTPlayerConfiguration::isAccelerometerMuted());
    EXPECT_TRUE(CTPlayerConfiguration::isCoreSurfaceEnabled());
}

}  // namespace
