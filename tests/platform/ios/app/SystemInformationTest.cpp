#include <gtest/gtest.h>

#include "AppBundleFixture.h"
#include "platform/ios/app/LanguageCode.h"
#include "platform/ios/app/LocaleId.h"
#include "platform/ios/app/PlatformEClipboard.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ios/app/TickCount.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

TEST(LocaleIdTest, TagsParseIntoLanguageScriptAndRegion) {
    struct Case {
        const char* tag;
        bool parses;
        const char* language;
        const char* script;
        const char* region;
        const char* asTag;
        const char* bundleName;
    };
    const Case cases[] = {
        {"en-US", true, "en", "", "US", "en-US", "en"},
        {"EN_us", true, "en", "", "US", "en-US", "en"},
        {"zh-Hant-TW", true, "zh", "Hant", "TW", "zh-Hant-TW", "zh_Hant"},
        {"zh-CN", true, "zh", "Hans", "CN", "zh-CN", "zh_Hans"},
        {"zh-HK", true, "zh", "Hant", "HK", "zh-HK", "zh_Hant"},
        {"zh", true, "zh", "Hans", "", "zh-Hans", "zh_Hans"},
        {"zh-hant", true, "zh", "Hant", "", "zh-Hant", "zh_Hant"},
        {"sr-RS", true, "sr", "Cyrl", "RS", "sr-Cyrl-RS", "sr_Cyrl"},
        {"sr-Latn-RS", true, "sr", "Latn", "RS", "sr-Latn-RS", "sr_Latn"},
        {"uz", true, "uz", "Cyrl", "", "uz-Cyrl", "uz_Cyrl"},
        {"ha", true, "ha", "Latn", "", "ha-Latn", "ha_Latn"},
        {"ha-GH", true, "ha", "Latn", "GH", "ha-Latn-GH", "ha_Latn"},
        {"iu", true, "iu", "Cans", "", "iu-Cans", "iu_Cans"},
        {"mn-CN", true, "mn", "Mong", "CN", "mn-CN", "mn"},
        {"mn-SG", true, "mn", "Cyrl", "SG", "mn-SG", "mn"},
        {"mn", true, "mn", "", "", "mn", "mn"},
        {"pa-PK", true, "pa", "Arab", "PK", "pa-PK", "pa"},
        {"pa-IN", true, "pa", "Guru", "IN", "pa-IN", "pa"},
        {"en-Latn-US", true, "en", "Latn", "US", "en-US", "en"},
        {"es-419", true, "es", "", "419", "es-419", "es"},
        {"ast", true, "ast", "", "", "ast", "ast"},
        {"de-DE-1996", false, "", "", "", "", ""},
        {"english", false, "", "", "", "", ""},
        {"e", false, "", "", "", "", ""},
        {"en--US", false, "", "", "", "", ""},
        {"en-", false, "", "", "", "", ""},
        {"-en", false, "", "", "", "", ""},
        {"en-Latn-Cyrl", false, "", "", "", "", ""},
        {"", false, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        LocaleId locale;
        EXPECT_EQ(locale.parse(c.tag), c.parses) << c.tag;
        EXPECT_EQ(locale.language(), c.language) << c.tag;
        EXPECT_EQ(locale.script(), c.script) << c.tag;
        EXPECT_EQ(locale.region(), c.region) << c.tag;
        EXPECT_EQ(locale.toTag("-"), c.asTag) << c.tag;
        EXPECT_EQ(locale.toBundleName("_"), c.bundleName) << c.tag;
    }
    EXPECT_EQ(LocaleId("pt-BR").language(), "pt");
    EXPECT_EQ(LocaleId(nullptr).language(), "");
}

TEST(LocaleIdTest, AFailedParseEmptiesAnEarlierOne) {
    LocaleId locale("zh-Hant-TW");
    EXPECT_FALSE(locale.parse("de-DE-1996"));
    EXPECT_EQ(locale.toTag("-"), "");
}

class PreferredLanguagesTest : public AppBundleFixture {};

TEST_F(PreferredLanguagesTest, EachParsedLanguageBecomesATag) {
    struct Case {
        std::vector<std::string> languages;
        const char* text;
    };
    const Case cases[] = {
        {{"en-US", "zh-Hant-TW"}, "en-US;zh-Hant-TW"},
        {{"zh-CN"}, "zh-CN"},
        {{"sr-RS"}, "sr-Cyrl-RS"},
        {{"ha"}, "ha-Latn"},
        {{"de-DE-1996", "fr"}, "fr"},
        {{"en_GB", "zh_Hans"}, "en-GB;zh-Hans"},
        {{"de-DE-1996"}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases) {
        setPreferredLanguages(c.languages);
        EXPECT_EQ(getPreferredLanguages(), c.text);
    }
}

TEST_F(PreferredLanguagesTest, TheDeviceLanguagesCountAndTheTextIsKept) {
    device.preferredLanguages = {"zh-Hant", "en"};
    EXPECT_EQ(getPreferredLanguages(), "zh-Hant;en");
    ioskit::UserDefaults::standard().setObject("AppleLanguages", ioskit::PropertyListValue::strings({"fr"}));
    EXPECT_EQ(getPreferredLanguages(), "zh-Hant;en");
    forgetPreferredLanguages();
    EXPECT_EQ(getPreferredLanguages(), "fr");
}

TEST_F(PreferredLanguagesTest, ElementsThatAreNotStringsAreSkipped) {
    ioskit::PropertyListValue languages = ioskit::PropertyListValue::array({});
    languages.append(ioskit::PropertyListValue::integer(1));
    languages.append(ioskit::PropertyListValue::string("ja"));
    ioskit::UserDefaults::standard().setObject("AppleLanguages", languages);
    EXPECT_EQ(getPreferredLanguages(), "ja");
    ioskit::UserDefaults::standard().setObject("AppleLanguages", ioskit::PropertyListValue::string("ja"));
    forgetPreferredLanguages();
    EXPECT_EQ(getPreferredLanguages(), "en");
}

TEST(LanguageCodeTest, TheFirstLanguageIsReportedByTheTable) {
    struct Case {
        const char* languages;
        const char* code;
    };
    const Case cases[] = {
        {"zh-Hant", "zh-TW"},
        {"zh-Hant-TW;en", "zh-TW"},
        {"zh-TW", "zh-TW"},
        {"zh-HK", "zh-TW"},
        {"zh-Hans-CN;en", "zh-CN"},
        {"zh-CN", "zh-CN"},
        {"zh", "zh-CN"},
        {"pt", "pt"},
        {"pt-BR", "pt"},
        {"en-US;fr", "en"},
        {"no", "no"},
        {"nl-BE", "nl"},
        {"fr;zh-Hant", "fr"},
        {"sr-Cyrl-RS", "xu"},
        {"el", "xu"},
        {"nb", "xu"},
        {"", "xu"},
        {"english;en", "xu"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(languageCodeForPreferredLanguages(c.languages), c.code) << c.languages;
}

TEST(TickCountTest, CountsSixtiethsOfASecondAndWraps) {
    ioskit::VirtualClock clock{0, 1.7e12};
    ioskit::Clock* previous = ioskit::installClock(&clock);
    EXPECT_EQ(tickCount(), 0u);
    clock.advanceMilliseconds(16);
    EXPECT_EQ(tickCount(), 0u);
    clock.advanceMilliseconds(1);
    EXPECT_EQ(tickCount(), 1u);
    clock.advanceMilliseconds(983);
    EXPECT_EQ(tickCount(), 60u);
    // 2^32 + 2 ticks are 71,582,788.3 seconds.
    clock.advanceMilliseconds(71'582'788'300 - 1000);
    EXPECT_EQ(tickCount(), 2u);
    ioskit::installClock(previous);
}

TEST(PlatformEClipboardTest, TheLegacyClipboardIsAlwaysEmpty) {
    PlatformEClipboard clipboard;
    clipboard.open();
    clipboard.setText("kept nowhere");
    clipboard.close();
    EXPECT_EQ(clipboard.getText(), nullptr);
    EXPECT_EQ(clipboard.getFormattedText(), nullptr);
    EXPECT_FALSE(clipboard.isTextAvailable());
}

}  // namespace
