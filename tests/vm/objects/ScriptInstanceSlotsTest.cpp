// Declared slots: each storage kind coerces on store and reads back as a
// value; the object and namespace kinds refuse values of other types.
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "memory/GCBase.h"
#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ScriptInstanceSlotsTest : public ObjectTest {};

TEST_F(ScriptInstanceSlotsTest, EachStorageKindRoundTripsWithCoercion) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newSealed();
        ScriptInstance* subThing = w.make(w.subThingTable);
        Namespace* ns = core.publicNamespace();
        const TaggedValue two = w.str("2.5");
        const TaggedValue big = core.doubleToValue(4294967295.0);

        struct Case {
            SealedSlot slot;
            TaggedValue stored;
            TaggedValue expected;  // 0: compare as numbers with `number`
            double number;
        };
        const Case cases[] = {
            {kSlotAny, kUndefinedValue, kUndefinedValue, 0},
            {kSlotAny, two, two, 0},
            {kSlotObject, kUndefinedValue, kNullObjectValue, 0},
            {kSlotObject, integerValue(3), integerValue(3), 0},
            {kSlotString, kUndefinedValue, kNullStringValue, 0},
            {kSlotString, kNullObjectValue, kNullStringValue, 0},
            {kSlotNamespace, kUndefinedValue, kNullNamespaceValue, 0},
            {kSlotNamespace, ns->toValue(), ns->toValue(), 0},
            {kSlotThing, kUndefinedValue, kNullObjectValue, 0},
            {kSlotThing, subThing->toValue(), subThing->toValue(), 0},
            {kSlotInt, core.doubleToValue(-3.7), integerValue(-3), 0},
            {kSlotInt, big, integerValue(-1), 0},
            {kSlotUint, integerValue(-1), 0, 4294967295.0},
            {kSlotBoolean, w.str("x"), kTrueValue, 0},
            {kSlotBoolean, integerValue(0), kFalseValue, 0},
            {kSlotNumber, two, 0, 2.5},
            {kSlotNumber, kUndefinedValue, 0, std::numeric_limits<double>::quiet_NaN()},
        };
        for (const Case& c : cases) {
            object->storeSlotValue(c.slot, c.stored);
            const TaggedValue read = object->getSlotValue(c.slot);
            if (c.expected != 0)
                EXPECT_EQ(read, c.expected) << "slot " << c.slot;
            else
                EXPECT_TRUE(sameDouble(core.valueToNumber(read), c.number)) << "slot " << c.slot;
        }

        // A String slot holds the value's string form.
        object->storeSlotValue(kSlotString, integerValue(42));
        const TaggedValue text = object->getSlotValue(kSlotString);
        ASSERT_TRUE(isStringValue(text));
        EXPECT_EQ(textOf(stringOf(text)), u"42");

        EXPECT_EQ(object->slotObject(kSlotThing), subThing);
        object->storeSlotValue(kSlotAny, subThing->toValue());
        EXPECT_EQ(object->slotObject(kSlotAny), subThing);
        EXPECT_EQ(object->slotObject(kSlotInt), nullptr);
    });
}

TEST_F(ScriptInstanceSlotsTest, TypedReferenceSlotsRefuseOtherTypes) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newSealed();
        ScriptInstance* other = w.make(w.otherTable);
        EXPECT_EQ(raisedErrorId(core, [&] { object->storeSlotValue(kSlotNamespace, integerValue(1)); }),
                  kErrorCoercionFailed);
        EXPECT_EQ(raisedErrorId(core, [&] { object->storeSlotValue(kSlotNamespace, w.str("uri")); }),
                  kErrorCoercionFailed);
        EXPECT_EQ(raisedErrorId(core, [&] { object->storeSlotValue(kSlotThing, other->toValue()); }),
                  kErrorCoercionFailed);
        EXPECT_EQ(raisedErrorId(core, [&] { object->storeSlotValue(kSlotThing, w.str("thing")); }),
                  kErrorCoercionFailed);
        // A refused store leaves the slot as it was.
        EXPECT_EQ(object->getSlotValue(kSlotThing), kNullObjectValue);
    });
}

TEST_F(ScriptInstanceSlotsTest, SlotReferencesKeepTheirReferentsAlive) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        ScriptInstance* object = w.newSealed();
        object->storeSlotValue(kSlotString, stringValue(core.intToString(123456)));
        object->storeSlotValue(kSlotAny, stringValue(core.intToString(654321)));
        object->storeSlotValue(kSlotThing, w.make(w.thingTable)->toValue());
        ScriptInstance* held = object->slotObject(kSlotThing);
        EXPECT_EQ(held->refCount(), 1u);
        for (int i = 0; i < 2; i++)
            fullCollection(core);
        EXPECT_EQ(textOf(stringOf(object->getSlotValue(kSlotString))), u"123456");
        EXPECT_EQ(textOf(stringOf(object->getSlotValue(kSlotAny))), u"654321");
        EXPECT_EQ(object->slotObject(kSlotThing)->traits(), w.thingType);
        object->storeSlotValue(kSlotThing, kNullObjectValue);
        EXPECT_EQ(held->refCount(), 0u);
    });
}

TEST_F(ScriptInstanceSlotsTest, DestructionReleasesSlotsAndTable) {
    runWithObjects([](ObjectWorld& w) {
        ScriptInstance* held = w.make(w.thingTable);
        ScriptInstance* sealed = w.newSealed();
        ScriptInstance* dynamic = w.newDynamic(held);
        sealed->storeSlotValue(kSlotThing, held->toValue());
        sealed->storeSlotValue(kSlotAny, held->toValue());
        dynamic->setNamedProperty(w.str("k"), held->toValue());
        // Two slots, one table value and one delegate link.
        EXPECT_EQ(held->refCount(), 4u);
        delete sealed;
        EXPECT_EQ(held->refCount(), 2u);
        delete dynamic;
        EXPECT_EQ(held->refCount(), 0u);
    });
}

TEST_F(ScriptInstanceSlotsTest, TypeTests) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        const TaggedValue thing = w.make(w.thingTable)->toValue();
        const TaggedValue subThing = w.make(w.subThingTable)->toValue();
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        const TaggedValue twoTo31 = core.doubleToValue(2147483648.0);
        const TaggedValue nan = core.nanValue();
        const TaggedValue text = w.str("s");
        const TaggedValue ns = core.publicNamespace()->toValue();

        struct Case {
            TaggedValue value;
            Traits* type;
            bool expected;
        };
        const Case cases[] = {
            {kNullObjectValue, nullptr, true},
            {kNullObjectValue, w.nullType, true},
            {kNullObjectValue, w.objectType, false},
            {kUndefinedValue, w.voidType, true},
            {kUndefinedValue, w.objectType, false},
            {thing, w.objectType, true},
            {thing, w.thingType, true},
            {thing, w.subThingType, false},
            {subThing, w.thingType, true},
            {thing, w.otherType, false},
            {text, w.stringType, true},
            {text, w.objectType, true},
            {text, w.numberType, false},
            {ns, w.namespaceType, true},
            {kTrueValue, w.booleanType, true},
            {kTrueValue, w.intType, false},
            {integerValue(-1), w.intType, true},
            {integerValue(-1), w.uintType, false},
            {integerValue(5), w.uintType, true},
            {integerValue(5), w.numberType, true},
            {negativeZero, w.intType, true},
            {negativeZero, w.uintType, true},
            {twoTo31, w.uintType, true},
            {twoTo31, w.intType, false},
            {nan, w.intType, false},
            {nan, w.uintType, false},
            {nan, w.numberType, true},
            {thing, w.intType, false},
        };
        for (size_t i = 0; i < std::size(cases); i++)
            EXPECT_EQ(core.isOfType(cases[i].value, cases[i].type), cases[i].expected) << "case " << i;

        const TaggedValue date = w.make(w.dateTable)->toValue();
        EXPECT_TRUE(AvmCore::isObjectOfBuiltinType(date, kBuiltinDate));
        EXPECT_FALSE(AvmCore::isObjectOfBuiltinType(thing, kBuiltinDate));
        EXPECT_FALSE(AvmCore::isObjectOfBuiltinType(kNullObjectValue, kBuiltinDate));
        EXPECT_TRUE(AvmCore::isObjectOfBuiltinTypeMask(date, (1u << kBuiltinDate) | (1u << kBuiltinXML)));
        EXPECT_TRUE(AvmCore::isObjectOfBuiltinTypeMask(thing, 1u << kBuiltinNone));
        EXPECT_FALSE(AvmCore::isObjectOfBuiltinTypeMask(text, 1u << kBuiltinString));

        // typeof: "function" once the core knows the Function type.
        EXPECT_EQ(core.typeofString(thing), core.constant(kStrObject));
        core.builtinTraits().functionType = w.thingType;
        EXPECT_EQ(core.typeofString(subThing), core.constant(kStrFunction));
        EXPECT_EQ(core.typeofString(date), core.constant(kStrObject));
        core.builtinTraits().functionType = nullptr;
    });
}

// The counted allocator hands an item out as its last owner left it; a new
// object's slots start zeroed all the same.
TEST_F(ScriptInstanceSlotsTest, ANewObjectsSlotsStartZeroedInAReusedItem) {
    runWithObjects([](ObjectWorld& w) {
        const size_t size = w.sealedType->totalSize();
        void* previous = TXgc::RCObject::operator new(size, w.core->gc());
        std::memset(previous, 0xA5, size);
        TXgc::GCBase::freeObject(previous);
        ScriptInstance* object = w.newSealed();
        ASSERT_EQ(static_cast<void*>(object), previous) << "the freed item is handed out again";
        const auto* bytes = reinterpret_cast<const unsigned char*>(object);
        for (size_t i = sizeof(ScriptInstance); i < size; i++)
            ASSERT_EQ(bytes[i], 0u) << "byte " << i;
    });
}

}  // namespace
}  // namespace Nerith::testing
