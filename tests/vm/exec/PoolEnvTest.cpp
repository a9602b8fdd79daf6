// Pool environments: one method cell per method (the first environment
// wins), one name cell per multiname, invocation counters only while a
// debugger is attached, and the record in a compiled-in block's descriptor.
#include <gtest/gtest.h>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace Nerith::testing {
namespace {

class PoolEnvTest : public EnvTest {};

TEST_F(PoolEnvTest, TheFirstEnvironmentOfAMethodStays) {
    runWithEnvs([](EnvWorld& w) {
        PoolEnv* env = PoolEnv::create(w.pool, nullptr);
        EXPECT_EQ(env->pool(), w.pool);
        EXPECT_EQ(env->methodCount(), w.pool->methodCount());
        EXPECT_EQ(env->nameCacheCount(), w.pool->multinameCount());
        MethodEnv* first = w.probeEnv();
        MethodEnv* second = w.envOf(w.baseTable, "m");
        EXPECT_EQ(env->methodEnv(w.probeId), nullptr);
        EXPECT_TRUE(env->registerMethodEnv(w.probeId, first));
        EXPECT_FALSE(env->registerMethodEnv(w.probeId, second));
        EXPECT_EQ(env->methodEnv(w.probeId), first);
        EXPECT_FALSE(env->registerMethodEnv(env->methodCount(), first));
        EXPECT_EQ(env->methodEnv(env->methodCount()), nullptr);
    });
}

TEST_F(PoolEnvTest, InvocationsAreCountedOnlyWithADebugger) {
    runWithEnvs([](EnvWorld& w) {
        PoolEnv* plain = PoolEnv::create(w.pool, nullptr);
        plain->countInvocation(0);
        EXPECT_FALSE(plain->countsInvocations());
        EXPECT_EQ(plain->invocationCount(0), 0u);

        w.core->setDebuggerAttachedForTesting(true);
        PoolEnv* counting = PoolEnv::create(w.pool, nullptr);
        w.core->setDebuggerAttachedForTesting(false);
        counting->countInvocation(w.probeId);
        counting->countInvocation(w.probeId);
        EXPECT_TRUE(counting->countsInvocations());
        EXPECT_EQ(counting->invocationCount(w.probeId), 2u);
        EXPECT_EQ(counting->invocationCount(w.mId), 0u);
    });
}

TEST_F(PoolEnvTest, TheFirstEnvironmentOfACompiledBlockIsRecordedInItsDescriptor) {
    runWithEnvs([](EnvWorld& w) {
        PoolEnv* cell = nullptr;
        AotAbcDescriptor descriptor{};
        descriptor.firstPoolEnv = &cell;
        w.pool->setDescriptor(&descriptor);
        PoolEnv* first = PoolEnv::create(w.pool, nullptr);
        PoolEnv* second = PoolEnv::create(w.pool, nullptr);
        EXPECT_EQ(cell, first);
        EXPECT_NE(second, first);
        // The descriptor must not name an environment that is gone.
        delete first;
        EXPECT_EQ(cell, nullptr);
        w.pool->setDescriptor(nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
