#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/UserDefaults.h"

namespace {

using ioskit::PropertyListValue;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ioskit::UserDefaults::resetStandardUserDefaults();
        m_previous = ioskit::installDeviceProfile(&device);
    }
    void TearDown() override {
        ioskit::installDeviceProfile(m_previous);
        ioskit::UserDefaults::resetStandardUserDefaults();
    }

    ioskit::DeviceProfile device;

private:
    const ioskit::DeviceProfile* m_previous = nullptr;
};

TEST_F(UserDefaultsTest, ValuesAreKeptUntilRemoved) {
    ioskit::UserDefaults& defaults = ioskit::UserDefaults::standard();
    EXPECT_FALSE(defaults.objectForKey("ZPIsAccelerometerMuted").has_value());
    EXPECT_FALSE(defaults.boolForKey("ZPIsAccelerometerMuted"));
    defaults.setObject("ZPIsAccelerometerMuted", PropertyListValue::string("YES"));
    EXPECT_TRUE(defaults.boolForKey("ZPIsAccelerometerMuted"));
    defaults.setObject("ZPIsAccelerometerMuted", PropertyListValue::array({}));
    EXPECT_FALSE(defaults.boolForKey("ZPIsAccelerometerMuted"));
    defaults.setObject("ZPIsAccelerometerMuted", PropertyListValue::boolean(true));
    defaults.removeObject("ZPIsAccelerometerMuted");
    EXPECT_FALSE(defaults.boolForKey("ZPIsAccelerometerMuted"));
}

TEST_F(UserDefaultsTest, LanguagesComeFromTheDeviceUnlessTheApplicationSetsThem) {
    device.preferredLanguages = {"fr", "en"};
    std::optional<PropertyListValue> languages =
        ioskit::UserDefaults::standard().objectForKey("AppleLanguages");
    ASSERT_TRUE(languages.has_value());
    ASSERT_EQ(languages->items().size(), 2u);
    EXPECT_EQ(languages->items()[0].text(), "fr");
    ioskit::UserDefaults::standard().setObject("AppleLanguages", PropertyListValue::strings({"de"}));
    languages = ioskit::UserDefaults::standard().objectForKey("AppleLanguages");
    ASSERT_EQ(languages->items().size(), 1u);
    EXPECT_EQ(languages->items()[0].text(), "de");
}

TEST_F(UserDefaultsTest, ThreadsWriteAndReadTheirOwnKeys) {
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; i++) {
        writers.emplace_back([i] {
            ioskit::UserDefaults& defaults = ioskit::UserDefaults::standard();
            const std::string key = "key" + std::to_string(i);
            for (int round = 0; round < 100; round++) {
                defaults.setObject(key, PropertyListValue::integer(round));
                ASSERT_EQ(defaults.objectForKey(key)->integerValue(), round);
                ASSERT_TRUE(defaults.objectForKey("AppleLanguages").has_value());
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(ioskit::UserDefaults::standard().objectForKey("key3")->integerValue(), 99);
}

TEST(DeviceProfileTest, LangGivesThePreferredLanguage) {
    struct Case {
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"zh_MO.GB18030", "zh-Hant"},
        {"en_US.UTF-8", "en"},
        {"pt_BR", "pt"},
        {"fr_FR@euro", "fr"},
        {"DE_de", "de"},
        {"ast_ES.UTF-8", "ast"},
        {"C", "en"},
        {"POSIX", "en"},
        {"C.UTF-8", "en"},
        {"", "en"},
        {nullptr, "en"},
        {"12_34", "en"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> languages = ioskit::preferredLanguagesFromLang(c.lang);
        ASSERT_EQ(languages.size(), 1u);
        EXPECT_EQ(languages[0], c.language) << (c.lang != nullptr ? c.lang : "(none)");
    }
}

TEST(DeviceProfileTest, TheDefaultProfileIsAPhoneAndTestsReplaceIt) {
    const ioskit::DeviceProfile& phone = ioskit::currentDevice();
    EXPECT_EQ(phone.systemName, "iPhone OS");
    EXPECT_EQ(phone.model, "iPhone");
    EXPECT_EQ(phone.machine, "iPhone6,1");
    EXPECT_EQ(phone.userInterfaceIdiom, ioskit::kUserInterfaceIdiomPhone);
    EXPECT_EQ(phone.screenScale, 2.0f);
    EXPECT_TRUE(phone.powerSources.empty());
    ioskit::DeviceProfile tablet;
    tablet.model = "iPad";
    const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&tablet);
    EXPECT_EQ(previous, &phone);
    EXPECT_EQ(ioskit::currentDevice().model, "iPad");
    EXPECT_EQ(ioskit::installDeviceProfile(nullptr), &tablet);
    EXPECT_EQ(&ioskit::currentDevice(), &phone);
}

}  // namespace
