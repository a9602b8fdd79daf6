// The Arrays a method environment makes of a call and of its scope: the rest
// arguments after the declared parameters, the arguments object with its
// callee, and the scope values innermost first.
#include <vector>

#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::testing {
namespace {

class MethodEnvArraysTest : public CoreLibraryTest {
protected:
    static std::vector<TaggedValue> elements(ScriptInstance* array) {
        std::vector<TaggedValue> values;
        for (uint32_t i = 0; i < array->getLengthValue(); i++)
            values.push_back(array->getIndexedProperty(i));
        return values;
    }

    // The environment of a function on Object's prototype: a function
    // closing over the scopes of Object's class initializer.
    static MethodEnv* prototypeFunctionEnv(AvmCore& core, Toplevel* toplevel, const char* name) {
        const TaggedValue prototype = toplevel->objectClass()->prototype()->toValue();
        const TaggedValue function = toplevel->getPublicProperty(prototype, core.internCString(name));
        return scriptObjectOf(function)->methodEnvOfFunction();
    }
};

TEST_F(MethodEnvArraysTest, RestHoldsTheArgumentsAfterTheDeclaredParameters) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        // setPropertyIsEnumerable(name, isEnum) declares two parameters.
        MethodEnv* env = prototypeFunctionEnv(core, toplevel, "setPropertyIsEnumerable");
        TaggedValue argv[] = {kNullObjectValue, integerValue(1), integerValue(2), integerValue(3),
                              integerValue(4)};
        EXPECT_EQ(elements(env->createRest(argv, 4)),
                  (std::vector<TaggedValue>{integerValue(3), integerValue(4)}));
        EXPECT_TRUE(elements(env->createRest(argv, 2)).empty());
        EXPECT_TRUE(elements(env->createRest(argv, 1)).empty()) << "fewer than declared";
    });
}

TEST_F(MethodEnvArraysTest, ArgumentsNameTheirCalleeWithoutEnumeratingIt) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        const TaggedValue callee = stringValue(core.internCString("callee"));
        TaggedValue argv[] = {kNullObjectValue, integerValue(7), integerValue(8)};

        // A function names itself.
        MethodEnv* function = prototypeFunctionEnv(core, toplevel, "hasOwnProperty");
        ScriptInstance* arguments = function->createArguments(argv, 2);
        EXPECT_EQ(elements(arguments), (std::vector<TaggedValue>{integerValue(7), integerValue(8)}));
        EXPECT_EQ(scriptObjectOf(arguments->getNamedProperty(callee))->methodEnvOfFunction(), function);
        EXPECT_FALSE(arguments->isNamedPropertyEnumerable(callee));

        // A method bound to a type names a closure over its receiver.
        MethodEnv* method = toplevel->objectClass()->dispatchTable()->initializer();
        const TaggedValue receiver = toplevel->objectClass()->toValue();
        argv[0] = receiver;
        ScriptInstance* methodArguments = method->createArguments(argv, 0);
        EXPECT_TRUE(elements(methodArguments).empty());
        ScriptInstance* closure = scriptObjectOf(methodArguments->getNamedProperty(callee));
        ASSERT_NE(closure->asMethodClosure(), nullptr);
        EXPECT_EQ(closure->methodEnvOfFunction(), method);
    });
}

TEST_F(MethodEnvArraysTest, ScopeValuesComeInnermostFirst) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        MethodEnv* env = prototypeFunctionEnv(core, toplevel, "hasOwnProperty");
        ScopeChain* chain = env->scope();
        ASSERT_GT(chain->size(), 1u);
        std::vector<TaggedValue> expected;
        for (uint32_t i = chain->size(); i > 0; i--)
            expected.push_back(chain->scope(i - 1));
        EXPECT_EQ(elements(env->scopeValuesArray()), expected);
    });
}

}  // namespace
}  // namespace Nerith::testing
