// Dynamic properties: integer-key normalisation, the delegate walk, sealed
// against dynamic reads and writes, enumeration and the don't-enumerate mark.
#include <algorithm>
#include <set>
#include <string>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/VmString.h"
#include "vm/values/ValueHashtable.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith::testing {
namespace {

class ScriptInstanceDynamicTest : public ObjectTest {};

TEST_F(ScriptInstanceDynamicTest, CanonicalDecimalNamesAreIntegerKeys) {
    runWithObjects([](ObjectWorld& w) {
        struct Case {
            const char* stored;  // stored under this string name
            uint32_t index;      // read back through the index
            bool same;
        };
        const Case cases[] = {
            {"7", 7, true},
            {"0", 0, true},
            {"268435455", 268435455, true},
            {"07", 7, false},
            {"7.0", 7, false},
            {"-0", 0, false},
            // At 2^28 the index itself goes through its decimal name.
            {"268435456", 268435456, true},
        };
        for (const Case& c : cases) {
            ScriptInstance* object = w.newDynamic();
            object->setNamedProperty(w.str(c.stored), integerValue(1));
            EXPECT_EQ(object->getIndexedProperty(c.index), c.same ? integerValue(1) : kUndefinedValue)
                << c.stored;
            EXPECT_EQ(object->hasIndexedProperty(c.index), c.same) << c.stored;
        }

        // And the reverse: an integer name is read back by its string, and
        // the key of 2^28 enumerates as a string.
        ScriptInstance* object = w.newDynamic();
        object->setNamedProperty(integerValue(12), integerValue(5));
        object->setIndexedProperty(268435456, integerValue(6));
        EXPECT_EQ(object->getNamedProperty(w.str("12")), integerValue(5));
        EXPECT_EQ(object->getNamedProperty(w.str("268435456")), integerValue(6));
        std::set<TaggedValue> names;
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
            names.insert(object->nextName(i));
        EXPECT_EQ(names, (std::set<TaggedValue>{integerValue(12), w.str("268435456")}));
    });
}

TEST_F(ScriptInstanceDynamicTest, EnumerationGivesIntegerKeysFirstAndSkipsHiddenOnes) {
    runWithObjects([](ObjectWorld& w) {
        ScriptInstance* object = w.newDynamic();
        for (const char* name : {"b", "2", "a", "1", "hidden"})
            object->setNamedProperty(w.str(name), w.str(name));
        object->setNamedPropertyEnumerable(w.str("hidden"), false);

        std::vector<TaggedValue> names;
        std::vector<TaggedValue> values;
        uint32_t last = 0;
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
            names.push_back(object->nextName(i));
            values.push_back(object->nextValue(i));
            last = i;
        }
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(std::set<TaggedValue>(names.begin(), names.begin() + 2),
                  (std::set<TaggedValue>{integerValue(1), integerValue(2)}));
        EXPECT_EQ(std::set<TaggedValue>(names.begin() + 2, names.end()),
                  (std::set<TaggedValue>{w.str("a"), w.str("b")}));
        EXPECT_EQ(values[2], names[2]);

        // Hidden, but still there.
        EXPECT_TRUE(object->hasNamedProperty(w.str("hidden")));
        EXPECT_FALSE(object->isNamedPropertyEnumerable(w.str("hidden")));
        EXPECT_TRUE(object->isNamedPropertyEnumerable(w.str("a")));
        EXPECT_EQ(object->getNamedProperty(w.str("hidden")), w.str("hidden"));

        // Past the end: no name, no value.
        EXPECT_EQ(object->nextNameIndex(last), 0u);
        EXPECT_EQ(object->nextName(last + 1), kNullStringValue);
        EXPECT_EQ(object->nextValue(last + 1), kNullStringValue);
        EXPECT_EQ(w.newSealed()->nextNameIndex(0), 0u);
        EXPECT_EQ(w.newSealed()->nextValue(1), kUndefinedValue);
    });
}

TEST_F(ScriptInstanceDynamicTest, SealedObjectsRaiseWhereDynamicOnesAnswerUndefined) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* proto = w.newDynamic();
        proto->setNamedProperty(w.str("inherited"), integerValue(3));
        proto->setIndexedProperty(4, integerValue(4));
        ScriptInstance* sealed = w.newSealed(proto);
        ScriptInstance* dynamic = w.newDynamic(proto);

        // Both find what the delegate has.
        EXPECT_EQ(sealed->getNamedProperty(w.str("inherited")), integerValue(3));
        EXPECT_EQ(dynamic->getNamedProperty(w.str("inherited")), integerValue(3));
        EXPECT_EQ(dynamic->getIndexedProperty(4), integerValue(4));
        EXPECT_EQ(sealed->getIndexedProperty(4), integerValue(4));
        // ... but only as inherited, never as their own.
        EXPECT_FALSE(dynamic->hasNamedProperty(w.str("inherited")));

        EXPECT_EQ(dynamic->getNamedProperty(w.str("missing")), kUndefinedValue);
        EXPECT_EQ(raisedErrorId(core, [&] { sealed->getNamedProperty(w.str("missing")); }),
                  kErrorPropertyNotFound);
        EXPECT_EQ(raisedErrorId(core, [&] { sealed->setNamedProperty(w.str("x"), kTrueValue); }),
                  kErrorCannotCreateProperty);
        EXPECT_EQ(raisedErrorId(core, [&] { sealed->setIndexedProperty(1, kTrueValue); }),
                  kErrorCannotCreateProperty);
        EXPECT_EQ(raisedErrorId(core, [&] { sealed->setNamedPropertyEnumerable(w.str("x"), false); }),
                  kErrorCannotCreateProperty);
        EXPECT_FALSE(sealed->deleteNamedProperty(w.str("inherited")));
        EXPECT_FALSE(sealed->hasIndexedProperty(4));

        // An index whose name nobody interned cannot name a property; at 2^28
        // the name is made and looked up.
        String* interned = nullptr;
        ASSERT_FALSE(core.lookupInternedUnsignedText(98765, interned));
        EXPECT_EQ(sealed->getIndexedProperty(98765), kUndefinedValue);
        EXPECT_EQ(raisedErrorId(core, [&] { sealed->getIndexedProperty(1u << 28); }), kErrorPropertyNotFound);
        EXPECT_EQ(dynamic->getIndexedProperty(1u << 28), kUndefinedValue);
    });
}

TEST_F(ScriptInstanceDynamicTest, DeleteRemovesOnlyOwnProperties) {
    runWithObjects([](ObjectWorld& w) {
        ScriptInstance* proto = w.newDynamic();
        proto->setNamedProperty(w.str("p"), integerValue(1));
        ScriptInstance* object = w.newDynamic(proto);
        object->setNamedProperty(w.str("p"), integerValue(2));
        object->setIndexedProperty(9, integerValue(9));

        EXPECT_TRUE(object->deleteNamedProperty(w.str("p")));
        EXPECT_EQ(object->getNamedProperty(w.str("p")), integerValue(1));
        EXPECT_TRUE(object->deleteNamedProperty(w.str("never")));
        EXPECT_TRUE(object->deleteIndexedProperty(9));
        EXPECT_FALSE(object->hasIndexedProperty(9));
        EXPECT_EQ(object->nextNameIndex(0), 0u);
    });
}

TEST_F(ScriptInstanceDynamicTest, OnlySimplePublicMultinamesReachTheTable) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newDynamic();
        String* name = core.internCString("m");
        Multiname plain(w.publicNs, name);
        object->setPropertyByMultiname(&plain, integerValue(8));
        EXPECT_EQ(object->getNamedProperty(w.str("m")), integerValue(8));
        EXPECT_EQ(object->getPropertyByMultiname(&plain), integerValue(8));
        EXPECT_TRUE(object->hasPropertyByMultiname(&plain));

        Namespace* priv =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("p"), Namespace::kPrivate, 0);
        Multiname qualified(priv, name);
        Multiname attribute(w.publicNs, name);
        attribute.setAttr(true);
        NamespaceSet* set = NamespaceSet::single(core.gc(), priv);
        Multiname inSet(set, name);

        EXPECT_EQ(raisedErrorId(core, [&] { object->getPropertyByMultiname(&qualified); }),
                  kErrorPropertyNotFound);
        EXPECT_EQ(raisedErrorId(core, [&] { object->getPropertyByMultiname(&attribute); }),
                  kErrorPropertyNotFound);
        EXPECT_EQ(raisedErrorId(core, [&] { object->getPropertyByMultiname(&inSet); }),
                  kErrorPropertyNotFoundInNamespace);
        EXPECT_EQ(raisedErrorId(core, [&] { object->setPropertyByMultiname(&qualified, kTrueValue); }),
                  kErrorCannotCreateProperty);
        EXPECT_FALSE(object->hasPropertyByMultiname(&qualified));
        EXPECT_FALSE(object->deletePropertyByMultiname(&attribute));
        EXPECT_EQ(raisedErrorId(core, [&] { w.newSealed()->setPropertyByMultiname(&plain, kTrueValue); }),
                  kErrorCannotCreateProperty);
    });
}

TEST_F(ScriptInstanceDynamicTest, TableGrowsAndSurvivesCollection) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newDynamic();
        const size_t emptySize = object->memorySize();
        for (int32_t i = 0; i < 40; i++)
            object->setNamedProperty(stringValue(core.intToString(i * 1000 + 1)),
                                     stringValue(core.intToString(i)));
        EXPECT_GT(object->memorySize(), emptySize);
        // A capacity given at construction makes the table at once.
        ScriptInstance* presized =
            new (core.gc(), w.dynamicType->totalSize()) ScriptInstance(w.dynamicTable, nullptr, 16);
        EXPECT_GE(presized->memorySize(), emptySize + 32 * sizeof(uintptr_t));
        fullCollection(core);
        for (int32_t i = 0; i < 40; i++) {
            const TaggedValue value = object->getIndexedProperty(uint32_t(i * 1000 + 1));
            ASSERT_TRUE(isStringValue(value));
            EXPECT_EQ(textOf(stringOf(value)), textOf(core.intToString(i)));
        }
    });
}

// The names of a small object live inside it until its table grows past
// that room; every step (growth, removal, a rebuild over tombstones) places
// them as a separate table of the same history does, so enumeration shows
// them in the same order.
TEST_F(ScriptInstanceDynamicTest, SmallObjectsKeepTheirNamesInsideThemInTheOrderASeparateTableGives) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        for (const uint32_t capacity : {0u, 1u, 3u, 6u, 12u}) {
            SCOPED_TRACE(capacity);
            ScriptInstance* object = ScriptInstance::createPlain(w.dynamicTable, nullptr, capacity);
            PlainValueHashtableHolder* separate = PlainValueHashtableHolder::create(
                core.gc(), capacity == 0 ? 2 : ValueHashtable::capacityFor(capacity));
            separate->table().setDontEnumerate();
            auto nameOf = [&](int32_t i) { return w.str(("n" + std::to_string(i)).c_str()); };
            bool wasInRoom = false;
            for (int32_t i = 0; i < 40; i++) {
                const TaggedValue name = nameOf(i);
                object->setNamedProperty(name, integerValue(i));
                separate->table().add(name, integerValue(i));
                wasInRoom |= object->existingTable()->isInRoom();
                if (i % 3 == 2) {
                    const TaggedValue earlier = nameOf(i - 1);
                    object->deleteNamedProperty(earlier);
                    separate->table().remove(earlier);
                }
                const ValueHashtable* table = object->existingTable();
                ASSERT_EQ(table->slotCapacity(), separate->table().slotCapacity()) << i;
                TaggedValue ours[64];
                TaggedValue theirs[64];
                const uint32_t count = table->enumerationPairs(ours, nullptr, 64);
                ASSERT_EQ(count, separate->table().enumerationPairs(theirs, nullptr, 64));
                EXPECT_TRUE(std::equal(ours, ours + count, theirs)) << i;
            }
            EXPECT_TRUE(wasInRoom);
            EXPECT_FALSE(object->existingTable()->isInRoom());
            fullCollection(core);
            EXPECT_EQ(object->getNamedProperty(nameOf(39)), integerValue(39));
        }
    });
}

// A store into the room of an object the collector has already scanned
// queues the object to be scanned again.
TEST_F(ScriptInstanceDynamicTest, AStoreIntoTheRoomOfAScannedObjectScansItAgain) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        TXgc::GC* gc = core.gc();
        auto* root = new TXgc::testing::TestRoot<1>(gc);
        ScriptInstance* object = ScriptInstance::createPlain(w.dynamicTable, nullptr, 2);
        root->slots[0] = object;
        const TaggedValue a = w.str("a");
        const TaggedValue b = w.str("b");
        object->setNamedProperty(a, integerValue(1));
        ASSERT_TRUE(object->existingTable()->isInRoom());
        const TaggedValue fresh = stringValue(core.newStringFromCString("fresh"));

        gc->startIncrementalMark();
        for (int slice = 0; slice < 1000 && gc->isMarking() && !TXgc::GC::isBlack(object); slice++)
            gc->incrementalMark();
        // A stress collection may have finished the cycle already.
        const bool marking = gc->isMarking();
        object->setNamedProperty(b, fresh);
        if (marking) {
            EXPECT_FALSE(TXgc::GC::isBlack(object));
            gc->finishIncrementalMark(true, true);
        }
        // Objects of count zero live while the stack names them.
        fullCollection(core);
        const TaggedValue kept = object->getNamedProperty(b);
        ASSERT_TRUE(isStringValue(kept));
        EXPECT_EQ(textOf(stringOf(kept)), u"fresh");
        delete root;
    });
}

}  // namespace
}  // namespace Nerith::testing
