// A platform thread of the VM with a name ("Thread-1", "Thread-2", … in
// the order the objects are made, across the process) and a monitor over
// its state. Destroying the object waits until the thread's work is done.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <string>

#include "vm/threads/MonitorLock.h"

namespace Nerith {

// The work of a named VM thread.
class VmRunnable {
public:
    virtual ~VmRunnable() = default;
    virtual void run() = 0;
};

class NamedVmThread {
public:
    enum State : uint8_t { kNew = 0, kRunning = 1, kFinished = 2 };

    // The runnable must outlive the thread's work.
    explicit NamedVmThread(VmRunnable* runnable);
    ~NamedVmThread();
    NamedVmThread(const NamedVmThread&) = delete;
    NamedVmThread& operator=(const NamedVmThread&) = delete;

    // Starts the thread; false when it was started before or the platform
    // thread cannot be made (the state then stays new).
    bool start(const pthread_attr_t* attributes = nullptr);

    State state();
    const std::string& name() const { return m_name; }
    // The monitor over the state; waiters on it are awaited by the
    // destructor as well.
    MonitorLock& monitor() { return m_monitor; }

private:
    static void* entry(void* self);

    VmRunnable* m_runnable;
    State m_state = kNew;
    pthread_t m_thread{};
    std::string m_name;
    MonitorLock m_monitor;
};

}  // namespace Nerith
