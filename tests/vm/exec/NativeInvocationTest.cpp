// Native invocation: the argument count check, unboxing into the native
// argument area and boxing of the native result by declared type, and a
// generic call of a native method through nativeInvokeAdapter.
#include <bit>

#include "tests/vm/support/NativeInvocationTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/abc/MethodSignature.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

class NativeInvocationTest : public ExecTest {};

NativeArgument bits(double value) {
    return std::bit_cast<NativeArgument>(value);
}

TEST_F(NativeInvocationTest, ArgumentCountIsCheckedAgainstRequiredAndDeclaredParameters) {
    runWithWorld([](ExecWorld& w) {
        const struct {
            uint32_t method;
            uint32_t argc;
            bool refused;
        } cases[] = {
            // three(a, b, c = 1.5): two required, three declared.
            {w.threeId, 1, true},
            {w.threeId, 2, false},
            {w.threeId, 3, false},
            {w.threeId, 4, true},
            // spread(a, ...rest) takes any number beyond its one.
            {w.spreadId, 0, true},
            {w.spreadId, 4, false},
        };
        for (const auto& c : cases) {
            MethodInfo* method = w.method(c.method);
            method->resolveTypes(w.toplevel);
            const int32_t id = raisedId(
                *w.core, [&] { checkArgumentCount(w.toplevel, method, method->signature(), c.argc); });
            EXPECT_EQ(id, c.refused ? kErrorArgumentCountMismatch : -1) << c.method << " with " << c.argc;
        }
    });
}

TEST_F(NativeInvocationTest, ArgumentsAreCoercedAndUnboxedByDeclaredType) {
    runWithWorld([](ExecWorld& w) {
        const TaggedValue text = w.str("12");
        const struct {
            Traits* type;
            TaggedValue value;
            NativeArgument expected;
        } cases[] = {
            {nullptr, kUndefinedValue, kUndefinedValue},
            {w.objectType, kUndefinedValue, kNullObjectValue},
            {w.objectType, integerValue(3), integerValue(3)},
            {w.stringType, kUndefinedValue, 0},
            {w.stringType, kNullStringValue, 0},
            {w.stringType, kNullObjectValue, 0},
            {w.stringType, text, NativeArgument(pointerOf(text))},
            {w.booleanType, text, 1},
            {w.booleanType, integerValue(0), 0},
            {w.intType, text, 12},
            {w.intType, integerValue(-2), NativeArgument(intptr_t(-2))},
            {w.uintType, integerValue(-1), 0xFFFFFFFFu},
            {w.numberType, integerValue(3), bits(3.0)},
            {w.numberType, text, bits(12.0)},
            {w.namespaceType, kUndefinedValue, 0},
            {w.thingType, kNullObjectValue, 0},
            {w.thingType, kUndefinedValue, 0},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(coerceAndUnboxArgument(w.toplevel, c.value, c.type), c.expected)
                << (c.type != nullptr ? int(c.type->builtinType()) : -1) << " " << c.value;
        }
        // A String parameter receives the text of a number.
        auto* five =
            reinterpret_cast<String*>(coerceAndUnboxArgument(w.toplevel, integerValue(5), w.stringType));
        EXPECT_EQ(five, w.core->internString(five));
        EXPECT_EQ(stringValue(five), w.str("5"));
        // Values that are no object of the type.
        for (Traits* type : {w.thingType, w.namespaceType}) {
            for (TaggedValue value : {integerValue(1), text}) {
                EXPECT_EQ(raisedId(*w.core, [&] { coerceAndUnboxArgument(w.toplevel, value, type); }),
                          kErrorCoercionFailed);
            }
        }
    });
}

TEST_F(NativeInvocationTest, ReceiversAreUnboxedByDeclaredType) {
    runWithWorld([](ExecWorld& w) {
        const TaggedValue text = w.str("r");
        const TaggedValue seven = w.core->doubleToValue(7.75);
        const TaggedValue big = w.core->doubleToValue(4e9);
        const struct {
            Traits* type;
            TaggedValue receiver;
            NativeArgument expected;
        } cases[] = {
            {nullptr, text, text},
            {w.objectType, text, text},
            {w.booleanType, kTrueValue, 1},
            {w.intType, seven, 7},
            {w.intType, integerValue(-3), NativeArgument(intptr_t(-3))},
            {w.uintType, big, 4000000000u},
            {w.numberType, integerValue(2), bits(2.0)},
            {w.numberType, seven, bits(7.75)},
            {w.stringType, text, NativeArgument(pointerOf(text))},
        };
        for (const auto& c : cases)
            EXPECT_EQ(unboxReceiver(c.receiver, c.type), c.expected) << c.receiver;
        EXPECT_EQ(argumentSizeOfType(w.numberType), 8u);
        EXPECT_EQ(argumentSizeOfType(w.booleanType), sizeof(NativeArgument));
    });
}

TEST_F(NativeInvocationTest, NativeResultsAreBoxedByDeclaredType) {
    runWithWorld([](ExecWorld& w) {
        AvmCore& core = *w.core;
        String* text = core.internCString("out");
        const auto textWord = reinterpret_cast<NativeArgument>(text);
        const struct {
            Traits* type;
            NativeArgument word;
            TaggedValue expected;
        } cases[] = {
            {w.booleanType, 0x100, kTrueValue},
            {w.booleanType, 0, kFalseValue},
            {w.intType, nativeResultWord(int32_t(-5)), integerValue(-5)},
            {w.uintType, 7, integerValue(7)},
            {w.numberType, bits(3.0), integerValue(3)},
            {w.stringType, textWord, stringValue(text)},
            {w.stringType, 0, kNullStringValue},
            {w.namespaceType, 0, kNullNamespaceValue},
            {w.thingType, 0, kNullObjectValue},
            {w.objectType, kUndefinedValue, kUndefinedValue},
            {nullptr, integerValue(9), integerValue(9)},
        };
        for (const auto& c : cases)
            EXPECT_EQ(boxNativeResult(&core, c.word, c.type), c.expected) << c.word;
        EXPECT_EQ(core.valueToNumber(boxNativeResult(&core, bits(2.5), w.numberType)), 2.5);
        EXPECT_EQ(core.valueToNumber(boxNativeResult(&core, 4000000000u, w.uintType)), 4e9);
    });
}

TEST_F(NativeInvocationTest, AGenericCallUnboxesIntoTheAreaAndBoxesTheResult) {
    runWithWorld([](ExecWorld& w) {
        ScriptInstance* host = ScriptInstance::createPlain(w.hostTable, nullptr);
        MethodEnv* three = w.hostEnv(w.threeId);
        ASSERT_NE(three, nullptr);

        // three(a:int, b:String, c:Number = 1.5): the missing c is its default.
        hostResult() = 2;
        TaggedValue argv[] = {host->toValue(), w.str("4"), kUndefinedValue};
        EXPECT_EQ(three->invoke(2, argv), kTrueValue) << "a Boolean result is true for any non-zero word";
        const HostCall& call = lastHostCall();
        EXPECT_EQ(call.argc, 2u);
        ASSERT_EQ(call.area.size(), 4u);
        EXPECT_EQ(call.area[0], NativeArgument(host)) << "the receiver without its tag";
        EXPECT_EQ(call.area[1], 4u);
        EXPECT_EQ(call.area[2], 0u) << "undefined for a String is null";
        EXPECT_EQ(call.area[3], bits(1.5));

        // spread(a:Object, ...rest): undefined for Object is null, extras stay tagged.
        hostResult() = integerValue(6);
        TaggedValue spreadArgs[] = {host->toValue(), kUndefinedValue, w.str("x"), integerValue(8)};
        EXPECT_EQ(w.hostEnv(w.spreadId)->invoke(3, spreadArgs), integerValue(6));
        ASSERT_EQ(lastHostCall().area.size(), 4u);
        EXPECT_EQ(lastHostCall().area[1], kNullObjectValue);
        EXPECT_EQ(lastHostCall().area[2], spreadArgs[2]);
        EXPECT_EQ(lastHostCall().area[3], integerValue(8));

        // Refusals reach the caller as script errors, before the handler runs.
        lastHostCall() = HostCall{};
        EXPECT_EQ(raisedId(*w.core, [&] { three->invoke(1, argv); }), kErrorArgumentCountMismatch);
        TaggedValue wrong[] = {host->toValue(), integerValue(1)};
        EXPECT_EQ(raisedId(*w.core, [&] { w.hostEnv(w.namedId)->invoke(1, wrong); }), kErrorCoercionFailed);
        EXPECT_TRUE(lastHostCall().area.empty());
    });
}

}  // namespace
}  // namespace Nerith::testing
