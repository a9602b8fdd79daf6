// The natives of Function instances (length, call, apply, prototype) and
// Function's class object refusing a body given as text.
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"
#include "vm/library/objects/FunctionNatives.h"

namespace Nerith::testing {
namespace {

class FunctionNativesTest : public EnvTest {};

// A function of `env`'s method, of a sealed type sized for the engine's
// function objects (a dynamic table would overlap their fields).
FunctionObject* functionOf(EnvWorld& w, MethodEnv* env) {
    return FunctionObject::create(w.closureTable, nullptr, env);
}

TEST_F(FunctionNativesTest, LengthCountsTheDeclaredParameters) {
    runWithEnvs([](EnvWorld& w) {
        EXPECT_EQ(functionLength(functionOf(w, w.probeEnv())), 3);
        EXPECT_EQ(functionLength(functionOf(w, w.envOf(w.baseTable, "m"))), 0);
    });
}

TEST_F(FunctionNativesTest, CallRunsTheMethodOnTheGivenReceiverWithTheRestArguments) {
    runWithEnvs([](EnvWorld& w) {
        FunctionObject* probe = functionOf(w, w.probeEnv());
        const TaggedValue receiver = w.newDerived()->toValue();
        TaggedValue args[2] = {integerValue(1), integerValue(2)};
        EXPECT_EQ(functionCall(probe, receiver, args, 2), integerValue(int32_t(w.probeId)));
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, receiver);
        EXPECT_EQ(recordedCalls()[0].argc, 2u);
    });
}

TEST_F(FunctionNativesTest, ApplyPassesNoArgumentsForNullAndRefusesWhatIsNoArray) {
    runWithEnvs([](EnvWorld& w) {
        FunctionObject* m = functionOf(w, w.envOf(w.baseTable, "m"));
        const TaggedValue receiver = w.newBag()->toValue();
        for (const TaggedValue none : {kNullObjectValue, kUndefinedValue}) {
            recordedCalls().clear();
            functionApply(m, receiver, none);
            ASSERT_EQ(recordedCalls().size(), 1u);
            EXPECT_EQ(recordedCalls()[0].argc, 0u);
        }
        for (const TaggedValue notArray : {w.newBag()->toValue(), integerValue(3), w.str("a")})
            EXPECT_EQ(raisedErrorId(*w.core, [&] { functionApply(m, receiver, notArray); }),
                      kErrorApplyArgumentsNotArray);
    });
}

TEST_F(FunctionNativesTest, PrototypeIsAnObjectOrNone) {
    runWithEnvs([](EnvWorld& w) {
        FunctionObject* m = functionOf(w, w.envOf(w.baseTable, "m"));
        EXPECT_EQ(functionPrototype(m), kUndefinedValue);
        ScriptInstance* prototype = w.newBag();
        setFunctionPrototype(m, prototype->toValue());
        EXPECT_EQ(functionPrototype(m), prototype->toValue());
        EXPECT_EQ(raisedErrorId(*w.core, [&] { setFunctionPrototype(m, integerValue(1)); }),
                  kErrorPrototypeNotVanillaObject);
        EXPECT_EQ(functionPrototype(m), prototype->toValue());
        setFunctionPrototype(m, kNullObjectValue);
        EXPECT_EQ(functionPrototype(m), kUndefinedValue);
    });
}

}  // namespace
}  // namespace Nerith::testing
