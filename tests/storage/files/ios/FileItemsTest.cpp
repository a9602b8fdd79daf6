#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "storage/files/ios/PosixFileManager.h"

class FileItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/file-items-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    ZarvoFileString itemAt(const std::string& relative) const {
        return ZarvoFileString((root + relative).c_str());
    }
    std::string textAt(const std::string& relative) const {
        std::ifstream in((root + relative).c_str());
        std::string text;
        std::getline(in, text);
        return text;
    }

    std::string root;
};

TEST_F(FileItemsTest, CopiesAndMovesRespectTheirDestination) {
    PosixFileManager files(root.c_str());
    ASSERT_EQ(files.createDirectory(itemAt("/tree/sub")), 1);
    std::ofstream((root + "/tree/sub/a.txt").c_str()) << "a";
    ASSERT_EQ(symlink("sub/a.txt", (root + "/tree/link").c_str()), 0);
    std::ofstream((root + "/other.txt").c_str()) << "other";

    EXPECT_EQ(files.copyItem(itemAt("/tree"), itemAt("/deep/copy"), false), 1);
    EXPECT_EQ(textAt("/deep/copy/sub/a.txt"), "a");
    EXPECT_EQ(files.isSymbolicLink(itemAt("/deep/copy/link")), 1);

    EXPECT_EQ(files.copyItem(itemAt("/other.txt"), itemAt("/deep/copy"), false), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorCannotDelete);
    EXPECT_EQ(files.copyItem(itemAt("/other.txt"), itemAt("/deep/copy"), true), 1);
    EXPECT_EQ(textAt("/deep/copy"), "other");

    EXPECT_EQ(files.moveItem(itemAt("/missing"), itemAt("/x"), true), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);
    EXPECT_EQ(files.moveItem(itemAt("/tree"), itemAt("/moved/tree"), false), 1);
    EXPECT_EQ(files.exists(itemAt("/tree")), 0);
    EXPECT_EQ(textAt("/moved/tree/sub/a.txt"), "a");

    EXPECT_EQ(files.moveToTrash(itemAt("/moved")), 1);
    EXPECT_EQ(files.exists(itemAt("/moved")), 0);
}

// The copy's own folder is never walked as a source: a folder copied into
// its own sub-folder (at any depth) holds what the folder held, once.
TEST_F(FileItemsTest, AFolderCopiedIntoItselfCopiesWhatItHeldOnce) {
    for (const std::string inside : {"/tree/copy", "/tree/sub/deeper/copy"}) {
        PosixFileManager files(root.c_str());
        ASSERT_EQ(files.createDirectory(itemAt("/tree/sub")), 1);
        std::ofstream((root + "/tree/sub/a.txt").c_str()) << "a";
        EXPECT_EQ(files.copyItem(itemAt("/tree"), itemAt(inside), false), 1) << inside;
        EXPECT_EQ(textAt(inside + "/sub/a.txt"), "a") << inside;
        // What the copy would hold had it been walked.
        EXPECT_EQ(files.exists(itemAt(inside + inside.substr(5))), 0) << inside;
        EXPECT_EQ(files.deleteTree(itemAt("/tree")), 1);
    }
}

TEST_F(FileItemsTest, DatesAccessSizesAndHiddenNames) {
    PosixFileManager files(root.c_str());
    std::ofstream((root + "/.hidden").c_str()) << "12345";
    double created = 0;
    double modified = 0;
    EXPECT_EQ(files.getFileDates(itemAt("/.hidden"), &created, &modified), 1);
    EXPECT_GT(modified, 1.5e12);
    EXPECT_GT(created, 0);
    EXPECT_EQ(files.getFileDates(itemAt("/none"), &created, &modified), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);

    EXPECT_EQ(files.getAccessLevel(itemAt("/none")), 0);
    EXPECT_EQ(files.getAccessLevel(itemAt("/.hidden")), 3);
    uint64_t size = 0;
    EXPECT_EQ(files.getPathSize(itemAt("/.hidden"), &size), 1);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(files.getPathSize(ZarvoFileString(root.c_str()), &size), 1);
    EXPECT_EQ(size, 0u);

    EXPECT_EQ(files.isHidden(itemAt("/.hidden")), 1);
    EXPECT_EQ(files.isHidden(ZarvoFileString(root.c_str())), 0);
    EXPECT_EQ(files.isHidden(itemAt("/.none")), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);
}

TEST_F(FileItemsTest, CanonicalPathsTakeTheCaseOnDisk) {
    PosixFileManager files(root.c_str());
    ASSERT_EQ(files.createDirectory(itemAt("/Alpha/Beta")), 1);
    ZarvoFileString path((root + "/alpha/./x/../BETA").c_str());
    EXPECT_EQ(files.canonicalizeStep(path), 1);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/Alpha/Beta");
    ZarvoFileString missing((root + "/Alpha/Gamma").c_str());
    EXPECT_EQ(files.canonicalizeStep(missing), 0);
    ASSERT_EQ(symlink("Alpha/Beta", (root + "/shortcut").c_str()), 0);
    ZarvoFileString link((root + "/shortcut").c_str());
    EXPECT_EQ(files.canonicalizeStep(link), 1);
    EXPECT_EQ(std::string(link.getUTF8()), root + "/Alpha/Beta");
}

TEST_F(FileItemsTest, TemporaryNames) {
    PosixFileManager files(root.c_str());
    ZarvoFileString file;
    ZarvoFileString folder;
    ASSERT_EQ(files.createTempFile(file), 1);
    ASSERT_EQ(files.createTempDirectory(folder), 1);
    EXPECT_EQ(std::string(file.getUTF8()).rfind(root + "/tmp/ZarvoTmp.", 0), 0u);
    EXPECT_EQ(files.isDirectory(folder), 1);
    ZarvoFileString inside;
    EXPECT_EQ(files.createTempFileIn(itemAt("/made/here"), inside), 1);
    EXPECT_EQ(std::string(inside.getUTF8()).rfind(root + "/made/here/ZarvoTmp.", 0), 0u);
    EXPECT_EQ(files.createTempDirectoryIn(itemAt("/not/made"), inside), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorIO);
}

TEST_F(FileItemsTest, PathsAndFileUrls) {
    PosixFileManager files(root.c_str());
    ZarvoFileString url;
    files.pathToEscapedUrl(ZarvoFileString("/a b/c?d"), url);
    EXPECT_STREQ(url.getUTF8(), "file:///a%20b/c%3Fd");
    files.pathToFileUrl(ZarvoFileString("/"), url);
    EXPECT_STREQ(url.getUTF8(), "file:///");
    files.pathToFileUrl(ZarvoFileString("/a/b/"), url);
    EXPECT_STREQ(url.getUTF8(), "file:///a/b");
    files.pathToFileUrl(ZarvoFileString("/x y#z"), url);
    EXPECT_STREQ(url.getUTF8(), "file:///x%20y%23z");

    ZarvoFileString path;
    EXPECT_EQ(files.fileUrlToPath("file:///a/b?c", path), 1);
    EXPECT_STREQ(path.getUTF8(), "/a/b?c");
    EXPECT_EQ(files.fileUrlToPath("file:///a/b#frag", path), 1);
    EXPECT_STREQ(path.getUTF8(), "/a/b");
    EXPECT_EQ(files.escapedUrlToPath("file:///a%3Fb", path), 1);
    EXPECT_STREQ(path.getUTF8(), "/a?b");
    EXPECT_EQ(files.escapedUrlToPath("file:///caf%C3%A9", path), 1);
    EXPECT_STREQ(path.getUTF8(), "/caf\xC3\xA9");
    EXPECT_EQ(files.escapedUrlToPath("file:///bad%FF", path), 0);
    EXPECT_EQ(files.escapedUrlToPath("file:///a%1", path), 1);
    EXPECT_STREQ(path.getUTF8(), "/a%1");
    EXPECT_EQ(files.fileUrlToPath("file:///nul%00", path), 0);

    files.getHomeDirectory(path);
    EXPECT_EQ(std::string(path.getUTF8()), root);
    files.pathToEscapedUrl(ZarvoFileString("~/d"), url);
    EXPECT_EQ(std::string(url.getUTF8()), "file://" + root + "/d");
}
