// The engine threads a player suspends while it is paused: up to 31
// registered threads (the 32nd slot is never filled), each marked for
// suspension and resumed under the list's lock.
#pragma once

#include <cstdint>
#include <mutex>

class TSafeThread;

class ThreadList {
public:
    static constexpr int32_t kSlots = 32;

    // False when 31 threads are registered already.
    bool add(TSafeThread* thread);
    // Removes the first occurrence and closes the gap.
    void remove(TSafeThread* thread);
    // Each thread waits at its next safe point until resumeAll.
    void suspendAll();
    void resumeAll();
    int32_t count();

private:
    std::mutex m_lock;
    TSafeThread* m_threads[kSlots] = {};
    int32_t m_count = 0;
};
