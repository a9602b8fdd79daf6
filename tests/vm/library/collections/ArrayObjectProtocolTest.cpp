// Arrays as script objects: enumeration order, walks that delete or empty
// the array as they go, enumerability of elements, the debugger's text,
// and the collector keeping the elements alive.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "memory/GC.h"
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

// for (k in a) delete a[k]: each name is deleted when the walk reaches it,
// and the walk still reaches every name, dense or sparse, element or named
// property; nothing is left behind.
TEST_F(ArrayObjectProtocolTest, DeletingEachNameAsTheWalkReachesItReachesEveryName) {
    const struct {
        const char* name;
        uint32_t from;
        uint32_t elements;
        uint32_t far;  // an element far out that makes the array sparse, or 0
        bool holes;    // every third element missing
    } cases[] = {
        {"40 elements", 0, 40, 0, false},
        {"100 elements", 0, 100, 0, false},
        {"a dense part from index 7", 7, 30, 0, false},
        {"holes", 0, 60, 0, true},
        {"sparse", 0, 20, 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = w.newArray();
            uint32_t names = 0;
            for (uint32_t i = c.from; i < c.from + c.elements; i++) {
                if (c.holes && i % 3 == 1)
                    continue;
                a->setIndexedProperty(i, integerValue(int32_t(i)));
                names++;
            }
            if (c.far != 0) {
                a->setIndexedProperty(c.far, integerValue(1));
                names++;
            }
            a->setNamedProperty(w.str("x"), integerValue(1));
            a->setNamedProperty(w.str("y"), integerValue(2));
            names += 2;
            ASSERT_EQ(a->isSparse(), c.far != 0);
            const uint32_t length = a->getLength();

            uint32_t reached = 0;
            for (uint32_t i = a->nextNameIndex(0); i != 0; i = a->nextNameIndex(i)) {
                reached++;
                EXPECT_TRUE(a->deleteNamedProperty(a->nextName(i)));
            }
            EXPECT_EQ(reached, names);
            EXPECT_EQ(a->nextNameIndex(0), 0u);
            EXPECT_EQ(a->getLength(), length);
        });
    }
}

// A walk that deletes some of the names it reaches meets every name once:
// the elements it keeps are never met a second time.
TEST_F(ArrayObjectProtocolTest, DeletingSomeNamesDuringAWalkMeetsEachNameOnce) {
    runWithArrays([](ArrayWorld& w) {
        ArrayObject* a = w.newArray();
        for (uint32_t i = 0; i < 40; i++)
            a->setIndexedProperty(i, integerValue(int32_t(i)));
        a->setNamedProperty(w.str("x"), integerValue(1));
        std::vector<TaggedValue> met;
        for (uint32_t i = a->nextNameIndex(0); i != 0; i = a->nextNameIndex(i)) {
            const TaggedValue name = a->nextName(i);
            met.push_back(name);
            // All but every eighth element go, far below a quarter left.
            if (isIntegerValue(name) && integerOf(name) % 8 != 0)
                a->deleteNamedProperty(name);
        }
        std::vector<TaggedValue> expected;
        std::vector<int32_t> left;
        for (int32_t i = 0; i < 40; i++) {
            expected.push_back(integerValue(i));
            left.push_back(i % 8 == 0 ? i : kHole);
        }
        expected.push_back(w.str("x"));
        EXPECT_EQ(met, expected);
        EXPECT_EQ(w.elements(a), left);
    });
}

// Emptying the elements while the walk is among the named properties, by
// pop, shift or the length, moves none of them: each is still met.
TEST_F(ArrayObjectProtocolTest, EmptyingTheElementsDuringAWalkHidesNoNamedProperty) {
    using Empty = void (*)(ArrayObject*);
    const struct {
        const char* name;
        Empty empty;
    } cases[] = {
        {"pop",
         [](ArrayObject* a) {
             while (a->getLength() != 0)
                 a->pop();
         }},
        {"shift",
         [](ArrayObject* a) {
             TaggedValue first;
             while (a->tryShift(first)) {
             }
         }},
        {"length 0", [](ArrayObject* a) { a->setLength(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runWithArrays([&](ArrayWorld& w) {
            ArrayObject* a = w.newArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
            const char* const named[] = {"p", "q", "r", "s", "t", "u"};
            for (const char* name : named)
                a->setNamedProperty(w.str(name), integerValue(1));
            uint32_t namedMet = 0;
            for (uint32_t i = a->nextNameIndex(0); i != 0; i = a->nextNameIndex(i)) {
                if (isIntegerValue(a->nextName(i)))
                    continue;
                namedMet++;
                c.empty(a);
            }
            EXPECT_EQ(namedMet, 6u);
            EXPECT_EQ(a->getLength(), 0u);
        });
    }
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

// An array made holding its values and names (a match's) counts each
// value once, whether the collector is marking or not, enumerates as the
// same array made by stores does (the last pair stored first), and keeps
// everything alive; the room kept for one count of names is not reused for
// another.
TEST_F(ArrayObjectProtocolTest, AnArrayMadeWithNamesHoldsItsValuesAndNames) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        TXgc::GC* gc = core.gc();
        for (const bool marking : {false, true}) {
            SCOPED_TRACE(marking ? "marking" : "not marking");
            String* text = core.newStringUTF8("matched");
            const uint32_t before = text->refCount();
            const TaggedValue values[] = {stringValue(text), kUndefinedValue, stringValue(text)};
            const TaggedValue pairs[] = {w.str("input"), w.str("subject"), w.str("index"), integerValue(3)};
            if (marking)
                gc->startIncrementalMark();
            ArrayObject* a = w.arrayClass->newArrayWithNames(values, 3, pairs, 2);
            EXPECT_EQ(text->refCount(), before + 2);
            EXPECT_EQ(a->getLength(), 3u);
            ArrayObject* stored = w.arrayClass->newArrayFromValues(values, 3);
            stored->setNamedProperty(pairs[2], pairs[3]);
            stored->setNamedProperty(pairs[0], pairs[1]);
            const Enumerated e = enumerate(a);
            const Enumerated expected = enumerate(stored);
            EXPECT_EQ(e.names, expected.names);
            EXPECT_EQ(e.values, expected.values);
            EXPECT_EQ(e.names.size(), 5u);
            EXPECT_EQ(text->refCount(), before + 4);
            stored->setLength(0);
            if (gc->isMarking())
                gc->finishIncrementalMark(true, true);
            fullCollection(core);
            EXPECT_EQ(textOf(core.valueToString(a->getIndexedProperty(2))), u"matched");

            ArrayObject* oneName = w.arrayClass->newArrayWithNames(values, 1, pairs + 2, 1);
            EXPECT_EQ(enumerate(oneName).names, (std::vector<TaggedValue>{integerValue(0), pairs[2]}));
            EXPECT_FALSE(oneName->hasNamedProperty(pairs[0]));
        }
    });
}

// A dying owner leaves the list empty and drops each count it held, the
// same way whether its referents may have been finalized (a sweep) or not.
TEST_F(ArrayObjectProtocolTest, ADyingOwnersElementsLoseTheirCountsInOrOutsideASweep) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        String* text = core.newStringUTF8("held");
        const uint32_t before = text->refCount();
        for (const bool referentsMayBeFinalized : {false, true}) {
            const TaggedValue values[] = {stringValue(text), integerValue(1), stringValue(text)};
            ArrayElementList list(core.gc(), 3, values);
            EXPECT_EQ(text->refCount(), before + 2);
            list.releaseFromDyingOwner(referentsMayBeFinalized);
            EXPECT_EQ(text->refCount(), before) << referentsMayBeFinalized;
            EXPECT_EQ(list.length(), 0u);
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
