// What the core answers about the running code from its frame list, and the
// interrupt and stack-limit state.
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/names/NamespaceSet.h"

namespace Nerith::testing {
namespace {

class AvmCoreFramesTest : public CoreTest {};

TestCore& framesCore(AvmCore& core) {
    return static_cast<TestCore&>(core);
}

// Stand-ins for the types of running code: only their addresses are used.
MethodEnv* const kSomeMethodEnv = reinterpret_cast<MethodEnv*>(uintptr_t(0x1000));
CodeContext* const kFramesCodeContext = reinterpret_cast<CodeContext*>(uintptr_t(0x2000));

TEST(CompatibilityFlagsTest, EachVersionAddsItsFixes) {
    const struct {
        int32_t version;
        uint32_t word;
        uint32_t byte;
    } cases[] = {
        {0, 0, 0},          {1, 0, 0},          {2, 0xEEDF, 0},     {3, 0xEEDF, 0},    {4, 0xFFDF, 0x01},
        {5, 0xFFDF, 0x05},  {6, 0xFFFF, 0x07},  {8, 0xFFFF, 0x07},  {9, 0xFFFF, 0x0F}, {11, 0xFFFF, 0x0F},
        {12, 0xFFFF, 0x3F}, {14, 0xFFFF, 0x3F}, {36, 0xFFFF, 0x3F},
    };
    for (const auto& c : cases) {
        const uint32_t flags = compatibilityFlagsForVersion(c.version);
        EXPECT_EQ(flags & 0xFFFF, c.word) << c.version;
        EXPECT_EQ(flags >> kCompatByteShift, c.byte) << c.version;
    }
    // Stack traces without a debugger from version 9.
    EXPECT_EQ(compatibilityFlagsForVersion(8) & kCompatStackTraceWithoutDebugger, 0u);
    EXPECT_NE(compatibilityFlagsForVersion(9) & kCompatStackTraceWithoutDebugger, 0u);
}

TEST_F(AvmCoreFramesTest, WithNoFrameTheAnswersAreTheBuiltinAndEmbedderOnes) {
    run([](AvmCore& core) {
        framesCore(core).apiVersion = 13;
        core.setBuiltinCompatibilityFlags(core.createCompatibilityFlags(kBuiltinCompatibilityVersion));
        EXPECT_EQ(core.frameListHead(), nullptr);
        EXPECT_EQ(core.currentCodeContext(), nullptr);
        EXPECT_EQ(core.currentCompatibilityFlags(), compatibilityFlagsForVersion(14));
        EXPECT_EQ(core.currentApiVersion(), 13);
        EXPECT_EQ(core.currentPublicNamespace(), core.publicNamespaceFor(13));
        EXPECT_EQ(core.currentPublicNamespace()->apiVersion(), 13);
        EXPECT_EQ(core.findDefaultXmlNamespace(), core.publicNamespace());
        EXPECT_TRUE(core.noScriptRunning());
        MethodInfo* methods[2] = {};
        EXPECT_EQ(core.collectRunningMethods(methods, 2), 0);
    });
}

TEST_F(AvmCoreFramesTest, RecordsNestAndTheirKindsAreReadFromTheTaggedWord) {
    run([](AvmCore& core) {
        {
            CallFrameScope outer(&core, kFramesCodeContext);
            EXPECT_TRUE(outer.record().isCodeContextFrame());
            EXPECT_EQ(outer.record().codeContext(), kFramesCodeContext);
            EXPECT_EQ(outer.record().methodEnv(), nullptr);
            EXPECT_EQ(core.currentCodeContext(), kFramesCodeContext);
            EXPECT_TRUE(core.noScriptRunning());
            {
                CallFrameScope inner(&core, kSomeMethodEnv);
                EXPECT_EQ(core.frameListHead(), &inner.record());
                EXPECT_EQ(inner.record().next(), &outer.record());
                EXPECT_TRUE(inner.record().isMethodFrame());
                EXPECT_EQ(inner.record().methodEnv(), kSomeMethodEnv);
                EXPECT_FALSE(core.noScriptRunning());
            }
            EXPECT_EQ(core.frameListHead(), &outer.record());
        }
        EXPECT_EQ(core.frameListHead(), nullptr);
    });
}

// A frame that set a default XML namespace answers for every frame inside
// it that did not; frames of code contexts and empty frames are passed over.
TEST_F(AvmCoreFramesTest, TheDefaultXmlNamespaceComesFromTheInnermostFrameThatSetOne) {
    run([](AvmCore& core) {
        framesCore(core).apiVersion = 36;
        CallFrameScope outer(&core, static_cast<MethodEnv*>(nullptr));
        EXPECT_FALSE(outer.record().isMethodFrame());
        EXPECT_FALSE(outer.record().isCodeContextFrame());
        EXPECT_EQ(core.findDefaultXmlNamespace(), nullptr);
        core.setDefaultXmlNamespace(&outer.record(), core.internCString("http://example.com/a"));
        EXPECT_TRUE(outer.record().hasDefaultXmlNamespace());
        Namespace* outerNs = core.findDefaultXmlNamespace();
        ASSERT_NE(outerNs, nullptr);
        EXPECT_EQ(textOf(outerNs->uri()), u"http://example.com/a");
        EXPECT_EQ(outerNs->kind(), Namespace::kPublic);
        EXPECT_EQ(outerNs->apiVersion(), 36);
        {
            CallFrameScope context(&core, kFramesCodeContext);
            EXPECT_EQ(core.findDefaultXmlNamespace(), outerNs);
        }
        CallFrameScope inner(&core, static_cast<MethodEnv*>(nullptr));
        EXPECT_EQ(core.findDefaultXmlNamespace(), outerNs);
        core.setDefaultXmlNamespaceLate(&inner.record(), integerValue(42));
        EXPECT_EQ(core.findDefaultXmlNamespace()->uri(), core.internCString("42"));
        EXPECT_EQ(outer.record().defaultXmlNamespace(), outerNs);
    });
}

TEST_F(AvmCoreFramesTest, AContextFrameGivesItsCompatibilityFlags) {
    run([](AvmCore& core) {
        core.setBuiltinCompatibilityFlags(core.createCompatibilityFlags(kBuiltinCompatibilityVersion));
        CodeContext* context = CodeContext::create(core.gc(), nullptr, compatibilityFlagsForVersion(4));
        {
            CallFrameScope scope(&core, context);
            EXPECT_EQ(core.currentCodeContext(), context);
            EXPECT_EQ(core.currentCompatibilityFlags(), compatibilityFlagsForVersion(4));
        }
        EXPECT_EQ(core.currentCompatibilityFlags(), compatibilityFlagsForVersion(14));
    });
}

TEST_F(AvmCoreFramesTest, AContextFrameGivesItsApiVersion) {
    run([](AvmCore& core) {
        CodeContext* newest = CodeContext::create(core.gc(), nullptr, compatibilityFlagsForVersion(14));
        CodeContext* older = CodeContext::create(core.gc(), nullptr, compatibilityFlagsForVersion(14), 3);
        CallFrameScope outer(&core, newest);
        EXPECT_EQ(core.currentApiVersion(), kApiVersionNewest);
        CallFrameScope inner(&core, older);
        EXPECT_EQ(core.currentApiVersion(), 3);
    });
}

TEST_F(AvmCoreFramesTest, TheEffectiveStackLimitStaysWhileAnInterruptIsPending) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.stackLimit(), 0u);
        core.setStackBoundary(0x8000);
        EXPECT_EQ(core.effectiveStackLimit(), 0x8000u);
        core.requestInterrupt(kScriptTimeoutInterrupt);
        core.setStackBoundary(0x9000);
        EXPECT_EQ(core.stackLimit(), 0x9000u);
        EXPECT_EQ(core.effectiveStackLimit(), 0x8000u);
        core.clearPendingInterrupt();
        EXPECT_FALSE(core.interruptWaiting());
        core.setStackBoundary(0xA000);
        EXPECT_EQ(core.effectiveStackLimit(), 0xA000u);
    });
}

TEST_F(AvmCoreFramesTest, InterruptsAreDeliveredOnlyWhereTheyMayBeTaken) {
    run([](AvmCore& core) {
        TestCore& test = framesCore(core);
        core.requestInterrupt(kScriptTimeoutInterrupt);
        EXPECT_EQ(core.pendingInterrupt(), kScriptTimeoutInterrupt);
        EXPECT_TRUE(core.interruptWaiting());

        // Code that may not be interrupted defers it...
        core.takeInterrupt(kSomeMethodEnv, false);
        EXPECT_TRUE(test.interrupts.empty());
        EXPECT_EQ(core.pendingInterrupt(), kNoInterrupt);
        EXPECT_EQ(core.deferredInterrupt(), kScriptTimeoutInterrupt);
        EXPECT_TRUE(core.interruptWaiting());
        core.takeInterrupt(kSomeMethodEnv, false);
        EXPECT_TRUE(test.interrupts.empty());

        // ...and the next code that may takes it, once.
        core.takeInterrupt(kSomeMethodEnv, true);
        ASSERT_EQ(test.interrupts.size(), 1u);
        EXPECT_EQ(test.interrupts[0], kScriptTimeoutInterrupt);
        EXPECT_FALSE(core.interruptWaiting());
        core.takeInterrupt(kSomeMethodEnv, true);
        EXPECT_EQ(test.interrupts.size(), 1u);

        core.requestInterrupt(kTerminationInterrupt);
        core.takeInterrupt(kSomeMethodEnv, true);
        ASSERT_EQ(test.interrupts.size(), 2u);
        EXPECT_EQ(test.interrupts[1], kTerminationInterrupt);
    });
}

TEST_F(AvmCoreFramesTest, AFailedStackCheckTakesAWaitingInterruptFirst) {
    run([](AvmCore& core) {
        TestCore& test = framesCore(core);
        core.onStackCheckFailed(kSomeMethodEnv);
        EXPECT_TRUE(test.interrupts.empty());
        EXPECT_EQ(test.stackOverflows, 1);

        core.requestInterrupt(kTerminationInterrupt);
        core.takeInterrupt(kSomeMethodEnv, false);
        core.onStackCheckFailed(kSomeMethodEnv);
        ASSERT_EQ(test.interrupts.size(), 1u);
        EXPECT_EQ(test.interrupts[0], kTerminationInterrupt);
        EXPECT_EQ(test.stackOverflows, 2);
    });
}

// While a safepoint request is pending, another request waits behind it.
TEST_F(AvmCoreFramesTest, ARequestBehindASafepointRequestIsDeferred) {
    run([](AvmCore& core) {
        core.requestInterrupt(kSafepointInterrupt);
        core.requestInterrupt(kScriptTimeoutInterrupt);
        EXPECT_EQ(core.pendingInterrupt(), kSafepointInterrupt);
        EXPECT_EQ(core.deferredInterrupt(), kScriptTimeoutInterrupt);
        core.clearPendingInterrupt();
    });
}

// A safepoint request is never delivered as an interrupt: a thread with no
// safepoint record to park (vm/threads) drops it, and the request that
// waited behind it comes next.
TEST_F(AvmCoreFramesTest, ASafepointRequestWithoutARecordIsDroppedAndTheDeferredOneDelivered) {
    run([](AvmCore& core) {
        TestCore& test = framesCore(core);
        core.requestInterrupt(kSafepointInterrupt);
        core.requestInterrupt(kScriptTimeoutInterrupt);
        core.takeInterrupt(kSomeMethodEnv, true);
        EXPECT_EQ(test.interrupts, std::vector<InterruptKind>{kScriptTimeoutInterrupt});
        EXPECT_EQ(core.pendingInterrupt(), kNoInterrupt);
        EXPECT_EQ(core.deferredInterrupt(), kNoInterrupt);
    });
}

TEST_F(AvmCoreFramesTest, TheCurrentCoreIsTheCoreOfTheEnteredCollector) {
    run([](AvmCore& core) { EXPECT_EQ(AvmCore::currentCoreOfThread(), &core); });
    EXPECT_EQ(AvmCore::currentCoreOfThread(), nullptr);
}

}  // namespace
}  // namespace Nerith::testing
