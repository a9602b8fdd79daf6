// Diagnostic lines and statistics of a collector.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace TXgc {

namespace {

// "%s %u (%uK) %u%%\n", or with the size in MB above 1 MB.
void logSizeLine(const char* name, size_t pages, size_t ofPages) {
    char line[256];
    const unsigned percent = ofPages != 0 ? unsigned(pages * 100 / ofPages) : 0;
    const size_t kb = pages * 4;
    if (kb > 1024) {
        std::snprintf(line, sizeof line, "%s %u (%.1fM) %u%%\n", name, unsigned(pages), double(kb) / 1024.0,
                      percent);
    } else {
        std::snprintf(line, sizeof line, "%s %u (%uK) %u%%\n", name, unsigned(pages), unsigned(kb), percent);
    }
    vmpiLog(line);
}

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    vmpiLog(line);
}

}  // namespace

void GC::log(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    vmpiLog(text);
    if (!m_destroying)
        m_heap->dumpMemoryInfo();
}

void GC::dumpCollectorStats() {
    // One "0x" whatever the C library's %p prints.
    logLine("[mem] GC 0x%" PRIxPTR "\n", reinterpret_cast<uintptr_t>(this));
    printStats();
}

void GC::printStats() {
    const size_t owned = pagesOwned();
    const size_t inUsePages = (bytesInUse() + kPageSize - 1) / kPageSize;
    logSizeLine("[mem] \tmanaged overhead ", owned > inUsePages ? owned - inUsePages : 0, owned);
    const uint64_t marked = m_policy.totalBytesMarked();
    const double seconds = m_policy.totalMarkSeconds();
    if (marked != 0 && seconds > 0)
        logLine("[mem] \tmark rate %u mb/s\n", unsigned(double(marked) / seconds / 1048576.0));
    logLine("[mem] \tmark increments %d\n", int(m_policy.markIncrements()));
    logLine("[mem] \tsweeps %d \n", int(m_sweeps));
    if (m_heap->settings().verbose)
        printAllocatorStats();
}

void GC::printAllocatorStats() {
    static constexpr GCAllocatorSet kOrder[] = {kSetCounted, kSetPointers, kSetPointersFinalized,
                                                kSetPointerFree, kSetPointerFreeFinalized};
    size_t totalHeld = 0;
    size_t totalInUse = 0;
    for (GCAllocatorSet set : kOrder) {
        const char* kind = set == kSetCounted                                      ? "rc"
                           : (set == kSetPointers || set == kSetPointersFinalized) ? "gc"
                                                                                   : "opaque";
        for (const GCSizeClassAllocator& allocator : m_allocators[set]) {
            const size_t inUse = allocator.bytesInUse();
            const size_t held = allocator.blockCount() * kPageSize;
            totalHeld += held;
            totalInUse += inUse;
            if (inUse == 0)
                continue;
            const int efficiency = held != 0 ? int(inUse * 100 / held) : 100;
            logLine(
                "[mem] gc[%d] %s allocator:   %d%% efficiency %d bytes (%d kb) in use out of %d bytes (%d "
                "kb)\n",
                int(allocator.itemSize()), kind, efficiency, int(inUse), int(inUse / 1024), int(held),
                int(held / 1024));
        }
    }
    const size_t overhead = totalHeld > totalInUse ? totalHeld - totalInUse : 0;
    logLine("Overhead %u bytes (%u kb)\n", unsigned(overhead), unsigned(overhead / 1024));
}

}  // namespace TXgc
