#include "player/util/CTFileManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "memory/SystemMalloc.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

namespace {

// A file system in memory: files, folders, links and a volume's space.
class MemoryFileManager : public CTFileManager {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::map<std::string, std::string> links;
    std::string documents = "/docs";
    double freeBytes = 500;
    double totalBytes = 1000;
    bool spaceKnown = true;

    PlatformFile* openForWrite(const ZarvoFileString& path, bool append) override {
        const std::string name = path.getUTF8();
        if (!folders.count(name.substr(0, name.rfind('/'))))
            return nullptr;
        if (!append)
            files[name].clear();
        return new MemoryFile(files[name]);
    }
    PlatformFile* openForRead(const ZarvoFileString& path) override {
        auto found = files.find(path.getUTF8());
        return found != files.end() ? new MemoryFile(found->second) : nullptr;
    }
    int createDirectory(const ZarvoFileString& path) override {
        folders.insert(path.getUTF8());
        return 1;
    }
    int getDocumentsDirectory(ZarvoFileString& path) override {
        path.setUTF8(documents.c_str());
        return documents.empty() ? 0 : 1;
    }
    int getSpace(const ZarvoFileString&, double* free, double* total) override {
        *free = freeBytes;
        *total = totalBytes;
        return spaceKnown ? 1 : 0;
    }
    int readLink(ZarvoFileString& path) override {
        auto found = links.find(path.getUTF8());
        if (found == links.end())
            return files.count(path.getUTF8()) ? 1 : 0;
        path.setUTF8(found->second.c_str());
        return 1;
    }

private:
    class MemoryFile : public PlatformFile {
    public:
        explicit MemoryFile(std::string& contents) : m_contents(contents) {}
        int32_t write(const void* bytes, int32_t count) override {
            m_contents.append(static_cast<const char*>(bytes), size_t(count));
            return count;
        }
        int read(void* buffer, int32_t count, int32_t* readCount) override {
            const size_t n = std::min(size_t(count), m_contents.size());
            memcpy(buffer, m_contents.data(), n);
            *readCount = int32_t(n);
            return 1;
        }
        int size(int64_t* size) override {
            *size = int64_t(m_contents.size());
            return 1;
        }
        void close() override { delete this; }

    private:
        std::string& m_contents;
    };
};

std::string takeText(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

class CTFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { files.folders.insert("/docs"); }
    MemoryFileManager files;
};

TEST_F(CTFileManagerTest, WholeFileReadsAndWrites) {
    const ZarvoFileString path("/docs/data.bin");
    EXPECT_EQ(files.writeFile(path, "abc", 3, false), 3);
    EXPECT_EQ(files.writeFile(path, "de", 2, true), 2);
    EXPECT_EQ(files.files["/docs/data.bin"], "abcde");
    EXPECT_EQ(files.writeFile(ZarvoFileString("/nowhere/x"), "a", 1, false), 0);

    char buffer[8] = {};
    EXPECT_EQ(files.readFileExact(path, buffer, 5), 1);
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    EXPECT_EQ(files.readFileExact(path, buffer, 6), 0);
    EXPECT_EQ(files.readFileExact(ZarvoFileString("/docs/missing"), buffer, 1), 0);

    int32_t length = -1;
    files.files["/docs/empty"] = "";
    uint8_t* empty = readStreamWhole(files, ZarvoFileString("/docs/empty"), &length);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty[1], 0);
    TXgc::systemFree(empty);
    EXPECT_EQ(readStreamWhole(files, ZarvoFileString("/docs/missing"), &length), nullptr);
}

TEST_F(CTFileManagerTest, TextFilesByTheirByteOrderMark) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xC3\xA9"},
        {std::string("\xFF\xFE"
                     "c\0a\0f\0\xE9\0",
                     10),
         "caf\xC3\xA9"},
        {std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), "caf\xC3\xA9"},
        // A last byte that makes no whole unit is dropped.
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a"},
        {std::string("\xFE\xFF\0a\0", 5), "a"},
        // No mark: the system code page.
        {"caf\x8E", "caf\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        files.files["/docs/t.txt"] = c.bytes;
        int32_t length = -1;
        char* text = files.readTextFile(ZarvoFileString("/docs/t.txt"), &length);
        EXPECT_EQ(length, int32_t(strlen(c.text)));
        EXPECT_EQ(takeText(text), c.text);
    }
    int32_t length = 0;
    EXPECT_EQ(files.readTextFile(ZarvoFileString("/docs/missing"), &length), nullptr);
}

TEST_F(CTFileManagerTest, FoldersAndLogs) {
    EXPECT_EQ(files.createParentDirectory(ZarvoFileString("/docs/a/b.txt")), 1);
    EXPECT_TRUE(files.folders.count("/docs/a"));
    EXPECT_EQ(files.createParentDirectory(ZarvoFileString("plain")), 0);

    ZarvoFileString logs("old");
    EXPECT_EQ(files.getLogsDirectory(logs), 1);
    EXPECT_STREQ(logs.getUTF8(), "/docs/Logs");

    EXPECT_EQ(files.writeLogFile("life.txt", "", false), 0);
    EXPECT_EQ(files.files.count("/docs/Logs/life.txt"), 0u);
    EXPECT_EQ(files.writeLogFile("life.txt", "one\n", false), 1);
    EXPECT_EQ(files.writeLogFile("life.txt", "two\n", true), 1);
    EXPECT_EQ(files.writeLogFile("life.txt", "", true), 0);
    EXPECT_EQ(files.files["/docs/Logs/life.txt"], "one\ntwo\n");

    files.documents.clear();
    EXPECT_EQ(files.getLogsDirectory(logs), 0);
    EXPECT_EQ(files.writeLogFile("life.txt", "x", true), 0);
}

TEST_F(CTFileManagerTest, WritesOnlyWhileAHundredthIsFree) {
    const ZarvoFileString path("/docs/save");
    EXPECT_EQ(files.writeIfSpace(path, "ab", 2, false), 2);
    files.freeBytes = 10;
    EXPECT_EQ(files.writeIfSpace(path, "cd", 2, false), 0);
    files.freeBytes = 10.5;
    EXPECT_EQ(files.writeIfSpace(path, "cd", 2, false), 2);
    files.spaceKnown = false;
    EXPECT_EQ(files.writeIfSpace(path, "ef", 2, false), 0);
    EXPECT_EQ(files.files["/docs/save"], "cd");
}

TEST_F(CTFileManagerTest, LinksResolveWithinThirtyPasses) {
    files.files["/docs/target"] = "x";
    files.links["/docs/l1"] = "/docs/l2";
    files.links["/docs/l2"] = "/docs/target";
    ZarvoFileString path("/docs/l1");
    EXPECT_EQ(files.resolveLinks(path), 1);
    EXPECT_STREQ(path.getUTF8(), "/docs/target");

    // 29 changes resolve; 30 do not.
    for (int i = 0; i < 30; i++)
        files.links["/docs/c" + std::to_string(i)] = "/docs/c" + std::to_string(i + 1);
    files.files["/docs/c30"] = "x";
    ZarvoFileString shortChain("/docs/c1");
    EXPECT_EQ(files.resolveLinks(shortChain), 1);
    ZarvoFileString longChain("/docs/c0");
    EXPECT_EQ(files.resolveLinks(longChain), 0);
    EXPECT_STREQ(longChain.getUTF8(), "/docs/c0");

    ZarvoFileString broken("/docs/none");
    EXPECT_EQ(files.resolveLinks(broken), 0);

    ZarvoFileString resolved;
    EXPECT_EQ(files.resolvePathIdentity(ZarvoFileString("/a/../b"), resolved), 1);
    EXPECT_STREQ(resolved.getUTF8(), "/a/../b");
}

TEST(OpenMode, ValidBits) {
    const std::pair<uint32_t, bool> cases[] = {
        {1, true},         {2, true},        {3, true},          {0, false},
        {4, false},        {8, false},       {1 | 4, false},     {2 | 0x10, true},
        {1 | 0x10, false}, {2 | 0x80, true}, {2 | 0x100, false}, {3 | 0xF0, true},
    };
    for (const auto& [mode, valid] : cases) {
        EXPECT_EQ(isValidOpenMode(mode), valid) << mode;
    }
}

TEST_F(CTFileManagerTest, OperationsAFileSystemLacksFailWithAnIOError) {
    const ZarvoFileString path("/docs/data.bin");
    EXPECT_EQ(files.openFile(path, 0x01), nullptr);
    EXPECT_EQ(files.getLastError(), 2038);
    files.setLastError(0);
    uint64_t size = 1;
    EXPECT_EQ(files.getFileSize(path, &size), 0);
    EXPECT_EQ(files.getLastError(), 2038);
    EXPECT_EQ(files.closeDirectoryListing(nullptr), 1);
}

}  // namespace
