// The tagged-value hashtable: capacity and growth, probing, tombstones,
// don't-enumerate mode, enumeration order and indexes, placement of strings
// by their text, counted references, and the table as the collector sees it.
#include "vm/values/ValueHashtable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCWeakRef.h"
#include "memory/RCObject.h"
#include "memory/VMPI.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/values/TaggedValue.h"
#include "vm/values/ValueHashtableArray.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;
using TXgc::testing::scrubStack;
using TXgc::testing::TestRoot;

class ValueHashtableTest : public VmStringTest {};

// The keys of every pair in enumeration order. The one-pass walk gives the
// same keys with their values, and their count whatever room it is given.
std::vector<TaggedValue> enumeratedKeys(ValueHashtable& table) {
    std::vector<TaggedValue> keys, values;
    for (uint32_t i = table.nextIndex(0); i != 0; i = table.nextIndex(i)) {
        keys.push_back(table.keyAt(i));
        values.push_back(table.valueAt(i));
    }
    std::vector<TaggedValue> walked(keys.size() + 1, kUndefinedValue), walkedValues(keys.size() + 1, kUndefinedValue);
    EXPECT_EQ(table.enumerationPairs(walked.data(), walkedValues.data(), uint32_t(keys.size())), keys.size());
    EXPECT_EQ(walked.back(), kUndefinedValue);
    EXPECT_EQ(walkedValues.back(), kUndefinedValue);
    walked.pop_back();
    walkedValues.pop_back();
    EXPECT_EQ(walked, keys);
    EXPECT_EQ(walkedValues, values);
    EXPECT_EQ(table.enumerationPairs(walked.data(), nullptr, uint32_t(keys.size())), keys.size());
    EXPECT_EQ(table.enumerationPairs(nullptr, nullptr, 0), keys.size());
    return keys;
}

TEST_F(ValueHashtableTest, CapacityIsAPowerOfTwoOfPairsAndATableWithoutArrayIsEmpty) {
    run([](const StringMaker& make) {
        const struct {
            uint32_t capacity;
            uint32_t slots;
        } cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 8}, {4, 8}, {5, 16}, {100, 256}};
        for (const auto& c : cases) {
            ValueHashtable table;
            EXPECT_EQ(table.slotCapacity(), 0u);
            EXPECT_EQ(table.get(integerValue(1)), kUndefinedValue);
            EXPECT_FALSE(table.contains(integerValue(1)));
            EXPECT_EQ(table.remove(integerValue(1)), kUndefinedValue);
            EXPECT_EQ(table.nextIndex(0), 0u);
            EXPECT_EQ(table.keyAt(1), kNullStringValue);
            table.initialize(make.gc, c.capacity);
            EXPECT_EQ(table.slotCapacity(), c.slots) << "capacity " << c.capacity;
            EXPECT_EQ(table.count(), 0u);
        }
    });
}

// An owner's room made ready for the names it was sized for is the room
// that don't-enumerate mode and initialize make of it.
TEST_F(ValueHashtableTest, ARoomReadyForItsNamesIsTheRoomInitializedForThem) {
    run([](const StringMaker& make) {
        for (uint32_t names = 1; names <= 12; names++) {
            const uint32_t room = 2 * std::bit_ceil(ValueHashtable::capacityFor(names));
            uintptr_t initializedArea[1 + ValueHashtable::kMaxRoomSlots] = {};
            uintptr_t readyArea[1 + ValueHashtable::kMaxRoomSlots] = {};
            ValueHashtable initialized;
            initialized.attachRoom(initializedArea, initializedArea, room);
            initialized.setDontEnumerate();
            initialized.initialize(make.gc, ValueHashtable::capacityFor(names));
            ValueHashtable ready;
            ready.attachRoomForNames(readyArea, readyArea, room);
            EXPECT_EQ(ready.slotCapacity(), initialized.slotCapacity()) << names;
            EXPECT_EQ(ready.count(), initialized.count()) << names;
            EXPECT_TRUE(ready.isDontEnumerate()) << names;
            EXPECT_TRUE(ready.isInRoom()) << names;
            EXPECT_EQ(ready.slots(), readyArea + 1) << names;
            EXPECT_EQ(initialized.slots(), initializedArea + 1) << names;
            EXPECT_EQ(readyArea[0], initializedArea[0]) << names;
        }
    });
}

TEST_F(ValueHashtableTest, ANewKeyBringingCountPlusOneToEightyPercentDoublesTheTable) {
    run([](const StringMaker& make) {
        ValueHashtable table;
        table.initialize(make.gc, 3);  // 4 pairs
        table.add(integerValue(1), integerValue(10));
        table.add(integerValue(2), integerValue(20));
        EXPECT_EQ(table.slotCapacity(), 8u);
        // Replacing a value adds no pair.
        table.add(integerValue(2), integerValue(21));
        EXPECT_EQ(table.slotCapacity(), 8u);
        EXPECT_EQ(table.count(), 2u);
        // 5 × (3 + 1) >= 16
        table.add(integerValue(3), integerValue(30));
        EXPECT_EQ(table.slotCapacity(), 16u);
        EXPECT_EQ(table.count(), 3u);
        const TaggedValue expected[] = {integerValue(10), integerValue(21), integerValue(30)};
        for (int32_t key = 1; key <= 3; key++)
            EXPECT_EQ(table.get(integerValue(key)), expected[key - 1]) << key;
    });
}

// Integer key v starts at pair v mod 8 in a table of 8 pairs; collisions
// stride 8, 9, 10 ... pairs, and tombstones neither stop a probe nor take a
// new key.
TEST_F(ValueHashtableTest, ACapacityForACountTakesThatManyKeysWithoutGrowing) {
    run([](const StringMaker& make) {
        for (uint32_t count = 1; count <= 40; count++) {
            ValueHashtable table;
            table.initialize(make.gc, ValueHashtable::capacityFor(count));
            const uint32_t slots = table.slotCapacity();
            for (uint32_t key = 0; key < count; key++)
                table.add(integerValue(int32_t(key)), kTrueValue);
            EXPECT_EQ(table.slotCapacity(), slots) << count << " keys";
            // Not more than twice the room needed.
            ValueHashtable smaller;
            smaller.initialize(make.gc, slots / 4);
            for (uint32_t key = 0; key < count; key++)
                smaller.add(integerValue(int32_t(key)), kTrueValue);
            EXPECT_GT(smaller.slotCapacity(), slots / 2) << count << " keys";
        }
    });
}

TEST_F(ValueHashtableTest, ProbesStrideByGrowingStepsAndSkipTombstones) {
    run([](const StringMaker& make) {
        ValueHashtable table;
        table.initialize(make.gc, 8);
        ASSERT_EQ(table.slotCapacity(), 16u);
        const uintptr_t* slots = table.valueArray()->slots();
        const struct {
            int32_t key;
            uint32_t pair;
        } placed[] = {{0, 0}, {8, 1}, {16, 3}, {24, 6}};
        for (const auto& p : placed)
            table.add(integerValue(p.key), integerValue(p.key + 1));
        for (const auto& p : placed) {
            EXPECT_EQ(slots[2 * p.pair], integerValue(p.key)) << p.key;
            EXPECT_EQ(slots[2 * p.pair + 1], integerValue(p.key + 1)) << p.key;
        }

        EXPECT_EQ(table.remove(integerValue(8)), integerValue(9));
        EXPECT_TRUE(table.hasTombstones());
        EXPECT_EQ(slots[2], kUndefinedValue);
        EXPECT_EQ(slots[3], kUndefinedValue);
        EXPECT_EQ(table.get(integerValue(16)), integerValue(17));
        EXPECT_EQ(table.get(integerValue(24)), integerValue(25));

        // 0, 0, 1 (tombstone), 3, 6, then the empty pair 2.
        table.add(integerValue(32), integerValue(33));
        EXPECT_EQ(slots[4], integerValue(32));
        EXPECT_EQ(slots[2], kUndefinedValue);
        EXPECT_EQ(table.count(), 5u);
        EXPECT_EQ(table.slotCapacity(), 16u);
    });
}

TEST_F(ValueHashtableTest, TombstonesStayUntilARebuildWhichKeepsTheCapacity) {
    run([](const StringMaker& make) {
        ValueHashtable table;
        table.initialize(make.gc, 3);
        table.add(integerValue(1), integerValue(10));
        table.add(integerValue(2), integerValue(20));
        table.remove(integerValue(1));
        EXPECT_EQ(table.count(), 2u);
        EXPECT_TRUE(table.hasTombstones());

        // The third pair ever inserted rebuilds the table at its size.
        table.add(integerValue(3), integerValue(30));
        EXPECT_EQ(table.slotCapacity(), 8u);
        EXPECT_EQ(table.count(), 2u);
        EXPECT_FALSE(table.hasTombstones());
        EXPECT_FALSE(table.contains(integerValue(1)));
        EXPECT_EQ(table.get(integerValue(2)), integerValue(20));
        EXPECT_EQ(table.get(integerValue(3)), integerValue(30));

        // Without tombstones the next growth doubles.
        table.add(integerValue(4), integerValue(40));
        EXPECT_EQ(table.slotCapacity(), 16u);
    });
}

TEST_F(ValueHashtableTest, CountedKeysAndValuesHoldAReferenceWhileStored) {
    run([](const StringMaker& make) {
        String* key = make.latin1("key text");
        String* value = make.latin1("value text");
        ValueHashtable table;
        table.initialize(make.gc, 4);
        EXPECT_TRUE(table.put(stringValue(key), stringValue(value)));
        EXPECT_EQ(key->refCount(), 1u);
        EXPECT_EQ(value->refCount(), 1u);

        EXPECT_FALSE(table.put(stringValue(key), integerValue(7)));
        EXPECT_EQ(value->refCount(), 0u);
        EXPECT_EQ(table.get(stringValue(key)), integerValue(7));

        EXPECT_EQ(table.remove(stringValue(key)), integerValue(7));
        EXPECT_EQ(key->refCount(), 0u);
        EXPECT_FALSE(table.contains(stringValue(key)));
        EXPECT_EQ(table.get(stringValue(key)), kUndefinedValue);
        EXPECT_EQ(table.remove(stringValue(key)), kUndefinedValue);

        table.add(stringValue(value), stringValue(key));
        table.destroy();
        EXPECT_EQ(key->refCount(), 0u);
        EXPECT_EQ(value->refCount(), 0u);
        EXPECT_EQ(table.slotCapacity(), 0u);
        EXPECT_EQ(table.count(), 0u);
    });
}

// A literal's room whose names are stuck and whose values are not counted
// needs no release when its owner dies; every count the room does hold, from
// the literal or from a later store, is still released.
TEST_F(ValueHashtableTest, ADyingLiteralRoomReleasesEveryCountItHolds) {
    run([](const StringMaker& make) {
        String* stuckName = make.latin1("stuck name");
        String* otherName = make.latin1("other stuck name");
        for (String* name : {stuckName, otherName}) {
            while (!name->isStuck())
                name->incrementRef();
        }
        enum class Later { nothing, newValue, newKey };
        const struct {
            bool countedName;
            bool countedValue;
            Later later;
        } cases[] = {{false, false, Later::nothing},
                     {true, false, Later::nothing},
                     {false, true, Later::nothing},
                     {false, false, Later::newValue},
                     {false, false, Later::newKey}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(int(c.later)) + (c.countedName ? " counted name" : "") +
                         (c.countedValue ? " counted value" : ""));
            String* name = c.countedName ? make.latin1("counted name") : stuckName;
            String* value = make.latin1("counted value");
            String* key = make.latin1("later key");
            const TaggedValue pairs[] = {stringValue(name), c.countedValue ? stringValue(value) : integerValue(1),
                                         stringValue(otherName), integerValue(2)};
            const uint32_t room = ValueHashtable::slotsFor(2);
            auto* owner = static_cast<uintptr_t*>(make.gc->alloc((1 + room) * sizeof(uintptr_t), TXgc::gcFlagZero));
            ValueHashtable table;
            table.attachRoomWithLiteral(make.gc, owner, owner, room, pairs, 2);
            if (c.later == Later::newValue) {
                EXPECT_FALSE(table.put(stringValue(stuckName), stringValue(value)));
            } else if (c.later == Later::newKey) {
                EXPECT_TRUE(table.put(stringValue(key), integerValue(3)));
            }
            EXPECT_EQ(name->refCount(), c.countedName ? 1u : stuckName->refCount());
            EXPECT_EQ(value->refCount(), c.countedValue || c.later == Later::newValue ? 1u : 0u);
            EXPECT_EQ(key->refCount(), c.later == Later::newKey ? 1u : 0u);
            table.destroyForDyingOwner(false);
            EXPECT_EQ(value->refCount(), 0u);
            EXPECT_EQ(key->refCount(), 0u);
            EXPECT_EQ(name->refCount(), c.countedName ? 0u : stuckName->refCount());
            EXPECT_TRUE(stuckName->isStuck() && otherName->isStuck());
            TXgc::GC::freeObject(owner);
        }
    });
}

TEST_F(ValueHashtableTest, IntegerKeysEnumerateBeforeAllOthers) {
    run([](const StringMaker& make) {
        String* a = make.latin1("alpha");
        String* b = make.latin1("beta");
        String* c = make.latin1("gamma");
        ValueHashtable table;
        table.initialize(make.gc, 4);
        const TaggedValue inserted[] = {stringValue(a),    integerValue(5), stringValue(b),
                                        integerValue(300), stringValue(c),  integerValue(-7)};
        for (TaggedValue key : inserted)
            table.add(key, kTrueValue);

        const std::vector<TaggedValue> keys = enumeratedKeys(table);
        ASSERT_EQ(keys.size(), 6u);
        EXPECT_EQ(std::set<TaggedValue>(keys.begin(), keys.begin() + 3),
                  (std::set<TaggedValue>{integerValue(5), integerValue(300), integerValue(-7)}));
        EXPECT_EQ(std::set<TaggedValue>(keys.begin() + 3, keys.end()),
                  (std::set<TaggedValue>{stringValue(a), stringValue(b), stringValue(c)}));
    });
}

// The same texts inserted in the same order, but in strings made in another
// order with other allocations between them, so at other addresses: the
// table holds them in the same order, so a program enumerates the same names
// in every run.
TEST_F(ValueHashtableTest, StringKeysArePlacedByTheirTextNotTheirAddress) {
    run([](const StringMaker& make) {
        const char* const texts[] = {"alpha", "beta", "gamma", "delta", "x", "y", "z", "key10", "key11"};
        constexpr size_t kCount = std::size(texts);
        const auto enumeratedTexts = [&](bool madeBackwards, int spacing) {
            String* keys[kCount];
            for (size_t n = 0; n < kCount; n++) {
                for (int i = 0; i < spacing; i++)
                    make.latin1("spacing");
                const size_t which = madeBackwards ? kCount - 1 - n : n;
                keys[which] = make.latin1(texts[which]);
            }
            ValueHashtable table;
            table.initialize(make.gc, 4);
            for (String* key : keys)
                table.add(stringValue(key), kTrueValue);
            std::vector<std::string> order;
            for (TaggedValue key : enumeratedKeys(table))
                order.push_back(narrowTextOf(stringOf(key)));
            return order;
        };
        const std::vector<std::string> first = enumeratedTexts(false, 0);
        EXPECT_EQ(first.size(), kCount);
        EXPECT_EQ(enumeratedTexts(true, 3), first);
        EXPECT_EQ(enumeratedTexts(false, 7), first);

        // A lone key sits at its home pair: its placement hash modulo the
        // pairs.
        for (const char* text : texts) {
            String* key = make.latin1(text);
            ValueHashtable table;
            table.initialize(make.gc, 8);
            table.add(stringValue(key), kTrueValue);
            const uint32_t pair = key->placementHash() & (table.slotCapacity() / 2 - 1);
            EXPECT_EQ(table.valueArray()->slots()[2 * pair], stringValue(key)) << text;
        }
    });
}

TEST_F(ValueHashtableTest, MarkedKeysAreFoundButNotEnumeratedInDontEnumerateMode) {
    run([](const StringMaker& make) {
        String* hidden = make.latin1("hidden");
        String* shown = make.latin1("shown");
        ValueHashtable table;
        table.setDontEnumerate();
        table.initialize(make.gc, 4);
        table.add(stringValue(hidden), integerValue(1));
        table.add(stringValue(shown), integerValue(2));
        table.add(integerValue(9), integerValue(3));
        table.add(integerValue(10), integerValue(4));

        table.setEnumerable(stringValue(hidden), false);
        table.setEnumerable(integerValue(9), false);
        EXPECT_EQ(table.get(stringValue(hidden)), integerValue(1));
        EXPECT_EQ(table.get(integerValue(9)), integerValue(3));
        EXPECT_FALSE(table.isEnumerable(stringValue(hidden)));
        EXPECT_FALSE(table.isEnumerable(integerValue(9)));
        EXPECT_TRUE(table.isEnumerable(stringValue(shown)));
        EXPECT_EQ(enumeratedKeys(table), (std::vector<TaggedValue>{integerValue(10), stringValue(shown)}));

        // Replacing the value keeps the mark; a rebuild keeps it too.
        table.add(stringValue(hidden), integerValue(5));
        table.grow();
        EXPECT_EQ(table.get(stringValue(hidden)), integerValue(5));
        EXPECT_FALSE(table.isEnumerable(stringValue(hidden)));
        EXPECT_EQ(hidden->refCount(), 1u);

        table.setEnumerable(stringValue(hidden), true);
        table.setEnumerable(integerValue(9), true);
        const std::vector<TaggedValue> keys = enumeratedKeys(table);
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(std::set<TaggedValue>(keys.begin(), keys.begin() + 2),
                  (std::set<TaggedValue>{integerValue(9), integerValue(10)}));
        EXPECT_EQ(std::set<TaggedValue>(keys.begin() + 2, keys.end()),
                  (std::set<TaggedValue>{stringValue(hidden), stringValue(shown)}));

        // Removing a marked key releases it like any other.
        table.setEnumerable(stringValue(hidden), false);
        EXPECT_EQ(table.remove(stringValue(hidden)), integerValue(5));
        EXPECT_EQ(hidden->refCount(), 0u);
    });
}

TEST_F(ValueHashtableTest, SetEnumerableChangesNothingOutsideDontEnumerateMode) {
    run([](const StringMaker& make) {
        ValueHashtable table;
        table.initialize(make.gc, 4);
        table.add(integerValue(4), integerValue(1));
        table.setEnumerable(integerValue(4), false);
        EXPECT_TRUE(table.isEnumerable(integerValue(4)));
        EXPECT_EQ(enumeratedKeys(table), std::vector<TaggedValue>{integerValue(4)});
    });
}

// An index names a place in the order, so taking pairs out moves no other
// pair: a walk that removes each key it is at, or one it has not reached,
// still meets every pair that is left.
TEST_F(ValueHashtableTest, IndexesAreStablePlacesThatRemovalDuringAWalkDoesNotShift) {
    run([](const StringMaker& make) {
        // Room for 12 pairs before the table grows: no walk below rebuilds.
        ValueHashtable table;
        table.initialize(make.gc, 16);
        const uint32_t pairs = table.slotCapacity() / 2;
        const TaggedValue inserted[] = {integerValue(1), stringValue(make.latin1("p")),
                                        integerValue(2), stringValue(make.latin1("q")),
                                        integerValue(3), stringValue(make.latin1("r"))};
        const auto fill = [&] {
            for (TaggedValue key : inserted)
                table.add(key, key);
        };
        fill();

        // Integer keys are seen at 1 .. pairs, the others above; any index
        // reads directly; where no pair is, there is nothing.
        std::vector<uint32_t> indexes;
        for (uint32_t i = table.nextIndex(0); i != 0; i = table.nextIndex(i))
            indexes.push_back(i);
        ASSERT_EQ(indexes.size(), 6u);
        for (size_t n = 0; n < indexes.size(); n++) {
            const uint32_t i = indexes[n];
            EXPECT_EQ(n < 3, i <= pairs) << i;
            EXPECT_EQ(table.valueAt(i), table.keyAt(i));
            EXPECT_EQ(table.get(table.keyAt(i)), table.keyAt(i));
        }
        EXPECT_EQ(table.keyAt(0), kNullStringValue);
        EXPECT_EQ(table.keyAt(2 * pairs + 1), kNullStringValue);
        EXPECT_EQ(table.valueAt(indexes.back() + 1), kUndefinedValue);
        EXPECT_EQ(table.nextIndex(indexes.back()), 0u);

        // Removing the pair the walk is at, by key or by index.
        for (bool byIndex : {false, true}) {
            std::set<TaggedValue> met;
            for (uint32_t i = table.nextIndex(0); i != 0; i = table.nextIndex(i)) {
                met.insert(table.keyAt(i));
                if (byIndex)
                    table.removeAt(i);
                else
                    table.remove(table.keyAt(i));
                EXPECT_EQ(table.keyAt(i), kNullStringValue);
            }
            EXPECT_EQ(met, std::set<TaggedValue>(std::begin(inserted), std::end(inserted))) << byIndex;
            EXPECT_EQ(table.nextIndex(0), 0u);
            // Six tombstones and six new pairs: the table is rebuilt once,
            // at its size.
            fill();
            ASSERT_EQ(table.slotCapacity(), 2 * pairs);
        }

        // Removing pairs ahead of the walk hides just those; the others stay
        // where they were.
        const std::vector<TaggedValue> before = enumeratedKeys(table);
        std::vector<TaggedValue> met;
        for (uint32_t i = table.nextIndex(0); i != 0; i = table.nextIndex(i)) {
            met.push_back(table.keyAt(i));
            if (met.size() == 2) {
                table.remove(before[2]);
                table.remove(before[4]);
            }
        }
        EXPECT_EQ(met, (std::vector<TaggedValue>{before[0], before[1], before[3], before[5]}));
    });
}

// ---- The table and the collector ---------------------------------------------

class Counted : public TXgc::RCObject {
public:
    static inline int destroyed = 0;
    ~Counted() override { destroyed++; }
};

TaggedValue objectValue(Counted* object) {
    return reinterpret_cast<uintptr_t>(static_cast<TXgc::RCObject*>(object)) | kTagObject;
}

// Values made in a frame of their own, so that only the table refers to them.
__attribute__((noinline)) void addCountedValues(GC& gc, ValueHashtable& table, int32_t count) {
    for (int32_t key = 0; key < count; key++)
        table.add(integerValue(key), objectValue(new (&gc) Counted()));
}

class ValueHashtableCollectorTest : public TXgc::testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Counted::destroyed = 0;
    }
};

TEST_F(ValueHashtableCollectorTest, TheTableKeepsItsValuesUntilTheyAreRemovedOrItDies) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        auto* root = new TestRoot<1>(&gc);
        PlainValueHashtableHolder* holder = PlainValueHashtableHolder::create(&gc, 2);
        root->slots[0] = holder;
        // Several growths: the old arrays are freed on the way.
        addCountedValues(gc, holder->table(), 40);
        scrubStack();
        gc.collect(false);
        gc.collect(false);
        EXPECT_EQ(Counted::destroyed, 0);
        for (int32_t key = 0; key < 40; key++)
            ASSERT_EQ(kindOf(holder->table().get(integerValue(key))), kTagObject) << key;

        for (int32_t key = 0; key < 40; key += 2)
            holder->table().remove(integerValue(key));
        gc.collect(false);
        EXPECT_EQ(Counted::destroyed, 20);

        // The holder's death ends the table and releases the rest.
        root->slots[0] = nullptr;
        gc.collect(false);
        gc.collect(false);
        EXPECT_EQ(Counted::destroyed, 40);
        delete root;
    }));
}

// A store into an already scanned array, or a growth that replaces it, while
// an incremental mark runs: the new value must survive although only the
// table refers to it.
TEST_F(ValueHashtableCollectorTest, StoresAndGrowthDuringIncrementalMarkingAreNotMissed) {
    for (bool grow : {false, true}) {
        SCOPED_TRACE(grow ? "growth" : "store");
        Counted::destroyed = 0;
        ASSERT_TRUE(TXgc::testing::runWithGC([&](GC& gc) {
            auto* root = new TestRoot<1>(&gc);
            ValueHashtableHolder* holder = ValueHashtableHolder::create(&gc, 8);
            root->slots[0] = holder;
            // Five pairs in 16 slots: the sixth grows the table.
            addCountedValues(gc, holder->table(), grow ? 5 : 2);

            gc.startIncrementalMark();
            for (int slice = 0; slice < 1000 && !GC::isBlack(holder->table().valueArray()); slice++)
                gc.incrementalMark();
            ASSERT_TRUE(GC::isBlack(holder->table().valueArray()));
            const void* array = holder->table().valueArray();
            Counted* fresh = new (&gc) Counted();
            // A stress collection finishes the cycle first; the value must
            // survive all the same.
            const bool stillMarking = gc.isMarking();
            holder->add(integerValue(100), objectValue(fresh));
            EXPECT_EQ(holder->table().valueArray() != array, grow);
            fresh = nullptr;
            if (gc.isMarking())
                gc.finishIncrementalMark(false, true);
            gc.collect(false);
            EXPECT_EQ(Counted::destroyed, 0) << (stillMarking ? "during the mark" : "after it");
            EXPECT_EQ(kindOf(holder->get(integerValue(100))), kTagObject);
            delete root;
        }));
    }
}

TEST_F(ValueHashtableCollectorTest, TheArrayIsTracedFiveHundredSlotsPerCursor) {
    ASSERT_TRUE(TXgc::testing::runWithGC([](GC& gc) {
        ValueHashtable table;
        table.initialize(&gc, 1024);
        ASSERT_EQ(table.slotCapacity(), 2048u);
        // Key v sits at pair v: its value in slot 2v + 1. Boxes are
        // pointer-free, so marking makes them black at once.
        for (int32_t key = 0; key < 600; key++)
            table.add(integerValue(key),
                      reinterpret_cast<uintptr_t>(gc.alloc(sizeof(double), 0)) | kTagDouble);
        gc.startIncrementalMark();
        // Only the stack refers to the table, and it is not scanned yet.
        for (int32_t key = 0; key < 600; key++)
            ASSERT_TRUE(GC::isWhite(pointerOf(table.get(integerValue(key))))) << key;

        const struct {
            size_t cursor;
            bool more;
            int32_t blackBelow;
        } slices[] = {{0, true, 250}, {1, true, 500}, {2, true, 600}, {3, true, 600}, {4, false, 600}};
        for (const auto& slice : slices) {
            SCOPED_TRACE(slice.cursor);
            EXPECT_EQ(table.valueArray()->traceExact(&gc, slice.cursor), slice.more);
            for (int32_t key = 0; key < 600; key++)
                ASSERT_EQ(GC::isBlack(pointerOf(table.get(integerValue(key)))), key < slice.blackBelow)
                    << key;
        }
        gc.abandonCollection();
    }));
}

TEST(ValueHashtableDeathTest, TablesBeyondTheSlotLimitTakeTheTooLargeAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vmpiSetLogHook([](const char* text) { fputs(text, stderr); });
            TXgc::GCHeap::initEntryLock();
            TXgc::GCHeap::init(TXgc::testing::testHeapSettings());
            bool reachedAfter = false;
            const bool completed = TXgc::testing::runWithGC([&](GC& gc) {
                ValueHashtable table;
                table.initialize(&gc, ValueHashtable::kMaxSlots / 2 + 1);
                reachedAfter = true;
            });
            _exit(!completed && !reachedAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "Implementation limit exceeded: attempting to allocate too-large object");
}

// ---- Weak holders -------------------------------------------------------------

// A key object that is not counted: only the weak table refers to it.
class Key : public TXgc::GCObject {
public:
    static inline int destroyed = 0;
    static Key* make(GC& gc) { return new (&gc, TXgc::gcFlagFinalize) Key(); }
    ~Key() override { destroyed++; }
    TaggedValue value() { return reinterpret_cast<uintptr_t>(this) | kTagObject; }
};

__attribute__((noinline)) void addDoomedKeys(GC& gc, ValueHashtableHolder* holder, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        holder->add(Key::make(gc)->value(), integerValue(i));
}

__attribute__((noinline)) void addDoomedValues(const StringMaker& make, ValueHashtableHolder* holder,
                                               int32_t firstKey, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        holder->add(integerValue(firstKey + i), stringValue(make.latin1("a value nobody keeps")));
}

class WeakValueHashtableTest : public VmStringTest {
protected:
    void SetUp() override {
        VmStringTest::SetUp();
        Key::destroyed = 0;
    }
};

TEST_F(WeakValueHashtableTest, PairsWhoseKeyWasCollectedAreSkippedAndRemovedByEnumeration) {
    run([](const StringMaker& make) {
        GC& gc = *make.gc;
        auto* root = new TestRoot<2>(&gc);
        ValueHashtableWeakKeys* holder = ValueHashtableWeakKeys::create(&gc, 8);
        root->slots[0] = holder;
        EXPECT_TRUE(holder->weakKeys());
        EXPECT_FALSE(holder->weakValues());
        Key* live = Key::make(gc);
        root->slots[1] = live;
        holder->add(live->value(), integerValue(99));
        addDoomedKeys(gc, holder, 2);
        EXPECT_EQ(holder->get(live->value()), integerValue(99));

        scrubStack();
        gc.collect(false);
        EXPECT_EQ(Key::destroyed, 2);
        EXPECT_FALSE(holder->table().hasTombstones());

        // The key is stored as the object's weak reference, tagged 7.
        const uint32_t index = holder->nextIndex(0);
        ASSERT_NE(index, 0u);
        const TaggedValue stored = holder->table().keyAt(index);
        EXPECT_EQ(kindOf(stored), kTagDouble);
        EXPECT_EQ(static_cast<TXgc::GCWeakRef*>(pointerOf(stored))->get(), live);
        EXPECT_EQ(holder->nextIndex(index), 0u);
        EXPECT_TRUE(holder->table().hasTombstones());
        EXPECT_EQ(holder->table().count(), 3u);

        EXPECT_TRUE(holder->contains(live->value()));
        EXPECT_EQ(holder->remove(live->value()), integerValue(99));
        EXPECT_FALSE(holder->contains(live->value()));
        EXPECT_EQ(holder->get(live->value()), kUndefinedValue);
        delete root;
    });
}

TEST_F(WeakValueHashtableTest, ACollectedValueReadsAsUndefinedAndItsPairGoes) {
    run([](const StringMaker& make) {
        GC& gc = *make.gc;
        auto* root = new TestRoot<2>(&gc);
        ValueHashtableWeakValues* holder = ValueHashtableWeakValues::create(&gc, 8);
        root->slots[0] = holder;
        EXPECT_FALSE(holder->weakKeys());
        EXPECT_TRUE(holder->weakValues());
        String* live = make.latin1("a value kept alive");
        live->incrementRef();  // the root's reference
        root->slots[1] = live;
        holder->add(integerValue(1), stringValue(live));
        holder->add(integerValue(2), integerValue(20));
        holder->add(integerValue(3), kTrueValue);
        holder->add(integerValue(4), kUndefinedValue);
        addDoomedValues(make, holder, 5, 1);
        // Held weakly: the table adds no count.
        EXPECT_EQ(live->refCount(), 1u);

        scrubStack();
        gc.collect(false);
        EXPECT_EQ(holder->get(integerValue(1)), stringValue(live));
        EXPECT_EQ(holder->get(integerValue(2)), integerValue(20));
        EXPECT_EQ(holder->get(integerValue(3)), kTrueValue);
        EXPECT_EQ(holder->get(integerValue(4)), kUndefinedValue);
        EXPECT_TRUE(holder->contains(integerValue(4)));
        EXPECT_TRUE(holder->contains(integerValue(5)));
        EXPECT_EQ(holder->get(integerValue(5)), kUndefinedValue);
        EXPECT_FALSE(holder->contains(integerValue(5)));

        EXPECT_EQ(holder->remove(integerValue(1)), stringValue(live));
        EXPECT_FALSE(holder->contains(integerValue(1)));
        root->slots[1] = nullptr;
        live->decrementRef();
        delete root;
    });
}

// Before a weak table grows it drops the pairs whose referent is gone, so
// the growth reclaims their room instead of doubling.
TEST_F(WeakValueHashtableTest, CollectedPairsAreDroppedBeforeTheTableGrows) {
    run([](const StringMaker& make) {
        GC& gc = *make.gc;
        auto* root = new TestRoot<3>(&gc);
        ValueHashtableHolder* weakKeys = ValueHashtableWeakKeys::create(&gc, 3);
        ValueHashtableHolder* weakValues = ValueHashtableWeakValues::create(&gc, 3);
        root->slots[0] = weakKeys;
        root->slots[1] = weakValues;
        addDoomedKeys(gc, weakKeys, 2);
        addDoomedValues(make, weakValues, 1, 2);
        Key* live = Key::make(gc);
        root->slots[2] = live;

        scrubStack();
        gc.collect(false);
        ASSERT_EQ(Key::destroyed, 2);
        weakKeys->add(live->value(), kTrueValue);
        weakValues->add(integerValue(3), kTrueValue);
        for (ValueHashtableHolder* holder : {weakKeys, weakValues}) {
            EXPECT_EQ(holder->table().slotCapacity(), 8u);
            EXPECT_EQ(holder->table().count(), 1u);
            EXPECT_FALSE(holder->table().hasTombstones());
        }
        EXPECT_EQ(weakKeys->get(live->value()), kTrueValue);
        EXPECT_EQ(weakValues->get(integerValue(3)), kTrueValue);
        delete root;
    });
}

TEST_F(WeakValueHashtableTest, NumberBoxesCannotBeWeakValues) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(8) static char box[16];
    const TaggedValue value = reinterpret_cast<uintptr_t>(box) | kTagDouble;
    EXPECT_DEATH(run([&](const StringMaker& make) {
                     ValueHashtableWeakValues::create(make.gc, 4)->add(integerValue(1), value);
                 }),
                 "ValueHashtableWeakValues: a number box");
}

}  // namespace
}  // namespace Nerith::testing
