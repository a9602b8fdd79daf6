#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/PropertyList.h"

namespace {

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ioskit-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        appPath = m_root + "/Tiles.app";
        std::filesystem::create_directories(appPath);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    static void writeBundleFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string plistOf(const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
               "</dict></plist>\n";
    }

    std::string appPath;

private:
    std::string m_root;
};

TEST_F(BundleTest, TheInfoDictionaryIsReadOnce) {
    writeBundleFile(appPath + "/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    ioskit::Bundle bundle(appPath);
    EXPECT_EQ(bundle.identifier(), "com.example.tiles");
    writeBundleFile(appPath + "/Info.plist", plistOf(""));
    EXPECT_EQ(bundle.identifier(), "com.example.tiles");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier")->text(), "com.example.tiles");
    EXPECT_EQ(bundle.infoDictionaryLookups("CFBundleIdentifier"), 3);
    EXPECT_EQ(bundle.infoDictionaryLookups("CFBundleName"), 0);
}

TEST_F(BundleTest, TheExecutableIsNamedByTheBundleOrByItsFolder) {
    ioskit::Bundle bare(appPath);
    EXPECT_EQ(bare.folderName(), "Tiles.app");
    EXPECT_EQ(bare.executableName(), "Tiles");
    EXPECT_EQ(bare.identifier(), "");
    writeBundleFile(appPath + "/Named.app/Info.plist",
                    plistOf("<key>CFBundleExecutable</key><string>Runner</string>"));
    ioskit::Bundle named(appPath + "/Named.app/");
    EXPECT_EQ(named.folderName(), "Named.app");
    EXPECT_EQ(named.executableName(), "Runner");
}

TEST_F(BundleTest, AMalformedInfoPropertyListCountsAsEmpty) {
    writeBundleFile(appPath + "/Info.plist", "<plist><dict><key>CFBundleIdentifier</key></dict></plist>");
    ioskit::Bundle broken(appPath);
    EXPECT_TRUE(broken.infoDictionary().isDictionary());
    EXPECT_TRUE(broken.infoDictionary().entries().empty());
    writeBundleFile(appPath + "/Array.app/Info.plist", "<plist><array/></plist>");
    ioskit::Bundle notADictionary(appPath + "/Array.app");
    EXPECT_TRUE(notADictionary.infoDictionary().isDictionary());
}

TEST_F(BundleTest, FrameworksAreFoundByIdentifier) {
    writeBundleFile(appPath + "/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    writeBundleFile(appPath + "/Frameworks/Other.framework/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.example.other</string>"));
    writeBundleFile(appPath + "/Frameworks/QOR.framework/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.korva.QOR</string>"));
    ioskit::Bundle::setMainBundlePath(appPath);
    EXPECT_EQ(&ioskit::Bundle::main(), ioskit::Bundle::withIdentifier("com.example.tiles"));
    ioskit::Bundle* runtime = ioskit::Bundle::withIdentifier("com.korva.QOR");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->path(), appPath + "/Frameworks/QOR.framework");
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.QOR"), runtime);
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.qor"), nullptr);
    ioskit::Bundle::setMainBundlePath(appPath + "/Frameworks");
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.QOR"), nullptr);
}

TEST_F(BundleTest, ThreadsShareOneInfoDictionary) {
    writeBundleFile(appPath + "/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    ioskit::Bundle bundle(appPath);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; i++) {
        readers.emplace_back([&bundle] {
            for (int round = 0; round < 100; round++) {
                ASSERT_EQ(bundle.identifier(), "com.example.tiles");
                ASSERT_EQ(bundle.objectForInfoDictionaryKey("CFBundleName"), nullptr);
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(bundle.infoDictionaryLookups("CFBundleName"), 400);
}

}  // namespace
