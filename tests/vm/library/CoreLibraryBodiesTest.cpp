// The core library's compiled bodies on the real block: the global
// environment made over it, Object's prototype functions and builtin-
// namespace methods called as script calls them, the error classes that the
// VM's errors construct, Function's prototype functions, and a body the
// library does not have yet raising Error 1001.
#include <cmath>

#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/MethodClosure.h"
#include "vm/objects/MethodClosureClass.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::testing {
namespace {

namespace Abc = Nerith::CoreLibraryAbc;

class CoreLibraryBodiesTest : public CoreLibraryTest {};

TEST_F(CoreLibraryBodiesTest, ObjectsPrototypeFunctionsAnswerForOwnPropertiesAndStayOutOfForIn) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* objectClass = static_cast<ObjectClass*>(toplevel->objectClass());
        ScriptInstance* object = objectClass->createEmptyObject();
        const TaggedValue value = object->toValue();
        toplevel->setPublicProperty(value, core.internCString("x"), integerValue(1));
        toplevel->setPublicProperty(value, core.internCString("null"), integerValue(2));
        const TaggedValue x = stringValue(core.internCString("x"));
        const TaggedValue y = stringValue(core.internCString("y"));

        EXPECT_EQ(callPublic(core, toplevel, value, "hasOwnProperty", x), kTrueValue);
        EXPECT_EQ(callPublic(core, toplevel, value, "hasOwnProperty", y), kFalseValue);
        // No argument is undefined, which names the property "null".
        EXPECT_EQ(callPublic(core, toplevel, value, "hasOwnProperty"), kTrueValue);
        EXPECT_EQ(callPublic(core, toplevel, value, "propertyIsEnumerable", x), kTrueValue);
        EXPECT_EQ(callPublic(core, toplevel, value, "valueOf"), value);
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, value, "toString"))), "[object Object]");
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, value, "toLocaleString"))),
                  "[object Object]");
        const TaggedValue prototype = objectClass->prototype()->toValue();
        EXPECT_EQ(callPublic(core, toplevel, prototype, "isPrototypeOf", value), kTrueValue);
        EXPECT_EQ(callPublic(core, toplevel, value, "isPrototypeOf", prototype), kFalseValue);

        callPublic(core, toplevel, value, "setPropertyIsEnumerable", x, kFalseValue);
        EXPECT_EQ(callPublic(core, toplevel, value, "propertyIsEnumerable", x), kFalseValue);

        // The prototype's functions are there but not enumerable.
        EXPECT_EQ(objectClass->prototype()->nextNameIndex(0), 0u);
        for (const char* name : {"hasOwnProperty", "propertyIsEnumerable", "setPropertyIsEnumerable",
                                 "isPrototypeOf", "toString", "toLocaleString", "valueOf"}) {
            EXPECT_TRUE(objectClass->_hasOwnProperty(prototype, core.internCString(name))) << name;
        }
    });
}

TEST_F(CoreLibraryBodiesTest, ErrorsTheVmRaisesAreObjectsOfTheErrorClassesWithTheirNames) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* objectClass = static_cast<ObjectClass*>(toplevel->objectClass());
        const TaggedValue prototype = objectClass->prototype()->toValue();
        // setPropertyIsEnumerable on a number: ReferenceError 1056.
        Raised error = raised(core, [&] {
            TaggedValue argv[] = {integerValue(5), stringValue(core.internCString("x")), kFalseValue};
            toplevel->callValue(publicProperty(core, toplevel, prototype, "setPropertyIsEnumerable"), 2,
                                argv);
        });
        EXPECT_EQ(error.name, "ReferenceError");
        EXPECT_EQ(error.id, kErrorCannotCreateProperty);
        EXPECT_NE(error.message.find("Error #1056"), std::string::npos) << error.message;
    });
}

// The library block loads through its installer: the classes the VM needs
// from the start are in the class table, and Error was defined without being
// asked for.
TEST_F(CoreLibraryBodiesTest, TheGlobalEnvironmentHasItsFirstClassesAndError) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        BuiltinClassTable* classes = toplevel->builtinClasses();
        for (uint32_t id : {kBuiltinClassClass, kBuiltinClassFunction, kBuiltinClassError})
            EXPECT_NE(classes->peekClass(id), nullptr) << id;
        EXPECT_EQ(classes->peekClass(Abc::Object::kClassId), toplevel->objectClass());
        // The main script's global holds the classes it defines.
        EXPECT_EQ(
            publicProperty(core, toplevel, globalOf(toplevel->builtinEnvironment())->toValue(), "Function"),
            classes->peekClass(kBuiltinClassFunction)->toValue());
    });
}

// The builtin script's initializer stores its constants itself: the
// builtin namespace, the three values and the describeType flags, whose
// combination leaves USE_ITRAITS out.
TEST_F(CoreLibraryBodiesTest, TheBuiltinScriptStoresItsConstants) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        namespace Globals = Abc::Script_Builtin::Global;
        ScriptInstance* global = globalOf(toplevel->builtinEnvironment());
        Namespace* as3 = slotField<Namespace*>(Globals::kAnchor, Globals::Offset::AS3).get(global);
        ASSERT_NE(as3, nullptr);
        EXPECT_EQ(text(as3->uri()), "http://zarvo.net/nerith/builtin");
        EXPECT_TRUE(std::isnan(slotField<double>(Globals::kAnchor, Globals::Offset::NaN).get(global)));
        EXPECT_EQ(slotField<double>(Globals::kAnchor, Globals::Offset::Infinity).get(global), INFINITY);
        EXPECT_EQ(slotField<TaggedValue>(Globals::kAnchor, Globals::Offset::undefined).get(global),
                  kUndefinedValue);
        const struct {
            uint32_t offset;
            uint32_t value;
        } flags[] = {
            {Globals::Offset::HIDE_NSURI_METHODS, 1}, {Globals::Offset::INCLUDE_BASES, 2},
            {Globals::Offset::INCLUDE_INTERFACES, 4}, {Globals::Offset::INCLUDE_VARIABLES, 8},
            {Globals::Offset::INCLUDE_ACCESSORS, 16}, {Globals::Offset::INCLUDE_METHODS, 32},
            {Globals::Offset::INCLUDE_METADATA, 64},  {Globals::Offset::INCLUDE_CONSTRUCTOR, 128},
            {Globals::Offset::INCLUDE_TRAITS, 256},   {Globals::Offset::USE_ITRAITS, 512},
            {Globals::Offset::HIDE_OBJECT, 1024},     {Globals::Offset::ZARVO10_FLAGS, 1535},
        };
        for (const auto& flag : flags)
            EXPECT_EQ(SlotField<uint32_t>(compiledbody::kPlainObjectSlotStart + flag.offset).get(global),
                      flag.value)
                << "slot at " << flag.offset;
        // Script reads see the same values.
        EXPECT_EQ(publicProperty(core, toplevel, global->toValue(), "undefined"), kUndefinedValue);
        EXPECT_TRUE(std::isnan(core.valueToNumber(publicProperty(core, toplevel, global->toValue(), "NaN"))));
    });
}

// Class initializers store their declared constants: a class object's
// slots start zeroed.
TEST_F(CoreLibraryBodiesTest, TextAndErrorClassesStoreTheirLength) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const uint32_t classIds[] = {
            Abc::String::kClassId,         Abc::RegExp::kClassId,         Abc::Error::kClassId,
            Abc::DefinitionError::kClassId, Abc::EvalError::kClassId,     Abc::RangeError::kClassId,
            Abc::ReferenceError::kClassId, Abc::SecurityError::kClassId, Abc::SyntaxError::kClassId,
            Abc::TypeError::kClassId,      Abc::URIError::kClassId,       Abc::VerifyError::kClassId,
            Abc::UninitializedError::kClassId, Abc::ArgumentError::kClassId,
        };
        for (const uint32_t id : classIds) {
            ClassClosure* cls = toplevel->builtinClass(id);
            EXPECT_EQ(publicProperty(core, toplevel, cls->toValue(), "length"), integerValue(1))
                << text(cls->formatObjectText());
        }
    });
}

TEST_F(CoreLibraryBodiesTest, ErrorToStringJoinsNameAndMessage) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        ClassClosure* errorClass = toplevel->builtinClass(Abc::Error::kClassId);
        ClassClosure* rangeErrorClass = toplevel->builtinClass(Abc::RangeError::kClassId);
        TaggedValue noArguments[] = {errorClass->toValue()};
        const TaggedValue plain = errorClass->construct(0, noArguments);
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, plain, "toString"))), "Error");
        // Called as a function, an error class constructs.
        TaggedValue calledWith[] = {kUndefinedValue, stringValue(core.internCString("y"))};
        const TaggedValue called = rangeErrorClass->call(1, calledWith);
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, called, "toString"))), "RangeError: y");

        TaggedValue withMessage[] = {rangeErrorClass->toValue(), stringValue(core.internCString("x")),
                                     stringValue(core.internCString("12"))};
        const TaggedValue range = rangeErrorClass->construct(2, withMessage);
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, range, "toString"))), "RangeError: x");
        EXPECT_EQ(kErrorIdField.get(scriptObjectOf(range)), 12);
        // The getter reads the same id.
        EXPECT_EQ(publicProperty(core, toplevel, range, "errorID"), integerValue(12));
        // Not enumerable on Error's prototype.
        EXPECT_EQ(callPublic(core, toplevel, errorClass->prototype()->toValue(), "propertyIsEnumerable",
                             stringValue(core.internCString("toString"))),
                  kFalseValue);
    });
}

TEST_F(CoreLibraryBodiesTest, FunctionsPrototypeCallAndApplyRunTheirReceiver) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* objectClass = static_cast<ObjectClass*>(toplevel->objectClass());
        ScriptInstance* object = objectClass->createEmptyObject();
        const TaggedValue valueOf =
            publicProperty(core, toplevel, objectClass->prototype()->toValue(), "valueOf");
        // valueOf.call(object) is object.
        EXPECT_EQ(callPublic(core, toplevel, valueOf, "call", object->toValue()), object->toValue());
        EXPECT_EQ(text(core.valueToString(callPublic(core, toplevel, valueOf, "toString"))),
                  "function Function() {}");
        // call on a value that is no function: TypeError 1034.
        Raised error = raised(core, [&] {
            const TaggedValue call = publicProperty(core, toplevel, valueOf, "call");
            TaggedValue argv[] = {object->toValue()};
            toplevel->callValue(call, 0, argv);
        });
        EXPECT_EQ(error.name, "TypeError");
        EXPECT_EQ(error.id, kErrorCoercionFailed);
    });
}

TEST_F(CoreLibraryBodiesTest, FunctionMakesEmptyFunctionsAndRefusesABodyGivenAsText) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        ClassClosure* functionClass = toplevel->builtinClass(Abc::Function::kClassId);
        // The prototype is itself a function, delegating to Object's.
        ScriptInstance* prototype = functionClass->prototype();
        EXPECT_NE(prototype->methodEnvOfFunction(), nullptr);
        EXPECT_EQ(prototype->delegate(), toplevel->objectClass()->prototype());

        TaggedValue none[] = {functionClass->toValue()};
        const TaggedValue empty = functionClass->call(0, none);
        EXPECT_EQ(toplevel->callValue(empty, 0, none), kUndefinedValue);

        TaggedValue body[] = {functionClass->toValue(), stringValue(core.internCString("return 1"))};
        for (bool construct : {true, false}) {
            Raised error = raised(
                core, [&] { construct ? functionClass->construct(1, body) : functionClass->call(1, body); });
            EXPECT_EQ(error.name, "EvalError");
            EXPECT_EQ(error.id, kErrorFunctionBodyFormNotSupported);
        }
    });
}

// MethodClosure's prototype is an empty function of its own; the class makes
// one closure per method environment and receiver while that closure lives,
// and new or a call of the class gives null.
TEST_F(CoreLibraryBodiesTest, MethodClosuresAreMadeOncePerReceiver) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        auto* cls = static_cast<MethodClosureClass*>(toplevel->builtinClass(kBuiltinClassMethodClosure));
        ScriptInstance* prototype = cls->prototype();
        EXPECT_NE(prototype->methodEnvOfFunction(), nullptr);
        EXPECT_NE(prototype, toplevel->builtinClass(kBuiltinClassFunction)->prototype());

        auto* objectClass = static_cast<ObjectClass*>(toplevel->objectClass());
        MethodEnv* env =
            scriptObjectOf(publicProperty(core, toplevel, objectClass->prototype()->toValue(), "valueOf"))
                ->methodEnvOfFunction();
        const TaggedValue a = objectClass->createEmptyObject()->toValue();
        const TaggedValue b = objectClass->createEmptyObject()->toValue();
        MethodClosure* first = cls->create(env, a);
        EXPECT_EQ(cls->create(env, a), first);
        MethodClosure* other = cls->create(env, b);
        EXPECT_NE(other, first);
        EXPECT_EQ(cls->create(env, b), other);
        EXPECT_EQ(first->delegate(), prototype);
        EXPECT_EQ(first->prototype(), prototype);
        EXPECT_EQ(first->traits(), cls->instanceTraits());
        EXPECT_EQ(first->methodEnvOfFunction(), env);
        // A method of a class read twice from one object as a value.
        TaggedValue noArguments[1] = {toplevel->builtinClass(kBuiltinClassError)->toValue()};
        const TaggedValue error = toplevel->builtinClass(kBuiltinClassError)->construct(0, noArguments);
        EXPECT_EQ(publicProperty(core, toplevel, error, "getStackTrace"),
                  publicProperty(core, toplevel, error, "getStackTrace"));

        TaggedValue argv[2] = {cls->toValue(), a};
        EXPECT_EQ(cls->construct(1, argv), kNullObjectValue);
        EXPECT_EQ(cls->call(1, argv), kNullObjectValue);
    });
}

TEST_F(CoreLibraryBodiesTest, CallingOrConstructingANumericClassConvertsItsArgument) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        struct Case {
            uint32_t classId;
            const char* argument;  // null: no argument
            const char* expected;
        };
        const Case cases[] = {
            {Abc::Number::kClassId, nullptr, "0"},    {Abc::Number::kClassId, "2.5", "2.5"},
            {Abc::Number::kClassId, "x", "NaN"},      {Abc::int_::kClassId, "-7.9", "-7"},
            {Abc::int_::kClassId, "4294967297", "1"}, {Abc::uint::kClassId, "-1", "4294967295"},
            {Abc::uint::kClassId, nullptr, "0"},
        };
        for (const Case& c : cases) {
            ClassClosure* cls = toplevel->builtinClass(c.classId);
            TaggedValue argv[] = {cls->toValue(), c.argument != nullptr
                                                      ? stringValue(core.internCString(c.argument))
                                                      : kUndefinedValue};
            const uint32_t argc = c.argument != nullptr ? 1 : 0;
            EXPECT_EQ(text(core.valueToString(cls->call(argc, argv))), c.expected) << c.argument;
            EXPECT_EQ(text(core.valueToString(cls->construct(argc, argv))), c.expected) << c.argument;
        }
        // MIN_VALUE is the smallest denormal.
        ClassClosure* number = toplevel->builtinClass(Abc::Number::kClassId);
        EXPECT_EQ(core.valueToNumber(publicProperty(core, toplevel, number->toValue(), "MIN_VALUE")), 5e-324);
    });
}

}  // namespace
}  // namespace Nerith::testing
