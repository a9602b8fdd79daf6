// Construction with a plain function (a function expression of the JSON
// test block): the new object delegates to the function's prototype, and
// the function's result replaces it when that is an object or null. And
// the text form of function objects.
#if __has_include("JsonBlockGlue.h")

#include <string>

#include "JsonBlockConstants.h"
#include "JsonBlockGlue.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/FunctionObject.h"

namespace Nerith::testing {
namespace {

namespace ExpressionBlock = CompiledBlocks::Json;

const AotAbcDescriptor* const kExpressionDescriptors[] = {&ExpressionBlock::aotAbcDescriptor};
const AotAbcDescriptorTable kExpressionBlocks{kExpressionDescriptors, 1};

class FunctionConstructionTest : public CoreLibraryTest {
protected:
    // body(core, toplevel, the function expression).
    template <class Body>
    void runWithExpression(Body&& body) {
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            withLoadedBlock(core, toplevel, kExpressionBlocks, ExpressionBlock::aotAbcDescriptor, 9,
                            [&](const LoadedBlock& loaded) {
                                const Multiname* name = &ExpressionBlock::aotAbcDescriptor.pool->buildNameTable()->at(
                                    ExpressionBlock::Script_Json::Global::Name::expression);
                                TaggedValue receiver = loaded.global->toValue();
                                const TaggedValue function = toplevel->callPropertyWithBinding(
                                    receiver, name, 0, &receiver, toplevel->dispatchTableOfValue(receiver));
                                body(core, toplevel, scriptObjectOf(function));
                            });
        });
    }
};

TEST_F(FunctionConstructionTest, TheResultIsTheNewObjectUnlessTheFunctionReturnsAnObjectOrNull) {
    runWithExpression([](TestCore& core, Toplevel* toplevel, ScriptInstance* function) {
        auto construct = [&](int32_t kind) {
            TaggedValue argv[2] = {function->toValue(), integerValue(kind)};
            return function->construct(1, argv);
        };
        auto field = [&](TaggedValue object, const char* name) {
            return toplevel->getPublicProperty(object, core.internCString(name));
        };
        const TaggedValue returned = construct(0);
        EXPECT_EQ(field(returned, "made"), kTrueValue);
        EXPECT_EQ(field(returned, "kind"), kUndefinedValue);
        EXPECT_EQ(construct(1), kNullObjectValue);
        for (int32_t kind : {2, 3}) {
            const TaggedValue made = construct(kind);
            ASSERT_TRUE(isObjectValue(made) && !isNull(made));
            EXPECT_EQ(field(made, "kind"), integerValue(kind));
            // The new object delegates to the function's prototype, whose
            // constructor is the function.
            EXPECT_EQ(scriptObjectOf(made)->delegate(), static_cast<FunctionObject*>(function)->prototype());
            EXPECT_EQ(field(made, "constructor"), function->toValue());
        }
    });
}

TEST_F(FunctionConstructionTest, AFunctionsTextNamesItsMethod) {
    runWithExpression([](TestCore& core, Toplevel* toplevel, ScriptInstance* function) {
        ObjectClass* objects = static_cast<ObjectClass*>(toplevel->objectClass());
        const std::string expected =
            "[object Function-" + std::to_string(ExpressionBlock::Script_Json::Method::expression_function1) + "]";
        EXPECT_EQ(text(objects->_toString(function->toValue())), expected);
        (void)core;
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
