// Array sorting on the engine's side: the quicksort against std::sort over
// many orders, the comparisons (integers by value, strings by code units,
// NaN last, equal infinities equal), the undefined and missing elements, a
// sparse array of huge length, sortOn's fields, and the limit.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArraySort.h"

namespace Nerith::testing {
namespace {

class ArraySortTest : public ArrayTest {};

// sort(o, [options]) as the script passes it.
TaggedValue sortWith(ArrayWorld& w, ArrayObject* o, int32_t options) {
    const TaggedValue args[] = {integerValue(options)};
    return arraysort::sort(w.f.toplevel, o->toValue(), w.arrayClass->newArrayFromValues(args, 1));
}

std::vector<double> numbersOf(ArrayWorld& w, ArrayObject* a) {
    std::vector<double> result;
    for (uint32_t i = 0; i < a->getLength(); i++)
        result.push_back(w.f.core.valueToNumber(a->getIndexedProperty(i)));
    return result;
}

TEST_F(ArraySortTest, NumericSortsAgreeWithStdSortOverManyOrders) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        std::mt19937 random(7);
        for (const uint32_t size : {0u, 1u, 2u, 3u, 4u, 5u, 17u, 100u, 1000u, 5000u}) {
            for (const bool fewValues : {false, true}) {
                std::vector<double> expected;
                ArrayObject* a = w.arrayClass->newArray();
                for (uint32_t i = 0; i < size; i++) {
                    // Integers from both ends of the integer range (their
                    // tagged words' difference would wrap), boxed numbers,
                    // and runs of equal values.
                    const uint32_t pick = random() % 4;
                    double value = fewValues   ? double(random() % 3)
                                   : pick == 0 ? double(kIntegerValueMax - int32_t(random() % 5))
                                   : pick == 1 ? double(kIntegerValueMin + int32_t(random() % 5))
                                   : pick == 2 ? double(int32_t(random() % 2000) - 1000) / 8
                                               : double(int64_t(random()) - 2147483648LL) * 1024;
                    expected.push_back(value);
                    const TaggedValue v = core.doubleToValue(value);
                    a->push(&v, 1);
                }
                EXPECT_EQ(sortWith(w, a, kSortNumeric), a->toValue());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(numbersOf(w, a), expected) << size;
                sortWith(w, a, kSortNumeric | kSortDescending);
                std::reverse(expected.begin(), expected.end());
                EXPECT_EQ(numbersOf(w, a), expected) << size << " descending";
            }
        }
    });
}

TEST_F(ArraySortTest, StringsOrderByCodeUnits) {
    runWithArrays([](ArrayWorld& w) {
        const std::u16string words[] = {u"b",  u"a",      u"",  u"ab", u"B",
                                        u"aa", u"\u00e9", u"Z", u"a",  u"\u4e00"};
        ArrayObject* a = w.arrayClass->newArray();
        std::vector<std::u16string> expected;
        for (const std::u16string& word : words) {
            const TaggedValue v = stringValue(w.f.core.newStringUTF16(word.c_str(), int32_t(word.size())));
            a->push(&v, 1);
            expected.push_back(word);
        }
        sortWith(w, a, 0);
        std::sort(expected.begin(), expected.end());
        for (uint32_t i = 0; i < expected.size(); i++)
            EXPECT_TRUE(textOf(stringOf(a->getIndexedProperty(i))) == expected[i]) << i;
        sortWith(w, a, kSortCaseInsensitive);
        EXPECT_TRUE(textOf(stringOf(a->getIndexedProperty(0))) == u"");
        EXPECT_TRUE(textOf(stringOf(a->getIndexedProperty(9))) == u"\u4e00");
    });
}

TEST_F(ArraySortTest, NaNSortsLastAndEqualInfinitiesAreEqual) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        w.withArrayClassInstalled([&] {
            const TaggedValue values[] = {core.doubleToValue(NAN), core.doubleToValue(INFINITY),
                                          integerValue(1), core.doubleToValue(-INFINITY)};
            ArrayObject* a = w.arrayClass->newArrayFromValues(values, 4);
            sortWith(w, a, kSortNumeric);
            const std::vector<double> sorted = numbersOf(w, a);
            EXPECT_EQ(sorted[0], -INFINITY);
            EXPECT_EQ(sorted[1], 1);
            EXPECT_EQ(sorted[2], INFINITY);
            EXPECT_TRUE(std::isnan(sorted[3]));

            const TaggedValue twice[] = {core.doubleToValue(INFINITY), integerValue(2),
                                         core.doubleToValue(INFINITY)};
            ArrayObject* b = w.arrayClass->newArrayFromValues(twice, 3);
            EXPECT_EQ(sortWith(w, b, kSortNumeric | kSortUniqueSort), integerValue(0));
            EXPECT_EQ(b->getIndexedProperty(1), integerValue(2)) << "a refused unique sort changes nothing";
        });
    });
}

TEST_F(ArraySortTest, UndefinedAndMissingElementsGoLast) {
    runWithArrays([](ArrayWorld& w) {
        w.withArrayClassInstalled([&] {
            ArrayObject* a = w.newArray({3, ArrayWorld::kHole, 1, ArrayWorld::kHole});
            a->setIndexedProperty(1, kUndefinedValue);
            EXPECT_EQ(sortWith(w, a, 0), a->toValue());
            EXPECT_EQ(a->getIndexedProperty(0), integerValue(1));
            EXPECT_EQ(a->getIndexedProperty(1), integerValue(3));
            EXPECT_TRUE(a->hasIndexedProperty(2));
            EXPECT_EQ(a->getIndexedProperty(2), kUndefinedValue);
            EXPECT_FALSE(a->hasIndexedProperty(3));
            EXPECT_EQ(a->getLength(), 4u);

            // RETURNINDEXEDARRAY answers positions and leaves the array.
            ArrayObject* b = w.newArray({30, 10, 20});
            ArrayObject* positions = objectOf(sortWith(w, b, kSortReturnIndexedArray))->asArrayObject();
            ASSERT_NE(positions, nullptr);
            EXPECT_EQ(ArrayWorld::elements(positions), (std::vector<int32_t>{1, 2, 0}));
            EXPECT_EQ(ArrayWorld::elements(b), (std::vector<int32_t>{30, 10, 20}));
        });
        // A numeric sort of a missing element is a coercion error, raised
        // before anything moves (without error classes: the bare id).
        ArrayObject* c = w.newArray({2, ArrayWorld::kHole, 1});
        EXPECT_EQ(raisedErrorId(w.f.core, [&] { sortWith(w, c, kSortNumeric); }), kErrorCoercionFailed);
        EXPECT_EQ(c->getIndexedProperty(0), integerValue(2));
    });
}

// A sparse array sorts the elements it holds, whatever its length; the rest
// of its indexes stay missing and the length stays.
TEST_F(ArraySortTest, ASparseArrayOfHugeLengthSortsWhatItHolds) {
    runWithArrays([](ArrayWorld& w) {
        w.withArrayClassInstalled([&] {
            ArrayObject* a = w.newArray();
            a->setIndexedProperty(4000000000u, integerValue(5));
            a->setIndexedProperty(7, integerValue(9));
            a->setIndexedProperty(100, integerValue(1));
            ASSERT_TRUE(a->isSparse());
            // (A numeric sort would refuse the missing elements.)
            sortWith(w, a, kSortDescending);
            EXPECT_EQ(a->getIndexedProperty(0), integerValue(9));
            EXPECT_EQ(a->getIndexedProperty(1), integerValue(5));
            EXPECT_EQ(a->getIndexedProperty(2), integerValue(1));
            EXPECT_FALSE(a->hasIndexedProperty(7));
            EXPECT_FALSE(a->hasIndexedProperty(100));
            EXPECT_FALSE(a->hasIndexedProperty(4000000000u));
            EXPECT_EQ(a->getLength(), 4000000001u);
        });
    });
}

// A receiver too long for the sort's tables raises Error 1000 (the script
// can catch it) instead of being answered unsorted or stopping the process.
TEST_F(ArraySortTest, AReceiverBeyondTheLimitRaisesOutOfMemory) {
    runWithArrays([](ArrayWorld& w) {
        ScriptInstance* o = ScriptInstance::createPlain(w.f.object.instanceTable, nullptr);
        o->setNamedProperty(w.str("length"), w.f.core.uintToValue(arraysort::kMaxElements + 1));
        o->setNamedProperty(integerValue(0), integerValue(2));
        EXPECT_EQ(raisedErrorId(w.f.core, [&] { sortWith(w, w.newArray(), 0); }), -1);
        const TaggedValue args[] = {integerValue(0)};
        EXPECT_EQ(raisedErrorId(w.f.core,
                                [&] {
                                    arraysort::sort(w.f.toplevel, o->toValue(),
                                                    w.arrayClass->newArrayFromValues(args, 1));
                                }),
                  kErrorOutOfMemory);
    });
}

TEST_F(ArraySortTest, SortOnOrdersObjectsByTheirFields) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        auto point = [&](int32_t x, int32_t y) {
            ScriptInstance* o = ScriptInstance::createPlain(w.f.object.instanceTable, nullptr);
            o->setNamedProperty(w.str("x"), integerValue(x));
            if (y >= 0)
                o->setNamedProperty(w.str("y"), integerValue(y));
            return o->toValue();
        };
        auto xs = [&](ArrayObject* a, const char* field) {
            std::vector<int32_t> result;
            for (uint32_t i = 0; i < a->getLength(); i++) {
                const TaggedValue e = a->getIndexedProperty(i);
                result.push_back(isObjectValue(e)
                                     ? integerOf(scriptObjectOf(e)->getNamedProperty(w.str(field)))
                                     : -integerOf(e));
            }
            return result;
        };
        const TaggedValue items[] = {point(10, 1), integerValue(7), point(9, 2), point(100, 0)};
        ArrayObject* a = w.arrayClass->newArrayFromValues(items, 4);
        // One name: string order of x, the non-object last.
        arraysort::sortOn(w.f.toplevel, a->toValue(), w.str("x"), integerValue(0));
        EXPECT_EQ(xs(a, "x"), (std::vector<int32_t>{10, 100, 9, -7}));
        arraysort::sortOn(w.f.toplevel, a->toValue(), w.str("x"), integerValue(kSortNumeric));
        EXPECT_EQ(xs(a, "x"), (std::vector<int32_t>{9, 10, 100, -7}));
        arraysort::sortOn(w.f.toplevel, a->toValue(), w.str("x"),
                          integerValue(kSortNumeric | kSortDescending));
        EXPECT_EQ(xs(a, "x"), (std::vector<int32_t>{100, 10, 9, -7}));

        // Two names: y first, numeric, then x.
        const TaggedValue names[] = {w.str("y"), w.str("x")};
        const TaggedValue rows[] = {point(1, 2), point(2, 1), point(3, 2), point(4, 1)};
        ArrayObject* b = w.arrayClass->newArrayFromValues(rows, 4);
        arraysort::sortOn(w.f.toplevel, b->toValue(), w.arrayClass->newArrayFromValues(names, 2)->toValue(),
                          integerValue(kSortNumeric));
        EXPECT_EQ(xs(b, "x"), (std::vector<int32_t>{2, 4, 1, 3}));
        (void)core;
    });
}

}  // namespace
}  // namespace Nerith::testing
