// Method closures: calls on the bound receiver, identity, the per-
// environment cache, construction, and the weak form.
#include <gtest/gtest.h>

#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

class MethodClosureTest : public EnvTest {};

MethodClosure* closureOver(EnvWorld& w, MethodEnv* env, TaggedValue receiver) {
    return MethodClosure::create(w.closureTable, nullptr, env, receiver);
}

TEST_F(MethodClosureTest, ACallRunsTheMethodOnTheBoundReceiver) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* receiver = w.newDerived();
        MethodEnv* m = w.envOf(w.baseTable, "m");
        MethodClosure* closure = closureOver(w, m, receiver->toValue());
        EXPECT_EQ(closure->methodEnvOfFunction(), m);
        TaggedValue argv[2] = {integerValue(99), integerValue(1)};
        EXPECT_EQ(closure->call(1, argv), integerValue(int32_t(w.mId)));
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, receiver->toValue());
        EXPECT_EQ(recordedCalls()[0].argc, 1u);
    });
}

TEST_F(MethodClosureTest, EqualWhenEnvironmentAndReceiverAreTheSame) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* a = w.newDerived();
        ScriptInstance* b = w.newDerived();
        MethodEnv* m = w.envOf(w.baseTable, "m");
        MethodEnv* probe = w.probeEnv();
        MethodClosure* first = closureOver(w, m, a->toValue());
        MethodClosure* second = closureOver(w, m, a->toValue());
        MethodClosure* otherReceiver = closureOver(w, m, b->toValue());
        MethodClosure* otherMethod = closureOver(w, probe, a->toValue());
        EXPECT_TRUE(first->equals(second));
        EXPECT_EQ(first->hashCode(), second->hashCode());
        EXPECT_EQ(first->hashCode(), (a->toValue() >> 3) | (reinterpret_cast<uintptr_t>(m) << 8));
        EXPECT_FALSE(first->equals(otherReceiver));
        EXPECT_FALSE(first->equals(otherMethod));
    });
}

TEST_F(MethodClosureTest, TheEnvironmentRemembersItsClosuresByReceiver) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* a = w.newDerived();
        ScriptInstance* b = w.newDerived();
        MethodEnv* m = w.envOf(w.baseTable, "m");
        EXPECT_EQ(m->findClosure(a->toValue()), nullptr);
        MethodClosure* closure = closureOver(w, m, a->toValue());
        m->rememberClosure(a->toValue(), closure);
        EXPECT_EQ(m->findClosure(a->toValue()), closure);
        EXPECT_EQ(m->findClosure(b->toValue()), nullptr);
        EXPECT_EQ(m->findClosure(integerValue(1)), nullptr);
    });
}

TEST_F(MethodClosureTest, ConstructingAClosureIsATypeError) {
    runWithEnvs([](EnvWorld& w) {
        ScriptInstance* receiver = w.newDerived();
        MethodClosure* closure = closureOver(w, w.envOf(w.baseTable, "m"), receiver->toValue());
        TaggedValue argv[1] = {kUndefinedValue};
        EXPECT_EQ(raisedErrorId(*w.core, [&] { closure->construct(0, argv); }),
                  kErrorCannotCallMethodAsConstructor);
    });
}

// A weak closure over a receiver that nothing else holds.
__attribute__((noinline)) MethodClosure* weakClosureOverGarbage(EnvWorld& w, MethodEnv* env) {
    ScriptInstance* receiver = w.newDerived();
    return closureOver(w, env, receiver->toValue())->weaken();
}

TEST_F(MethodClosureTest, AWeakClosureLivesOnlyAsLongAsItsReceiver) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* m = w.envOf(w.baseTable, "m");
        ScriptInstance* kept = w.newDerived();
        MethodClosure* strong = closureOver(w, m, kept->toValue());
        MethodClosure* weak = strong->weaken();
        EXPECT_NE(weak, strong);
        EXPECT_EQ(weak->weaken(), weak);
        EXPECT_TRUE(weak->isAlive());
        EXPECT_TRUE(weak->equals(strong));
        EXPECT_EQ(weak->methodEnvOfFunction(), m);
        // A receiver that is not an object stays strong.
        MethodClosure* primitive = closureOver(w, m, integerValue(4));
        EXPECT_EQ(primitive->weaken(), primitive);

        MethodClosure* orphan = weakClosureOverGarbage(w, m);
        TXgc::testing::scrubStack();
        fullCollection(*w.core);
        fullCollection(*w.core);
        EXPECT_FALSE(orphan->isAlive());
        EXPECT_TRUE(weak->isAlive());
        EXPECT_EQ(weak->identityReceiver(), kept->toValue());
    });
}

// A strong closure over a receiver that nothing else holds, and a weak one
// beside it that tells whether the receiver is still there.
__attribute__((noinline)) MethodClosure* closureOverOrphan(EnvWorld& w, MethodEnv* env, MethodClosure** watcher) {
    ScriptInstance* receiver = w.newDerived();
    MethodClosure* closure = closureOver(w, env, receiver->toValue());
    *watcher = closure->weaken();
    return closure;
}

TEST_F(MethodClosureTest, AClosureKeepsAReceiverThatNothingElseHolds) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* m = w.envOf(w.baseTable, "m");
        MethodClosure* watcher = nullptr;
        MethodClosure* closure = closureOverOrphan(w, m, &watcher);
        TXgc::testing::scrubStack();
        fullCollection(*w.core);
        fullCollection(*w.core);
        EXPECT_TRUE(watcher->isAlive());
        EXPECT_EQ(watcher->identityReceiver(), closure->identityReceiver());
    });
}

}  // namespace
}  // namespace Nerith::testing
