// Instances of a sealed class derived from Array made for code without the
// sealed-array fix: push, unshift, pop and the natives' fast paths keep a
// dense part and a length, while names and indexes see a sealed object.
#include <functional>

#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/LegacySealedArrayObject.h"
#include "vm/library/collections/ListCompatibilityFlags.h"

namespace Nerith::testing {
namespace {

class LegacySealedArrayTest : public ArrayTest {};

ArrayObject* newLegacySealedList(ArrayWorld& w) {
    ArrayObject* a = ArrayClass::createLegacySealedArrayInstance(w.sealedClass)->asArrayObject();
    EXPECT_NE(a, nullptr);
    return a;
}

TEST_F(LegacySealedArrayTest, ElementsComeOnlyThroughTheArrayOperations) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        ArrayObject* a = newLegacySealedList(w);
        EXPECT_EQ(a->denseBase(), 0);
        EXPECT_EQ(a->delegate(), w.sealedClass->prototype());
        const TaggedValue values[] = {integerValue(1), integerValue(2), integerValue(3)};
        EXPECT_EQ(a->push(values, 3), 3u);
        const TaggedValue zero[] = {integerValue(0)};
        EXPECT_EQ(a->unshift(zero, 1), 4u);
        EXPECT_EQ(a->pop(), integerValue(3));
        EXPECT_EQ(a->getLength(), 3u);
        EXPECT_EQ(a->presentCount(), 3u);
        // Setting the length does nothing, whichever way.
        a->setLength(0);
        a->setLength(50);
        EXPECT_EQ(a->getLength(), 3u);
        EXPECT_EQ(a->denseCount(), 3u);

        // Inserting without deleting splices the dense part; deleting names
        // the insertion point in a ReferenceError.
        ArrayObject* inserted = w.newArray({0, 0, 9});
        ArrayObject* removed = nullptr;
        w.withArrayClassInstalled([&] { removed = a->trySplice(1, 1, 0, inserted, 2); });
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->getLength(), 0u);
        EXPECT_EQ(a->getLength(), 4u);
        EXPECT_EQ(a->pop(), integerValue(2));
        EXPECT_EQ(raisedErrorId(core, [&] { a->trySplice(1, 0, 1, inserted, 2); }), kErrorPropertyNotFound);
        EXPECT_EQ(a->getLength(), 3u);
    });
}

TEST_F(LegacySealedArrayTest, NamesAndIndexesSeeASealedObject) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        ArrayObject* a = newLegacySealedList(w);
        const TaggedValue values[] = {integerValue(1), integerValue(2)};
        a->push(values, 2);
        const TaggedValue zeroName = w.str("0");

        EXPECT_FALSE(a->hasIndexedProperty(0));
        EXPECT_FALSE(a->hasNamedProperty(zeroName));
        EXPECT_FALSE(a->isNamedPropertyEnumerable(zeroName));
        EXPECT_FALSE(a->deleteIndexedProperty(0));
        EXPECT_FALSE(a->deleteNamedProperty(zeroName));
        EXPECT_EQ(a->presentCount(), 2u);

        const struct {
            const char* what;
            std::function<void()> store;
        } stores[] = {
            {"index", [&] { a->setIndexedProperty(0, integerValue(5)); }},
            {"index past the length", [&] { a->setIndexedProperty(7, integerValue(5)); }},
            {"index name", [&] { a->setNamedProperty(zeroName, integerValue(5)); }},
            {"length", [&] { a->setNamedProperty(w.str("length"), integerValue(0)); }},
            {"other name", [&] { a->setNamedProperty(w.str("extra"), integerValue(5)); }},
            {"enumerability", [&] { a->setNamedPropertyEnumerable(w.str("extra"), false); }},
        };
        for (const auto& store : stores)
            EXPECT_EQ(raisedErrorId(core, store.store), kErrorCannotCreateProperty) << store.what;
        EXPECT_EQ(a->getLength(), 2u);

        // Reads go along the delegates: what the prototype has is found,
        // anything else is a ReferenceError, and an index whose text was
        // never interned cannot be anywhere.
        w.arrayClass->prototype()->setNamedProperty(w.str("shared"), integerValue(8));
        EXPECT_EQ(a->getNamedProperty(w.str("shared")), integerValue(8));
        EXPECT_EQ(raisedErrorId(core, [&] { a->getNamedProperty(w.str("absent")); }), kErrorPropertyNotFound);
        EXPECT_EQ(raisedErrorId(core, [&] { a->getIndexedProperty(0); }), kErrorPropertyNotFound);
        String* interned = nullptr;
        ASSERT_FALSE(core.lookupInternedUnsignedText(987654321u, interned));
        EXPECT_EQ(a->getIndexedProperty(987654321u), kUndefinedValue);
    });
}

// Set-up code without the fix gives a sealed derived class the legacy
// creator; dynamic derived classes, and every class under the fix, get
// the array creator.
TEST_F(LegacySealedArrayTest, TheCreatorDependsOnTheSetUpCodesLevel) {
    runWithArrays([](ArrayWorld& w) {
        AvmCore& core = w.f.core;
        const uint32_t flags = core.builtinCompatibilityFlags();
        core.setBuiltinCompatibilityFlags(flags & ~kCompatSealedArrayStrict);
        EXPECT_EQ(w.arrayClass->derivedInstanceCreator(w.sealed.instanceType),
                  &ArrayClass::createLegacySealedArrayInstance);
        EXPECT_EQ(w.arrayClass->derivedInstanceCreator(w.derived.instanceType),
                  &ArrayClass::createArrayInstance);
        core.setBuiltinCompatibilityFlags(flags | kCompatSealedArrayStrict);
        EXPECT_EQ(w.arrayClass->derivedInstanceCreator(w.sealed.instanceType),
                  &ArrayClass::createArrayInstance);
        EXPECT_EQ(w.arrayClass->derivedInstanceCreator(w.derived.instanceType),
                  &ArrayClass::createArrayInstance);
        core.setBuiltinCompatibilityFlags(flags);
    });
}

}  // namespace
}  // namespace Nerith::testing
