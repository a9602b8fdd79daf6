// Instance layout: where resolution places each slot (the three runs of the
// shared layout routine, after the base instance or in place of its dynamic
// table), the sizes it fixes, the destroy map, and the initializer it makes
// for slots whose default is not their storage's zero.
#include <string>
#include <vector>

#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/SlotLayout.h"
#include "vm/types/TraitsBindings.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith::testing {
namespace {

// The builtin types a slot may be declared with, entered in the pool.
struct Builtins {
    uint32_t intName, numberName, stringName, booleanName;

    explicit Builtins(TestBlock& block) {
        const uint32_t pub = block.ns("");
        intName = block.qname(pub, "int");
        numberName = block.qname(pub, "Number");
        stringName = block.qname(pub, "String");
        booleanName = block.qname(pub, "Boolean");
    }
    void make(PoolObject* pool) const {
        makeBuiltin(pool, intName, kBuiltinInt);
        makeBuiltin(pool, numberName, kBuiltinNumber);
        makeBuiltin(pool, stringName, kBuiltinString);
        makeBuiltin(pool, booleanName, kBuiltinBoolean);
    }
};

Binding bindingOf(AvmCore& core, Traits* traits, const char* name) {
    Namespace* pub = traits->ns();
    return traits->getTraitsBindings()->findBinding(core.internCString(name), pub);
}

uint32_t offsetOf(AvmCore& core, Traits* traits, const char* name) {
    const Binding binding = bindingOf(core, traits, name);
    EXPECT_TRUE(isSlotBinding(binding)) << name;
    return traits->getTraitsBindings()->slotOffset(slotIdOf(binding));
}

// int, String, Number, Boolean in that order: the 32-bit slots first, then
// the reference, then the Number at the next 8-byte boundary. The offsets
// are the shared routine's for the same storages from the same start.
TEST_F(TraitsTest, SlotRunsFollowTheSharedLayoutRoutine) {
    run([](AvmCore& core) {
        TestBlock block;
        Builtins builtins(block);
        const uint32_t pub = block.ns("");
        const TestDeclaration baseDecl = block.instance(block.qname(pub, "Base"), 0, kInstanceSealed, {});
        const TestDeclaration decl =
            block.instance(block.qname(pub, "Mixed"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "i"), builtins.intName),
                            TestTrait::slot(block.qname(pub, "s"), builtins.stringName),
                            TestTrait::slot(block.qname(pub, "n"), builtins.numberName),
                            TestTrait::slot(block.qname(pub, "b"), builtins.booleanName)});
        PoolObject* pool = block.makePool(core);
        builtins.make(pool);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* mixed = makeTraits(pool, decl, base);
        mixed->resolve(nullptr);
        ASSERT_TRUE(mixed->isResolved());
        ASSERT_TRUE(base->isResolved());

        const SlotStorage storages[] = {SlotStorage::Int, SlotStorage::String, SlotStorage::Number,
                                        SlotStorage::Boolean};
        uint32_t expected[4];
        const uint32_t end = layoutSlots(base->totalSize(), storages, expected);
        const char* names[] = {"i", "s", "n", "b"};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(bindingOf(core, mixed, names[i]), makeBinding(BindingKind::Variable, uint32_t(i)));
            EXPECT_EQ(offsetOf(core, mixed, names[i]), expected[i]) << names[i];
            EXPECT_EQ(mixed->getTraitsBindings()->slotStorage(uint32_t(i)), storages[i]) << names[i];
        }
        EXPECT_EQ(offsetOf(core, mixed, "i"), kTestInstanceSize);
        EXPECT_EQ(offsetOf(core, mixed, "b"), kTestInstanceSize + 4u);
        EXPECT_EQ(offsetOf(core, mixed, "s"), kTestInstanceSize + 8u);
        EXPECT_EQ(offsetOf(core, mixed, "n"), kTestInstanceSize + 16u);
        EXPECT_EQ(mixed->totalSize(), end);
        EXPECT_EQ(mixed->hashTableOffset(), 0u);
        EXPECT_EQ(mixed->getTraitsBindings()->slotType(2)->builtinType(), kBuiltinNumber);
        EXPECT_EQ(mixed->readBindingType(bindingOf(core, mixed, "s"))->builtinType(), kBuiltinString);
    });
}

// Object (dynamic) <- Dyn (dynamic, two slots) <- Sealed (one slot): each
// type's slots take the place of its base's dynamic table, and the sealed
// type still gets a table behind its slots because its base has one.
TEST_F(TraitsTest, SlotsReplaceTheBaseDynamicTableWhichMovesBehindThem) {
    run([](AvmCore& core) {
        TestBlock block;
        Builtins builtins(block);
        const uint32_t pub = block.ns("");
        const TestDeclaration objectDecl = block.instance(block.qname(pub, "Object"), 0, 0, {});
        const TestDeclaration dynDecl =
            block.instance(block.qname(pub, "Dyn"), 0, 0,
                           {TestTrait::slot(block.qname(pub, "x"), builtins.intName),
                            TestTrait::slot(block.qname(pub, "s"), 0)});
        const TestDeclaration sealedDecl =
            block.instance(block.qname(pub, "Sealed"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "y"), builtins.numberName)});
        PoolObject* pool = block.makePool(core);
        builtins.make(pool);
        Traits* object = makeTraits(pool, objectDecl, nullptr);
        Traits* dyn = makeTraits(pool, dynDecl, object);
        Traits* sealed = makeTraits(pool, sealedDecl, dyn);
        sealed->resolve(nullptr);

        const uint32_t table = sizeof(ValueHashtable);
        EXPECT_EQ(object->hashTableOffset(), kTestInstanceSize);
        EXPECT_EQ(object->totalSize(), kTestInstanceSize + table);

        EXPECT_EQ(offsetOf(core, dyn, "x"), kTestInstanceSize);
        EXPECT_EQ(offsetOf(core, dyn, "s"), kTestInstanceSize + 8u);
        EXPECT_EQ(dyn->hashTableOffset(), kTestInstanceSize + 16u);
        EXPECT_EQ(dyn->totalSize(), kTestInstanceSize + 16u + table);

        EXPECT_FALSE(sealed->isDynamic());
        EXPECT_EQ(bindingOf(core, sealed, "y"), makeBinding(BindingKind::Variable, 2));
        EXPECT_EQ(offsetOf(core, sealed, "y"), dyn->hashTableOffset());
        // Inherited slots keep their offsets in the subtype's bindings.
        EXPECT_EQ(offsetOf(core, sealed, "x"), kTestInstanceSize);
        EXPECT_EQ(sealed->getTraitsBindings()->slotCount(), 3u);
        EXPECT_EQ(sealed->hashTableOffset(), dyn->hashTableOffset() + 8u);
        EXPECT_EQ(sealed->totalSize(), sealed->hashTableOffset() + table);
    });
}

// Slot ids a compiler chose are kept when everything with slots came from
// the same block; under a base of another block they are ignored and the
// slots follow the inherited ones in declaration order.
TEST_F(TraitsTest, ExplicitSlotIdsOnlyWithinOneBlock) {
    run([](AvmCore& core) {
        TestBlock first;
        const uint32_t pub = first.ns("");
        const TestDeclaration baseDecl = first.instance(first.qname(pub, "Base"), 0, kInstanceSealed,
                                                        {TestTrait::slot(first.qname(pub, "a"), 0, 1)});
        const TestDeclaration sameDecl = first.instance(
            first.qname(pub, "Same"), 0, kInstanceSealed,
            {TestTrait::slot(first.qname(pub, "p"), 0, 3), TestTrait::slot(first.qname(pub, "q"), 0, 2)});
        TestBlock second;
        const uint32_t pub2 = second.ns("");
        const TestDeclaration otherDecl = second.instance(
            second.qname(pub2, "Other"), 0, kInstanceSealed,
            {TestTrait::slot(second.qname(pub2, "p"), 0, 3), TestTrait::slot(second.qname(pub2, "q"), 0, 2)});
        PoolObject* pool = first.makePool(core);
        PoolObject* pool2 = second.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* same = makeTraits(pool, sameDecl, base);
        Traits* other = makeTraits(pool2, otherDecl, base);
        same->resolve(nullptr);
        other->resolve(nullptr);

        EXPECT_EQ(bindingOf(core, same, "p"), makeBinding(BindingKind::Variable, 2));
        EXPECT_EQ(bindingOf(core, same, "q"), makeBinding(BindingKind::Variable, 1));
        EXPECT_EQ(bindingOf(core, other, "p"), makeBinding(BindingKind::Variable, 1));
        EXPECT_EQ(bindingOf(core, other, "q"), makeBinding(BindingKind::Variable, 2));
        // Declaration order gives the same layout either way round.
        EXPECT_EQ(offsetOf(core, same, "q"), offsetOf(core, other, "p"));
        EXPECT_EQ(offsetOf(core, same, "p"), offsetOf(core, other, "q"));
    });
}

// The destroy map marks the words beyond the native part where a reference
// slot starts: strings yes, ints and Numbers no; a map longer than one word
// lives in its own array.
TEST_F(TraitsTest, DestroyMapMarksReferenceWords) {
    run([](AvmCore& core) {
        TestBlock block;
        Builtins builtins(block);
        const uint32_t pub = block.ns("");
        const TestDeclaration mixedDecl =
            block.instance(block.qname(pub, "Mixed"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "i"), builtins.intName),
                            TestTrait::slot(block.qname(pub, "n"), builtins.numberName),
                            TestTrait::slot(block.qname(pub, "s"), builtins.stringName)});
        const TestDeclaration numbersDecl =
            block.instance(block.qname(pub, "Numbers"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "i"), builtins.intName),
                            TestTrait::slot(block.qname(pub, "n"), builtins.numberName)});
        std::vector<TestTrait> many;
        for (int i = 0; i < 40; i++) {
            many.push_back(TestTrait::slot(block.qname(pub, "r" + std::to_string(i)), 0));
        }
        const TestDeclaration manyDecl = block.instance(block.qname(pub, "Many"), 0, kInstanceSealed, many);
        PoolObject* pool = block.makePool(core);
        builtins.make(pool);
        Traits* mixed = makeTraits(pool, mixedDecl, nullptr);
        Traits* numbers = makeTraits(pool, numbersDecl, nullptr);
        Traits* manyTraits = makeTraits(pool, manyDecl, nullptr);
        mixed->resolve(nullptr);
        numbers->resolve(nullptr);
        manyTraits->resolve(nullptr);

        // i at word 0, s at words 2-3, n at words 4-5.
        EXPECT_TRUE(mixed->hasSlotReferences());
        for (uint32_t word = 0; word < 8; word++)
            EXPECT_EQ(mixed->slotWordHoldsReference(word), word == 2) << word;
        EXPECT_FALSE(numbers->hasSlotReferences());

        EXPECT_TRUE(manyTraits->hasSlotReferences());
        for (uint32_t word = 0; word < 80; word++)
            EXPECT_EQ(manyTraits->slotWordHoldsReference(word), word % 2 == 0) << word;
        EXPECT_FALSE(manyTraits->slotWordHoldsReference(80));
    });
}

// An activation scope has no initializer of its own: it gets one exactly
// when a slot's default is not the zero bits of its storage. -0.0 is not.
TEST_F(TraitsTest, InitializerMadeOnlyForNonZeroDefaults) {
    run([](AvmCore& core) {
        TestBlock block;
        Builtins builtins(block);
        const uint32_t pub = block.ns("");
        const uint32_t x = block.qname(pub, "x");
        struct Case {
            TestDeclaration decl;
            bool needsInitializer;
        };
        std::vector<Case> cases = {
            {block.activation(
                 {TestTrait::constant(x, builtins.numberName, block.doubleConstant(-0.0), 0x06)}),
             true},
            {block.activation({TestTrait::constant(x, builtins.numberName, block.doubleConstant(0.0), 0x06)}),
             false},
            {block.activation({TestTrait::slot(x, builtins.numberName)}), true},  // NaN
            {block.activation({TestTrait::slot(x, builtins.intName)}), false},
            {block.activation({TestTrait::constant(x, builtins.intName, block.intConstant(0), 0x03)}), false},
            {block.activation({TestTrait::constant(x, builtins.intName, block.intConstant(7), 0x03)}), true},
            {block.activation({TestTrait::slot(x, builtins.booleanName)}), false},
            {block.activation({TestTrait::constant(x, builtins.booleanName, 0x0B, 0x0B)}), true},
            {block.activation({TestTrait::slot(x, builtins.stringName)}), false},
            {block.activation({TestTrait::slot(x, 0)}), true},  // undefined
        };
        PoolObject* pool = block.makePool(core);
        builtins.make(pool);
        for (size_t i = 0; i < cases.size(); i++) {
            Traits* activation =
                makeTraits(pool, cases[i].decl, nullptr, kTestInstanceSize, kTestInstanceSize);
            activation->resolve(nullptr);
            EXPECT_EQ(activation->initializer() != nullptr, cases[i].needsInitializer) << i;
            if (activation->initializer() != nullptr) {
                EXPECT_EQ(activation->initializer()->declaringTraits(), activation) << i;
            }
        }
    });
}

// A catch scope: one slot of the caught type right after the header,
// named after the exception variable, resolved at once.
TEST_F(TraitsTest, CatchScopeHoldsTheExceptionVariable) {
    run([](AvmCore& core) {
        TestBlock block;
        Builtins builtins(block);
        const uint32_t pub = block.ns("");
        const uint32_t stringType = block.u30(builtins.stringName);
        const uint32_t numberType = block.u30(builtins.numberName);
        PoolObject* pool = block.makePool(core);
        builtins.make(pool);
        String* e = core.internCString("e");
        Namespace* ns = pool->namespaceAt(pub);
        Traits* stringCatch = Traits::newCatchTraits(nullptr, pool, stringType, e, ns, kTestInstanceSize);
        Traits* numberCatch = Traits::newCatchTraits(nullptr, pool, numberType, e, ns, kTestInstanceSize);
        for (Traits* traits : {stringCatch, numberCatch}) {
            EXPECT_TRUE(traits->isResolved());
            EXPECT_TRUE(traits->isFinal());
            EXPECT_EQ(traits->posKind(), TraitsPosKind::Catch);
            EXPECT_EQ(bindingOf(core, traits, "e"), makeBinding(BindingKind::Variable, 0));
            EXPECT_EQ(offsetOf(core, traits, "e"), kTestInstanceSize);
            EXPECT_EQ(traits->totalSize(), kTestInstanceSize + 8u);
        }
        EXPECT_EQ(stringCatch->getTraitsBindings()->slotStorage(0), SlotStorage::String);
        EXPECT_TRUE(stringCatch->hasSlotReferences());
        EXPECT_EQ(numberCatch->getTraitsBindings()->slotStorage(0), SlotStorage::Number);
        EXPECT_FALSE(numberCatch->hasSlotReferences());
    });
}

}  // namespace
}  // namespace Nerith::testing
