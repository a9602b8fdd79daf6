// The heap's diagnostics: gross statistics, the region map, verbose messages
// and the leak figure of destroy.
#include <inttypes.h>

#include <cstdio>
#include <string>

#include "memory/FixedAllocHeap.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "tests/memory/GCHeapTestSupport.h"

namespace TXgc::testing {
namespace {

using GCHeapStats = HeapTest;

std::string lineStartingWith(const std::string& log, const std::string& prefix) {
    const size_t at = log.find("\n" + prefix);
    if (at == std::string::npos)
        return log.starts_with(prefix) ? log.substr(0, log.find('\n')) : "";
    return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
}

unsigned statPages(const std::string& log, const std::string& label) {
    const size_t at = log.find(label + " ");
    if (at == std::string::npos)
        return ~0u;
    return unsigned(std::stoul(log.substr(at + label.size() + 1)));
}

TEST_F(GCHeapStats, GrossStatisticsDescribeTheHeapAndTheFixedAllocator) {
    GCHeap& heap = start(32);
    void* item = fixedAlloc(100);
    heap.dumpMemoryInfo();
    const std::string log = capturedLog();

    EXPECT_EQ(log.find("[mem] ------- gross stats -----\n"), 0u);
    EXPECT_EQ(statPages(log, "[mem]\t txgc"), heap.committedPages());
    EXPECT_EQ(statPages(log, "[mem]\t\t unmanaged"), 1u) << "one page of 104-byte items";
    EXPECT_EQ(statPages(log, "[mem]\t\t managed"), 0u);
    EXPECT_EQ(statPages(log, "[mem]\t\t free"), heap.committedPages() - heap.allocatedPages());
    EXPECT_NE(statPages(log, "[mem] private"), ~0u);
    EXPECT_NE(statPages(log, "[mem]\t other"), ~0u);
    EXPECT_NE(log.find("[mem] \tunmanaged overhead  0 (3K) 97%\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[mem] number of collectors 0\n"), std::string::npos);
    const std::string end = "[mem] -------- gross stats end -----\n";
    EXPECT_EQ(log.rfind(end), log.size() - end.size()) << "no region map unless verbose";
    const std::string privateLine = lineStartingWith(log, "[mem] private ");
    EXPECT_TRUE(privateLine.ends_with("K) 100%") || privateLine.ends_with("M) 100%")) << privateLine;
    fixedFree(item);
}

TEST_F(GCHeapStats, CollectorsPrintTheirOwnLinesAndCountAsManaged) {
    GCHeap& heap = start(32);
    size_t managedPages = 0;
    size_t logBefore = 0;
    runInHeapEntryFrame([&] {
        CollectorSettings settings;
        settings.stress = false;  // no collection may run before the dump
        GC* gc = new GC(&heap, settings);
        {
            GCEntryGuard guard(gc, false);
            managedPages = gc->pagesOwned();
            logBefore = capturedLog().size();
            heap.dumpMemoryInfo();
        }
        delete gc;
    });
    const std::string log = capturedLog().substr(logBefore);
    EXPECT_EQ(log.find("[mem] GC 0x"), 0u) << log;
    EXPECT_EQ(log.find("0x0x"), std::string::npos) << "addresses carry one 0x";
    EXPECT_NE(log.find("[mem] \tsweeps 0 \n"), std::string::npos) << log;
    EXPECT_GT(managedPages, 0u);
    EXPECT_EQ(statPages(log, "[mem]\t\t managed"), managedPages);
    EXPECT_NE(log.find("[mem] number of collectors 1\n"), std::string::npos);
}

TEST_F(GCHeapStats, VerboseHeapsPrintTheRegionMap) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.verbose = true;
    GCHeap& heap = start(settings);
    const std::string startLog = capturedLog();
    EXPECT_NE(startLog.find("non-contiguous\n"), std::string::npos);
    EXPECT_NE(startLog.find("heap expanded by 64 pages\n"), std::string::npos) << startLog;

    void* run = heap.alloc(3);
    heap.dumpMemoryInfo();
    const std::string log = capturedLog().substr(startLog.size());
    const size_t map = log.find("Heap representation format: \n");
    ASSERT_NE(map, std::string::npos);
    EXPECT_NE(log.find("region base address - commitTop/reserveTop\n"), std::string::npos);
    // Block table, record page and the run in use, then free pages, then the
    // uncommitted rest of the 2 MB reservation.
    const size_t table = heap.blockTablePages();
    const std::string pages = std::string(table + 1 + 3, '1') + std::string(64 - table - 1 - 3, '0') + '-';
    EXPECT_NE(log.find(pages, map), std::string::npos) << log;
    const std::string regionLine = lineStartingWith(log.substr(map), "0x");
    EXPECT_NE(regionLine.find(" -  0x"), std::string::npos) << regionLine;
    EXPECT_NE(regionLine.find("/0x"), std::string::npos) << regionLine;
    heap.freeNoOOM(run);
}

TEST_F(GCHeapStats, DestroyReportsFixedBytesStillInUseAndVerboseBlocksNotFreed) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.verbose = true;
    GCHeap& heap = start(settings);
    fixedAlloc(100);
    void* run = heap.alloc(2);
    EXPECT_EQ(GCHeap::destroy(), 104u);
    char expected[64];
    snprintf(expected, sizeof expected, "Block 0x%" PRIxPTR " not freed\n", reinterpret_cast<uintptr_t>(run));
    EXPECT_NE(capturedLog().find(expected), std::string::npos);
}

}  // namespace
}  // namespace TXgc::testing
