// The Array class object: its prototype, the arrays engine code makes
// through it, calling it as a function, and the natives that are plain
// array operations.
#include <vector>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ArrayClassTest : public ArrayTest {};

TEST_F(ArrayClassTest, ThePrototypeIsAnEmptyArrayOverObjectsPrototype) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* prototype = w.arrayClass->prototype()->asArrayObject();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->getLength(), 0u);
        EXPECT_EQ(prototype->delegate(), w.f.objectClass->prototype());
        EXPECT_EQ(prototype->dispatchTable(), w.array.instanceTable);
    });
}

TEST_F(ArrayClassTest, NewArraysAreDenseAndDelegateToThePrototype) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* empty = w.arrayClass->newArray(100);
        EXPECT_EQ(empty->getLength(), 0u);
        EXPECT_EQ(empty->denseBase(), 0);
        EXPECT_EQ(empty->denseCount(), 0u);
        EXPECT_EQ(empty->delegate(), w.arrayClass->prototype());

        const TaggedValue values[] = {integerValue(1), w.str("two"), kNullObjectValue, kUndefinedValue};
        ArrayObject* a = w.arrayClass->newArrayFromValues(values, 4);
        EXPECT_EQ(a->getLength(), 4u);
        EXPECT_EQ(a->presentCount(), 4u);
        EXPECT_EQ(a->denseCount(), 4u);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(a->getIndexedProperty(i), values[i]) << i;
            EXPECT_TRUE(a->hasIndexedProperty(i)) << i;
        }
        EXPECT_EQ(w.arrayClass->newArrayFromValues(nullptr, 0)->getLength(), 0u);
    });
}

TEST_F(ArrayClassTest, CallingTheClassConstructsAnArray) {
    runWithArrays([](ArrayWorld& w) {
        TaggedValue argv[3] = {kUndefinedValue, integerValue(1), integerValue(2)};
        const TaggedValue made = w.arrayClass->call(2, argv);
        ArrayObject* a = objectOf(made)->asArrayObject();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->dispatchTable(), w.array.instanceTable);
        EXPECT_EQ(a->delegate(), w.arrayClass->prototype());
        EXPECT_NE(w.arrayClass->call(0, argv), made);
    });
}

TEST_F(ArrayClassTest, TheLengthAndElementNativesAreTheArrayOperations) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1});
        TaggedValue rest[] = {integerValue(2), integerValue(3)};
        EXPECT_EQ(a->AS3_push(rest, 2), 3u);
        EXPECT_EQ(a->AS3_unshift(rest, 1), 4u);
        EXPECT_EQ(ArrayWorld::elements(a), (std::vector<int32_t>{2, 1, 2, 3}));
        EXPECT_EQ(a->AS3_pop(), integerValue(3));
        EXPECT_EQ(a->get_length(), integerValue(3));
        a->set_length(integerValue(1));
        EXPECT_EQ(ArrayWorld::elements(a), std::vector<int32_t>{2});
    });
}

}  // namespace
}  // namespace Nerith::testing
