#include "player/util/ZarvoFileString.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/vm/support/VmTestSupport.h"

namespace {

std::string utf8Of(const ZarvoFileString& path) {
    const char* text = path.getUTF8();
    return text != nullptr ? text : "<null>";
}

// A path whose primary form is the platform's: joining in that form makes
// one, and setting the primary keeps the form.
ZarvoFileString platformPath(const char* text) {
    ZarvoFileString path = ZarvoFileString::concat(ZarvoFileString(""), ZarvoFileString(""), false);
    path.setPrimary(text);
    return path;
}

TEST(ZarvoFileString, FormsAreMadeFromThePrimaryAndKept) {
    ZarvoFileString path("/docs/caf\xC3\xA9");
    EXPECT_TRUE(path.isUTF8());
    const char* platform = path.getPlatform();
    EXPECT_STREQ(platform, "/docs/caf\x8E");
    EXPECT_EQ(path.getPlatform(), platform);
    EXPECT_EQ(std::u16string(path.getUTF16()), u"/docs/caf\u00E9");

    ZarvoFileString legacy = platformPath("/docs/caf\x8E");
    EXPECT_FALSE(legacy.isUTF8());
    const char* utf8 = legacy.getUTF8();
    EXPECT_STREQ(utf8, "/docs/caf\xC3\xA9");
    EXPECT_EQ(legacy.getUTF8(), utf8);
    EXPECT_TRUE(legacy.equals(path));
}

TEST(ZarvoFileString, SettingDropsTheOtherForms) {
    ZarvoFileString path("a");
    path.getUTF16();
    path.setUTF16(u"b\u00E9");
    EXPECT_EQ(utf8Of(path), "b\xC3\xA9");
    EXPECT_EQ(std::u16string(path.getUTF16()), u"b\u00E9");
    path.setEmpty();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(utf8Of(path), "");
    char* editable = path.mutablePrimary();
    EXPECT_STREQ(editable, "");
    path.setUTF8("x");
    path.mutablePrimary()[0] = 'y';
    EXPECT_EQ(utf8Of(path), "y");
    path.clear();
    EXPECT_EQ(path.getUTF8(), nullptr);
    EXPECT_TRUE(path.isEmpty());
}

TEST(ZarvoFileString, CopiesAndSelfAssignment) {
    ZarvoFileString a("dir/file");
    a.getUTF16();
    ZarvoFileString b(a);
    EXPECT_TRUE(b.equals(a));
    EXPECT_NE(b.getUTF8(), a.getUTF8());
    const ZarvoFileString& itself = b;
    b = itself;
    EXPECT_EQ(utf8Of(b), "dir/file");
    ZarvoFileString legacy = platformPath("x\x8E");
    b = legacy;
    EXPECT_FALSE(b.isUTF8());
    EXPECT_EQ(utf8Of(b), "x\xC3\xA9");
}

TEST(ZarvoFileString, JoiningPaths) {
    ZarvoFileString base("/root/");
    base.appendPath(ZarvoFileString("a"));
    EXPECT_EQ(utf8Of(base), "/root/a");
    base.appendPath(ZarvoFileString("b"));
    EXPECT_EQ(utf8Of(base), "/root/a/b");
    base.appendPathComponent("c\xC3\xA9");
    EXPECT_EQ(utf8Of(base), "/root/a/b/c\xC3\xA9");
    EXPECT_EQ(base.appendSeparator('/'), 1);
    EXPECT_EQ(base.appendSeparator('/'), 0);
    EXPECT_EQ(base.appendSeparator(0), 0);
    base.prependPath(ZarvoFileString("/mnt"));
    EXPECT_EQ(utf8Of(base), "/mnt/root/a/b/c\xC3\xA9/");

    // Joined in the platform form, the result is a platform path.
    ZarvoFileString legacy = platformPath("/old");
    legacy.appendPathComponent("caf\xC3\xA9");
    EXPECT_FALSE(legacy.isUTF8());
    EXPECT_STREQ(legacy.getPlatform(), "/old/caf\x8E");
    const ZarvoFileString joined = ZarvoFileString::concat(ZarvoFileString("a"), legacy, true);
    EXPECT_TRUE(joined.isUTF8());
    EXPECT_EQ(utf8Of(joined), "a/old/caf\xC3\xA9");
}

TEST(ZarvoFileString, SplittingTheLastComponent) {
    struct Case {
        const char* path;
        int result;
        const char* before;
        const char* leaf;
    };
    const Case cases[] = {
        {"a/b/c", 1, "a/b", "c"},
        {"/a", 1, "", "a"},
        {"a/", 1, "a", ""},
        {"name", 0, "name", "name"},
    };
    for (const Case& c : cases) {
        ZarvoFileString path(c.path);
        ZarvoFileString leaf;
        EXPECT_EQ(ZarvoFileString::splitLastComponent(path, &leaf), c.result) << c.path;
        EXPECT_EQ(utf8Of(path), c.before) << c.path;
        EXPECT_EQ(utf8Of(leaf), c.leaf) << c.path;
    }
    ZarvoFileString path("x/y");
    EXPECT_EQ(ZarvoFileString::splitLastComponent(path, nullptr), 1);
    EXPECT_EQ(utf8Of(path), "x");
}

class ZarvoFileStringVmTest : public Nerith::testing::VmStringTest {};

TEST_F(ZarvoFileStringVmTest, PathsFromVmStrings) {
    run([](const Nerith::testing::StringMaker& make) {
        ZarvoFileString path;
        path.setFromVmString(make.utf16(u"/a\u00E9"));
        EXPECT_EQ(utf8Of(path), "/a\xC3\xA9");
        path.setFromVmString(make.utf16(u""));
        EXPECT_TRUE(path.isEmpty());
    });
}

}  // namespace
