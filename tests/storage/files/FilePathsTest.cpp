// A File's native path and its URLs: normalizing, the percent forms and the
// "app:/", "app-storage:/" and "file:" schemes over folders the test sets.
#include <gtest/gtest.h>

#include <string>

#include "storage/files/FilePaths.h"
#include "storage/files/FileRoots.h"

namespace {

using filepaths::UrlRoot;

class FilePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileRoots::setApplicationDirectory("/bundle/");
        FileRoots::setApplicationStorageDirectory("/data/Local Store");
    }
    void TearDown() override {
        FileRoots::setApplicationDirectory("");
        FileRoots::setApplicationStorageDirectory("");
    }
};

TEST_F(FilePathsTest, NormalizingDropsEmptyDotAndDotDotPieces) {
    const struct {
        const char* path;
        std::vector<std::string> components;
        bool clamp;
        const char* expected;
    } cases[] = {
        {"/a//b/./c/", {}, false, "/a/b/c"},
        {"/a/../../b", {}, false, "/b"},
        {"a/b", {}, false, "/a/b"},
        {"", {}, false, "/"},
        {"/a/b", {"..", "..", "c"}, false, "/c"},
        {"/a/b", {"..", "..", "c"}, true, "/a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filepaths::normalizePath(c.path, c.components, c.clamp), c.expected) << c.path;
}

TEST_F(FilePathsTest, UrlsNameFilesOfTheirFolders) {
    const struct {
        const char* url;
        const char* path;
        UrlRoot root;
        const char* urlBack;
    } cases[] = {
        {"app:/Main.swf", "/bundle/Main.swf", UrlRoot::kApplication, "app:/Main.swf"},
        {"APP:/a/../../b", "/bundle/b", UrlRoot::kApplication, "app:/b"},
        {"app-storage:/", "/data/Local Store", UrlRoot::kApplicationStorage, "app-storage:/"},
        {"app-storage:/my%20notes/x", "/data/Local Store/my notes/x", UrlRoot::kApplicationStorage,
         "app-storage:/my%20notes/x"},
        {"file:///tmp/a%20b", "/tmp/a b", UrlRoot::kFile, "file:///tmp/a%20b"},
        {"file://localhost/tmp/c", "/tmp/c", UrlRoot::kFile, "file:///tmp/c"},
    };
    for (const auto& c : cases) {
        std::string path;
        UrlRoot root = UrlRoot::kFile;
        ASSERT_TRUE(filepaths::pathFromUrl(c.url, path, root)) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(root, c.root) << c.url;
        EXPECT_EQ(filepaths::urlFromPath(path, root), c.urlBack) << c.url;
    }
}

TEST_F(FilePathsTest, OtherSchemesAndUnsetFoldersNameNoFile) {
    std::string path;
    UrlRoot root = UrlRoot::kFile;
    EXPECT_FALSE(filepaths::pathFromUrl("http://example.invalid/a", path, root));
    EXPECT_FALSE(filepaths::pathFromUrl("/tmp/a", path, root));
    // Another host, a path that is not absolute, or none at all.
    for (const char* url : {"file://host/x", "file:x", "file:", "app:x", "app-storage:", ":/x"})
        EXPECT_FALSE(filepaths::pathFromUrl(url, path, root)) << url;
    FileRoots::setApplicationDirectory("");
    EXPECT_FALSE(filepaths::pathFromUrl("app:/Main.swf", path, root));
    EXPECT_TRUE(filepaths::isFileUrl("App-Storage:/x"));
    EXPECT_FALSE(filepaths::isFileUrl("application:/x"));
}

TEST_F(FilePathsTest, PercentFormsRoundTrip) {
    EXPECT_EQ(filepaths::encodeUriComponent("a b/ü~"), "a%20b%2F%C3%BC~");
    EXPECT_EQ(filepaths::decodeUriComponent("a%20b%2F%C3%BC~%zz%4"), "a b/ü~%zz%4");
}

// Red lines count UTF-16 characters: a character outside the basic plane
// counts two, and a prefix never splits a UTF-8 sequence.
TEST_F(FilePathsTest, CharacterCountsAreInUtf16Units) {
    const struct {
        const char* text;
        uint32_t count;
        uint32_t prefixLength;
        const char* prefix;
    } cases[] = {
        {"/a/b", 4, 2, "/a"},
        {"/\xC3\xBC/x", 4, 2, "/\xC3\xBC"},
        {"/\xF0\x9F\x98\x80x", 4, 2, "/"},
        {"/\xF0\x9F\x98\x80x", 4, 3, "/\xF0\x9F\x98\x80"},
        {"", 0, 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filepaths::characterCount(c.text), c.count) << c.text;
        EXPECT_EQ(filepaths::prefixOfCharacters(c.text, c.prefixLength), c.prefix) << c.text;
    }
}

}  // namespace
