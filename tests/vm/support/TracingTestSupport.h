// Scaffolding for tests of the VM's exact tracers.
//
// TracingTest runs a core on a non-incremental collector: starting a
// marking cycle then marks nothing by itself (no roots, no slice), so a test
// can call one object's traceExact by hand and read which referents it
// marked, the way the collector's incremental marker would meet them.
//
// WideTypes is a block whose linked dispatch tables have 0, 499, 500, 501
// and 1200 method entries, each entry holding its own environment: the
// sizes around one chunk of the tracers that work in chunks of 500.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/CollectorSettings.h"
#include "memory/GC.h"
#include "memory/GCObject.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/core/Toplevel.h"

namespace Nerith::testing {

// The element counts every chunked tracer is checked with.
inline constexpr uint32_t kChunkedCounts[] = {0, 499, 500, 501, 1200};
inline constexpr size_t kTraceChunk = 500;

inline size_t chunksOf(size_t count) {
    return (count + kTraceChunk - 1) / kTraceChunk;
}

class TracingTest : public TXgc::testing::GCTest {
protected:
    template <class Body>
    void run(Body&& body) {
        TXgc::CollectorSettings settings;
        settings.mode = TXgc::collectorModeNonIncremental;
        const bool completed = TXgc::testing::runWithGC(settings, [&](TXgc::GC& gc) {
            TestCore* core = new TestCore(&gc);
            body(*core);
            delete core;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

// Calls object->traceExact with cursor 0, 1, ... in a fresh marking cycle.
// After each call exactly the referents of the chunks up to the cursor must
// be marked, and the tracer must ask for another call exactly while chunks
// remain; it is called at least once, and `chunkCount` times in all (at
// least one). referentAt(i) is element i's referent (null: nothing to
// check), chunkOf(i) the chunk that must mark it.
template <class ReferentAt, class ChunkOf>
void expectTracedInChunks(TXgc::GC& gc, TXgc::GCObject* object, size_t count, size_t chunkCount,
                          ReferentAt referentAt, ChunkOf chunkOf) {
    using TXgc::GC;
    gc.startIncrementalMark();
    for (size_t i = 0; i < count; i++) {
        if (const void* referent = referentAt(i)) {
            ASSERT_TRUE(GC::isWhite(referent)) << "element " << i << " is marked before tracing";
        }
    }
    const size_t calls = chunkCount > 0 ? chunkCount : 1;
    for (size_t cursor = 0; cursor < calls; cursor++) {
        SCOPED_TRACE(::testing::Message() << "cursor " << cursor);
        EXPECT_EQ(object->traceExact(&gc, cursor), cursor + 1 < calls);
        for (size_t i = 0; i < count; i++) {
            if (const void* referent = referentAt(i)) {
                ASSERT_EQ(!GC::isWhite(referent), chunkOf(i) <= cursor) << "element " << i;
            }
        }
    }
    gc.abandonCollection();
}

// Element i in chunk i / 500.
inline size_t plainChunkOf(size_t i) {
    return i / kTraceChunk;
}

struct WideTypes {
    static constexpr uint32_t kLargest = 1200;

    PoolObject* pool = nullptr;
    PoolEnv* poolEnv = nullptr;
    Toplevel* toplevel = nullptr;
    // Tables with 0, 499, 500, 501 and 1200 method entries: each type
    // extends the one before it with methods of its own.
    DispatchTable* tables[5] = {};

    explicit WideTypes(AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        uint32_t next = 0;
        auto methods = [&](uint32_t count) {
            std::vector<TestTrait> traits;
            for (uint32_t i = 0; i < count; i++, next++)
                traits.push_back(TestTrait::function(
                    TraitTag::Method, block.qname(pub, "m" + std::to_string(next)), block.method()));
            return traits;
        };
        std::vector<TestDeclaration> decls;
        uint32_t inherited = 0;
        for (uint32_t i = 0; i < 5; i++) {
            decls.push_back(block.instance(block.qname(pub, "Wide" + std::to_string(i)), 0, kInstanceSealed,
                                           methods(kChunkedCounts[i] - inherited)));
            inherited = kChunkedCounts[i];
        }
        pool = block.makePool(core);
        poolEnv = PoolEnv::create(pool, nullptr);
        toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        Traits* base = nullptr;
        DispatchTable* baseTable = nullptr;
        for (uint32_t i = 0; i < 5; i++) {
            Traits* type = makeTraits(pool, decls[i], base);
            type->resolve(toplevel);
            DispatchTable* table = DispatchTable::create(toplevel, type, baseTable);
            ScopeShape* shape = ScopeShape::build(core.gc(), type, nullptr, nullptr, 0, nullptr, type);
            table->bindMethods(ScopeChain::create(core.gc(), table, poolEnv, shape, nullptr, nullptr));
            tables[i] = table;
            base = type;
            baseTable = table;
        }
    }

    // The table with 1200 entries: its environments are all different.
    DispatchTable* largest() const { return tables[4]; }
};

}  // namespace Nerith::testing
