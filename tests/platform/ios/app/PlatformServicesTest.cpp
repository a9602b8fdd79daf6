// Capabilities, the server string, URL opening, and the start-up decisions
// taken from the descriptor: the first invoke, extension platform entries,
// the root content's URL and version, the uncompiled-script alert.
#include <gtest/gtest.h>

#include <string>

#include "AppBundleFixture.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ios/app/ExtensionInfo.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "platform/ios/app/RootContent.h"
#include "platform/ios/app/StartupInvoke.h"
#include "platform/ios/app/SystemURL.h"

namespace {

class PlatformServicesTest : public AppBundleFixture {
protected:
    void SetUp() override {
        AppBundleFixture::SetUp();
        resetLanguageCodeForTesting();
    }
    void TearDown() override {
        resetLanguageCodeForTesting();
        AppBundleFixture::TearDown();
    }
};

TEST_F(PlatformServicesTest, CapabilitiesFollowTheDeviceAndTheScale) {
    writeInfoPlist("<key>CTRequestedDisplayResolution</key><string>high</string>");
    setPreferredLanguages({"en-US", "zh-Hant-TW"});
    EXPECT_EQ(getScreenDPI(), 326);
    const CapabilityValues values = getCapabilityValues(23);
    EXPECT_EQ(values.manufacturer, "Korva iOS");
    EXPECT_EQ(getCapabilityValues(8).manufacturer, "Tessalindo iOS");
    EXPECT_EQ(values.screenResolutionX, 640);
    EXPECT_EQ(values.screenResolutionY, 1136);
    EXPECT_EQ(values.screenColor, "color");
    EXPECT_EQ(values.os, "iPhone OS 7.1 iPhone6,1");
    EXPECT_EQ(values.cpuArchitecture, "ARM");
    EXPECT_EQ(values.language, "en");
    EXPECT_FALSE(values.hasIME);
    EXPECT_TRUE(values.supports32BitProcesses);
    EXPECT_FALSE(values.supports64BitProcesses);

    std::string server;
    appendServerString(server, 23);
    EXPECT_EQ(server,
              "&M=Korva iOS&R=640x1136&COL=color&AR=1&OS=iPhone OS 7.1 iPhone6,1&ARCH=ARM&L=en&IME=false"
              "&PR32=true&PR64=false&LS=en-US;zh-Hant-TW");
    std::string query;
    appendRuntimeQuery(query);
    EXPECT_EQ(query, "&runtimeType=c&os=i&osVer=iPhone%20OS%207.1%20iPhone6%2C1&arch=ARM&lang=en");
}

TEST_F(PlatformServicesTest, TheStandardResolutionAndAPadHaveTheirOwnDpi) {
    writeInfoPlist("");
    EXPECT_EQ(getScreenDPI(), 163) << "the shell draws at scale 1";
    EXPECT_EQ(getCapabilityValues(23).screenResolutionX, 320);
    device.userInterfaceIdiom = ioskit::kUserInterfaceIdiomPad;
    EXPECT_EQ(getScreenDPI(), 132);
    writeInfoPlist("<key>CTRequestedDisplayResolution</key><string>high</string>");
    EXPECT_EQ(getScreenDPI(), 264);
    device.systemVersion = "3.2";
    EXPECT_EQ(getScreenDPI(), 132);
}

TEST(SystemURLTest, TheURLHandedToTheSystem) {
    struct Case {
        const char* url;
        const char* query;
        int32_t api;
        const char* expected;
    };
    const Case cases[] = {
        {" \t\r\nhttps://example.invalid/a", "", 36, "https://example.invalid/a"},
        {"https://example.invalid/a", "x=1", 36, "https://example.invalid/a?x=1"},
        {"https://example.invalid/a?x=1", "x=1", 36, "https://example.invalid/a?x=1"},
        {"https://example.invalid/a b", "", 36, "https://example.invalid/a%20b"},
        {"https://example.invalid/%41", "", 36, "https://example.invalid/%41"},
        {"https://example.invalid/%41", "", 14, "https://example.invalid/%2541"},
        {"https://example.invalid/\xC3\xA9", "", 14, "https://example.invalid/%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemURLText(c.url, c.query, c.api), c.expected) << c.url << " at " << c.api;
    EXPECT_EQ(systemURLText("https://example.invalid/\xFF", "", 36), std::nullopt);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(openSystemURL("  https://example.invalid/store", "", 36));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "openURL https://example.invalid/store (logged, not opened)\n");
}

class StartupInvokeTest : public AppBundleFixture {};

TEST_F(StartupInvokeTest, ReasonAndArgumentsFollowWhatStartedTheApplication) {
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    descriptor.setArgs({"prog", "a", "--", "b", "c"});
    StartupInvoke invoke = startupInvokeFor(descriptor, 23);
    EXPECT_EQ(invoke.reason, "standard");
    EXPECT_EQ(invoke.arguments, (std::vector<std::optional<std::string>>{"b", "c"}));
    descriptor.setArgs({"prog", "a"});
    EXPECT_TRUE(startupInvokeFor(descriptor, 23).arguments.empty());

    ioskit::PropertyListValue payload = ioskit::PropertyListValue::strings({"x"});
    descriptor.setNotificationPayload(payload);
    invoke = startupInvokeFor(descriptor, 23);
    EXPECT_EQ(invoke.reason, "standard") << "below code 25 a notification is ignored";
    invoke = startupInvokeFor(descriptor, 25);
    EXPECT_EQ(invoke.reason, "notification");
    EXPECT_TRUE(invoke.notification.has_value());

    descriptor.setUrlToOpen("game://level/3");
    const int32_t code34 = descriptorNamespaceVersion(descriptorNamespaceURI("3.4"));
    const int32_t code35 = descriptorNamespaceVersion(descriptorNamespaceURI("3.5"));
    invoke = startupInvokeFor(descriptor, code34);
    EXPECT_EQ(invoke.reason, "standard");
    EXPECT_EQ(invoke.arguments, (std::vector<std::optional<std::string>>{"game://level/3"}));
    invoke = startupInvokeFor(descriptor, code35);
    EXPECT_EQ(invoke.reason, "openUrl");
    EXPECT_EQ(invoke.arguments,
              (std::vector<std::optional<std::string>>{"game://level/3", std::nullopt, std::nullopt}));
}

TEST(HandedUrlInvokeTest, FromCode25OnTheInvokeNamesItsReasonAndSource) {
    using Texts = std::vector<std::optional<std::string>>;
    StartupInvoke invoke = handedUrlInvokeFor("game://level/4", std::string("com.example.mail"), std::nullopt, 24);
    EXPECT_EQ(invoke.reason, "");
    EXPECT_EQ(invoke.arguments, Texts{"game://level/4"});
    invoke = handedUrlInvokeFor("game://level/4", std::string("com.example.mail"), std::string("<plist/>"), 25);
    EXPECT_EQ(invoke.reason, "openUrl");
    EXPECT_EQ(invoke.arguments, (Texts{"game://level/4", "com.example.mail", "<plist/>"}));
}

TEST(ExtensionInfoTest, TheCurrentPlatformWinsOverDefault) {
    const ExtensionPlatformEntry fallback{"default", "libDefault.a", "DefInit", std::nullopt, false};
    const ExtensionPlatformEntry phone{"iPhone-ARM", "libPhone.a", "PhoneInit", "PhoneFinal", true};
    const ExtensionPlatformEntry other{"Android-ARM", "libAndroid.so", "AInit", std::nullopt, false};
    for (const auto& entries : {std::vector{fallback, phone}, std::vector{phone, fallback}}) {
        const std::optional<ExtensionInfo> info = chooseExtensionPlatform("com.example.ads", entries);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->platformName, "iPhone-ARM");
        EXPECT_EQ(info->nativeLibName, "libPhone.a");
        EXPECT_EQ(info->finalizerName, "PhoneFinal");
        EXPECT_TRUE(info->isAppDeployed);
    }
    EXPECT_EQ(chooseExtensionPlatform("com.example.ads", {other, fallback})->nativeLibName, "libDefault.a");
    EXPECT_FALSE(chooseExtensionPlatform("com.example.ads", {other}).has_value());
    for (const char* unsafe : {"", ".", "..", "../x", "a/b"})
        EXPECT_FALSE(chooseExtensionPlatform(unsafe, {phone}).has_value()) << unsafe;
}

TEST(RootContentTest, ContentComesFromTheBundleOnly) {
    EXPECT_EQ(rootContentURL("TestApp.swf"), "app:/TestApp.swf");
    EXPECT_EQ(rootContentURL("content/Main.swf"), "app:/content/Main.swf");
    EXPECT_EQ(rootContentURL("a..b/Main.swf"), "app:/a..b/Main.swf");
    for (const char* refused : {"http://example.invalid/a.swf", "https://x/a.swf", "/etc/a.swf", "../a.swf",
                                "content/../../a.swf", "content/..", ""})
        EXPECT_EQ(rootContentURL(refused), std::nullopt) << refused;
}

TEST(RootContentTest, ATooNewRootSwfEndsStartUpWith3311) {
    EXPECT_EQ(checkRootSwfVersion(23, 23, false), 0);
    EXPECT_EQ(checkRootSwfVersion(24, 23, false), kRootSwfTooNewError);
    EXPECT_EQ(kRootSwfTooNewError, 3311);
    EXPECT_EQ(checkRootSwfVersion(24, 23, true), 0);
}

TEST(RootContentTest, TheUncompiledScriptAlertAppearsOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(showUncompiledScriptAlert(), 1);
    EXPECT_EQ(showUncompiledScriptAlert(), 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("alert \"Uncompiled ActionScript\": Your application is attempting"), 0u) << log;
    EXPECT_EQ(log.find("alert", 1), std::string::npos) << "shown once: " << log;
}

}  // namespace
