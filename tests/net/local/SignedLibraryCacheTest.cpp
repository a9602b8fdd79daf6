// The signed library cache over a folder of the test's own: finding a
// library, its usage record, the size it is held to and what goes first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "net/local/SignedLibraryCache.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"
#include "settings/AdministratorSettings.h"
#include "settings/SettingsManager.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

namespace fs = std::filesystem;

class SignedLibraryCacheTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("signed-cache-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_files = std::make_unique<PosixFileManager>(m_root.c_str());
        m_previousClock = ioskit::installClock(&m_clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        fs::remove_all(m_root);
    }

    std::unique_ptr<SignedLibraryCache> makeCache() {
        return std::make_unique<SignedLibraryCache>(m_files.get(), "AssetCache", &admin, &settings);
    }

    // A digest whose bytes are all `seed`, and its 40-digit file name.
    static void digestOf(uint8_t seed, uint8_t* digest) { std::fill(digest, digest + 32, seed); }
    static std::string nameOf(uint8_t seed) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", seed);
        std::string name;
        for (int i = 0; i < 20; i++)
            name += digits;
        return name;
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A stored library of `bytes` bytes with its usage record.
    static void store(SignedLibraryCache& cache, uint8_t seed, size_t bytes, int64_t lastUse, int shared) {
        writeFile(cache.folder() + nameOf(seed) + ".swz", std::string(bytes, 'x'));
        std::string record = std::to_string(shared) + '\0' + std::to_string(lastUse) + '\0' + "1" + '\0' +
                             nameOf(seed) + nameOf(seed).substr(0, 24) + '\0';
        writeFile(cache.folder() + nameOf(seed) + ".heu", record);
    }
    static bool stored(SignedLibraryCache& cache, uint8_t seed) {
        return fs::exists(cache.folder() + nameOf(seed) + ".swz");
    }
    static std::string field(const std::string& record, int index) {
        size_t at = 0;
        for (int i = 0; i < index; i++)
            at = record.find('\0', at) + 1;
        return record.substr(at, record.find('\0', at) - at);
    }

    AdministratorSettings admin;
    SettingsManager settings;
    fs::path m_root;

private:
    std::unique_ptr<PosixFileManager> m_files;
    ioskit::VirtualClock m_clock{0, 1.7e12};
    ioskit::Clock* m_previousClock = nullptr;
};

TEST_F(SignedLibraryCacheTest, ALimitOfZeroFindsNothingAndTouchesNothing) {
    auto cache = makeCache();
    ASSERT_FALSE(cache->folder().empty());
    store(*cache, 0x11, 10, 5, 0);
    const std::string before = readFile(cache->folder() + nameOf(0x11) + ".heu");
    uint8_t digest[32];
    digestOf(0x11, digest);
    admin.localFileReadDisable = true;
    EXPECT_EQ(cache->limit(), 0);
    EXPECT_FALSE(cache->lookup(digest, "a.example"));
    EXPECT_EQ(readFile(cache->folder() + nameOf(0x11) + ".heu"), before);
    admin.localFileReadDisable = false;
    admin.assetCacheSize = 0;
    EXPECT_FALSE(cache->lookup(digest, "a.example"));
    admin.assetCacheSize = -1;
    EXPECT_EQ(cache->limit(), SignedLibraryCache::kDefaultLimitBytes);
    const auto found = cache->lookup(digest, "a.example");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, cache->folder() + nameOf(0x11) + ".swz");
}

TEST_F(SignedLibraryCacheTest, ASecondHostMarksTheLibrarySharedForGood) {
    auto cache = makeCache();
    uint8_t digest[32];
    digestOf(0x22, digest);
    writeFile(cache->folder() + nameOf(0x22) + ".swz", "library");
    const std::string recordPath = cache->folder() + nameOf(0x22) + ".heu";
    struct Step {
        const char* host;
        const char* shared;
        const char* uses;
    };
    const Step steps[] = {{"a.example", "0", "1"}, {"a.example", "0", "2"}, {"b.example", "1", "3"},
                          {"a.example", "1", "4"}};
    for (const Step& step : steps) {
        ASSERT_TRUE(cache->lookup(digest, step.host));
        const std::string record = readFile(recordPath);
        EXPECT_EQ(field(record, 0), step.shared) << step.host;
        EXPECT_EQ(field(record, 1), "1700000000000");
        EXPECT_EQ(field(record, 2), step.uses);
        EXPECT_EQ(field(record, 3), nameOf(0x22) + nameOf(0x22).substr(0, 24));
        EXPECT_EQ(field(record, 4).size(), 64u);
    }
    uint8_t missing[32];
    digestOf(0x23, missing);
    EXPECT_FALSE(cache->lookup(missing, "a.example"));
}

TEST_F(SignedLibraryCacheTest, EvictionTakesTheOldestAndStopsAtSixtyPercentOfTheLimit) {
    admin.assetCacheSize = 1;  // 1048576 bytes: eviction frees down to 629145
    auto cache = makeCache();
    // Each library counts 49 blocks and its record one: 204800 bytes.
    for (uint8_t seed = 1; seed <= 7; seed++)
        store(*cache, seed, 200000, 1000 - seed, 0);
    fs::remove(cache->folder() + nameOf(7) + ".swz");  // the oldest has lost its library
    EXPECT_EQ(cache->currentSize(), 6 * 204800 + 4096);
    EXPECT_EQ(cache->enforceLimit(), 3 * 204800);
    EXPECT_FALSE(fs::exists(cache->folder() + nameOf(7) + ".heu")) << "a record without library goes too";
    for (uint8_t seed = 1; seed <= 6; seed++)
        EXPECT_EQ(stored(*cache, seed), seed <= 3) << int(seed);
    EXPECT_EQ(cache->enforceLimit(), 3 * 204800) << "under the limit nothing more goes";
}

// The recorded size and the records' numbers are read as far as they fit:
// a run of digits too long for any size stops at 2^53.
TEST_F(SignedLibraryCacheTest, NumbersTooLongForTheFilesStopAtTwoToThe53) {
    admin.assetCacheSize = 1;
    auto cache = makeCache();
    store(*cache, 1, 10, 5, 0);
    writeFile(cache->folder() + nameOf(1) + ".heu",
              std::string("0") + '\0' + "99999999999999999999999999" + '\0' + "99999999999999999999999999" + '\0');
    writeFile(cache->folder() + "cacheSize.txt", std::string(40, '9'));
    EXPECT_EQ(cache->currentSize(), int64_t(1) << 53);
    uint8_t digest[32];
    digestOf(1, digest);
    EXPECT_TRUE(cache->lookup(digest, "a.example"));
    const std::string record = readFile(cache->folder() + nameOf(1) + ".heu");
    EXPECT_EQ(field(record, 2), std::to_string((int64_t(1) << 53) + 1));
}

TEST_F(SignedLibraryCacheTest, AForeignFileGoesOnlyWhenTheFirstPassWasNotEnough) {
    admin.assetCacheSize = 1;
    auto cache = makeCache();
    for (uint8_t seed = 1; seed <= 6; seed++)
        store(*cache, seed, 200000, seed, 0);
    writeFile(cache->folder() + "notes.txt", "kept");
    EXPECT_EQ(cache->enforceLimit(), 3 * 204800);
    EXPECT_TRUE(fs::exists(cache->folder() + "notes.txt"));

    for (uint8_t seed = 1; seed <= 6; seed++)
        store(*cache, seed, 200000, seed, 1);
    fs::remove(cache->folder() + "cacheSize.txt");
    EXPECT_EQ(cache->enforceLimit(), 3 * 204800) << "the shared ones go in the second pass";
    EXPECT_FALSE(fs::exists(cache->folder() + "notes.txt"));
    EXPECT_TRUE(stored(*cache, 6));
    EXPECT_FALSE(stored(*cache, 1));
}

TEST_F(SignedLibraryCacheTest, SetUpKeepsTheFolderAnEarlierRunMade) {
    const std::string first = makeCache()->folder();
    ASSERT_FALSE(first.empty());
    const std::string name = fs::path(first).parent_path().filename().string();
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos);
    EXPECT_EQ(makeCache()->folder(), first);
    EXPECT_EQ(SignedLibraryCache(nullptr, "AssetCache", &admin, &settings).limit(), 0)
        << "a cache without folder finds nothing";
}

}  // namespace
