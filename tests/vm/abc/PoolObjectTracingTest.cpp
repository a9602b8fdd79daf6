// The two variable-size tables of a pool are traced 500 cells or records per
// call: the string cells (a cell that still holds the position of its text
// in the block is no reference and is left alone) and the decoded names
// (each record's name and namespace).
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/support/TracingTestSupport.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolStringTable.h"

namespace Nerith::testing {
namespace {

class PoolObjectTracingTest : public TracingTest {};

constexpr uint32_t kLargest = 1200;

String* distinctString(AvmCore& core, uint32_t i) {
    const std::string text = "s" + std::to_string(i);
    return latin1(core, text.c_str());
}

TEST_F(PoolObjectTracingTest, StringCellsAreTracedFiveHundredPerCallSkippingPositions) {
    run([](TestCore& core) {
        TXgc::GC* gc = core.gc();
        // Every third cell holds a position; the others hold their string.
        auto holdsPosition = [](uint32_t i) { return i % 3 == 1; };
        PoolStringTable* all = PoolStringTable::create(gc, kLargest);
        for (uint32_t i = 0; i < kLargest; i++) {
            if (!holdsPosition(i))
                all->setString(i, distinctString(core, i));
        }
        for (const uint32_t count : kChunkedCounts) {
            SCOPED_TRACE(::testing::Message() << count << " cells");
            PoolStringTable* table = PoolStringTable::create(gc, count);
            for (uint32_t i = 0; i < count; i++) {
                if (holdsPosition(i))
                    table->setPosition(i, 8 * i + 1);
                else
                    table->setString(i, all->stringAt(i));
            }
            expectTracedInChunks(
                *gc, table, count, chunksOf(count), [&](size_t i) { return table->stringAt(uint32_t(i)); },
                plainChunkOf);
        }
    });
}

TEST_F(PoolObjectTracingTest, NameRecordsAreTracedFiveHundredPerCall) {
    run([](TestCore& core) {
        TXgc::GC* gc = core.gc();
        String* uri = core.internCString("tracing");
        PoolNameTable* all = PoolNameTable::create(gc, kLargest);
        for (uint32_t i = 0; i < kLargest; i++) {
            Namespace* ns = Namespace::create(gc, kUndefinedValue, uri, Namespace::kPackageInternal, 36);
            all->set(i, Multiname(ns, distinctString(core, i)));
        }
        for (const uint32_t count : kChunkedCounts) {
            SCOPED_TRACE(::testing::Message() << count << " records");
            PoolNameTable* table = PoolNameTable::create(gc, count);
            for (uint32_t i = 0; i < count; i++)
                table->set(i, all->at(i));
            // Element 2i is record i's name, 2i + 1 its namespace.
            expectTracedInChunks(
                *gc, table, 2 * size_t(count), chunksOf(count),
                [&](size_t e) -> const void* {
                    const Multiname& name = table->at(uint32_t(e / 2));
                    return e % 2 == 0 ? static_cast<const void*>(name.name()) : name.firstNamespace();
                },
                [](size_t e) { return plainChunkOf(e / 2); });
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
