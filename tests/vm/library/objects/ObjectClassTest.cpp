// Object's class object: Object called and constructed, the plain objects
// it makes, and the natives behind Object's prototype functions.
#include <string>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Namespace.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::testing {
namespace {

class ObjectClassTest : public CoreTest {};

struct ObjectWorldFixture {
    ClassFixture f;
    ObjectClass* object;

    explicit ObjectWorldFixture(AvmCore& core)
        : f(core), object(static_cast<ObjectClass*>(ObjectClass::createClassClosure(f.object.classTable))) {}

    TaggedValue name(const char* text) const { return stringValue(f.core.internCString(text)); }
    String* string(const char* text) const { return f.core.newStringFromCString(text); }
};

TEST_F(ObjectClassTest, RegistersItselfAndMakesPlainObjectsOfItsPrototype) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        EXPECT_EQ(w.f.toplevel->objectClass(), w.object);
        ASSERT_NE(w.object->prototype(), nullptr);
        EXPECT_EQ(w.object->prototype()->delegate(), nullptr);
        ScriptInstance* made = w.object->createEmptyObject();
        EXPECT_EQ(made->traits(), w.f.object.instanceType);
        EXPECT_EQ(made->delegate(), w.object->prototype());
    });
}

TEST_F(ObjectClassTest, CalledOrConstructedGivesTheArgumentItselfOrANewObject) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        const TaggedValue plain = w.object->createEmptyObject()->toValue();
        const TaggedValue given[] = {plain, integerValue(5), w.name("text")};
        for (const TaggedValue value : given) {
            TaggedValue argv[2] = {w.object->toValue(), value};
            EXPECT_EQ(w.object->call(1, argv), value);
            EXPECT_EQ(w.object->construct(1, argv), value);
        }
        const TaggedValue empty[] = {kNullObjectValue, kUndefinedValue};
        for (const TaggedValue value : empty) {
            TaggedValue argv[2] = {w.object->toValue(), value};
            const TaggedValue made = w.object->call(1, argv);
            ASSERT_TRUE(isObjectValue(made));
            EXPECT_NE(made, plain);
            EXPECT_EQ(scriptObjectOf(made)->delegate(), w.object->prototype());
        }
        TaggedValue argv[1] = {w.object->toValue()};
        EXPECT_TRUE(isObjectValue(w.object->construct(0, argv)));
    });
}

TEST_F(ObjectClassTest, OwnPropertyIsADynamicPropertyOfTheObjectNotOfItsPrototype) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        ScriptInstance* object = w.object->createEmptyObject();
        object->setNamedProperty(w.name("own"), integerValue(1));
        w.object->prototype()->setNamedProperty(w.name("inherited"), integerValue(2));
        object->setNamedProperty(w.name("null"), integerValue(3));
        const TaggedValue o = object->toValue();
        // A new string, so the lookup depends on the name being interned.
        EXPECT_TRUE(w.object->_hasOwnProperty(o, w.string("own")));
        EXPECT_FALSE(w.object->_hasOwnProperty(o, w.string("inherited")));
        EXPECT_TRUE(w.object->_hasOwnProperty(o, nullptr));
        EXPECT_FALSE(w.object->_hasOwnProperty(kUndefinedValue, w.string("own")));
        EXPECT_FALSE(w.object->_hasOwnProperty(kNullObjectValue, w.string("own")));
    });
}

TEST_F(ObjectClassTest, EnumerabilityIsReadAndChangedOnObjectsOnly) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        ScriptInstance* object = w.object->createEmptyObject();
        object->setNamedProperty(w.name("own"), integerValue(1));
        const TaggedValue o = object->toValue();
        EXPECT_TRUE(w.object->_propertyIsEnumerable(o, w.string("own")));
        w.object->_setPropertyIsEnumerable(o, w.string("own"), false);
        EXPECT_FALSE(w.object->_propertyIsEnumerable(o, w.string("own")));
        EXPECT_TRUE(w.object->_hasOwnProperty(o, w.string("own")));
        EXPECT_FALSE(w.object->_propertyIsEnumerable(integerValue(5), w.string("own")));

        const TaggedValue ns = core.publicNamespace()->toValue();
        EXPECT_TRUE(w.object->_propertyIsEnumerable(ns, w.string("uri")));
        EXPECT_TRUE(w.object->_propertyIsEnumerable(ns, w.string("prefix")));
        EXPECT_FALSE(w.object->_propertyIsEnumerable(ns, w.string("length")));

        EXPECT_EQ(
            raisedErrorId(core,
                          [&] { w.object->_setPropertyIsEnumerable(integerValue(5), w.string("x"), false); }),
            kErrorCannotCreateProperty);
    });
}

TEST_F(ObjectClassTest, PrototypeOfWalksTheDelegateChainOfTheOtherValue) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        ScriptInstance* middle = w.object->createEmptyObject();
        ScriptInstance* leaf = ScriptInstance::createPlain(w.f.object.instanceTable, middle);
        const TaggedValue proto = w.object->prototype()->toValue();
        EXPECT_TRUE(w.object->_isPrototypeOf(proto, leaf->toValue()));
        EXPECT_TRUE(w.object->_isPrototypeOf(middle->toValue(), leaf->toValue()));
        // The value itself is not compared.
        EXPECT_FALSE(w.object->_isPrototypeOf(leaf->toValue(), leaf->toValue()));
        EXPECT_FALSE(w.object->_isPrototypeOf(leaf->toValue(), middle->toValue()));
        EXPECT_FALSE(w.object->_isPrototypeOf(proto, kNullObjectValue));
        EXPECT_FALSE(w.object->_isPrototypeOf(proto, kUndefinedValue));
    });
}

TEST_F(ObjectClassTest, DefaultTextNamesTheClassAndRefusesNullAndUndefined) {
    run([](AvmCore& core) {
        ObjectWorldFixture w(core);
        EXPECT_EQ(narrowTextOf(w.object->_toString(w.object->createEmptyObject()->toValue())),
                  "[object Object]");
        EXPECT_EQ(narrowTextOf(w.object->_toString(w.f.makeFooClass()->toValue())), "[class Foo]");
        EXPECT_EQ(raisedErrorId(core, [&] { w.object->_toString(kNullObjectValue); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(core, [&] { w.object->_toString(kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

}  // namespace
}  // namespace Nerith::testing
