#include "player/util/HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "memory/GCPointerHashtable.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/StringHashTable.h"

namespace {

// Records releases, and can refuse its next bucket allocations.
class RecordingTable : public HashTable {
public:
    explicit RecordingTable(int32_t buckets) : HashTable(buckets) {}
    ~RecordingTable() override { destroy(); }

    std::vector<std::pair<uintptr_t, uintptr_t>> released;
    int refusedAllocations = 0;

protected:
    Node** allocBuckets(int32_t count) override {
        if (refusedAllocations > 0) {
            refusedAllocations--;
            return nullptr;
        }
        return HashTable::allocBuckets(count);
    }
    void releaseEntry(uintptr_t key, uintptr_t value) override { released.emplace_back(key, value); }
};

std::vector<uintptr_t> valuesInWalkOrder(const HashTable& table) {
    std::vector<uintptr_t> values;
    table.forEach(
        [](uintptr_t value, void* data) { static_cast<std::vector<uintptr_t>*>(data)->push_back(value); },
        &values);
    return values;
}

TEST(HashTable, GrowsWhenHalfFull) {
    HashTable table(15);
    for (uintptr_t key = 1; key <= 6; key++)
        ASSERT_EQ(table.insert(key, key * 10), 1);
    EXPECT_EQ(table.bucketCount(), 15);
    table.insert(7, 70);
    EXPECT_EQ(table.bucketCount(), 30);
    for (uintptr_t key = 1; key <= 7; key++) {
        uintptr_t value = 0;
        EXPECT_EQ(table.lookup(key, &value), 1);
        EXPECT_EQ(value, key * 10);
    }
}

TEST(HashTable, ReplacingReleasesTheOldEntryAndStillChecksGrowth) {
    RecordingTable table(4);
    table.insert(1, 10);
    table.refusedAllocations = 1;
    table.insert(2, 20);
    // Growing failed: the table works on with its old buckets.
    EXPECT_EQ(table.bucketCount(), 4);
    EXPECT_EQ(table.insert(2, 21), 1);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.bucketCount(), 8);
    ASSERT_EQ(table.released.size(), 1u);
    EXPECT_EQ(table.released[0], std::make_pair(uintptr_t(2), uintptr_t(20)));
}

TEST(HashTable, WalksBucketsUpwardsAndChainsFromTheirHead) {
    HashTable table(15);
    table.insert(1, 100);
    table.insert(16, 1600);
    table.insert(2, 200);
    EXPECT_EQ(valuesInWalkOrder(table), (std::vector<uintptr_t>{1600, 100, 200}));

    std::vector<uintptr_t> keys;
    table.forEachUntil(
        [](uintptr_t key, uintptr_t, void* data) {
            static_cast<std::vector<uintptr_t>*>(data)->push_back(key);
            return key == 1 ? 0 : 1;
        },
        &keys);
    EXPECT_EQ(keys, (std::vector<uintptr_t>{16, 1}));
}

TEST(HashTable, RemoveClearAndDestructionReleaseEntries) {
    std::vector<std::pair<uintptr_t, uintptr_t>> releasedAtDestruction;
    {
        RecordingTable table(15);
        table.insert(1, 10);
        table.insert(2, 20);
        table.insert(3, 30);
        EXPECT_EQ(table.remove(2), 1);
        EXPECT_EQ(table.remove(2), 0);
        EXPECT_EQ(table.count(), 2);
        uintptr_t value = 0;
        EXPECT_EQ(table.lookup(2, &value), 0);
        ASSERT_EQ(table.released.size(), 1u);
        table.clear();
        EXPECT_EQ(table.count(), 0);
        EXPECT_EQ(table.released.size(), 3u);
        table.clear();
        EXPECT_EQ(table.released.size(), 3u);
        table.insert(4, 40);
        table.released.clear();
        table.destroy();
        releasedAtDestruction = table.released;
    }
    EXPECT_EQ(releasedAtDestruction, (std::vector<std::pair<uintptr_t, uintptr_t>>{{4, 40}}));
}

TEST(HashTable, WithoutBucketsNothingIsStored) {
    HashTable table(0);
    EXPECT_EQ(table.insert(1, 1), 0);
    uintptr_t value = 0;
    EXPECT_EQ(table.lookup(1, &value), 0);
    EXPECT_EQ(table.remove(1), 0);
    EXPECT_EQ(table.count(), 0);

    IntHashTable ints(3);
    EXPECT_EQ(ints.insert(7, 8), 1);
    EXPECT_EQ(ints.bucketCount(), 6);
}

uintptr_t keyWord(const char* text) {
    return reinterpret_cast<uintptr_t>(text);
}

TEST(StringHashTable, CaseRuleOfTheFlags) {
    StringHashTable blind(15, 0);
    StringHashTable exact(15, StringHashTable::kCaseSensitive);
    blind.insert(keyWord("Content-Type"), 1);
    exact.insert(keyWord("Content-Type"), 1);
    uintptr_t value = 0;
    EXPECT_EQ(blind.lookup(keyWord("content-TYPE"), &value), 1);
    EXPECT_EQ(value, 1u);
    // Same bucket, since hashing ignores case, but a different key.
    EXPECT_EQ(exact.lookup(keyWord("content-TYPE"), &value), 0);
    EXPECT_EQ(exact.lookup(keyWord("Content-Type"), &value), 1);
}

TEST(StringHashTable, OwnedKeysAreFreedWithTheirEntries) {
    // Every copy is freed by the table: a leak or a double free would show
    // under the sanitizers.
    StringHashTable table(3, StringHashTable::kOwnsKeys);
    table.insert(keyWord(playerStrDup("one")), 1);
    table.insert(keyWord(playerStrDup("ONE")), 2);
    table.insert(keyWord(playerStrDup("two")), 3);
    table.insert(keyWord(playerStrDup("three")), 4);
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.remove(keyWord("Two")), 1);
    uintptr_t value = 0;
    EXPECT_EQ(table.lookup(keyWord("one"), &value), 1);
    EXPECT_EQ(value, 2u);
}

TEST(GCPointerHashtableResize, ARehashHalvesASparseTableOnce) {
    TXgc::GCPointerHashtable table;
    auto key = [](uintptr_t n) { return reinterpret_cast<const void*>((n + 1) * 8); };
    for (uintptr_t n = 0; n < 25; n++)
        table.put(key(n), nullptr);
    ASSERT_EQ(table.capacity(), 64u);
    for (uintptr_t n = 3; n < 25; n++)
        table.remove(key(n), false);
    ASSERT_EQ(table.liveCount(), 3u);
    table.shrinkIfSparse();
    EXPECT_EQ(table.capacity(), 32u);
    EXPECT_EQ(table.removedSlots(), 0u);
}

}  // namespace
