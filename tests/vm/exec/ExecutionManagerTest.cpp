// The execution manager: the entries it installs and when, the stubs that
// prepare a method on its first call, calls with argument lists, and
// interface calls through the lazily filled slots of a dispatch table.
#include <algorithm>
#include <numeric>

#include "tests/vm/support/NativeInvocationTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManagerInterfaces.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

class ExecutionManagerTest : public ExecTest {};

TEST_F(ExecutionManagerTest, NativeMethodsEnterThroughStubsUntilPreparedThenThroughTheAdapterAndThunk) {
    runWithWorld([](ExecWorld& w) {
        // A method made anew is set up by the manager: no entries until its
        // signature is resolved.
        MethodInfo* linked = w.method(w.threeId);
        const MethodImplementation record{0, 0, linked->invoker()};
        MethodInfo* fresh =
            MethodInfo::create(w.threeId, w.pool, linked->infoPosition(), uint8_t(linked->flags()), &record);
        EXPECT_EQ(fresh->invokeEntry(), nullptr);
        EXPECT_EQ(fresh->typedEntry(), nullptr);
        // A byte-code method gets the configured replacement threshold.
        w.core->config().osrThreshold = 7;
        MethodInfo* bytecode = MethodInfo::create(w.threeId, w.pool, linked->infoPosition(), 0, nullptr);
        EXPECT_EQ(bytecode->adjustment(), 7);
        EXPECT_NE(bytecode->state() & MethodInfo::kStateOsr, 0);
        w.core->config().osrThreshold = 0;
        // Resolving the signature installs the preparing stubs.
        fresh->resolveTypes(w.toplevel);
        EXPECT_NE(fresh->invokeEntry(), nullptr);
        EXPECT_NE(fresh->invokeEntry(), &nativeInvokeAdapter);
        w.manager->initMethod(fresh);
        EXPECT_NE(fresh->invokeEntry(), nullptr);
        EXPECT_NE(fresh->invokeEntry(), &nativeInvokeAdapter);

        MethodInfo* three = w.method(w.threeId);
        w.manager->resetMethodEntries(three);
        EXPECT_NE(three->invokeEntry(), &nativeInvokeAdapter);

        // The first call prepares the method and replaces the stubs.
        ScriptInstance* host = ScriptInstance::createPlain(w.hostTable, nullptr);
        TaggedValue argv[] = {host->toValue(), integerValue(1), kNullStringValue};
        hostResult() = 0;
        EXPECT_EQ(w.hostEnv(w.threeId)->invoke(2, argv), kFalseValue);
        EXPECT_EQ(three->invokeEntry(), &nativeInvokeAdapter);
        EXPECT_EQ(three->typedEntry(), &hostThunk);
        EXPECT_TRUE(three->hasFlag(MethodInfo::kEntriesChosen));
        EXPECT_EQ(w.hostEnv(w.threeId)->entry(), reinterpret_cast<uintptr_t>(&hostThunk));

        // Verify-all mode installs no stubs: the verifier would choose.
        w.core->config().verifyAll = true;
        w.method(w.namedId)->setInvokeEntry(nullptr);
        w.manager->resetMethodEntries(w.method(w.namedId));
        EXPECT_EQ(w.method(w.namedId)->invokeEntry(), nullptr);
        w.core->config().verifyAll = false;
    });
}

TEST_F(ExecutionManagerTest, CallsWithArgumentListsGoStraightToTheTypedEntry) {
    runWithWorld([](ExecWorld& w) {
        ScriptInstance* host = ScriptInstance::createPlain(w.hostTable, nullptr);
        MethodEnv* three = w.hostEnv(w.threeId);
        hostResult() = 1;
        const TaggedValue args[] = {integerValue(3), w.str("b"), integerValue(9)};
        EXPECT_EQ(w.manager->invokeWithArgs(three, host->toValue(), 3, args), kTrueValue);
        ASSERT_EQ(lastHostCall().area.size(), 4u);
        EXPECT_EQ(lastHostCall().area[3], std::bit_cast<NativeArgument>(9.0));
        EXPECT_EQ(raisedId(*w.core, [&] { w.manager->invokeWithArgs(three, host->toValue(), 1, args); }),
                  kErrorArgumentCountMismatch);
        // Without arguments the generic entry gets the receiver alone.
        EXPECT_EQ(raisedId(*w.core, [&] { w.manager->invokeWithArgs(three, host->toValue(), 0, args); }),
                  kErrorArgumentCountMismatch);
    });
}

// A byte-code method is verified before it gets entries: one without a
// body (an interface method) fails verification and keeps its stubs.
TEST_F(ExecutionManagerTest, ByteCodeWithoutCompiledFunctionIsVerifiedFirst) {
    runWithWorld([](ExecWorld& w) {
        MethodInfo* bytecode = w.method(w.interfaceIds[0]);
        EXPECT_EQ(raisedId(*w.core, [&] { w.manager->prepareMethod(bytecode, w.toplevel, w.poolEnv); }),
                  kErrorNotImplemented);
        EXPECT_FALSE(bytecode->hasFlag(MethodInfo::kEntriesChosen));
    });
}

TEST_F(ExecutionManagerTest, InterfaceMethodsSharingASlotAreReachedThroughADispatcher) {
    runWithWorld([](ExecWorld& w) {
        ScriptInstance* wide = ScriptInstance::createPlain(w.wideTable, nullptr);
        TaggedValue argv[] = {wide->toValue()};
        // Eight methods over seven slots: at least two share one.
        for (size_t i = 0; i < w.interfaceIds.size(); i++) {
            MethodInfo* interfaceMethod = w.method(w.interfaceIds[i]);
            EXPECT_EQ(ExecutionManager::callInterfaceMethod(w.wideTable, interfaceMethod, 0, argv),
                      integerValue(int32_t(w.implementationIds[i])))
                << "f" << i;
        }
        uint32_t crowded = 0;
        for (uint32_t slot = 0; slot < DispatchTable::kInterfaceSlots; slot++) {
            auto* target = reinterpret_cast<InterfaceDispatcher*>(w.wideTable->interfaceEntry(slot));
            if (!target->isResolver() && target->pairCount() > 1)
                crowded++;
        }
        EXPECT_GE(crowded, 1u);
        // Calls after resolution reach the same methods.
        MethodInfo* last = w.method(w.interfaceIds.back());
        EXPECT_EQ(ExecutionManager::callInterfaceMethod(w.wideTable, last, 0, argv),
                  integerValue(int32_t(w.implementationIds.back())));
    });
}

TEST(InterfacePairs, ShellSortOrdersByIdAndBinarySearchFindsEach) {
    for (uint32_t count : {1u, 2u, 5u, 10u, 47u, 250u}) {
        std::vector<InterfacePair> pairs(count);
        for (uint32_t i = 0; i < count; i++) {
            // A scrambled order of distinct ids.
            pairs[i] = InterfacePair{uintptr_t((i * 7919u) % 1009u) * 16 + 8, i};
        }
        sortInterfacePairs(pairs.data(), count);
        EXPECT_TRUE(std::is_sorted(
            pairs.begin(), pairs.end(),
            [](const InterfacePair& a, const InterfacePair& b) { return a.interfaceId < b.interfaceId; }))
            << count;
        for (uint32_t i = 0; i < count; i++) {
            const uintptr_t id = uintptr_t((i * 7919u) % 1009u) * 16 + 8;
            const InterfacePair* found = findInterfacePair(pairs.data(), count, id);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->dispatchId, i);
        }
        EXPECT_EQ(findInterfacePair(pairs.data(), count, 1), nullptr);
    }
}

}  // namespace
}  // namespace Nerith::testing
