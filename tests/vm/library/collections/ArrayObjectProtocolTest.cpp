// Arrays as script objects: enumeration order, enumerability of elements,
// the debugger's text, and the collector keeping the elements alive.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/vm/support/VmTestSupport.h"
#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

class ArrayObjectProtocolTest : public ArrayTest {};

struct Enumerated {
    std::vector<TaggedValue> names;
    std::vector<TaggedValue> values;
};

Enumerated enumerate(ScriptInstance* object) {
    Enumerated result;
    for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
        result.names.push_back(object->nextName(i));
        result.values.push_back(object->nextValue(i));
    }
    return result;
}

TEST_F(ArrayObjectProtocolTest, DenseElementsEnumerateFirstInIndexOrder) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({10, kHole, 12});
        a->setNamedProperty(w.str("x"), integerValue(1));
        const Enumerated e = enumerate(a);
        EXPECT_EQ(e.names, (std::vector<TaggedValue>{integerValue(0), integerValue(2), w.str("x")}));
        EXPECT_EQ(e.values, (std::vector<TaggedValue>{integerValue(10), integerValue(12), integerValue(1)}));

        // A dense part that starts above 0 names its own indexes.
        ArrayObject* b = w.newArray();
        b->setIndexedProperty(7, integerValue(3));
        EXPECT_EQ(enumerate(b).names, std::vector<TaggedValue>{integerValue(7)});
        EXPECT_TRUE(enumerate(w.newArray()).names.empty());
    });
}

TEST_F(ArrayObjectProtocolTest, SparseElementsEnumerateFromTheTable) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({10});
        a->setNamedProperty(w.str("x"), integerValue(1));
        a->setIndexedProperty(500, integerValue(11));
        ASSERT_TRUE(a->isSparse());
        const Enumerated e = enumerate(a);
        // Integer keys come before the other names; their order among
        // themselves is the table's.
        ASSERT_EQ(e.names.size(), 3u);
        EXPECT_EQ(e.names[2], w.str("x"));
        std::vector<TaggedValue> indexes(e.names.begin(), e.names.begin() + 2);
        std::sort(indexes.begin(), indexes.end());
        EXPECT_EQ(indexes, (std::vector<TaggedValue>{integerValue(0), integerValue(500)}));
        for (size_t i = 0; i < 2; i++)
            EXPECT_EQ(e.values[i], e.names[i] == integerValue(0) ? integerValue(10) : integerValue(11));
    });
}

TEST_F(ArrayObjectProtocolTest, ElementsAreEnumerableWhilePresent) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1, kHole});
        EXPECT_TRUE(a->isNamedPropertyEnumerable(w.str("0")));
        EXPECT_FALSE(a->isNamedPropertyEnumerable(integerValue(1)));
        EXPECT_FALSE(a->isNamedPropertyEnumerable(w.str("length")));
        TaggedValue value = kUndefinedValue;
        EXPECT_TRUE(a->findOwnDynamicProperty(integerValue(0), &value));
        EXPECT_EQ(value, integerValue(1));
        EXPECT_FALSE(a->findOwnDynamicProperty(integerValue(1), &value));
        EXPECT_TRUE(a->findOwnDynamicProperty(w.str("length"), &value));
        EXPECT_EQ(value, integerValue(2));
        EXPECT_EQ(a->asArrayObject(), a);
        EXPECT_EQ(w.f.objectClass->prototype()->asArrayObject(), nullptr);
    });
}

TEST_F(ArrayObjectProtocolTest, TheDebuggerTextIsBracketsAndTheValue) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray({1});
        StringBuffer buffer(w.f.core.gc());
        TextWriter writer(&buffer);
        a->formatForDebugger(writer);
        char expected[40];
        std::snprintf(expected, sizeof expected, "[]@%llx", static_cast<unsigned long long>(a->toValue()));
        EXPECT_EQ(std::string(buffer.data(), buffer.length()), expected);
    });
}

// Values reachable only through an array survive collections, dense and
// after the move to the table; a collection in the middle of growth sees a
// consistent dense part.
TEST_F(ArrayObjectProtocolTest, TheCollectorKeepsTheElementsAlive) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        ArrayObject* a = w.newArray();
        for (uint32_t i = 0; i < 40; i++)
            a->setIndexedProperty(i, stringValue(core.newStringUTF8(std::to_string(i).c_str())));
        fullCollection(core);
        for (uint32_t i = 0; i < 40; i += 13)
            EXPECT_EQ(textOf(core.valueToString(a->getIndexedProperty(i))),
                      textOf(core.newStringUTF8(std::to_string(i).c_str())));
        a->setIndexedProperty(5000, stringValue(core.newStringUTF8("far")));
        ASSERT_TRUE(a->isSparse());
        fullCollection(core);
        EXPECT_EQ(textOf(core.valueToString(a->getIndexedProperty(39))), u"39");
        EXPECT_EQ(textOf(core.valueToString(a->getIndexedProperty(5000))), u"far");
        EXPECT_GT(a->memorySize(), sizeof(ArrayObject));
    });
}

}  // namespace
}  // namespace Nerith::testing
