// Arrays: where elements are stored (dense part or dynamic table), the
// density rule and the one-way move to sparse storage, holes, deleting,
// and the length growing and shrinking.
#include <string>
#include <vector>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ArrayObjectStorageTest : public ArrayTest {};

// Stores each index (its value is the index itself, as an integer while it
// fits) into a new array.
struct StoreCase {
    const char* name;
    std::vector<uint32_t> indexes;
    bool sparse;
    uint32_t length;
    int32_t denseBase;  // when dense
    uint32_t denseCount;
    uint32_t presentCount;
};

TaggedValue valueFor(uint32_t index) {
    return integerValue(int32_t(index & 0xFFFFF));
}

std::vector<uint32_t> range(uint32_t from, uint32_t to, std::vector<uint32_t> then = {}) {
    std::vector<uint32_t> result;
    for (uint32_t i = from; i < to; i++)
        result.push_back(i);
    result.insert(result.end(), then.begin(), then.end());
    return result;
}

TEST_F(ArrayObjectStorageTest, StoresKeepTheDensityRule) {
    const StoreCase cases[] = {
        {"index 0 of a new array", {0}, false, 1, 0, 1, 1},
        {"index 100 of a new array starts the dense part there", {100}, false, 101, 100, 1, 1},
        {"ten elements and index 41: 42 slots, 11 present", range(0, 10, {41}), false, 42, 0, 42, 11},
        {"ten elements and index 60: 61 slots would need 15", range(0, 10, {60}), true, 61, 0, 0, 0},
        {"32 slots are always allowed", {0, 31}, false, 32, 0, 32, 2},
        {"33 slots with 2 present are not", {0, 32}, true, 33, 0, 0, 0},
        {"2^31 leaves the dense storage", {0, 1, 0x80000000u}, true, 0x80000001u, 0, 0, 0},
        {"2^32 - 1 is stored but no index", {0xFFFFFFFFu}, true, 0, 0, 0, 0},
        {"2^32 - 2 is the last index", {0xFFFFFFFEu}, true, 0xFFFFFFFFu, 0, 0, 0},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = w.newArray();
            for (const uint32_t index : c.indexes)
                a->setIndexedProperty(index, valueFor(index));
            EXPECT_EQ(a->isSparse(), c.sparse);
            EXPECT_EQ(a->getLength(), c.length);
            if (!c.sparse) {
                EXPECT_EQ(a->denseBase(), c.denseBase);
                EXPECT_EQ(a->denseCount(), c.denseCount);
                EXPECT_EQ(a->presentCount(), c.presentCount);
            } else {
                EXPECT_EQ(a->denseCount(), 0u);
            }
            for (const uint32_t index : c.indexes) {
                EXPECT_EQ(a->getIndexedProperty(index), valueFor(index)) << index;
                EXPECT_TRUE(a->hasIndexedProperty(index)) << index;
            }
            EXPECT_EQ(a->getIndexedProperty(50), kUndefinedValue);
            EXPECT_FALSE(a->hasIndexedProperty(50));
        });
    }
}

// A store below the dense part moves the slots once and uses the block's
// spare room to reach further down, never below index 0.
TEST_F(ArrayObjectStorageTest, StoresBelowTheDensePartGrowItDownward) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(100, integerValue(1));
        a->setIndexedProperty(98, integerValue(2));
        EXPECT_LT(a->denseBase(), 98);
        EXPECT_EQ(uint32_t(a->denseBase()) + a->denseCount(), 101u);
        EXPECT_EQ(a->presentCount(), 2u);
        const int32_t base = a->denseBase();
        a->setIndexedProperty(uint32_t(base), integerValue(3));
        EXPECT_EQ(a->denseBase(), base);

        ArrayObject* b = w.newArray();
        b->setIndexedProperty(2, integerValue(1));
        b->setIndexedProperty(1, integerValue(2));
        EXPECT_EQ(b->denseBase(), 0);
        EXPECT_EQ(w.elements(b), (std::vector<int32_t>{kHole, 2, 1}));
    });
}

TEST_F(ArrayObjectStorageTest, ASparseArrayNeverBecomesDenseAgain) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1, 2});
        a->setIndexedProperty(1000, integerValue(3));
        ASSERT_TRUE(a->isSparse());
        a->setLength(0);
        EXPECT_EQ(w.elements(a), std::vector<int32_t>{});
        a->setIndexedProperty(0, integerValue(4));
        a->push(nullptr, 0);
        const TaggedValue more[] = {integerValue(5)};
        a->push(more, 1);
        EXPECT_TRUE(a->isSparse());
        EXPECT_EQ(w.elements(a), (std::vector<int32_t>{4, 5}));
    });
}

TEST_F(ArrayObjectStorageTest, HolesAreMissingElementsThatReadThroughThePrototype) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1, kHole, kHole, 4});
        EXPECT_FALSE(a->isSparse());
        EXPECT_EQ(a->denseCount(), 4u);
        EXPECT_EQ(a->presentCount(), 2u);
        EXPECT_FALSE(a->hasIndexedProperty(1));
        EXPECT_FALSE(a->hasNamedProperty(w.str("2")));
        // Array's prototype is an array too: its element 2 shows through
        // the hole, not through the present element 3.
        ArrayObject* prototype = w.arrayClass->prototype()->asArrayObject();
        ASSERT_NE(prototype, nullptr);
        prototype->setIndexedProperty(2, integerValue(20));
        prototype->setIndexedProperty(3, integerValue(30));
        EXPECT_EQ(a->getIndexedProperty(2), integerValue(20));
        EXPECT_EQ(a->getNamedProperty(w.str("2")), integerValue(20));
        EXPECT_EQ(a->getIndexedProperty(3), integerValue(4));
        EXPECT_EQ(a->getIndexedProperty(1), kUndefinedValue);
        // Filling a hole counts it as present.
        a->setIndexedProperty(1, integerValue(2));
        EXPECT_EQ(a->presentCount(), 3u);
    });
}

// Deleting only leaves holes, however few elements remain; the density
// rule is checked where the dense part next grows, by any of the ways it
// grows, and filling a hole is no growth.
TEST_F(ArrayObjectStorageTest, DeletingLeavesHolesAndTheNextGrowthChecksTheDensityRule) {
    using Grow = void (*)(ArrayWorld&, ArrayObject*);
    const struct {
        const char* name;
        Grow grow;
        bool sparse;
        uint32_t shift;  // how far the elements moved up
    } cases[] = {
        {"store into a hole", [](ArrayWorld&, ArrayObject* a) { a->setIndexedProperty(0, integerValue(-1)); },
         false, 0},
        {"append", [](ArrayWorld&, ArrayObject* a) { a->setIndexedProperty(40, integerValue(-1)); }, true, 0},
        {"push",
         [](ArrayWorld&, ArrayObject* a) {
             const TaggedValue one[] = {integerValue(-1)};
             a->push(one, 1);
         },
         true, 0},
        {"unshift",
         [](ArrayWorld&, ArrayObject* a) {
             const TaggedValue one[] = {integerValue(-1)};
             a->unshift(one, 1);
         },
         true, 1},
        {"unshift of an array",
         [](ArrayWorld& w, ArrayObject* a) { EXPECT_FALSE(a->tryUnshift(w.newArray({-1}))); }, true, 0},
        {"splice that inserts",
         [](ArrayWorld& w, ArrayObject* a) {
             EXPECT_NE(a->trySplice(40, 1, 0, w.newArray({-1}), 0), nullptr);
         },
         true, 0},
        {"longer length", [](ArrayWorld&, ArrayObject* a) { a->setLength(41); }, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = w.newArray();
            for (uint32_t i = 0; i < 40; i++)
                a->setIndexedProperty(i, integerValue(int32_t(i)));
            // 40 slots with 8 present break the rule (4 * 8 + 4 < 40).
            for (uint32_t i = 0; i < 31; i++)
                EXPECT_TRUE(a->deleteIndexedProperty(i));
            EXPECT_TRUE(a->deleteNamedProperty(w.str("31")));
            EXPECT_FALSE(a->isSparse());
            EXPECT_EQ(a->presentCount(), 8u);
            EXPECT_EQ(a->denseCount(), 40u);

            w.withArrayClassInstalled([&] { c.grow(w, a); });
            EXPECT_EQ(a->isSparse(), c.sparse);
            for (uint32_t i = 1; i < 32; i++)
                EXPECT_FALSE(a->hasIndexedProperty(i + c.shift)) << i;
            for (uint32_t i = 32; i < 40; i++)
                EXPECT_EQ(a->getIndexedProperty(i + c.shift), integerValue(int32_t(i))) << i;
        });
    }
}

TEST_F(ArrayObjectStorageTest, DeletingTheLastPresentElementRestartsTheDensePart) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(5, integerValue(1));
        EXPECT_EQ(a->denseBase(), 5);
        EXPECT_TRUE(a->deleteIndexedProperty(5));
        EXPECT_EQ(a->denseCount(), 0u);
        EXPECT_EQ(a->denseBase(), 0);
        EXPECT_EQ(a->getLength(), 6u);
        // Deleting what is not there still answers true.
        EXPECT_TRUE(a->deleteIndexedProperty(5));
        a->setIndexedProperty(3, integerValue(2));
        EXPECT_EQ(a->denseBase(), 3);
        EXPECT_EQ(a->getLength(), 6u);
    });
}

// Index names: integers, canonical decimal text and numbers reach the same
// element; other texts are plain properties that leave the length alone.
TEST_F(ArrayObjectStorageTest, IndexNamesAndPlainNames) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setNamedProperty(w.str("2"), integerValue(1));
        EXPECT_EQ(a->getLength(), 3u);
        EXPECT_FALSE(a->isSparse());
        EXPECT_EQ(a->getIndexedProperty(2), integerValue(1));
        EXPECT_EQ(a->getNamedProperty(integerValue(2)), integerValue(1));
        EXPECT_EQ(a->getNamedProperty(w.f.core.doubleToValue(2.0)), integerValue(1));

        const char* plain[] = {"02", "-1", "2.5", "4294967295", "x"};
        for (const char* name : plain) {
            a->setNamedProperty(w.str(name), integerValue(7));
            EXPECT_EQ(a->getNamedProperty(w.str(name)), integerValue(7)) << name;
            EXPECT_TRUE(a->hasNamedProperty(w.str(name))) << name;
        }
        EXPECT_EQ(a->getLength(), 3u);
        EXPECT_FALSE(a->isSparse());

        // A decimal index at or above 2^28 is a string key, still an index.
        a->setNamedProperty(w.str("3000000000"), integerValue(8));
        EXPECT_TRUE(a->isSparse());
        EXPECT_EQ(a->getLength(), 3000000001u);
        EXPECT_EQ(a->getIndexedProperty(3000000000u), integerValue(8));
        EXPECT_EQ(a->getIndexedProperty(2), integerValue(1));
        EXPECT_TRUE(a->deleteIndexedProperty(3000000000u));
        EXPECT_FALSE(a->hasNamedProperty(w.str("3000000000")));
    });
}

struct LengthCase {
    const char* name;
    std::vector<int32_t> items;
    uint32_t newLength;
    std::vector<int32_t> expected;
    bool sparse;
    uint32_t denseCount;
};

TEST_F(ArrayObjectStorageTest, SettingTheLengthCutsOrPads) {
    const LengthCase cases[] = {
        {"cut a dense array", {1, 2, kHole, 4, 5, 6, 7, 8, 9, 10}, 3, {1, 2, kHole}, false, 3},
        {"cut to nothing", {1, 2, 3}, 0, {}, false, 0},
        {"pad with holes", {1, 2, 3, 4, 5}, 20, {1, 2, 3, 4, 5}, false, 20},
        {"too long to pad", {1, 2, 3, 4, 5}, 1000, {}, true, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = w.newArray(c.items);
            a->setLength(c.newLength);
            EXPECT_EQ(a->getLength(), c.newLength);
            EXPECT_EQ(a->isSparse(), c.sparse);
            EXPECT_EQ(a->denseCount(), c.denseCount);
            if (c.newLength <= 20) {
                std::vector<int32_t> expected = c.expected;
                expected.resize(c.newLength, kHole);
                EXPECT_EQ(w.elements(a), expected);
            }
            for (uint32_t i = 0; i < 5 && c.sparse; i++)
                EXPECT_EQ(a->getIndexedProperty(i), integerValue(int32_t(i + 1)));
        });
    }
}

TEST_F(ArrayObjectStorageTest, CuttingASparseArrayRemovesOnlyIndexKeys) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(1, integerValue(1));
        a->setIndexedProperty(5, integerValue(5));
        a->setIndexedProperty(70, integerValue(70));
        a->setIndexedProperty(3000000000u, integerValue(3));
        a->setNamedProperty(w.str("x"), integerValue(9));
        a->setNamedProperty(w.str("4294967295"), integerValue(9));
        a->setNamedPropertyEnumerable(integerValue(5), false);
        ASSERT_TRUE(a->isSparse());
        a->setLength(3);
        EXPECT_EQ(a->getLength(), 3u);
        EXPECT_TRUE(a->hasIndexedProperty(1));
        EXPECT_FALSE(a->hasIndexedProperty(5));
        EXPECT_FALSE(a->hasIndexedProperty(70));
        EXPECT_FALSE(a->hasIndexedProperty(3000000000u));
        EXPECT_TRUE(a->hasNamedProperty(w.str("x")));
        EXPECT_TRUE(a->hasNamedProperty(w.str("4294967295")));
    });
}

TEST_F(ArrayObjectStorageTest, TheNameLengthReadsAndWritesTheUnsignedLength) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        ArrayObject* a = w.newArray({1, 2, 3});
        const TaggedValue length = w.str("length");
        EXPECT_EQ(a->getNamedProperty(length), integerValue(3));
        a->setNamedProperty(length, integerValue(-1));
        EXPECT_EQ(a->getLength(), 0xFFFFFFFFu);
        EXPECT_TRUE(a->isSparse());
        EXPECT_EQ(core.valueToNumber(a->getNamedProperty(length)), 4294967295.0);
        EXPECT_EQ(a->getLengthValue(), 0xFFFFFFFFu);
        a->setLengthValue(0x90000000u);
        EXPECT_EQ(a->getLength(), 0x90000000u);
        EXPECT_TRUE(sameDouble(core.valueToNumber(a->getNamedProperty(length)), 2415919104.0));
        // The length is no dynamic property.
        EXPECT_FALSE(a->hasNamedProperty(length));
    });
}

TEST_F(ArrayObjectStorageTest, ASealedDerivedTypeHoldsNoElements) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        TaggedValue argv[1] = {kUndefinedValue};
        ArrayObject* a = objectOf(w.sealedClass->construct(0, argv))->asArrayObject();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->denseBase(), ArrayObject::kSealed);
        EXPECT_EQ(raisedErrorId(core, [&] { a->setIndexedProperty(0, integerValue(1)); }),
                  kErrorCannotCreateProperty);
        const TaggedValue one[] = {integerValue(1)};
        EXPECT_EQ(raisedErrorId(core, [&] { a->push(one, 1); }), kErrorCannotCreateProperty);
        a->setLength(10);
        EXPECT_EQ(a->getLength(), 0u);
        EXPECT_EQ(a->pop(), kUndefinedValue);

        ArrayObject* d = objectOf(w.derivedClass->construct(0, argv))->asArrayObject();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->denseBase(), 0);
        EXPECT_EQ(d->delegate(), w.derivedClass->prototype());
        d->setIndexedProperty(0, integerValue(1));
        EXPECT_EQ(d->getLengthValue(), 1u);
    });
}

}  // namespace
}  // namespace Nerith::testing
