#include "diagnostics/MemoryTracker.h"

namespace {

thread_local MemoryTracker* t_currentTracker = nullptr;

}  // namespace

MemoryTracker* MemoryTracker::current() {
    return t_currentTracker;
}

MemoryTracker* MemoryTracker::setCurrent(MemoryTracker* tracker) {
    MemoryTracker* previous = t_currentTracker;
    t_currentTracker = tracker;
    return previous;
}

void MemoryTracker::recordAlloc(const void* object, const char* category, uint64_t bytes) {
    m_records.push_back({object, category, bytes, true});
}

void MemoryTracker::recordFree(const void* object, uint64_t bytes) {
    m_records.push_back({object, nullptr, bytes, false});
}
