// Method environments: construction against the scope's type, calls through
// the method's entry, the argument-count and null checks, and super access
// by binding kind.
#include <gtest/gtest.h>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

class MethodEnvTest : public EnvTest {};

TEST_F(MethodEnvTest, LinkingGivesEachMethodAnEnvironmentAndThePoolKeepsTheFirst) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* probe = w.probeEnv();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->method()->methodId(), int32_t(w.probeId));
        EXPECT_EQ(probe->dispatchTable(), w.derivedTable);
        EXPECT_EQ(probe->toplevel(), w.toplevel);
        EXPECT_EQ(probe->poolEnv(), w.poolEnv);
        EXPECT_EQ(w.poolEnv->methodEnv(w.probeId), probe);
        // The inherited method shares the base table's environment.
        EXPECT_EQ(w.envOf(w.derivedTable, "m"), w.envOf(w.baseTable, "m"));
    });
}

TEST_F(MethodEnvTest, AMethodOverAnotherTypesScopeIsAVerifyError) {
    runWithEnvs([](EnvWorld& w) {
        MethodInfo* probe = w.pool->getMethodInfo(w.probeId);
        EXPECT_EQ(
            raisedErrorId(*w.core,
                          [&] { new (w.core->gc(), MethodEnv::kAllocFlags) MethodEnv(probe, w.baseChain); }),
            kErrorCorruptAbc);
    });
}

TEST_F(MethodEnvTest, InvokeEntersThroughTheMethodsEntryWithTheReceiverFirst) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* receiver = w.newDerived();
        TaggedValue argv[3] = {receiver->toValue(), integerValue(1), integerValue(2)};
        EXPECT_EQ(w.probeEnv()->invoke(2, argv), integerValue(int32_t(w.probeId)));
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, receiver->toValue());
        EXPECT_EQ(recordedCalls()[0].argc, 2u);
    });
}

TEST_F(MethodEnvTest, ArgumentCountErrorNamesTheRequiredCount) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* probe = w.probeEnv();
        // probe(a, b, c = 1): three declared, one optional.
        EXPECT_EQ(probe->requiredArgumentCount(), 2);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { probe->argumentCountError(1); }), kErrorArgumentCountMismatch);
        EXPECT_EQ(w.envOf(w.baseTable, "m")->requiredArgumentCount(), 0);
    });
}

TEST_F(MethodEnvTest, NullCheckFailureDistinguishesNullFromUndefined) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->throwNullCheckFailure(kNullObjectValue); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->throwNullCheckFailure(kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

// Super access from Derived's probe into Base, by the kind of the name's
// binding there. -1: no error (the operation's effect is checked apart);
// 0: not checked here.
struct SuperCase {
    const char* name;
    int32_t get;
    int32_t set;
    int32_t call;
};

TEST_F(MethodEnvTest, SuperAccessErrorsFollowTheBindingKind) {
    const SuperCase cases[] = {
        {"m", 0, kErrorCannotAssignToMethod, -1},
        {"v", -1, -1, kErrorCallOfNonFunction},  // its value, undefined, is not a function
        {"c", -1, kErrorWriteToReadOnlyProperty, kErrorCallOfNonFunction},
        {"g", -1, kErrorWriteToReadOnlyProperty, kErrorCallOfNonFunction},  // the getter answers an int
        {"s", kErrorReadOfWriteOnlyProperty, -1, kErrorReadOfWriteOnlyProperty},
        {"missing", kErrorPropertyNotFound, kErrorCannotCreateProperty, kErrorMethodNotFound},
    };
    runWithEnvs([&](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* receiver = w.newDerived();
        const TaggedValue self = receiver->toValue();
        for (const SuperCase& c : cases) {
            SCOPED_TRACE(c.name);
            const Multiname name = w.name(c.name);
            if (c.get != 0) {
                EXPECT_EQ(raisedErrorId(*w.core, [&] { env->getSuper(self, &name); }), c.get);
            }
            EXPECT_EQ(raisedErrorId(*w.core, [&] { env->setSuper(self, &name, integerValue(5)); }), c.set);
            TaggedValue argv[1] = {self};
            EXPECT_EQ(raisedErrorId(*w.core, [&] { env->callSuper(&name, 0, argv); }), c.call);
        }
    });
}

TEST_F(MethodEnvTest, SuperAccessReachesTheBaseMembers) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* receiver = w.newDerived();
        const TaggedValue self = receiver->toValue();
        const Multiname v = w.name("v"), g = w.name("g"), s = w.name("s"), m = w.name("m");

        env->setSuper(self, &v, integerValue(3));
        EXPECT_EQ(env->getSuper(self, &v), integerValue(3));
        EXPECT_EQ(env->getSuper(self, &g), integerValue(int32_t(w.getterId)));

        recordedCalls().clear();
        env->setSuper(self, &s, integerValue(9));
        TaggedValue argv[2] = {self, integerValue(4)};
        EXPECT_EQ(env->callSuper(&m, 1, argv), integerValue(int32_t(w.mId)));
        ASSERT_EQ(recordedCalls().size(), 2u);
        EXPECT_EQ(recordedCalls()[0].methodId, int32_t(w.setterId));
        EXPECT_EQ(recordedCalls()[0].receiver, self);
        EXPECT_EQ(recordedCalls()[1].methodId, int32_t(w.mId));
        EXPECT_EQ(recordedCalls()[1].argc, 1u);
    });
}

TEST_F(MethodEnvTest, OnlyTheDeclaringInitializerWritesAConstant) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* receiver = w.newDerived();
        const TaggedValue self = receiver->toValue();
        const Multiname c = w.name("c");
        EXPECT_EQ(
            raisedErrorId(*w.core,
                          [&] { w.probeEnv()->initProperty(self, &c, integerValue(8), w.derivedTable); }),
            kErrorWriteToReadOnlyProperty);
        w.baseTable->initializer()->initProperty(self, &c, integerValue(8), w.derivedTable);
        EXPECT_EQ(w.probeEnv()->getSuper(self, &c), integerValue(8));
    });
}

TEST_F(MethodEnvTest, ActivationsShareOneTableBesideTheClosureCache) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* receiver = w.newDerived();
        MethodClosure* closure = MethodClosure::create(w.closureTable, nullptr, env, receiver->toValue());
        env->rememberClosure(receiver->toValue(), closure);

        ScriptInstance* first = env->newActivation();
        // Resolving the type gave it an initializer, which the second
        // activation runs.
        MethodInfo* init = w.activationType->initializer();
        ASSERT_NE(init, nullptr);
        init->setInvokeEntry(&recordCall);
        recordedCalls().clear();
        ScriptInstance* second = env->newActivationAndInit();
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, second->toValue());
        EXPECT_EQ(first->traits(), w.activationType);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->dispatchTable(), second->dispatchTable());
        EXPECT_EQ(env->findClosure(receiver->toValue()), closure);
        first->storeSlotValue(0, integerValue(5));
        EXPECT_EQ(first->getSlotValue(0), integerValue(5));

        MethodEnv* m = w.envOf(w.baseTable, "m");
        EXPECT_EQ(raisedErrorId(*w.core, [&] { m->newActivation(); }), kErrorCorruptAbc);
    });
}

}  // namespace
}  // namespace Nerith::testing
