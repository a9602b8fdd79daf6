// Settings of the page heap and of the collectors that draw on it. The heap
// keeps a live copy; collector options edit that copy.
#pragma once

#include <cfloat>
#include <cstdint>

namespace TXgc {

struct PageHeapSettings {
    static constexpr int kLoadEntries = 7;

    PageHeapSettings();

    uint32_t initialSize = 512;        // pages reserved and committed at start; never decommitted below
    uint32_t heapLimit = 0xFFFFFFFFu;  // hard limit in pages; all bits set means none (TXGC_HEAP_LIMIT)
    uint32_t heapSoftLimit = 0;        // soft limit in pages; 0 means none (TXGC_HEAP_SOFT_LIMIT)
    uint32_t reserved0 = 0;
    int32_t oomExitCode = 0;          // non-zero: an out-of-memory abort exits the process with it
    bool useVirtualMemory = true;     // reserve/commit/decommit address ranges
    bool releaseWholeRegions = true;  // decommit may unreserve whole regions
    bool reserved1 = true;
    bool commitAfterMerge = true;  // commit once after merging free blocks
    bool verbose = false;          // heap diagnostics
    bool returnMemory = true;      // decommit is enabled
    bool gcStats = false;          // collector statistics lines
    bool gcStatsAtExit = false;
    int32_t reserved2 = 2;
    bool eagerSweep = false;  // finish lazy sweeping at the end of every sweep
    double load[kLoadEntries] = {2.5, 2.0, 1.75, 1.5, 1.25, 1.2, 1.125};
    double loadCutoff[kLoadEntries] = {10, 25, 50, 75, 150, 300, DBL_MAX};  // MB
    double loadCeiling = 1.15;
    double markWorkFraction = 0.25;
    bool reserved3 = true;

    // Recognises one collector option word ("-memstats", "-memlimit=2048", ...)
    // and applies it to these settings. Returns whether the word was an option;
    // `error` is set when it was one but its value was bad. `nextArg` is the
    // following command-line argument, used when the value is not in the word.
    bool parseOption(const char* word, bool& error, const char* nextArg = nullptr);
};

}  // namespace TXgc
