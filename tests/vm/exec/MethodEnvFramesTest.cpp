// What the core reads from the method frames on its frame list: the API
// version of the running method's pool, the default XML namespace of its
// scope chain, and the running methods; and whether a method may take an
// interrupt.
#include <gtest/gtest.h>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/exec/CallFrameRecord.h"

namespace Nerith::testing {
namespace {

class MethodEnvFramesTest : public EnvTest {};

TEST_F(MethodEnvFramesTest, AMethodFrameDecidesTheApiVersionUnlessItsPoolHasNatives) {
    runWithEnvs([](EnvWorld& w) {
        w.core->apiVersion = 3;
        EXPECT_EQ(w.core->currentApiVersion(), 3);
        CallFrameScope frame(w.core, w.probeEnv());
        EXPECT_EQ(w.core->currentApiVersion(), w.pool->apiVersion());
        w.pool->setMayHoldNatives(true);
        EXPECT_EQ(w.core->currentApiVersion(), 3);
        w.pool->setMayHoldNatives(false);
    });
}

TEST_F(MethodEnvFramesTest, AMethodFrameGivesItsChainsDefaultXmlNamespace) {
    runWithEnvs([](EnvWorld& w) {
        Namespace* dxns = w.core->publicNamespace();
        ScopeChain* chain = ScopeChain::create(w.core->gc(), w.derivedTable, w.poolEnv,
                                               w.derivedChain->shape(), nullptr, dxns);
        MethodInfo* probe = w.pool->getMethodInfo(w.probeId);
        MethodEnv* env = newMethodEnv(*w.core, probe, chain);
        CallFrameScope outer(w.core, env);
        EXPECT_EQ(w.core->findDefaultXmlNamespace(), dxns);
        CallFrameScope inner(w.core, w.probeEnv());
        EXPECT_EQ(w.core->findDefaultXmlNamespace(), nullptr);
    });
}

TEST_F(MethodEnvFramesTest, RunningMethodsInnermostFirst) {
    runWithEnvs([](EnvWorld& w) {
        MethodInfo* methods[2] = {};
        EXPECT_EQ(w.core->collectRunningMethods(methods, 2), 0);
        CallFrameScope outer(w.core, w.probeEnv());
        CallFrameScope inner(w.core, w.envOf(w.baseTable, "m"));
        EXPECT_EQ(w.core->collectRunningMethods(methods, 2), 2);
        EXPECT_EQ(methods[0]->methodId(), int32_t(w.mId));
        EXPECT_EQ(methods[1]->methodId(), int32_t(w.probeId));
        EXPECT_EQ(w.core->collectRunningMethods(methods, 1), 2);
    });
}

TEST_F(MethodEnvFramesTest, BuiltinMethodsDeferInterruptsToTheNextMethodThatMayTakeThem) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* builtin = w.probeEnv();
        methodOf(builtin)->setFlags(MethodInfo::kBuiltin);
        w.core->requestInterrupt(kScriptTimeoutInterrupt);
        w.core->takeInterruptFor(builtin);
        EXPECT_TRUE(w.core->interrupts.empty());
        EXPECT_EQ(w.core->deferredInterrupt(), kScriptTimeoutInterrupt);
        w.core->takeInterruptFor(w.envOf(w.baseTable, "m"));
        ASSERT_EQ(w.core->interrupts.size(), 1u);
        EXPECT_EQ(w.core->interrupts[0], kScriptTimeoutInterrupt);
    });
}

}  // namespace
}  // namespace Nerith::testing
