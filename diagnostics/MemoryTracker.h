// MemoryTracker: where a thread's memory holders report what they allocate
// and free, by category (".mem.bitmap.image" and the like), for a connected
// profiler to read. A thread has a tracker only while one is installed for
// it; holders report nothing otherwise. The records are kept in order for
// whoever reads them.
#pragma once

#include <cstdint>
#include <vector>

class MemoryTracker {
public:
    struct Record {
        const void* object;
        const char* category;  // of static storage; null for a release
        uint64_t bytes;
        bool allocated;
    };

    // The calling thread's tracker, or null.
    static MemoryTracker* current();
    // Installs a tracker for the calling thread (null removes it); answers
    // the one it replaces.
    static MemoryTracker* setCurrent(MemoryTracker* tracker);

    void recordAlloc(const void* object, const char* category, uint64_t bytes);
    void recordFree(const void* object, uint64_t bytes);

    const std::vector<Record>& records() const { return m_records; }

private:
    std::vector<Record> m_records;
};
