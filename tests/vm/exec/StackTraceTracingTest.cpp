// Stack traces are traced exactly: the cached text with the first chunk,
// then 500 entries per call (each entry's method and file name), so that a
// deep trace does not make one long marking step; what only a trace holds
// lives as long as the trace.
#include <gtest/gtest.h>

#include <string>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/TracingTestSupport.h"
#include "vm/abc/MethodInfo.h"
#include "vm/exec/StackTrace.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;
using TXgc::GCWeakRef;

class StackTraceTracingTest : public TracingTest {};

// A method of `pool` that nothing else refers to.
MethodInfo* looseMethod(PoolObject* pool, uint32_t id) {
    return MethodInfo::create(int32_t(id), pool, 0, 0, nullptr);
}

String* fileName(AvmCore& core, uint32_t i) {
    const std::string text = "dir;pkg;File" + std::to_string(i) + ".as";
    return latin1(core, text.c_str());
}

TEST_F(StackTraceTracingTest, EntriesAreTracedFiveHundredPerCall) {
    run([](TestCore& core) {
        GC* gc = core.gc();
        PoolObject* pool = TestBlock().makePool(core);
        constexpr uint32_t kLargest = 1200;
        StackTrace* all = StackTrace::create(gc, kLargest);
        for (uint32_t i = 0; i < kLargest; i++)
            all->setEntry(i, reinterpret_cast<uintptr_t>(looseMethod(pool, i)), int32_t(i), 0,
                          fileName(core, i));
        for (const uint32_t count : kChunkedCounts) {
            SCOPED_TRACE(::testing::Message() << count << " entries");
            StackTrace* trace = StackTrace::create(gc, count);
            for (uint32_t i = 0; i < count; i++) {
                const StackTrace::Entry& entry = all->entry(i);
                trace->setEntry(i, entry.method, entry.line, entry.extra, entry.file);
            }
            // Element 2i is entry i's method, 2i + 1 its file.
            expectTracedInChunks(
                *gc, trace, 2 * size_t(count), chunksOf(count),
                [&](size_t e) -> const void* {
                    const StackTrace::Entry& entry = trace->entry(uint32_t(e / 2));
                    return e % 2 == 0 ? reinterpret_cast<const void*>(entry.method) : entry.file;
                },
                [](size_t e) { return plainChunkOf(e / 2); });
        }
    });
}

// Method words that name no method (the player's record marker, none) and
// the extra words are passed over by a collection.
TEST_F(StackTraceTracingTest, WordsThatAreNoObjectsAreLeftAlone) {
    run([](TestCore& core) {
        StackTrace* trace = StackTrace::create(core.gc(), 2);
        trace->setEntry(0, StackTrace::kHostEntry, 4, 0x77, nullptr);
        trace->setEntry(1, 0, 3, 0x5000, nullptr);
        core.gc()->collect();
        EXPECT_EQ(trace->entry(0).extra, 0x77u);
        EXPECT_EQ(trace->entry(1).extra, 0x5000u);
    });
}

// The text (of the first entries only) and the method and file of an entry
// in the second chunk.
TEST_F(StackTraceTracingTest, WhatOnlyATraceHoldsLivesWithIt) {
    run([](TestCore& core) {
        auto* root = new TXgc::testing::TestRoot<4>(core.gc());
        [&]() __attribute__((noinline)) {
            GC* gc = core.gc();
            PoolObject* pool = TestBlock().makePool(core);
            StackTrace* trace = StackTrace::create(gc, 501);
            trace->setEntry(0, reinterpret_cast<uintptr_t>(looseMethod(pool, 7)), 12, 0, fileName(core, 0));
            MethodInfo* method = looseMethod(pool, 8);
            trace->setEntry(500, reinterpret_cast<uintptr_t>(method), 3, 0, fileName(core, 500));
            String* text = trace->format(&core);
            root->slots[0] = trace;
            root->slots[1] = gc->getWeakRef(method);
            root->slots[2] = gc->getWeakRef(trace->entry(500).file);
            root->slots[3] = gc->getWeakRef(text);
        }
        ();
        TXgc::testing::scrubStack();
        core.gc()->collect(false);
        auto* trace = static_cast<StackTrace*>(root->slots[0]);
        const StackTrace::Entry& entry = trace->entry(500);
        EXPECT_EQ(static_cast<GCWeakRef*>(root->slots[1])->get(), reinterpret_cast<void*>(entry.method));
        EXPECT_EQ(static_cast<GCWeakRef*>(root->slots[2])->get(), entry.file);
        EXPECT_EQ(textOf(entry.file), u"dir;pkg;File500.as");
        EXPECT_EQ(static_cast<GCWeakRef*>(root->slots[3])->get(), trace->formatted());
        EXPECT_EQ(textOf(trace->formatted()), u"\tat MethodInfo-7()[dir/pkg/File0.as:12]");
        delete root;
    });
}

}  // namespace
}  // namespace Nerith::testing
