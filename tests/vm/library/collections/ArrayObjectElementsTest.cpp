// Arrays: push, pop and unshift on dense, gapped and sparse arrays, and the
// bulk paths of the natives (concat, reverse, shift, splice, unshift),
// including where they decline.
#include <vector>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ArrayObjectElementsTest : public ArrayTest {};

using Items = std::vector<int32_t>;

std::vector<TaggedValue> values(const Items& items) {
    std::vector<TaggedValue> result;
    for (const int32_t item : items)
        result.push_back(integerValue(item));
    return result;
}

// A sparse array of the items: a far element forces the conversion and a
// length change removes it again.
ArrayObject* sparseArray(ArrayWorld& w, const Items& items) {
    ArrayObject* a = w.newArray(items);
    a->setIndexedProperty(100000, integerValue(0));
    a->setLength(uint32_t(items.size()));
    EXPECT_TRUE(a->isSparse());
    return a;
}

enum class ArrayShape { Dense, Gapped, Sparse };

// The items in one of three storages: dense, sparse, or dense with two
// missing elements after the dense part (a deleted far element leaves the
// length and an empty dense part, which the items then fill from 0).
ArrayObject* arrayOf(ArrayWorld& w, ArrayShape shape, const Items& items) {
    if (shape == ArrayShape::Dense)
        return w.newArray(items);
    if (shape == ArrayShape::Sparse)
        return sparseArray(w, items);
    ArrayObject* a = w.newArray();
    const uint32_t far = uint32_t(items.size()) + 1;
    a->setIndexedProperty(far, integerValue(0));
    a->deleteIndexedProperty(far);
    for (uint32_t i = 0; i < items.size(); i++) {
        if (items[i] != kHole)
            a->setIndexedProperty(i, integerValue(items[i]));
    }
    EXPECT_EQ(a->getLength(), far + 1);
    return a;
}

struct ElementCase {
    const char* name;
    ArrayShape shape;
    Items items;
    Items arguments;
    Items expected;
};

TEST_F(ArrayObjectElementsTest, PushAppendsInEveryStorage) {
    const ElementCase cases[] = {
        {"dense", ArrayShape::Dense, {1, 2}, {3, 4}, {1, 2, 3, 4}},
        {"dense with holes", ArrayShape::Dense, {1, kHole, kHole}, {4}, {1, kHole, kHole, 4}},
        {"sparse", ArrayShape::Sparse, {1, 2}, {3}, {1, 2, 3}},
        {"empty", ArrayShape::Dense, {}, {7}, {7}},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = arrayOf(w, c.shape, c.items);
            const std::vector<TaggedValue> args = values(c.arguments);
            EXPECT_EQ(a->push(args.data(), uint32_t(args.size())), uint32_t(c.expected.size()));
            EXPECT_EQ(ArrayWorld::elements(a), c.expected);
            EXPECT_EQ(a->isSparse(), c.shape == ArrayShape::Sparse);
        });
    }
}

TEST_F(ArrayObjectElementsTest, PushAfterAGapPadsOrTurnsSparse) {
    runWithArrays([](ArrayWorld& w) {
        const TaggedValue two[] = {integerValue(2)};
        ArrayObject* a = arrayOf(w, ArrayShape::Gapped, {1});
        EXPECT_EQ(a->push(two, 1), 4u);
        EXPECT_FALSE(a->isSparse());
        EXPECT_EQ(a->denseCount(), 4u);
        EXPECT_EQ(a->presentCount(), 2u);
        EXPECT_EQ(ArrayWorld::elements(a), (Items{1, kHole, kHole, 2}));

        // One present and a gap to 100: 101 slots would need 25 present.
        ArrayObject* b = w.newArray();
        b->setIndexedProperty(99, integerValue(0));
        b->deleteIndexedProperty(99);
        b->setIndexedProperty(0, integerValue(1));
        EXPECT_EQ(b->push(two, 1), 101u);
        EXPECT_TRUE(b->isSparse());
        EXPECT_EQ(b->getIndexedProperty(0), integerValue(1));
        EXPECT_EQ(b->getIndexedProperty(100), integerValue(2));
    });
}

TEST_F(ArrayObjectElementsTest, PopRemovesTheLastElement) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1, 2, 3});
        EXPECT_EQ(a->pop(), integerValue(3));
        EXPECT_EQ(a->getLength(), 2u);
        EXPECT_EQ(a->presentCount(), 2u);

        ArrayObject* empty = w.newArray();
        EXPECT_EQ(empty->pop(), kUndefinedValue);
        EXPECT_EQ(empty->getLength(), 0u);

        // A hole, then a missing element after the dense part.
        ArrayObject* holes = w.newArray({1, kHole});
        EXPECT_EQ(holes->pop(), kUndefinedValue);
        EXPECT_EQ(holes->getLength(), 1u);
        ArrayObject* gapped = arrayOf(w, ArrayShape::Gapped, {1});
        EXPECT_EQ(gapped->pop(), kUndefinedValue);
        EXPECT_EQ(gapped->getLength(), 2u);
        EXPECT_EQ(gapped->denseCount(), 1u);

        ArrayObject* sparse = sparseArray(w, {1, 2});
        EXPECT_EQ(sparse->pop(), integerValue(2));
        EXPECT_EQ(ArrayWorld::elements(sparse), Items{1});

        // Popping the only element restarts the dense part at 0.
        ArrayObject* single = w.newArray();
        single->setIndexedProperty(4, integerValue(5));
        EXPECT_EQ(single->pop(), integerValue(5));
        EXPECT_EQ(single->denseBase(), 0);
        EXPECT_EQ(single->denseCount(), 0u);
    });
}

TEST_F(ArrayObjectElementsTest, UnshiftInsertsAtTheFront) {
    const ElementCase cases[] = {
        {"dense", ArrayShape::Dense, {1, 2}, {7, 8}, {7, 8, 1, 2}},
        {"gapped", ArrayShape::Gapped, {1, 2}, {7}, {7, 1, 2, kHole, kHole}},
        // Sparse: elements move one by one, a missing one becoming undefined.
        {"sparse", ArrayShape::Sparse, {1, 2}, {7}, {7, 1, 2}},
        {"nothing", ArrayShape::Dense, {1}, {}, {1}},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = arrayOf(w, c.shape, c.items);
            const std::vector<TaggedValue> args = values(c.arguments);
            EXPECT_EQ(a->unshift(args.data(), uint32_t(args.size())), uint32_t(c.expected.size()));
            EXPECT_EQ(ArrayWorld::elements(a), c.expected);
        });
    }
}

TEST_F(ArrayObjectElementsTest, UnshiftFillsTheMissingFrontOrMovesSparseElements) {
    runWithArrays([](ArrayWorld& w) {
        // The dense part starts at 3: the front is filled with holes.
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(3, integerValue(4));
        const TaggedValue nine[] = {integerValue(9)};
        EXPECT_EQ(a->unshift(nine, 1), 5u);
        EXPECT_EQ(a->denseBase(), 0);
        EXPECT_EQ(ArrayWorld::elements(a), (Items{9, kHole, kHole, kHole, 4}));

        // A sparse array moves the elements it holds; the missing ones stay
        // missing, so a huge length costs nothing.
        ArrayObject* sparse = sparseArray(w, {1, kHole, 3});
        EXPECT_FALSE(sparse->hasIndexedProperty(1));
        EXPECT_EQ(sparse->unshift(nine, 1), 4u);
        EXPECT_EQ(ArrayWorld::elements(sparse), (Items{9, 1, kHole, 3}));
        sparse->setLength(0xFFFFFFF0u);
        EXPECT_EQ(sparse->unshift(nine, 1), 0xFFFFFFF1u);
        EXPECT_EQ(sparse->getIndexedProperty(4), integerValue(3));
        EXPECT_FALSE(sparse->hasIndexedProperty(3));

        // Past 2^32 - 1 nothing moves: RangeError 2108.
        const TaggedValue many[] = {integerValue(1),  integerValue(2),  integerValue(3),  integerValue(4),
                                    integerValue(5),  integerValue(6),  integerValue(7),  integerValue(8),
                                    integerValue(9),  integerValue(10), integerValue(11), integerValue(12),
                                    integerValue(13), integerValue(14), integerValue(15)};
        EXPECT_EQ(raisedErrorId(w.f.core, [&] { sparse->unshift(many, 15); }), kErrorInvalidArrayLength);
        EXPECT_EQ(raisedErrorId(w.f.core, [&] { sparse->push(many, 15); }), kErrorInvalidArrayLength);
        EXPECT_EQ(sparse->getLength(), 0xFFFFFFF1u);
        EXPECT_EQ(sparse->getIndexedProperty(0), integerValue(9));
    });
}

TEST_F(ArrayObjectElementsTest, ConcatAppendsDenseElementsHolesIncluded) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = arrayOf(w, ArrayShape::Gapped, {1, 2});
        ArrayObject* b = w.newArray();
        b->setIndexedProperty(1, integerValue(5));
        b->setIndexedProperty(3, integerValue(6));
        EXPECT_TRUE(a->tryConcat(b));
        EXPECT_EQ(ArrayWorld::elements(a), (Items{1, 2, kHole, kHole, kHole, 5, kHole, 6}));
        EXPECT_EQ(a->presentCount(), 4u);

        EXPECT_TRUE(a->tryConcat(a));
        EXPECT_EQ(a->getLength(), 16u);
        EXPECT_EQ(a->getIndexedProperty(13), integerValue(5));
        EXPECT_EQ(a->presentCount(), 8u);

        EXPECT_FALSE(a->tryConcat(sparseArray(w, {1})));
        EXPECT_FALSE(a->isSparse());
        // Too few present elements for the joined length: this array turns
        // sparse and the generic path runs.
        ArrayObject* longOne = w.newArray({1});
        longOne->setLength(30);
        ArrayObject* c = w.newArray({1});
        c->setLength(30);
        EXPECT_FALSE(c->tryConcat(longOne));
        EXPECT_TRUE(c->isSparse());
    });
}

TEST_F(ArrayObjectElementsTest, ReverseAndShiftOnTheDensePart) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(2, integerValue(3));
        a->setIndexedProperty(3, integerValue(4));
        EXPECT_TRUE(a->tryReverse());
        EXPECT_EQ(ArrayWorld::elements(a), (Items{4, 3, kHole, kHole}));
        EXPECT_FALSE(arrayOf(w, ArrayShape::Gapped, {1})->tryReverse());
        EXPECT_FALSE(sparseArray(w, {1})->tryReverse());

        ArrayObject* b = w.newArray();
        b->setIndexedProperty(1, integerValue(2));
        b->setIndexedProperty(3, integerValue(4));
        TaggedValue first = integerValue(99);
        // Index 0 is missing below the dense part.
        EXPECT_TRUE(b->tryShift(first));
        EXPECT_EQ(first, kUndefinedValue);
        EXPECT_EQ(ArrayWorld::elements(b), (Items{2, kHole, 4}));
        EXPECT_TRUE(b->tryShift(first));
        EXPECT_EQ(first, integerValue(2));
        EXPECT_TRUE(b->tryShift(first));
        EXPECT_EQ(first, kUndefinedValue);
        EXPECT_EQ(ArrayWorld::elements(b), Items{4});
        EXPECT_EQ(b->presentCount(), 1u);
        EXPECT_FALSE(w.newArray()->tryShift(first));
        EXPECT_FALSE(sparseArray(w, {1})->tryShift(first));
    });
}

TEST_F(ArrayObjectElementsTest, SpliceReplacesSlotsInsideTheDensePart) {
    runWithArrays([](ArrayWorld& w) {
        w.withArrayClassInstalled([&] {
            ArrayObject* a = w.newArray({1, kHole, 3, 4, 5});
            ArrayObject* args = w.newArray({0, 0, 7, kHole, 9});
            ArrayObject* removed = a->trySplice(1, 3, 2, args, 2);
            ASSERT_NE(removed, nullptr);
            EXPECT_EQ(ArrayWorld::elements(removed), (Items{kHole, 3}));
            EXPECT_EQ(ArrayWorld::elements(a), (Items{1, 7, kHole, 9, 4, 5}));
            EXPECT_EQ(a->presentCount(), 5u);
            EXPECT_EQ(removed->delegate(), w.arrayClass->prototype());

            // Deleting everything leaves an empty dense part at 0.
            ArrayObject* b = w.newArray();
            b->setIndexedProperty(2, integerValue(1));
            ArrayObject* all = b->trySplice(2, 0, 1, args, 5);
            ASSERT_NE(all, nullptr);
            EXPECT_EQ(b->denseBase(), 0);
            EXPECT_EQ(b->getLength(), 2u);

            // Outside the dense part, or with sparse arguments: declined.
            EXPECT_EQ(a->trySplice(5, 0, 3, args, 0), nullptr);
            EXPECT_EQ(a->trySplice(0, 1, 0, sparseArray(w, {1}), 0), nullptr);
            ArrayObject* c = w.newArray();
            c->setIndexedProperty(3, integerValue(1));
            EXPECT_EQ(c->trySplice(1, 0, 0, args, 0), nullptr);
        });
    });
}

TEST_F(ArrayObjectElementsTest, UnshiftOfAnArrayPutsItsDenseElementsInFront) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        a->setIndexedProperty(2, integerValue(3));
        ArrayObject* args = w.newArray({7, kHole});
        EXPECT_TRUE(a->tryUnshift(args));
        EXPECT_EQ(ArrayWorld::elements(a), (Items{7, kHole, kHole, kHole, 3}));
        EXPECT_EQ(a->presentCount(), 2u);

        EXPECT_TRUE(a->tryUnshift(a));
        EXPECT_EQ(ArrayWorld::elements(a), (Items{7, kHole, kHole, kHole, 3, 7, kHole, kHole, kHole, 3}));

        EXPECT_FALSE(a->tryUnshift(sparseArray(w, {1})));
        // A long gap with few elements: this array turns sparse.
        ArrayObject* far = w.newArray();
        far->setIndexedProperty(40, integerValue(1));
        ArrayObject* b = w.newArray({1});
        b->setLength(20);
        EXPECT_FALSE(far->tryUnshift(b));
        EXPECT_TRUE(far->isSparse());
    });
}

}  // namespace
}  // namespace Nerith::testing
