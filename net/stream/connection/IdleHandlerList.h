// IdleHandlerList: work the player's idle pass runs on the main thread on
// every pass, each handler in turn (its answer can ask for another pass
// soon), and tells when the display context goes away and comes back. The
// lock is not held while a handler runs; the handler being run and its
// thread are recorded, so a handler can tell whether the idle pass is
// running it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/ios/system/PlatformCriticalSection.h"

class IdleHandler {
public:
    virtual ~IdleHandler() = default;
    // Bit 0 set: another pass is wanted soon.
    virtual uint32_t idleStep() = 0;
    virtual void onContextLost() = 0;
    virtual void onContextRestored() = 0;
};

class IdleHandlerList {
public:
    void add(IdleHandler* handler);
    // A handler may take itself out from its own idleStep.
    void remove(IdleHandler* handler);
    size_t count();

    // Runs every handler's idleStep: 1 when one of them wants another pass
    // soon, else 0.
    int32_t runIdle();
    void contextLost();
    void contextRestored();
    // Whether the idle pass is running `handler` on the calling thread.
    bool isRunningOnThisThread(const IdleHandler* handler);

private:
    PlatformCriticalSection m_lock;
    std::vector<IdleHandler*> m_handlers;
    IdleHandler* m_current = nullptr;
    std::thread::id m_currentThread;
    // The index runIdle reaches next (kept right when handlers leave).
    size_t m_next = 0;
};
