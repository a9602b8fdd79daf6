// Dispatch tables trace their fixed links with the first 500 method
// environments, then 500 environments per call, so that a type with many
// methods does not make one long marking step; an environment that only a
// table's last entry holds lives as long as the table.
#include <gtest/gtest.h>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/TracingTestSupport.h"

namespace Nerith::testing {
namespace {

using TXgc::GCWeakRef;

class DispatchTableTracingTest : public TracingTest {};

TEST_F(DispatchTableTracingTest, EnvironmentsAreTracedFiveHundredPerCallAfterTheFixedLinks) {
    run([](TestCore& core) {
        WideTypes wide(core);
        for (uint32_t i = 0; i < 5; i++) {
            DispatchTable* table = wide.tables[i];
            const uint32_t count = kChunkedCounts[i];
            SCOPED_TRACE(::testing::Message() << count << " entries");
            ASSERT_EQ(table->methodCount(), count);
            // The entries, then the initializer's environment, the base table
            // and the type, which the first call marks.
            const void* fixed[] = {table->initializer(), table->base(), table->traits()};
            expectTracedInChunks(
                *core.gc(), table, count + 3, chunksOf(count),
                [&](size_t e) -> const void* {
                    return e < count ? table->methodEnv(uint32_t(e)) : fixed[e - count];
                },
                [&](size_t e) { return e < count ? plainChunkOf(e) : 0; });
        }
    });
}

TEST_F(DispatchTableTracingTest, AnEnvironmentOnlyTheLastEntryHoldsLivesWithTheTable) {
    run([](TestCore& core) {
        auto* root = new TXgc::testing::TestRoot<2>(core.gc());
        [&]() __attribute__((noinline)) {
            WideTypes wide(core);
            DispatchTable* table = wide.largest();
            const uint32_t last = table->methodCount() - 1;
            // Made directly: not entered in the pool environment either.
            MethodEnv* inherited = table->methodEnv(last);
            MethodEnv* env = newMethodEnvLike(core, inherited);
            table->setMethodEnv(last, env);
            root->slots[0] = table;
            root->slots[1] = core.gc()->getWeakRef(env);
        }
        ();
        TXgc::testing::scrubStack();
        core.gc()->collect(false);
        auto* table = static_cast<DispatchTable*>(root->slots[0]);
        auto* ref = static_cast<GCWeakRef*>(root->slots[1]);
        EXPECT_NE(ref->get(), nullptr);
        EXPECT_EQ(ref->get(), table->methodEnv(table->methodCount() - 1));
        delete root;
    });
}

}  // namespace
}  // namespace Nerith::testing
