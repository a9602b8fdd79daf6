// The generic Array natives on arrays and plain objects: their clamping,
// the bulk paths against the element-by-element walk, the walk over only
// the elements a sparse array of huge length holds, and the length limit.
#include <cmath>
#include <vector>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ArrayClassNativesTest : public ArrayTest {};

using Items = std::vector<int32_t>;
constexpr int32_t kHole = ArrayWorld::kHole;

ArrayObject* arrayOf(TaggedValue value) {
    return isObjectValue(value) ? scriptObjectOf(value)->asArrayObject() : nullptr;
}

// A sparse array of length 4294967295 holding the given index/value pairs.
ArrayObject* hugeSparse(ArrayWorld& w, std::initializer_list<std::pair<uint32_t, int32_t>> elements) {
    ArrayObject* a = w.newArray();
    a->setLength(0xFFFFFFFFu);
    for (const auto& [index, value] : elements)
        a->setIndexedProperty(index, integerValue(value));
    EXPECT_TRUE(a->isSparse());
    return a;
}

TEST_F(ArrayClassNativesTest, SliceClampsItsPositions) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1, 2, 3, 4, 5});
        const struct {
            double start;
            double end;
            Items expected;
        } cases[] = {
            {-2, 5, {4, 5}}, {1, NAN, {}},          {0, -1, {1, 2, 3, 4}},
            {3, 1, {}},      {2.9, 100, {3, 4, 5}}, {-100, 2, {1, 2}},
        };
        for (const auto& c : cases) {
            ArrayObject* r = arrayOf(w.arrayClass->_slice(a->toValue(), c.start, c.end)->toValue());
            EXPECT_EQ(ArrayWorld::elements(r), c.expected) << c.start << " " << c.end;
        }
        EXPECT_EQ(w.arrayClass->_slice(integerValue(3), 0, 1), nullptr);
    });
}

TEST_F(ArrayClassNativesTest, SpliceOnTheBulkPathAndTheGenericOneAgree) {
    runWithArrays([](ArrayWorld& w) {
        w.withArrayClassInstalled([&] {
            auto splice = [&](ArrayObject* a, std::vector<TaggedValue> args) {
                return arrayOf(w.arrayClass
                                   ->_splice(a->toValue(), w.arrayClass->newArrayFromValues(
                                                               args.data(), uint32_t(args.size())))
                                   ->toValue());
            };
            // Inside the dense part: holes stay holes in the removed elements.
            ArrayObject* dense = w.newArray({10, kHole, 30, 40});
            ArrayObject* removed = splice(dense, {integerValue(1), integerValue(2), integerValue(7)});
            EXPECT_EQ(ArrayWorld::elements(removed), (Items{kHole, 30}));
            EXPECT_EQ(ArrayWorld::elements(dense), (Items{10, 7, 40}));

            // The same on a sparse array takes the element walk.
            ArrayObject* sparse = w.newArray({10, kHole, 30, 40});
            sparse->setIndexedProperty(1000, integerValue(50));
            ASSERT_TRUE(sparse->isSparse());
            removed = splice(sparse, {integerValue(1), integerValue(2), integerValue(7)});
            EXPECT_EQ(ArrayWorld::elements(removed), (Items{kHole, 30}));
            EXPECT_EQ(sparse->getLength(), 1000u);
            EXPECT_EQ(sparse->getIndexedProperty(2), integerValue(40));
            EXPECT_EQ(sparse->getIndexedProperty(999), integerValue(50));
            EXPECT_FALSE(sparse->hasIndexedProperty(1000));

            // One argument removes to the end; a negative count removes nothing.
            ArrayObject* b = w.newArray({10, 20, 30, 40});
            EXPECT_EQ(ArrayWorld::elements(splice(b, {integerValue(1)})), (Items{20, 30, 40}));
            EXPECT_EQ(ArrayWorld::elements(b), (Items{10}));
            EXPECT_EQ(ArrayWorld::elements(splice(b, {integerValue(0), integerValue(-5), integerValue(9)})),
                      Items{});
            EXPECT_EQ(ArrayWorld::elements(b), (Items{9, 10}));
            EXPECT_EQ(w.arrayClass->_splice(b->toValue(), w.arrayClass->newArray()), nullptr);
        });
    });
}

// Over a sparse array of length 2^32 - 1 every generic algorithm ends at
// once: it visits the elements held, not every index.
TEST_F(ArrayClassNativesTest, ASparseArrayOfHugeLengthIsWalkedByItsElements) {
    runWithArrays([](ArrayWorld& w) {
        ArrayClass* cls = w.arrayClass;
        ArrayObject* a = hugeSparse(w, {{5, 7}, {100, 9}});
        EXPECT_EQ(cls->_indexOf(a->toValue(), integerValue(9), 0), 100);
        EXPECT_EQ(cls->_lastIndexOf(a->toValue(), integerValue(7), 0x7FFFFFFF), 5);
        // A missing element reads as undefined.
        EXPECT_EQ(cls->_indexOf(a->toValue(), kUndefinedValue, 5), 6);
        EXPECT_EQ(cls->_lastIndexOf(a->toValue(), kUndefinedValue, 100), 99);
        EXPECT_EQ(cls->_indexOf(a->toValue(), integerValue(9), 101), -1);

        cls->_reverse(a->toValue());
        EXPECT_EQ(a->getIndexedProperty(0xFFFFFFFEu - 5), integerValue(7));
        EXPECT_FALSE(a->hasIndexedProperty(5));
        cls->_reverse(a->toValue());

        EXPECT_EQ(cls->_shift(a->toValue()), kUndefinedValue);
        EXPECT_EQ(a->getIndexedProperty(4), integerValue(7));
        EXPECT_EQ(a->getLength(), 0xFFFFFFFEu);

        ArrayObject* slice = arrayOf(cls->_slice(a->toValue(), 0xFFFFFFF0u, 0xFFFFFFFFu)->toValue());
        EXPECT_EQ(slice->getLength(), 14u);

        TaggedValue one[] = {integerValue(1)};
        EXPECT_EQ(cls->_unshift(a->toValue(), cls->newArrayFromValues(one, 1)), 0xFFFFFFFFu);
        EXPECT_EQ(a->getIndexedProperty(5), integerValue(7));
        EXPECT_EQ(a->getIndexedProperty(0), integerValue(1));
        // One more would pass 2^32 - 1.
        EXPECT_EQ(
            raisedErrorId(w.f.core, [&] { cls->_unshift(a->toValue(), cls->newArrayFromValues(one, 1)); }),
            kErrorInvalidArrayLength);
        EXPECT_EQ(a->getLength(), 0xFFFFFFFFu);
    });
}

TEST_F(ArrayClassNativesTest, ConcatCopiesHolesInBulkAndSparseArraysByTheirElements) {
    runWithArrays([](ArrayWorld& w) {
        ArrayClass* cls = w.arrayClass;
        ArrayObject* a = w.newArray({1, kHole, 3});
        TaggedValue args[] = {w.newArray({4})->toValue(), integerValue(5)};
        ArrayObject* r = arrayOf(cls->_concat(a->toValue(), cls->newArrayFromValues(args, 2))->toValue());
        EXPECT_EQ(ArrayWorld::elements(r), (Items{1, kHole, 3, 4, 5}));

        ArrayObject* sparse = w.newArray();
        sparse->setIndexedProperty(3000000000u, integerValue(6));
        TaggedValue withSparse[] = {sparse->toValue()};
        r = arrayOf(cls->_concat(a->toValue(), cls->newArrayFromValues(withSparse, 1))->toValue());
        EXPECT_EQ(r->getLength(), 3000000004u);
        EXPECT_EQ(r->getIndexedProperty(3000000003u), integerValue(6));
        // Two of them would pass 2^32 - 1.
        TaggedValue twice[] = {sparse->toValue(), sparse->toValue()};
        EXPECT_EQ(
            raisedErrorId(w.f.core, [&] { cls->_concat(a->toValue(), cls->newArrayFromValues(twice, 2)); }),
            kErrorInvalidArrayLength);
    });
}

TEST_F(ArrayClassNativesTest, PopAndShiftOfAPlainObjectUseItsLength) {
    runWithArrays([](ArrayWorld& w) {
        ScriptInstance* o = ScriptInstance::createPlain(w.f.object.instanceTable, nullptr);
        o->setNamedProperty(w.str("length"), integerValue(3));
        o->setIndexedProperty(0, integerValue(10));
        o->setIndexedProperty(2, integerValue(30));
        EXPECT_EQ(w.arrayClass->_pop(o->toValue()), integerValue(30));
        EXPECT_FALSE(o->hasIndexedProperty(2));
        EXPECT_EQ(o->getLengthValue(), 2u);
        EXPECT_EQ(w.arrayClass->_shift(o->toValue()), integerValue(10));
        // The missing element moved down as undefined.
        EXPECT_TRUE(o->hasIndexedProperty(0));
        EXPECT_EQ(o->getIndexedProperty(0), kUndefinedValue);
        EXPECT_EQ(o->getLengthValue(), 1u);
        EXPECT_EQ(w.arrayClass->_pop(kNullObjectValue), kUndefinedValue);
    });
}

// The length stored under a dynamic name: any 32-bit integer (-1 is
// 2^32 - 1), anything else a RangeError that changes nothing.
TEST_F(ArrayClassNativesTest, ALengthBeyondThirtyTwoBitsIsRefused) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        ArrayObject* a = w.newArray({1, 2});
        for (const double bad : {4294967296.0, 1.5, double(NAN), -2147483649.0}) {
            EXPECT_EQ(
                raisedErrorId(core, [&] { a->setNamedProperty(w.str("length"), core.doubleToValue(bad)); }),
                kErrorInvalidArrayLength)
                << bad;
            EXPECT_EQ(ArrayWorld::elements(a), (Items{1, 2})) << bad;
        }
        a->setNamedProperty(w.str("length"), core.doubleToValue(1));
        EXPECT_EQ(ArrayWorld::elements(a), (Items{1}));
    });
}

}  // namespace
}  // namespace Nerith::testing
