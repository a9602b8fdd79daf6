#include "storage/files/ios/PosixFileManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "memory/SystemMalloc.h"
#include "storage/PlatformFile.h"

namespace {

class PosixFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/storage-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string root;
};

TEST_F(PosixFileManagerTest, FilesWriteReadAndReportTheirSize) {
    PosixFileManager files(root.c_str());
    const ZarvoFileString path((root + "/data").c_str());
    PlatformFile* file = files.openForWrite(path, false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->write("hello", 5), 5);
    file->close();
    EXPECT_EQ(files.writeFile(path, " world", 6, true), 6);

    file = files.openForRead(path);
    ASSERT_NE(file, nullptr);
    int64_t size = 0;
    EXPECT_EQ(file->size(&size), 1);
    EXPECT_EQ(size, 11);
    char buffer[16] = {};
    int32_t readCount = 0;
    EXPECT_EQ(file->read(buffer, 16, &readCount), 1);
    EXPECT_EQ(readCount, 11);
    EXPECT_STREQ(buffer, "hello world");
    file->close();

    EXPECT_EQ(files.openForRead(ZarvoFileString((root + "/missing").c_str())), nullptr);
    EXPECT_EQ(files.openForRead(ZarvoFileString("")), nullptr);
}

TEST_F(PosixFileManagerTest, FoldersAndTheLogsFolder) {
    PosixFileManager files(root.c_str());
    const std::string deep = root + "/a/b/c";
    EXPECT_EQ(files.createDirectory(ZarvoFileString(deep.c_str())), 1);
    EXPECT_EQ(files.createDirectory(ZarvoFileString(deep.c_str())), 1);
    struct stat status;
    EXPECT_EQ(stat(deep.c_str(), &status), 0);
    // A file in the way is no folder.
    std::ofstream((root + "/plain").c_str()) << "x";
    EXPECT_EQ(files.createDirectory(ZarvoFileString((root + "/plain").c_str())), 0);

    EXPECT_EQ(files.writeLogFile("life.txt", "line\n", true), 1);
    std::ifstream log((root + "/Documents/Logs/life.txt").c_str());
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "line");

    double freeBytes = 0;
    double totalBytes = 0;
    EXPECT_EQ(files.getSpace(ZarvoFileString(root.c_str()), &freeBytes, &totalBytes), 1);
    EXPECT_GT(totalBytes, 0);
}

TEST_F(PosixFileManagerTest, TextFilesReadThroughTheirMark) {
    PosixFileManager files(root.c_str());
    std::ofstream((root + "/utf16.txt").c_str(), std::ios::binary) << std::string(
        "\xFF\xFE"
        "a\0\xE9\0",
        6);
    int32_t length = 0;
    char* text = files.readTextFile(ZarvoFileString((root + "/utf16.txt").c_str()), &length);
    EXPECT_STREQ(text, "a\xC3\xA9");
    EXPECT_EQ(length, 3);
    TXgc::systemFree(text);
}

TEST_F(PosixFileManagerTest, LinksResolveToTheirTarget) {
    PosixFileManager files(root.c_str());
    std::ofstream((root + "/target").c_str()) << "x";
    ASSERT_EQ(symlink("target", (root + "/relative").c_str()), 0);
    ASSERT_EQ(symlink((root + "/relative").c_str(), (root + "/absolute").c_str()), 0);
    ZarvoFileString path((root + "/absolute").c_str());
    EXPECT_EQ(files.resolveLinks(path), 1);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/target");

    ASSERT_EQ(symlink("loop", (root + "/loop").c_str()), 0);
    ZarvoFileString loop((root + "/loop").c_str());
    // A link to itself never changes: it is its own target.
    EXPECT_EQ(files.resolveLinks(loop), 1);
    ASSERT_EQ(symlink("pong", (root + "/ping").c_str()), 0);
    ASSERT_EQ(symlink("ping", (root + "/pong").c_str()), 0);
    ZarvoFileString pingPong((root + "/ping").c_str());
    EXPECT_EQ(files.resolveLinks(pingPong), 0);
    ZarvoFileString missing((root + "/missing").c_str());
    EXPECT_EQ(files.readLink(missing), 0);
}

}  // namespace
