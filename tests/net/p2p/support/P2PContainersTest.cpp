// Indexed lists, skip-list sets and maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PList.h"
#include "net/p2p/support/P2PMap.h"
#include "net/p2p/support/P2PSkipSet.h"

namespace {

// An object with a name and a weight, counting its destructions.
class Named : public P2PObject {
public:
    Named(std::string name, int* destroyed = nullptr, int32_t weight = 0)
        : name(std::move(name)), weight(weight), m_destroyed(destroyed) {}
    ~Named() override {
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }
    std::string name;
    int32_t weight;

private:
    int* m_destroyed;
};

std::string namesOf(const P2PList& list) {
    std::string names;
    for (int index = list.next(0); index > 0; index = list.next(index))
        names += static_cast<Named*>(list.objectAt(index))->name;
    return names;
}

TEST(P2PList, IndicesGrowthAndFirstInFirstOutReuse) {
    P2PList list(retainIfNotNull, release);
    std::vector<Named*> items;
    for (const char* name : {"A", "B", "C", "D"})
        items.push_back(new Named(name));
    EXPECT_EQ(list.next(0), 0);
    EXPECT_EQ(list.append(items[0]), 2);
    EXPECT_EQ(list.append(items[1]), 3);
    EXPECT_EQ(list.append(items[2]), 4);  // grows to 16 slots
    EXPECT_EQ(list.remove(3), 1);
    // Index 3 comes back only after every other free slot (5..15).
    int lastIndex = 0;
    for (int i = 0; i < 11; i++) {
        lastIndex = list.append(items[3]);
        EXPECT_NE(lastIndex, 3);
    }
    EXPECT_EQ(lastIndex, 15);
    // Then growth to 26 slots: the ring holds 3 first.
    EXPECT_EQ(list.append(items[3]), 3);
    EXPECT_EQ(list.next(list.previous(0)), 0);
    EXPECT_EQ(list.remove(0), 0);
    EXPECT_EQ(list.remove(1), 0);
    EXPECT_EQ(list.remove(99), 0);
    EXPECT_EQ(list.insert(items[0], 1, 0), -1);
    EXPECT_EQ(list.objectAt(1), nullptr);
    for (Named* item : items)
        release(item);
}

TEST(P2PList, ReorderingKeepsTheCyclicOrder) {
    P2PList list(retainIfNotNull, release);
    int indices[4];
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; i++) {
        auto* item = new Named(names[i]);
        indices[i] = list.append(item);
        release(item);
    }
    EXPECT_EQ(list.makeLast(indices[1]), 1);
    EXPECT_EQ(namesOf(list), "CDAB");
    EXPECT_EQ(list.moveToFront(indices[1]), 1);
    EXPECT_EQ(namesOf(list), "BCDA");
    EXPECT_EQ(list.moveToBack(indices[2]), 1);
    EXPECT_EQ(namesOf(list), "BDAC");
    EXPECT_EQ(list.makeLast(1), 0);
    EXPECT_EQ(list.indexOf(list.first()), indices[1]);
    auto* extra = new Named("E");
    EXPECT_GE(list.insertAfter(extra, indices[3]), 2);
    EXPECT_GE(list.insertBefore(extra, indices[3]), 2);
    EXPECT_GE(list.prepend(extra), 2);
    release(extra);
    EXPECT_EQ(namesOf(list), "EBEDEAC");
    EXPECT_EQ(list.removeLast(), 1);
    EXPECT_EQ(list.removeFirst(), 1);
    EXPECT_EQ(namesOf(list), "BEDEA");
}

// The release runs once the slot is free: a destructor may use the list.
class ListUser : public P2PObject {
public:
    explicit ListUser(P2PList* list) : m_list(list) {}
    ~ListUser() override { seenCount = m_list->count(); }
    static inline int seenCount = -1;

private:
    P2PList* m_list;
};

TEST(P2PList, VariantsAdoptAndWeigh) {
    int destroyed = 0;
    {
        P2PAdoptingList adopting;
        EXPECT_EQ(adopting.adopt(nullptr), nullptr);
        adopting.adopt(new Named("A", &destroyed));
        adopting.adopt(new ListUser(&adopting));
        EXPECT_EQ(adopting.count(), 2);
        adopting.removeLast();
        EXPECT_EQ(ListUser::seenCount, 1);
    }
    EXPECT_EQ(destroyed, 1);

    P2PWeightedList weighted([](P2PObject* o) { return static_cast<Named*>(o)->weight; }, retainIfNotNull,
                             release);
    for (int32_t w : {100, 20, 3}) {
        auto* item = new Named("w", &destroyed, w);
        weighted.append(item);
        release(item);
    }
    EXPECT_EQ(weighted.totalWeight(), 123);
    weighted.removeFirst();
    EXPECT_EQ(weighted.totalWeight(), 23);
    EXPECT_EQ(weighted.remove(0), 0);
    weighted.removeAll();
    EXPECT_EQ(weighted.totalWeight(), 0);

    P2PList copy(retainIfNotNull, release);
    P2PList source(retainIfNotNull, release);
    auto* item = new Named("X");
    source.append(item);
    source.append(item);
    release(item);
    EXPECT_EQ(copy.appendAll(&source), 1);
    EXPECT_EQ(copy.appendAll(nullptr), 0);
    EXPECT_EQ(namesOf(copy), "XX");
}

int lessByFirstLetter(const void* a, const void* b) {
    return static_cast<const Named*>(a)->name[0] < static_cast<const Named*>(b)->name[0];
}

int equalNames(const void* a, const void* b) {
    return static_cast<const Named*>(a)->name == static_cast<const Named*>(b)->name;
}

std::string namesOf(const P2PSkipSet& set) {
    std::string names;
    set.forEach(
        [](P2PObject* element, void* context) {
            *static_cast<std::string*>(context) += static_cast<Named*>(element)->name + " ";
            return 1;
        },
        &names);
    return names;
}

TEST(P2PSkipSet, TiesKeepInsertionOrderAndIdentityRemovalIsExact) {
    P2PSkipSet set(lessByFirstLetter, equalNames, retainIfNotNull, release, false);
    std::vector<Named*> items;
    for (const char* name : {"b1", "a1", "b2", "c1", "b1"})
        items.push_back(new Named(name));
    for (Named* item : items)
        ASSERT_EQ(set.add(item), 1);
    EXPECT_EQ(set.add(items[2]), 0);  // the very element is held once
    EXPECT_EQ(items[2]->refCount(), 2);
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(namesOf(set), "a1 b1 b2 b1 c1 ");
    // find answers the older twin; removeElement takes exactly the given one.
    EXPECT_EQ(set.find(items[4]), items[0]);
    EXPECT_EQ(set.removeElement(items[4]), 1);
    EXPECT_EQ(set.find(items[4]), items[0]);
    EXPECT_EQ(namesOf(set), "a1 b1 b2 c1 ");
    EXPECT_EQ(set.remove(items[2]), 1);
    EXPECT_EQ(set.remove(items[2]), 0);
    EXPECT_EQ(namesOf(set), "a1 b1 c1 ");
    EXPECT_EQ(set.first(), items[1]);
    EXPECT_EQ(set.removeFirst(), 1);
    EXPECT_EQ(namesOf(set), "b1 c1 ");
    for (Named* item : items)
        release(item);
}

TEST(P2PSkipSet, ReplacementKeepsTheCountAndReleasesTheOld) {
    int destroyed = 0;
    P2PSkipSet set(lessByFirstLetter, equalNames, retainIfNotNull, release, true);
    auto* old = new Named("k", &destroyed);
    auto* fresh = new Named("k", &destroyed);
    set.add(old);
    release(old);
    set.add(fresh);
    release(fresh);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(set.first(), fresh);
}

TEST(P2PSkipSet, BuffersWithEqualHashesAreToldApart) {
    P2PSkipSet buffers(bufferHashLess, bufferEqual, retainIfNotNull, release, false);
    // Two contents of one hash.
    auto* first = new P2PBuffer("\x3a\x94\x1a\x29", 4, 0);
    auto* twin = new P2PBuffer("\x0f\xe3\x9d\xa2", 4, 0);
    ASSERT_EQ(first->hash(), twin->hash());
    for (int i = 0; i < 50; i++) {
        char text[8];
        auto* other = new P2PBuffer(text, uint32_t(std::snprintf(text, sizeof text, "%d", i)), 0);
        buffers.add(other);
        release(other);
    }
    buffers.add(first);
    buffers.add(twin);
    P2PBuffer probeFirst("\x3a\x94\x1a\x29", 4, 0);
    P2PBuffer probeTwin("\x0f\xe3\x9d\xa2", 4, 0);
    EXPECT_EQ(buffers.find(&probeFirst), first);
    EXPECT_EQ(buffers.find(&probeTwin), twin);
    EXPECT_EQ(buffers.remove(&probeFirst), 1);
    EXPECT_EQ(buffers.find(&probeTwin), twin);
    EXPECT_EQ(buffers.find(&probeFirst), nullptr);
    release(first);
    release(twin);

    // Emptied, the set is back on one level.
    while (buffers.count() > 0)
        buffers.removeFirst();
    EXPECT_EQ(buffers.topLevel(), 0);
}

TEST(P2PSkipSet, WalksSnapshotsAndCopies) {
    P2PSkipSet set(pointerLess, identical, retainIfNotNull, release, false);
    P2PList list(retainIfNotNull, release);
    for (int i = 0; i < 40; i++) {
        auto* item = new Named("x");
        list.append(item);
        release(item);
    }
    EXPECT_EQ(set.addAll(&list), 1);
    EXPECT_EQ(set.count(), 40);
    P2PSkipSet copy(pointerLess, identical, retainIfNotNull, release, false);
    EXPECT_EQ(copy.addAllFromSet(&set), 1);
    EXPECT_EQ(copy.addAllFromSet(&copy), 1);
    EXPECT_EQ(copy.addAllFromSet(nullptr), 0);
    EXPECT_EQ(copy.count(), 40);
    // Removing every element from inside a safe walk.
    copy.forEachSafe([](P2PObject* element,
                        void* context) { return static_cast<P2PSkipSet*>(context)->removeElement(element); },
                     &copy, retainIfNotNull, release);
    EXPECT_EQ(copy.count(), 0);
    P2PList out(retainIfNotNull, release);
    EXPECT_TRUE(set.copyToList(&out));
    EXPECT_EQ(out.count(), 40);
    // In address order.
    for (int index = out.next(0); out.next(index) > 0; index = out.next(index))
        EXPECT_LT(reinterpret_cast<uintptr_t>(out.objectAt(index)),
                  reinterpret_cast<uintptr_t>(out.objectAt(out.next(index))));
}

TEST(P2PMap, SetGetReplaceAndRemove) {
    int destroyed = 0;
    P2PMap map(bufferHashLess, bufferEqual);
    auto* key = new P2PBuffer("key", 3, 0);
    auto* value = new Named("v1", &destroyed);
    auto* replacement = new Named("v2", &destroyed);
    ASSERT_EQ(map.set(value, key), 1);
    ASSERT_EQ(map.set(replacement, key), 1);
    EXPECT_EQ(map.count(), 1);
    release(value);
    EXPECT_EQ(destroyed, 1);  // the old entry let go of it
    P2PBuffer probe("key", 3, 0);
    EXPECT_EQ(map.get(&probe), replacement);
    auto* absent = new P2PBuffer("nokey", 5, 0);
    EXPECT_EQ(map.get(absent), nullptr);
    ASSERT_EQ(map.set(nullptr, absent), 1);
    EXPECT_EQ(map.get(absent), nullptr);
    release(absent);
    EXPECT_EQ(map.removeKey(&probe), 1);
    EXPECT_EQ(destroyed, 1);  // still referenced here
    EXPECT_EQ(map.removeKey(&probe), 0);
    release(replacement);
    release(key);
    EXPECT_EQ(destroyed, 2);
}

TEST(P2PInt64Map, OrdersByTheWhole64BitKey) {
    P2PInt64Map map;
    auto* value = new Named("v");
    for (uint64_t key : {0x100000000ull, 0xFFFFFFFFull, 5ull})
        map.set(value, key);
    release(value);
    std::vector<uint64_t> keys;
    map.forEach(
        [](uint64_t key, P2PObject*, void* context) {
            static_cast<std::vector<uint64_t>*>(context)->push_back(key);
            return 1;
        },
        &keys);
    EXPECT_EQ(keys, (std::vector<uint64_t>{5, 0xFFFFFFFF, 0x100000000}));
    EXPECT_EQ(map.get(0xFFFFFFFF), value);
    EXPECT_EQ(map.get(6), nullptr);
    // A safe walk may remove what it visits.
    map.forEachSafe([](uint64_t key, P2PObject*,
                       void* context) { return static_cast<P2PInt64Map*>(context)->removeKey(key); },
                    &map);
    EXPECT_EQ(map.count(), 0);
}

}  // namespace
