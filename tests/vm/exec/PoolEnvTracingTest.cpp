// Pool environments trace their links with the first chunk, then the
// method cells and after them the name cells, 500 per call, so that a block
// with many methods or names does not make one long marking step; what only
// the last cell of either kind holds lives as long as the environment.
#include <gtest/gtest.h>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/TracingTestSupport.h"

namespace Nerith::testing {
namespace {

using TXgc::GCWeakRef;

class PoolEnvTracingTest : public TracingTest {};

// A type that only a name cell refers to.
Traits* looseType(PoolObject* pool) {
    return Traits::newTraits(pool, nullptr, kTestInstanceSize, 0, Traits::kNoPosition,
                             TraitsPosKind::Instance);
}

// An environment of a pool of `methods` methods and `names` multinames.
PoolEnv* environmentOf(AvmCore& core, uint32_t methods, uint32_t names) {
    PoolObject* pool = TestBlock().makePool(core);
    pool->initMethods(methods);
    pool->initMultinames(names);
    return PoolEnv::create(pool, nullptr);
}

TEST_F(PoolEnvTracingTest, MethodCellsThenNameCellsAreTracedFiveHundredPerCall) {
    // A pool has at least one method and one multiname (entry 0).
    const struct {
        uint32_t methods;
        uint32_t names;
    } cases[] = {{1, 1},   {499, 1}, {500, 1}, {501, 1},  {1200, 1},
                 {1, 499}, {1, 500}, {1, 501}, {1, 1200}, {1200, 1200}};
    run([&](TestCore& core) {
        WideTypes wide(core);
        DispatchTable* envs = wide.largest();
        // The types for the name cells, kept by an environment of their own
        // while the others are made.
        PoolEnv* typeKeeper = environmentOf(core, 1, WideTypes::kLargest);
        for (uint32_t i = 0; i < WideTypes::kLargest; i++)
            typeKeeper->nameCacheCell(i).type = looseType(wide.pool);

        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.methods << " methods, " << c.names << " names");
            PoolEnv* env = environmentOf(core, c.methods, c.names);
            ASSERT_EQ(env->methodCount(), c.methods);
            ASSERT_EQ(env->nameCacheCount(), c.names);
            for (uint32_t i = 0; i < c.methods; i++)
                ASSERT_TRUE(env->registerMethodEnv(i, envs->methodEnv(i)));
            for (uint32_t i = 0; i < c.names; i++)
                env->nameCacheCell(i).type = typeKeeper->nameCacheCell(i).type;
            const size_t methodChunks = chunksOf(c.methods);
            // The method cells, the name cells, then the pool (a fixed link).
            expectTracedInChunks(
                *core.gc(), env, c.methods + c.names + 1, methodChunks + chunksOf(c.names),
                [&](size_t e) -> const void* {
                    if (e < c.methods)
                        return env->methodEnv(uint32_t(e));
                    if (e < c.methods + c.names)
                        return env->nameCacheCell(uint32_t(e - c.methods)).type.get();
                    return env->pool();
                },
                [&](size_t e) {
                    if (e < c.methods)
                        return plainChunkOf(e);
                    if (e < c.methods + c.names)
                        return methodChunks + plainChunkOf(e - c.methods);
                    return size_t(0);
                });
        }
    });
}

TEST_F(PoolEnvTracingTest, WhatOnlyTheLastCellsHoldLivesWithTheEnvironment) {
    run([](TestCore& core) {
        auto* root = new TXgc::testing::TestRoot<3>(core.gc());
        [&]() __attribute__((noinline)) {
            WideTypes wide(core);
            PoolEnv* env = environmentOf(core, WideTypes::kLargest, WideTypes::kLargest);
            const uint32_t last = WideTypes::kLargest - 1;
            // Made directly: no table holds it.
            MethodEnv* model = wide.largest()->methodEnv(last);
            MethodEnv* method = newMethodEnvLike(core, model);
            ASSERT_TRUE(env->registerMethodEnv(last, method));
            Traits* type = looseType(wide.pool);
            env->nameCacheCell(last).type = type;
            root->slots[0] = env;
            root->slots[1] = core.gc()->getWeakRef(method);
            root->slots[2] = core.gc()->getWeakRef(type);
        }
        ();
        TXgc::testing::scrubStack();
        core.gc()->collect(false);
        auto* env = static_cast<PoolEnv*>(root->slots[0]);
        const uint32_t last = WideTypes::kLargest - 1;
        auto* method = static_cast<GCWeakRef*>(root->slots[1]);
        auto* type = static_cast<GCWeakRef*>(root->slots[2]);
        EXPECT_NE(method->get(), nullptr);
        EXPECT_EQ(method->get(), env->methodEnv(last));
        EXPECT_NE(type->get(), nullptr);
        EXPECT_EQ(type->get(), env->nameCacheCell(last).type.get());
        delete root;
    });
}

}  // namespace
}  // namespace Nerith::testing
