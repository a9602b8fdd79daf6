// PlatformCriticalSection: the engine's lock, a recursive mutex that is known
// to the thread's heap entry frame while it is held, so that an out-of-memory
// abort unwinding the thread releases it. Every engine lock is one.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "memory/HeapEntryFrame.h"

class PlatformCriticalSection : public TXgc::AbortUnwindObject {
public:
    // Initialised at once (init).
    PlatformCriticalSection();
    // Releases the holds the abort list still knows, then destroy(). Unlike
    // the collector's guards it runs no collection work, so it never throws
    // and the objects that embed a section keep ordinary destructors.
    ~PlatformCriticalSection() noexcept override;

    // Sets the mutex up as recursive. A mutex that cannot be set up stops the
    // process: a lock that silently does nothing would corrupt what it guards.
    void init();
    // Destroys the mutex unless another thread holds it; afterwards lock and
    // unlock do nothing. Answers 0.
    int destroy();

    void lock();
    void unlock();
    // Locks; on a thread inside a heap entry frame also counts the hold and,
    // on the first one, joins the frame's abort list.
    void enter();
    // The counting half of leaving: lowers the hold count and leaves the
    // abort list at 0. The caller unlocks afterwards.
    void untrack();
    // The abort's unwinding: untracks and unlocks every counted hold.
    void abortUnwind();
    void unwind() override { abortUnwind(); }

    // Holds counted while inside a heap entry frame.
    uint32_t holdDepth() const { return m_holdDepth; }
    bool isInitialised() const { return m_initialised; }
    // The mutex itself, for conditions that wait with the section held.
    pthread_mutex_t* nativeMutex() { return &m_mutex; }

private:
    uint32_t m_holdDepth = 0;
    pthread_mutex_t m_mutex;
    bool m_initialised = false;
};

// The scoped hold of a section: enters it on construction; untracks and
// unlocks it on destruction (in that order, so the abort list never names a
// section the thread no longer holds).
class CriticalSectionHolder {
public:
    explicit CriticalSectionHolder(PlatformCriticalSection* section) : m_section(section) {
        m_section->enter();
    }
    ~CriticalSectionHolder() {
        m_section->untrack();
        m_section->unlock();
    }
    CriticalSectionHolder(const CriticalSectionHolder&) = delete;
    CriticalSectionHolder& operator=(const CriticalSectionHolder&) = delete;

private:
    PlatformCriticalSection* m_section;
};
