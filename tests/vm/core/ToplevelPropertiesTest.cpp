// The toplevel's property protocol: get and set by binding kind, the type
// and prototype of values, `in`, instanceof and the coercion checks of
// compiled code, on a toplevel without builtin classes (errors are ids).
#include <functional>

#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/objects/ClassClosure.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/TraitsDeclaration.h"

namespace Nerith::testing {
namespace {

// A sealed type with one name of every binding kind: variable v, constant
// c, method m, getter g, setter s, getter and setter gs.
struct PropsType {
    Traits* type = nullptr;
    DispatchTable* table = nullptr;
};

PropsType makePropsType(ObjectWorld& w) {
    TestBlock block;
    const uint32_t pub = block.ns("");
    const uint32_t name = block.qname(pub, "Props");
    const uint32_t gs = block.qname(pub, "gs");
    const TestDeclaration decl =
        block.instance(name, 0, kInstanceSealed,
                       {TestTrait::slot(block.qname(pub, "v"), 0),
                        TestTrait::constant(block.qname(pub, "c"), 0, block.intConstant(7), 0x03),
                        TestTrait::function(TraitTag::Method, block.qname(pub, "m"), block.method()),
                        TestTrait::function(TraitTag::Getter, block.qname(pub, "g"), block.method()),
                        TestTrait::function(TraitTag::Setter, block.qname(pub, "s"), block.method()),
                        TestTrait::function(TraitTag::Getter, gs, block.method()),
                        TestTrait::function(TraitTag::Setter, gs, block.method())});
    PoolObject* pool = block.makePool(*w.core);
    // Names are looked up by namespace identity: the block's public
    // namespace is the core's.
    pool->setNamespace(pub, w.core->currentPublicNamespace());
    PropsType props;
    props.type = makeTraits(pool, decl, nullptr, uint16_t(sizeof(ScriptInstance)));
    props.type->resolve(nullptr);
    props.table = DispatchTable::create(w.toplevel, props.type, nullptr);
    return props;
}

class ToplevelPropertiesTest : public ObjectTest {};

TEST_F(ToplevelPropertiesTest, GetAndSetByBindingKind) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        Toplevel* top = w.toplevel;
        const PropsType props = makePropsType(w);
        ScriptInstance* object = ScriptInstance::createPlain(props.table, nullptr);
        const TaggedValue value = object->toValue();
        auto name = [&](const char* text) {
            return Multiname(core.currentPublicNamespace(), core.internCString(text));
        };
        const Multiname v = name("v"), c = name("c"), m = name("m"), g = name("g"), s = name("s"),
                        missing = name("missing");
        // A name outside the public namespace: no binding, and no dynamic
        // lookup on a primitive.
        Namespace* privateNs =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("p"), Namespace::kPrivate, 0);
        const Multiname hidden(privateNs, core.internCString("x"));

        top->setProperty(value, &v, core.intToValue(5), props.table);
        EXPECT_EQ(top->getProperty(value, &v, props.table), core.intToValue(5));

        struct Case {
            const char* what;
            int32_t expected;
            std::function<void()> body;
        };
        const TaggedValue five = core.intToValue(5);
        DispatchTable* table = props.table;
        TaggedValue argv[1] = {};
        const Case cases[] = {
            {"read of a setter", kErrorReadOfWriteOnlyProperty, [&] { top->getProperty(value, &s, table); }},
            {"write of a constant", kErrorWriteToReadOnlyProperty,
             [&] { top->setProperty(value, &c, five, table); }},
            {"write of a getter", kErrorWriteToReadOnlyProperty,
             [&] { top->setProperty(value, &g, five, table); }},
            {"write of a method", kErrorCannotAssignToMethod,
             [&] { top->setProperty(value, &m, five, table); }},
            {"write of a missing name on a sealed object", kErrorCannotCreateProperty,
             [&] { top->setProperty(value, &missing, five, table); }},
            {"read of a missing name on a sealed object", kErrorPropertyNotFound,
             [&] { top->getProperty(value, &missing, table); }},
            {"write of a name on a primitive", kErrorCannotCreateProperty,
             [&] { top->setProperty(five, &missing, five, nullptr); }},
            {"read of a non-public name on a primitive", kErrorPropertyNotFound,
             [&] { top->getProperty(five, &hidden, nullptr); }},
            {"read of a name on null", kErrorNullObjectReference,
             [&] { top->getProperty(kNullObjectValue, &missing, nullptr); }},
            {"read of a name on undefined", kErrorUndefinedTermHasNoProperties,
             [&] { top->getProperty(kUndefinedValue, &missing, nullptr); }},
            {"call of a setter", kErrorReadOfWriteOnlyProperty,
             [&] { top->callPropertyWithBinding(value, &s, 0, argv, table); }},
            {"call of an empty slot", kErrorCallOfNonFunction,
             [&] { top->callPropertyWithBinding(value, &c, 0, argv, table); }},
            {"call of a name on a primitive without prototype", kErrorCallOfNonFunction,
             [&] { top->callPropertyWithBinding(five, &missing, 0, argv, nullptr); }},
            {"construct of a method", kErrorCannotCallMethodAsConstructor,
             [&] { top->constructPropertyWithBinding(value, &m, 0, argv, table); }},
            {"construct of an empty slot", kErrorConstructOfNonConstructor,
             [&] { top->constructPropertyWithBinding(value, &c, 0, argv, table); }},
            {"construct of a slot holding a number", kErrorNotConstructor,
             [&] { top->constructPropertyWithBinding(value, &v, 0, argv, table); }},
            {"construct of a setter", kErrorReadOfWriteOnlyProperty,
             [&] { top->constructPropertyWithBinding(value, &s, 0, argv, table); }},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raisedErrorId(core, c.body), c.expected) << c.what;
        // A public name a primitive's (absent) prototype chain lacks.
        EXPECT_EQ(top->getProperty(five, &missing, nullptr), kUndefinedValue);
    });
}

TEST_F(ToplevelPropertiesTest, ANameBoundDifferentlyInTwoNamespacesOfASetIsAmbiguous) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        TestBlock block;
        const uint32_t a = block.ns("a");
        const uint32_t b = block.ns("b");
        const TestDeclaration decl =
            block.instance(block.qname(block.ns(""), "Twice"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(a, "x"), 0),
                            TestTrait::function(TraitTag::Method, block.qname(b, "x"), block.method())});
        PoolObject* pool = block.makePool(core);
        Traits* type = makeTraits(pool, decl, nullptr, uint16_t(sizeof(ScriptInstance)));
        type->resolve(nullptr);
        Namespace* nsA = pool->namespaceAt(a);
        Namespace* nsB = pool->namespaceAt(b);

        NamespaceSet* both = NamespaceSet::create(core.gc(), 2);
        both->initNamespaceAt(0, nsA);
        both->initNamespaceAt(1, nsB);
        const Multiname ambiguous(both, core.internCString("x"));
        EXPECT_EQ(raisedErrorId(core, [&] { w.toplevel->getBinding(type, &ambiguous); }),
                  kErrorAmbiguousBinding);
        Traits* declarer = nullptr;
        EXPECT_EQ(
            raisedErrorId(core, [&] { w.toplevel->findBindingAndDeclarer(type, &ambiguous, &declarer); }),
            kErrorAmbiguousBinding);

        NamespaceSet* one = NamespaceSet::create(core.gc(), 1);
        one->initNamespaceAt(0, nsB);
        const Multiname single(one, core.internCString("x"));
        EXPECT_TRUE(isMethodBinding(w.toplevel->getBinding(type, &single)));
        const Multiname inA(nsA, core.internCString("x"));
        EXPECT_TRUE(isSlotBinding(w.toplevel->findBindingAndDeclarer(type, &inA, &declarer)));
        EXPECT_EQ(declarer, type);
    });
}

TEST_F(ToplevelPropertiesTest, TypesOfValuesAndTheInOperatorOnPrimitives) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        Toplevel* top = w.toplevel;
        // String's stand-in type binds "length".
        TestBlock block;
        const uint32_t pub = block.ns("");
        const TestDeclaration stringDecl = block.instance(
            block.qname(pub, "String"), 0, kInstanceSealed | kInstanceFinal,
            {TestTrait::function(TraitTag::Getter, block.qname(pub, "length"), block.method())});
        PoolObject* pool = block.makePool(core);
        pool->setNamespace(pub, core.currentPublicNamespace());
        Traits* stringType = makeTraits(pool, stringDecl, nullptr, uint16_t(sizeof(ScriptInstance)));
        stringType->resolve(nullptr);
        BuiltinTraits& builtins = core.builtinTraits();
        builtins.stringType = stringType;
        builtins.numberType = w.numberType;
        builtins.booleanType = w.booleanType;
        builtins.namespaceType = w.namespaceType;

        const TaggedValue abc = w.str("abc");
        EXPECT_EQ(top->traitsOfValue(abc), stringType);
        EXPECT_EQ(top->traitsOfValue(core.intToValue(3)), w.numberType);
        EXPECT_EQ(top->traitsOfValue(core.doubleToValue(0.5)), w.numberType);
        EXPECT_EQ(top->traitsOfValue(kTrueValue), w.booleanType);
        EXPECT_EQ(top->traitsOfValue(w.newDynamic()->toValue()), w.dynamicType);

        EXPECT_TRUE(top->hasPropertyIn(w.str("length"), abc));
        EXPECT_FALSE(top->hasPropertyIn(w.str("size"), abc));
        EXPECT_FALSE(top->hasPropertyIn(w.str("length"), core.intToValue(5)));
        EXPECT_FALSE(top->hasPropertyIn(core.intToValue(0), core.intToValue(5)));

        ScriptInstance* proto = w.newDynamic();
        proto->setNamedProperty(w.str("inherited"), kTrueValue);
        ScriptInstance* object = w.newDynamic(proto);
        object->setNamedProperty(w.str("own"), kTrueValue);
        object->setNamedProperty(core.intToValue(3), kTrueValue);
        EXPECT_TRUE(top->hasPropertyIn(w.str("own"), object->toValue()));
        EXPECT_TRUE(top->hasPropertyIn(w.str("inherited"), object->toValue()));
        EXPECT_TRUE(top->hasPropertyIn(core.intToValue(3), object->toValue()));
        EXPECT_TRUE(top->hasPropertyIn(w.str("3"), object->toValue()));
        EXPECT_FALSE(top->hasPropertyIn(w.str("other"), object->toValue()));

        EXPECT_EQ(raisedErrorId(core, [&] { top->hasPropertyIn(w.str("x"), kNullObjectValue); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(core, [&] { top->hasPropertyIn(w.str("x"), kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
        EXPECT_EQ(raisedErrorId(core, [&] { top->traitsOfValue(kNullStringValue); }),
                  kErrorNullObjectReference);
    });
}

TEST_F(ToplevelPropertiesTest, InstanceOfAndClassInstanceTraits) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        Toplevel* top = w.toplevel;
        // A class object over Thing, with a prototype of its own.
        DispatchTable* classTable = DispatchTable::create(top, w.otherType, nullptr);
        classTable->setInstanceTable(w.thingTable);
        ClassClosure* cls = new (core.gc(), sizeof(ClassClosure))
            ClassClosure(classTable, &ClassClosure::createPlainInstance);
        ScriptInstance* proto = w.newDynamic();
        cls->setPrototype(proto);
        const TaggedValue classValue = cls->toValue();

        EXPECT_TRUE(top->instanceOf(w.make(w.thingTable, proto)->toValue(), classValue));
        EXPECT_TRUE(top->instanceOf(w.newDynamic(w.newDynamic(proto))->toValue(), classValue));
        EXPECT_FALSE(top->instanceOf(w.newDynamic()->toValue(), classValue));
        EXPECT_FALSE(top->instanceOf(kNullObjectValue, classValue));
        EXPECT_EQ(raisedErrorId(core, [&] { top->instanceOf(kUndefinedValue, classValue); }),
                  kErrorUndefinedTermHasNoProperties);
        EXPECT_EQ(raisedErrorId(core, [&] { top->instanceOf(kNullObjectValue, core.intToValue(3)); }),
                  kErrorInstanceofNeedsClassOrFunction);
        EXPECT_EQ(raisedErrorId(core, [&] { top->instanceOf(kNullObjectValue, w.newDynamic()->toValue()); }),
                  kErrorInstanceofNeedsClassOrFunction);

        EXPECT_EQ(top->toClassInstanceTraits(classValue), w.thingType);
        EXPECT_EQ(raisedErrorId(core, [&] { top->toClassInstanceTraits(w.newDynamic()->toValue()); }),
                  kErrorOperatorNeedsClass);
        EXPECT_EQ(raisedErrorId(core, [&] { top->toClassInstanceTraits(kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
        EXPECT_EQ(raisedErrorId(core, [&] { top->toClassInstanceTraits(core.intToValue(1)); }),
                  kErrorNullObjectReference);
    });
}

TEST_F(ToplevelPropertiesTest, CoercionChecksOfCompiledCode) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        Toplevel* top = w.toplevel;
        core.builtinTraits().namespaceType = w.namespaceType;
        struct Case {
            const char* what;
            TaggedValue value;
            bool passes;
        };
        const Case toThing[] = {
            {"null", kNullObjectValue, true},
            {"undefined", kUndefinedValue, true},
            {"a Thing", w.make(w.thingTable)->toValue(), true},
            {"a SubThing", w.make(w.subThingTable)->toValue(), true},
            {"an Other", w.make(w.otherTable)->toValue(), false},
            {"an integer", core.intToValue(1), false},
            {"a string", w.str("Thing"), false},
        };
        for (const Case& c : toThing) {
            const int32_t id = raisedErrorId(core, [&] { top->coerceToClassType(c.value, w.thingType); });
            EXPECT_EQ(id, c.passes ? -1 : kErrorCoercionFailed) << c.what;
        }
        const Case toNamespace[] = {
            {"null", kNullObjectValue, true},
            {"a namespace", reinterpret_cast<TaggedValue>(w.publicNs) | kTagNamespace, true},
            {"a string", w.str("ns"), false},
            {"an object", w.newDynamic()->toValue(), false},
        };
        for (const Case& c : toNamespace) {
            const int32_t id = raisedErrorId(core, [&] { top->coerceToNamespaceType(c.value); });
            EXPECT_EQ(id, c.passes ? -1 : kErrorCoercionFailed) << c.what;
        }
    });
}

TEST_F(ToplevelPropertiesTest, ReadU30StopsAtTheLimit) {
    run([](AvmCore& core) {
        Toplevel* top = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        const uint8_t small[] = {0xE5, 0x8E, 0x26, 0, 0};
        const uint8_t* at = small;
        EXPECT_EQ(top->readU30(at), 624485u);
        EXPECT_EQ(at, small + 3);
        const uint8_t tooLarge[] = {0x80, 0x80, 0x80, 0x80, 0x04};
        at = tooLarge;
        EXPECT_EQ(raisedErrorId(core, [&] { top->readU30(at); }), kErrorCorruptAbc);
    });
}

}  // namespace
}  // namespace Nerith::testing
