#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/SystemMalloc.h"

namespace TXgc {
namespace {

// The platform allocator as the tests see it: it fails while `failuresLeft`
// is non-zero (-1: for ever), and otherwise hands out blocks filled with
// 0xAB so that zeroing can be seen.
struct ScriptedAllocator {
    static inline int failuresLeft = 0;
    static inline int calls = 0;

    static void* allocate(size_t size) {
        calls++;
        if (failuresLeft != 0) {
            if (failuresLeft > 0)
                failuresLeft--;
            return nullptr;
        }
        void* p = malloc(size);
        if (p != nullptr)
            memset(p, 0xAB, size);
        return p;
    }
};

// Counts free-memory requests; its work stands for memory being freed.
class CountingListener : public MemoryStatusListener {
public:
    void memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) override {
        if (oldStatus == memoryStatusFreeRequest && newStatus == memoryStatusFreeRequest) {
            freeRequests++;
            if (freesMemory)
                ScriptedAllocator::failuresLeft = 0;
            if (allocatesWhileFreeing) {
                systemMalloc(100);
                returnedFromNestedAlloc = true;
            }
        }
    }
    int freeRequests = 0;
    bool freesMemory = false;
    bool allocatesWhileFreeing = false;
    bool returnedFromNestedAlloc = false;
};

class SystemMallocTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedAllocator::failuresLeft = 0;
        ScriptedAllocator::calls = 0;
        previous = setSystemAllocatorForTesting(&ScriptedAllocator::allocate);
        GCHeap::initEntryLock();
        GCHeap::init();
        GCHeap::instance()->addMemoryStatusListener(&listener);
    }
    void TearDown() override {
        if (GCHeap* heap = GCHeap::instance()) {
            heap->removeMemoryStatusListener(&listener);
            GCHeap::destroy();
        }
        GCHeap::resetEntryLock();
        setSystemAllocatorForTesting(previous);
    }

    CountingListener listener;
    SystemAllocatorFn previous = nullptr;
};

TEST_F(SystemMallocTest, ZeroFlagClearsTheBlock) {
    auto* zeroed = static_cast<unsigned char*>(systemMalloc(300, kSystemMallocZero));
    auto* plain = static_cast<unsigned char*>(systemMalloc(300));
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ(zeroed[i], 0) << i;
        ASSERT_EQ(plain[i], 0xAB) << i;
    }
    systemFree(zeroed);
    systemFree(plain);
    systemFree(nullptr);
}

TEST_F(SystemMallocTest, MayFailReturnsNullWithoutASignal) {
    ScriptedAllocator::failuresLeft = 1;
    EXPECT_EQ(systemMalloc(100, kSystemMallocCanFail), nullptr);
    EXPECT_EQ(listener.freeRequests, 0);
    EXPECT_EQ(ScriptedAllocator::calls, 1);
}

TEST_F(SystemMallocTest, FirstFailureSignalsOnceAndRetries) {
    const struct {
        const char* name;
        bool listenerFrees;  // the listener's work makes the retry succeed
        int failures;        // otherwise the platform recovers by itself
    } cases[] = {{"listener frees memory", true, -1}, {"transient failure", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener.freeRequests = 0;
        listener.freesMemory = c.listenerFrees;
        ScriptedAllocator::failuresLeft = c.failures;
        ScriptedAllocator::calls = 0;
        void* p = nullptr;
        EXPECT_TRUE(runInHeapEntryFrame([&] { p = systemMalloc(64 * 1024, kSystemMallocZero); }));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(p)[64 * 1024 - 1], 0);
        EXPECT_EQ(listener.freeRequests, 1);
        EXPECT_EQ(ScriptedAllocator::calls, 2);
        systemFree(p);
    }
}

TEST_F(SystemMallocTest, SecondConsecutiveFailureAborts) {
    ScriptedAllocator::failuresLeft = -1;
    bool returned = false;
    EXPECT_FALSE(runInHeapEntryFrame([&] {
        systemMalloc(100);
        returned = true;
    }));
    EXPECT_FALSE(returned);
    EXPECT_EQ(listener.freeRequests, 1);
    EXPECT_EQ(ScriptedAllocator::calls, 2);
}

// A failure while a free-memory signal is already running cannot ask again.
TEST_F(SystemMallocTest, FailureDuringAFreeMemorySignalAborts) {
    ScriptedAllocator::failuresLeft = -1;
    listener.allocatesWhileFreeing = true;
    bool returned = false;
    EXPECT_FALSE(runInHeapEntryFrame([&] {
        systemMalloc(100);
        returned = true;
    }));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(listener.returnedFromNestedAlloc);
    EXPECT_EQ(listener.freeRequests, 1);
    EXPECT_EQ(ScriptedAllocator::calls, 2);
}

TEST_F(SystemMallocTest, TableVariant) {
    EXPECT_EQ(systemMallocForTable(0, false), nullptr);
    EXPECT_EQ(systemMallocForTable(0, true), nullptr);
    EXPECT_EQ(ScriptedAllocator::calls, 0);
    void* p = systemMallocForTable(48, false);
    EXPECT_NE(p, nullptr);
    systemFree(p);

    ScriptedAllocator::failuresLeft = -1;
    EXPECT_EQ(systemMallocForTable(48, true), nullptr);
    EXPECT_EQ(listener.freeRequests, 0);
    EXPECT_FALSE(runInHeapEntryFrame([&] { systemMallocForTable(48, false); }));
    EXPECT_EQ(listener.freeRequests, 1);
}

TEST_F(SystemMallocTest, AbortingVariantSkipsTheSignal) {
    ScriptedAllocator::failuresLeft = -1;
    EXPECT_EQ(systemMallocOrAbort(100, true), nullptr);
    bool returned = false;
    EXPECT_FALSE(runInHeapEntryFrame([&] {
        systemMallocOrAbort(100, false);
        returned = true;
    }));
    EXPECT_FALSE(returned);
    EXPECT_EQ(listener.freeRequests, 0);
    EXPECT_EQ(ScriptedAllocator::calls, 2);
}

TEST(SystemMallocWithoutHeapDeathTest, FailureEndsTheProcess) {
    ASSERT_EQ(GCHeap::instance(), nullptr);
    EXPECT_DEATH(
        {
            setSystemAllocatorForTesting([](size_t) -> void* { return nullptr; });
            systemMalloc(100);
        },
        "error: out of memory");
}

}  // namespace
}  // namespace TXgc
