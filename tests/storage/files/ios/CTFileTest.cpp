#include "storage/files/ios/CTFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "storage/files/ios/PosixFileManager.h"

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/file-layer-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    ZarvoFileString at(const std::string& relative) const {
        return ZarvoFileString((root + relative).c_str());
    }

    std::string root;
};

TEST_F(FileLayerTest, FlagWordsAreChecked) {
    PosixFileManager files(root.c_str());
    files.setLastError(77);
    EXPECT_EQ(files.openFile(at("/x"), kFileOpenTruncate), nullptr);
    EXPECT_EQ(files.openFile(at("/x"), kFileOpenRead | 0x04), nullptr);
    EXPECT_EQ(files.getLastError(), 77);
    EXPECT_EQ(files.openFile(at("/x"), kFileOpenRead), nullptr);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);
    CTFile* file = files.openFile(at("/x"), 0x52);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getPosition(), 0u);
    uint64_t size = 1;
    file->getSize(&size);
    EXPECT_EQ(size, 0u);
    file->close();
    EXPECT_EQ(files.openFile(ZarvoFileString(root.c_str()), kFileOpenRead), nullptr);
    EXPECT_EQ(files.getLastError(), kFileErrorNotAFile);
}

TEST_F(FileLayerTest, PositionsSeeksAndGaps) {
    PosixFileManager files(root.c_str());
    CTFile* file = files.openFile(at("/f"), kFileOpenRead | kFileOpenWrite | kFileOpenCreate);
    ASSERT_NE(file, nullptr);
    uint64_t position = 9;
    EXPECT_EQ(file->seek(-1, 0, &position), 0);
    EXPECT_EQ(file->getLastError(), kFileErrorIO);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(file->seek(4, 1, &position), 1);
    EXPECT_EQ(file->write("ab", 2), 2);
    uint64_t size = 0;
    file->getSize(&size);
    EXPECT_EQ(size, 6u);
    file->seek(0, 1, &position);
    char buffer[8] = {};
    int32_t got = 0;
    EXPECT_EQ(file->read(buffer, 8, &got), 1);
    EXPECT_EQ(got, 6);
    EXPECT_EQ(std::string(buffer, 6), std::string("\0\0\0\0ab", 6));
    EXPECT_EQ(file->read(buffer, 8, &got), 1);
    EXPECT_EQ(got, 0);
    file->seek(3, 1, &position);
    EXPECT_EQ(file->truncate(), 1);
    file->getSize(&size);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(file->append("z", 1), 1);
    EXPECT_EQ(file->flush(), 1);
    file->close();
    uint64_t onDisk = 0;
    EXPECT_EQ(files.getFileSize(at("/f"), &onDisk), 1);
    EXPECT_EQ(onDisk, 4u);
}

TEST_F(FileLayerTest, AFailedWriteAnswersZeroWithAnErrorId) {
    PosixFileManager files(root.c_str());
    CTFile* full = files.openFile(ZarvoFileString("/dev/full"), kFileOpenWrite);
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(full->write("abc", 3), 0);
    EXPECT_EQ(full->getLastError(), kFileErrorNoSpace);
    full->close();
}

TEST_F(FileLayerTest, RenamesReplaceTheirTargetInOneStep) {
    PosixFileManager files(root.c_str());
    std::ofstream((root + "/old.txt").c_str()) << "new";
    std::ofstream((root + "/target.txt").c_str()) << "previous";
    EXPECT_EQ(files.renameFile(ZarvoFileString("target.txt"), at("/old.txt")), 1);
    std::ifstream in((root + "/target.txt").c_str());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_EQ(files.exists(at("/old.txt")), 0);
    EXPECT_EQ(files.renameFile(at("/a"), at("/missing")), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);
    EXPECT_EQ(files.syncDirectory(ZarvoFileString(root.c_str())), 1);
}

TEST_F(FileLayerTest, FoldersListOneLevelAndTreesNeverFollowLinks) {
    PosixFileManager files(root.c_str());
    ASSERT_EQ(files.createDirectory(at("/tree/sub/deeper")), 1);
    ASSERT_EQ(files.createDirectory(at("/outside")), 1);
    std::ofstream((root + "/outside/keep.txt").c_str()) << "k";
    std::ofstream((root + "/tree/file.txt").c_str()) << "f";
    ASSERT_EQ(files.createSymbolicLink(at("/outside"), at("/tree/link")), 1);
    EXPECT_EQ(files.isSymbolicLink(at("/tree/link")), 1);
    ZarvoFileString target;
    EXPECT_EQ(files.readSymbolicLink(at("/tree/link"), target), 1);
    EXPECT_STREQ(target.getUTF8(), (root + "/outside").c_str());

    std::set<std::string> names;
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(at("/tree"), entry);
    ASSERT_NE(listing, nullptr);
    do {
        names.insert(std::string(entry.name.getUTF8()) + (entry.isDirectory != 0 ? "/" : ""));
    } while (files.nextDirectoryEntry(listing, entry) != 0);
    files.closeDirectoryListing(listing);
    EXPECT_EQ(names, (std::set<std::string>{"sub/", "file.txt", "link"}));

    EXPECT_EQ(files.deleteTree(at("/tree")), 1);
    EXPECT_EQ(files.exists(at("/tree")), 0);
    EXPECT_EQ(files.exists(at("/outside/keep.txt")), 1);
    EXPECT_EQ(files.deleteTree(at("/tree")), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorMissing);
    EXPECT_EQ(files.removeDirectoryOrLink(at("/outside")), 0);
    EXPECT_EQ(files.getLastError(), kFileErrorNotEmpty);
}

TEST_F(FileLayerTest, TheApplicationFoldersLieUnderOneRoot) {
    PosixFileManager files(root.c_str(), "/bundle");
    ZarvoFileString path;
    files.getStorageRootDirectory(path);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/Documents");
    files.getApplicationSupportDirectory(path);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/Library/Application Support");
    files.getCacheDirectory(path);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/Library/Caches");
    files.getSystemTempDirectory(path);
    EXPECT_EQ(std::string(path.getUTF8()), root + "/tmp");
    files.getBundlePath(path);
    EXPECT_STREQ(path.getUTF8(), "/bundle");
    // A fresh temporary file disappears with its object.
    CTFile* temporary = files.openFile(ZarvoFileString(""), 0x93);
    ASSERT_NE(temporary, nullptr);
    temporary->setDeleteOnClose(true);
    const ZarvoFileString temporaryPath = temporary->getPath();
    EXPECT_EQ(files.exists(temporaryPath), 1);
    temporary->close();
    EXPECT_EQ(files.exists(temporaryPath), 0);
}

TEST(FileErrorIdTest, PosixErrorsMapToThePlayersIds) {
    EXPECT_EQ(fileErrorFromErrno(ENOENT), kFileErrorMissing);
    EXPECT_EQ(fileErrorFromErrno(EACCES), kFileErrorAccessDenied);
    EXPECT_EQ(fileErrorFromErrno(ENAMETOOLONG), kFileErrorIllegalPath);
    EXPECT_EQ(fileErrorFromErrno(EDQUOT), kFileErrorNoSpace);
    EXPECT_EQ(fileErrorFromErrno(ENOTEMPTY), kFileErrorNotEmpty);
    EXPECT_EQ(fileErrorFromErrno(EIO), kFileErrorIO);
}
