#include <gtest/gtest.h>

#include <filesystem>

#include "AppBundleFixture.h"
#include "platform/ios/app/QOR_QORBundle.h"

namespace {

class QOR_QORBundleTest : public AppBundleFixture {
protected:
    void SetUp() override {
        AppBundleFixture::SetUp();
        writeBundleFile(
            "Frameworks/QOR.framework/Info.plist",
            "<plist><dict><key>CFBundleIdentifier</key><string>com.korva.QOR</string></dict></plist>");
        resources = bundlePath + "/Frameworks/QOR.framework/Versions/1.0/Resources";
    }

    void writeResource(const std::string& relativePath, const std::string& bytes) {
        writeBundleFile("Frameworks/QOR.framework/Versions/1.0/Resources/" + relativePath, bytes);
    }
    // A strings file as the runtime ships them: UTF-16, little-endian with a
    // byte-order mark.
    static std::string utf16Strings(const std::string& ascii) {
        std::string bytes = "\xFF\xFE";
        for (char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }

    std::string resources;
};

TEST_F(QOR_QORBundleTest, TheRuntimeBundleIsFoundByItsIdentifier) {
    EXPECT_EQ(QOR_QORBundle::defaultBundlePath(), bundlePath + "/Frameworks/QOR.framework/Versions/1.0");
    writeResource("ContentUIText.xml", "<texts/>");
    EXPECT_EQ(QOR_QORBundle::qorbundle().pathForResource("ContentUIText", "xml"),
              resources + "/ContentUIText.xml");
    EXPECT_FALSE(QOR_QORBundle::qorbundle().loadNibNamed("AuthDialog"));
}

TEST_F(QOR_QORBundleTest, WithoutTheRuntimeBundleEverySearchAnswersNone) {
    std::filesystem::remove_all(bundlePath + "/Frameworks");
    ioskit::Bundle::setMainBundlePath(bundlePath);
    EXPECT_FALSE(QOR_QORBundle::defaultBundlePath().has_value());
    QOR_QORBundle bundle = QOR_QORBundle::qorbundle();
    EXPECT_FALSE(bundle.pathForLocalizedResource("Localizable.strings").has_value());
    EXPECT_EQ(bundle.localizedStringForKey("IDS_OK", "OK", nullptr), "OK");
}

TEST_F(QOR_QORBundleTest, ResourcesAreSearchedInTheFolderThenByLanguageThenInEnglish) {
    setPreferredLanguages({"zh-Hans-CN", "en"});
    QOR_QORBundle bundle(resources);
    writeResource("en.lproj/Dialog.txt", "en");
    EXPECT_EQ(bundle.pathForLocalizedResource("Dialog.txt"), resources + "/en.lproj/Dialog.txt");
    writeResource("zh_Hans.lproj/Dialog.txt", "zh");
    EXPECT_EQ(bundle.pathForLocalizedResource("Dialog.txt"), resources + "/zh_Hans.lproj/Dialog.txt");
    writeResource("Dialog.txt", "any");
    EXPECT_EQ(bundle.pathForLocalizedResource("Dialog.txt"), resources + "/Dialog.txt");
    EXPECT_FALSE(bundle.pathForLocalizedResource("Missing.txt").has_value());

    setPreferredLanguages({"en-GB"});
    writeResource("en.lproj/Help.txt", "en");
    EXPECT_EQ(bundle.pathForLocalizedResource("Help.txt"), resources + "/en.lproj/Help.txt");
    setPreferredLanguages({"sr-RS", "fr-FR"});
    writeResource("fr.lproj/Help.txt", "fr");
    writeResource("sr_Cyrl.lproj/Help.txt", "sr");
    EXPECT_EQ(bundle.pathForLocalizedResource("Help.txt"), resources + "/sr_Cyrl.lproj/Help.txt");
}

TEST_F(QOR_QORBundleTest, LocalizedStringsComeFromTheirTableOrFallBack) {
    setPreferredLanguages({"fr"});
    writeResource("fr.lproj/Localizable.strings",
                  utf16Strings("\"IDS_OK\" = \"D'accord\";\n\"IDS_CANCEL\" = \"Annuler\";\n"));
    writeResource("en.lproj/Errors.strings", utf16Strings("\"E1\" = \"Failed\";"));
    writeResource("en.lproj/Broken.strings", utf16Strings("\"E1\" = "));
    QOR_QORBundle bundle(resources);
    EXPECT_EQ(bundle.localizedStringForKey("IDS_OK", "OK", nullptr), "D'accord");
    EXPECT_EQ(bundle.localizedStringForKey("IDS_OK", "OK", ""), "D'accord");
    EXPECT_EQ(bundle.localizedStringForKey("E1", "", "Errors"), "Failed");
    EXPECT_EQ(bundle.localizedStringForKey("IDS_NONE", "Fallback", nullptr), "Fallback");
    EXPECT_EQ(bundle.localizedStringForKey("IDS_NONE", "", nullptr), "IDS_NONE");
    EXPECT_EQ(bundle.localizedStringForKey("IDS_NONE", nullptr, "Missing"), "IDS_NONE");
    EXPECT_EQ(bundle.localizedStringForKey("E1", "value", "Broken"), "value");
    EXPECT_EQ(bundle.localizedStringForKey(nullptr, "value", nullptr), "");
}

TEST_F(QOR_QORBundleTest, AStringsTableIsReadOnce) {
    writeResource("en.lproj/Localizable.strings",
                  utf16Strings("\"IDS_OK\" = \"OK\";\"IDS_CANCEL\" = \"Cancel\";"));
    QOR_QORBundle bundle(resources);
    EXPECT_EQ(bundle.localizedStringForKey("IDS_OK", nullptr, nullptr), "OK");
    std::filesystem::remove(resources + "/en.lproj/Localizable.strings");
    EXPECT_EQ(bundle.localizedStringForKey("IDS_CANCEL", nullptr, nullptr), "Cancel");
    EXPECT_NE(bundle.resourceDictionary().find("Localizable.strings"), nullptr);
}

}  // namespace
