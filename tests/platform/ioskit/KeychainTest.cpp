#include "platform/ioskit/Keychain.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ioskit::Keychain;
using ioskit::KeychainDeviceKey;
using ioskit::KeychainItem;
namespace keychainstore = ioskit::keychainstore;

std::vector<uint8_t> keychainFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeKeychainFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool containsBytes(const std::vector<uint8_t>& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/keychain-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string root;
};

TEST_F(KeychainTest, ItemsAreAddedFoundUpdatedAndRemovedByLabelAndAccount) {
    Keychain keychain(root);
    std::vector<uint8_t> data;
    EXPECT_EQ(keychain.copyMatching("L", "a", &data), Keychain::kItemNotFound) << "an empty keychain";
    EXPECT_EQ(keychain.add("L", "a", bytesOf("one"), 1), Keychain::kSuccess);
    EXPECT_EQ(keychain.add("L", "a", bytesOf("two"), 1), Keychain::kDuplicateItem);
    EXPECT_EQ(keychain.add("L", "b", bytesOf("bee"), 1), Keychain::kSuccess);
    EXPECT_EQ(keychain.add("M", "a", bytesOf("other label"), 1), Keychain::kSuccess);
    EXPECT_EQ(keychain.update("L", "a", bytesOf("three")), Keychain::kSuccess);
    EXPECT_EQ(keychain.update("L", "z", bytesOf("x")), Keychain::kItemNotFound);

    Keychain reopened(root);
    EXPECT_EQ(reopened.copyMatching("L", "a", &data), Keychain::kSuccess);
    EXPECT_EQ(data, bytesOf("three"));
    const std::string account = "a";
    EXPECT_EQ(reopened.remove("L", &account), Keychain::kSuccess);
    EXPECT_EQ(reopened.copyMatching("L", "a", &data), Keychain::kItemNotFound);
    EXPECT_EQ(reopened.remove("L", nullptr), Keychain::kSuccess) << "every item of the label";
    EXPECT_EQ(reopened.copyMatching("L", "b", &data), Keychain::kItemNotFound);
    EXPECT_EQ(reopened.remove("L", nullptr), Keychain::kItemNotFound);
    EXPECT_EQ(reopened.copyMatching("M", "a", &data), Keychain::kSuccess) << "another label stays";
}

TEST_F(KeychainTest, BothFilesAreTheUsersAloneAndHoldNothingInTheClear) {
    Keychain keychain(root);
    ASSERT_EQ(keychain.add("Korva.APS", "secret-name", bytesOf("plain item bytes"), 1), Keychain::kSuccess);
    for (const std::string& path : {keychain.storeFilePath(), keychain.keyFilePath()}) {
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    const std::vector<uint8_t> sealed = keychainFileBytes(keychain.storeFilePath());
    for (const char* text : {"Korva.APS", "secret-name", "plain item bytes"})
        EXPECT_FALSE(containsBytes(sealed, text)) << text;
}

TEST_F(KeychainTest, EveryWriteTakesAFreshNonce) {
    Keychain keychain(root);
    ASSERT_EQ(keychain.add("L", "a", bytesOf("same"), 1), Keychain::kSuccess);
    const std::vector<uint8_t> first = keychainFileBytes(keychain.storeFilePath());
    ASSERT_EQ(keychain.update("L", "a", bytesOf("same")), Keychain::kSuccess);
    const std::vector<uint8_t> second = keychainFileBytes(keychain.storeFilePath());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second) << "the same items sealed twice differ";
}

TEST_F(KeychainTest, AnyChangedOrCutByteOfTheStoreFailsTheLookup) {
    Keychain keychain(root);
    ASSERT_EQ(keychain.add("L", "a", bytesOf("value"), 1), Keychain::kSuccess);
    const std::vector<uint8_t> sealed = keychainFileBytes(keychain.storeFilePath());
    std::vector<uint8_t> data;
    for (size_t i = 0; i < sealed.size(); i++) {
        std::vector<uint8_t> damaged = sealed;
        damaged[i] ^= 0x01;
        writeKeychainFileBytes(keychain.storeFilePath(), damaged);
        EXPECT_EQ(keychain.copyMatching("L", "a", &data), Keychain::kDecodeError) << "byte " << i;
    }
    for (size_t size : {size_t(0), size_t(4), sealed.size() - 1}) {
        writeKeychainFileBytes(keychain.storeFilePath(),
                               std::vector<uint8_t>(sealed.begin(), sealed.begin() + size));
        EXPECT_EQ(keychain.copyMatching("L", "a", &data), Keychain::kDecodeError) << size << " bytes";
    }
    writeKeychainFileBytes(keychain.storeFilePath(), sealed);
    EXPECT_EQ(keychain.copyMatching("L", "a", &data), Keychain::kSuccess);
    // Another device's key opens nothing.
    std::vector<uint8_t> otherKey(KeychainDeviceKey::kFileSize, 0x5A);
    writeKeychainFileBytes(keychain.keyFilePath(), otherKey);
    EXPECT_EQ(keychain.copyMatching("L", "a", &data), Keychain::kDecodeError);
}

TEST(KeychainStoreTest, CounterModeMatchesTheStandardVectors) {
    // AES-128-CTR, the first two blocks of the published test vectors.
    const std::array<uint8_t, 16> key = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                         0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    const std::array<uint8_t, 16> counter = {0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7,
                                             0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff};
    std::vector<uint8_t> text = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e,
                                 0x11, 0x73, 0x93, 0x17, 0x2a, 0xae, 0x2d, 0x8a, 0x57, 0x1e, 0x03,
                                 0xac, 0x9c, 0x9e, 0xb7, 0x6f, 0xac, 0x45, 0xaf, 0x8e, 0x51};
    const std::vector<uint8_t> expected = {0x87, 0x4d, 0x61, 0x91, 0xb6, 0x20, 0xe3, 0x26, 0x1b, 0xef, 0x68,
                                           0x64, 0x99, 0x0d, 0xb6, 0xce, 0x98, 0x06, 0xf6, 0x6b, 0x79, 0x70,
                                           0xfd, 0xff, 0x86, 0x17, 0x18, 0x7b, 0xb9, 0xff, 0xfd, 0xff};
    keychainstore::applyCounterMode(key, counter, text.data(), text.size());
    EXPECT_EQ(text, expected);
}

TEST(KeychainStoreTest, ItemsRoundTripAndDamagedPlaintextIsRefused) {
    const std::vector<KeychainItem> items = {{"L", "a", bytesOf("x"), 1}, {"", "", {}, 0}};
    const std::vector<uint8_t> plain = keychainstore::serializeItems(items);
    EXPECT_EQ(keychainstore::parseItems(plain.data(), plain.size()), items);
    for (size_t size = 0; size < plain.size(); size++)
        EXPECT_FALSE(keychainstore::parseItems(plain.data(), size)) << size << " bytes";
    std::vector<uint8_t> trailing = plain;
    trailing.push_back(0);
    EXPECT_FALSE(keychainstore::parseItems(trailing.data(), trailing.size()));
    const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(keychainstore::parseItems(hugeCount.data(), hugeCount.size()));
}

}  // namespace
