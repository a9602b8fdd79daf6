#include "vm/threads/NamedVmThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "memory/VMPI.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {

namespace {

std::atomic<uint32_t> namedVmThreadCounter{0};

std::string nextThreadName() {
    char name[32];
    std::snprintf(name, sizeof name, "Thread-%u", unsigned(namedVmThreadCounter.fetch_add(1) + 1));
    return name;
}

}  // namespace

NamedVmThread::NamedVmThread(VmRunnable* runnable) : m_runnable(runnable), m_name(nextThreadName()) {}

NamedVmThread::~NamedVmThread() {
    MonitorHolder hold(m_monitor);
    while (m_state == kRunning || m_monitor.waiterCount() != 0)
        m_monitor.wait();
}

bool NamedVmThread::start(const pthread_attr_t* attributes) {
    MonitorHolder hold(m_monitor);
    if (m_state != kNew)
        return false;
    if (!vmpiThreadCreate(&m_thread, attributes, entry, this))
        return false;
    m_state = kRunning;
    return true;
}

NamedVmThread::State NamedVmThread::state() {
    MonitorHolder hold(m_monitor);
    return m_state;
}

void* NamedVmThread::entry(void* argument) {
    NamedVmThread& self = *static_cast<NamedVmThread*>(argument);
    setCurrentNamedVmThread(&self);
    {
        // The starter holds the monitor until the state says running.
        MonitorHolder hold(self.m_monitor);
    }
    try {
        self.m_runnable->run();
    } catch (...) {
        // A thread boundary: nothing may unwind into the platform's frames.
        std::fprintf(stderr, "tilerunner: %s ended by an exception\n", self.m_name.c_str());
        std::abort();
    }
    setCurrentNamedVmThread(nullptr);
    MonitorHolder hold(self.m_monitor);
    vmpiThreadDetach(self.m_thread);
    self.m_state = kFinished;
    self.m_monitor.notifyAll();
    return nullptr;
}

}  // namespace Nerith
