#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/PropertyList.h"
#include "tests/platform/ioskit/ScratchBundleTestSupport.h"

namespace {

class BundleTest : public ScratchBundleTest {
protected:
    BundleTest() : ScratchBundleTest("Tiles") {}

    static std::string plistOf(const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
               "</dict></plist>\n";
    }
};

TEST_F(BundleTest, TheInfoDictionaryIsReadOnce) {
    writeBundleFile("Info.plist", plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    ioskit::Bundle bundle(bundlePath);
    EXPECT_EQ(bundle.identifier(), "com.example.tiles");
    writeBundleFile("Info.plist", plistOf(""));
    EXPECT_EQ(bundle.identifier(), "com.example.tiles");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier")->text(), "com.example.tiles");
    EXPECT_EQ(bundle.infoDictionaryLookups("CFBundleIdentifier"), 3);
    EXPECT_EQ(bundle.infoDictionaryLookups("CFBundleName"), 0);
}

TEST_F(BundleTest, TheExecutableIsNamedByTheBundleOrByItsFolder) {
    ioskit::Bundle bare(bundlePath);
    EXPECT_EQ(bare.folderName(), "Tiles.app");
    EXPECT_EQ(bare.executableName(), "Tiles");
    EXPECT_EQ(bare.identifier(), "");
    writeBundleFile("Named.app/Info.plist", plistOf("<key>CFBundleExecutable</key><string>Runner</string>"));
    ioskit::Bundle named(bundlePath + "/Named.app/");
    EXPECT_EQ(named.folderName(), "Named.app");
    EXPECT_EQ(named.executableName(), "Runner");
}

TEST_F(BundleTest, AMalformedInfoPropertyListCountsAsEmpty) {
    writeBundleFile("Info.plist", "<plist><dict><key>CFBundleIdentifier</key></dict></plist>");
    ioskit::Bundle broken(bundlePath);
    EXPECT_TRUE(broken.infoDictionary().isDictionary());
    EXPECT_TRUE(broken.infoDictionary().entries().empty());
    writeBundleFile("Array.app/Info.plist", "<plist><array/></plist>");
    ioskit::Bundle notADictionary(bundlePath + "/Array.app");
    EXPECT_TRUE(notADictionary.infoDictionary().isDictionary());
}

TEST_F(BundleTest, FrameworksAreFoundByIdentifier) {
    writeBundleFile("Info.plist", plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    writeBundleFile("Frameworks/Other.framework/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.example.other</string>"));
    writeBundleFile("Frameworks/QOR.framework/Info.plist",
                    plistOf("<key>CFBundleIdentifier</key><string>com.korva.QOR</string>"));
    ioskit::Bundle::setMainBundlePath(bundlePath);
    EXPECT_EQ(&ioskit::Bundle::main(), ioskit::Bundle::withIdentifier("com.example.tiles"));
    ioskit::Bundle* runtime = ioskit::Bundle::withIdentifier("com.korva.QOR");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->path(), bundlePath + "/Frameworks/QOR.framework");
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.QOR"), runtime);
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.qor"), nullptr);
    ioskit::Bundle::setMainBundlePath(bundlePath + "/Frameworks");
    EXPECT_EQ(ioskit::Bundle::withIdentifier("com.korva.QOR"), nullptr);
}

TEST_F(BundleTest, ThreadsShareOneInfoDictionary) {
    writeBundleFile("Info.plist", plistOf("<key>CFBundleIdentifier</key><string>com.example.tiles</string>"));
    ioskit::Bundle bundle(bundlePath);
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
