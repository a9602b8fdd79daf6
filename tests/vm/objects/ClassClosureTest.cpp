// Class objects: construction through the class's creation hook (a lazy
// prototype from Object), the conversion call, the prototype property, the
// choice of the instance creator, and the printed form.
#include <string>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/objects/ClassClass.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ClassClosureTest : public CoreTest {};

TEST_F(ClassClosureTest, ScriptClassObjectConstructsInstancesOfItsPrototype) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* foo = f.makeFooClass();
        EXPECT_EQ(foo->instanceCreator(), &ClassClosure::createPlainInstance);
        ASSERT_NE(foo->prototype(), nullptr);
        EXPECT_EQ(foo->prototype()->delegate(), f.objectClass->prototype());
        EXPECT_EQ(foo->asClassClosure(), foo);
        EXPECT_EQ(narrowTextOf(foo->formatObjectText()), "[class Foo]");
        foo->initPrototypeConstructor();
        const TaggedValue constructor = stringValue(core.constant(kStrConstructor));
        EXPECT_EQ(foo->prototype()->getNamedProperty(constructor), foo->toValue());
        EXPECT_FALSE(foo->prototype()->isNamedPropertyEnumerable(constructor));

        TaggedValue argv[1] = {foo->toValue()};
        const TaggedValue made = foo->construct(0, argv);
        ScriptInstance* instance = objectOf(made);
        EXPECT_EQ(argv[0], made);
        EXPECT_EQ(instance->traits(), f.foo.instanceType);
        EXPECT_EQ(instance->delegate(), foo->prototype());
        // The first construction handed the hook over to the creator.
        EXPECT_EQ(f.foo.instanceTable->createInstance(), &ClassClosure::createPlainInstance);
        EXPECT_TRUE(foo->isInstance(made));
        EXPECT_EQ(foo->asInstance(made), made);
        EXPECT_FALSE(foo->isInstance(f.objectClass->prototype()->toValue()));
        EXPECT_EQ(foo->asInstance(integerValue(3)), kNullObjectValue);
    });
}

TEST_F(ClassClosureTest, PrototypeSetToNullGivesInstancesObjectsPrototype) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* foo = f.makeFooClass();
        EXPECT_EQ(raisedErrorId(core, [&] { foo->setPrototypeValue(integerValue(3)); }),
                  kErrorPrototypeNotVanillaObject);
        EXPECT_EQ(raisedErrorId(core, [&] { foo->setPrototypeValue(stringValue(core.emptyString())); }),
                  kErrorPrototypeNotVanillaObject);

        foo->setPrototypeValue(kNullObjectValue);
        EXPECT_EQ(foo->prototypeValue(), kUndefinedValue);
        TaggedValue argv[1] = {foo->toValue()};
        ScriptInstance* instance = objectOf(foo->construct(0, argv));
        EXPECT_EQ(instance->delegate(), f.objectClass->prototype());
        EXPECT_EQ(foo->prototype(), f.objectClass->prototype());

        ScriptInstance* own = ScriptInstance::createPlain(f.object.instanceTable, nullptr);
        foo->setPrototypeValue(own->toValue());
        EXPECT_EQ(foo->prototypeValue(), own->toValue());
        EXPECT_EQ(objectOf(foo->construct(0, argv))->delegate(), own);
    });
}

TEST_F(ClassClosureTest, ClassCallConvertsExactlyOneArgument) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* foo = f.makeFooClass();
        const TaggedValue instance = f.objectClass->prototype()->toValue();
        TaggedValue two[3] = {kUndefinedValue, instance, instance};
        EXPECT_EQ(raisedErrorId(core, [&] { foo->call(2, two); }), kErrorClassCoercionArgumentCount);
        EXPECT_EQ(raisedErrorId(core, [&] { foo->call(0, two); }), kErrorClassCoercionArgumentCount);

        // Object takes every object, string, number and boolean as it is.
        f.object.instanceType->setBuiltinType(kBuiltinObject);
        for (const TaggedValue value :
             {instance, stringValue(core.emptyString()), integerValue(-7), kTrueValue}) {
            TaggedValue one[2] = {kUndefinedValue, value};
            EXPECT_EQ(f.objectClass->call(1, one), value);
        }
    });
}

TEST_F(ClassClosureTest, ClassCallConvertsToTheInstanceType) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* foo = f.makeFooClass();
        TaggedValue argv[1] = {foo->toValue()};
        const TaggedValue instance = foo->construct(0, argv);
        const TaggedValue plain = f.objectClass->prototype()->toValue();
        EXPECT_EQ(foo->coerce(instance), instance);
        EXPECT_EQ(foo->coerce(kUndefinedValue), kNullObjectValue);
        EXPECT_EQ(foo->coerce(kNullObjectValue), kNullObjectValue);
        for (const TaggedValue value : {plain, integerValue(1), stringValue(core.emptyString())})
            EXPECT_EQ(raisedErrorId(core, [&] { foo->coerce(value); }), kErrorCoercionFailed);

        // A class of a machine type converts.
        f.foo.instanceType->setBuiltinType(kBuiltinInt);
        EXPECT_EQ(foo->coerce(stringValue(core.newStringUTF8("12"))), integerValue(12));
        f.foo.instanceType->setBuiltinType(kBuiltinString);
        EXPECT_EQ(foo->coerce(kUndefinedValue), kNullStringValue);
        EXPECT_EQ(textOf(stringOf(foo->coerce(integerValue(5)))), u"5");
    });
}

TEST_F(ClassClosureTest, ClassIsNotAConstructor) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* cls = new (core.gc(), f.foo.classType->totalSize()) ClassClass(f.foo.classTable);
        EXPECT_NE(cls->prototype(), nullptr);
        TaggedValue argv[1] = {cls->toValue()};
        EXPECT_EQ(raisedErrorId(core, [&] { cls->construct(0, argv); }), kErrorNotConstructor);
    });
}

TEST_F(ClassClosureTest, CreatorComesFromTheBaseClassObject) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        // The root type makes plain instances.
        EXPECT_EQ(ClassClosure::chooseInstanceCreator(f.object.classTable),
                  &ClassClosure::createPlainInstance);

        // A base whose creator refuses instances passes it on.
        auto* refusing = new (core.gc(), f.object.classType->totalSize())
            ClassClosure(f.object.classTable, ClassClosure::throwNotInstantiable);
        f.linkClassTable(f.foo.classTable, refusing->toValue());
        EXPECT_EQ(ClassClosure::chooseInstanceCreator(f.foo.classTable), &ClassClosure::throwNotInstantiable);
    });
}

// A native class object made without a creator over an instance table
// created while its base still had the prototype trampoline as its hook:
// it takes its base's creator, and constructing it ends.
TEST_F(ClassClosureTest, ClassMadeWhileTheBaseHookIsTheTrampolineConstructs) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ASSERT_EQ(f.object.instanceTable->createInstance(), &ClassClosure::reinitPrototype);
        DispatchTable* instances = DispatchTable::create(f.toplevel, f.foo.instanceType, f.object.instanceTable);
        f.foo.classTable->setInstanceTable(instances);
        f.linkClassTable(f.foo.classTable, f.objectClass->toValue());
        auto* foo = new (core.gc(), f.foo.classType->totalSize()) ClassClosure(f.foo.classTable);
        foo->createDefaultPrototype();
        EXPECT_EQ(foo->instanceCreator(), &ClassClosure::createPlainInstance);

        TaggedValue argv[1] = {foo->toValue()};
        ScriptInstance* instance = objectOf(foo->construct(0, argv));
        EXPECT_EQ(instance->traits(), f.foo.instanceType);
        EXPECT_EQ(instance->delegate(), foo->prototype());
    });
}

TEST_F(ClassClosureTest, BaseAskingForPlainInstancesOrCorruptScope) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        f.object.instanceType->setNativeClassFlags(false, false, true);
        auto* refusing = new (core.gc(), f.object.classType->totalSize())
            ClassClosure(f.object.classTable, ClassClosure::throwNotInstantiable);
        f.linkClassTable(f.foo.classTable, refusing->toValue());
        EXPECT_EQ(ClassClosure::chooseInstanceCreator(f.foo.classTable), &ClassClosure::createPlainInstance);
    });
    run([](AvmCore& core) {
        ClassFixture f(core);
        f.linkClassTable(f.foo.classTable, integerValue(1));
        EXPECT_EQ(raisedErrorId(core, [&] { ClassClosure::chooseInstanceCreator(f.foo.classTable); }),
                  kErrorCorruptAbc);
    });
}

// A restricted base may be extended only from its own pool; a subclass from
// another pool exists but cannot be instantiated.
TEST_F(ClassClosureTest, RestrictedBaseFromAnotherPoolCannotBeInstantiated) {
    run([](AvmCore& core) {
        ClassFixture f(core, Traits::kFlagRestrictedSubclassing);
        TestBlock block;
        const uint32_t pub = block.ns("");
        const TestDeclaration barDecl = block.instance(block.qname(pub, "Bar"), 0, 0, {});
        const TestDeclaration barClassDecl = classDeclaration(block);
        PoolObject* other = block.makePool(core);
        PoolObject* own = f.pool;
        f.pool = other;
        const TestClassTypes bar =
            f.makeTypes(barDecl, barClassDecl, f.foo.instanceType, f.foo.instanceTable, 0);
        f.pool = own;

        EXPECT_EQ(ClassClosure::specializeCreator(f.foo.instanceTable, ClassClosure::createPlainInstance),
                  &ClassClosure::createPlainInstance);
        EXPECT_EQ(ClassClosure::specializeCreator(bar.instanceTable, ClassClosure::createPlainInstance),
                  &ClassClosure::throwNotInstantiable);
        auto* barClass = new (core.gc(), bar.classType->totalSize())
            ClassClosure(bar.classTable, ClassClosure::createPlainInstance);
        barClass->createDefaultPrototype();
        TaggedValue argv[1] = {barClass->toValue()};
        EXPECT_EQ(raisedErrorId(core, [&] { barClass->construct(0, argv); }),
                  kErrorClassCannotBeInstantiated);
    });
}

}  // namespace
}  // namespace Nerith::testing
