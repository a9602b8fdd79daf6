#include "net/http/ScopedBusyFlag.h"

#include "platform/ios/system/PlatformClock.h"
#include "platform/ios/system/PlatformCriticalSection.h"

ScopedBusyFlag::ScopedBusyFlag(PlatformCriticalSection* lock, uint8_t* flag) : m_lock(lock), m_flag(flag) {
    for (;;) {
        m_lock->enter();
        if (*m_flag == 0) {
            *m_flag = 1;
            leave();
            return;
        }
        leave();
        sleepMilliseconds(kRetryMs);
    }
}

ScopedBusyFlag::~ScopedBusyFlag() {
    m_lock->enter();
    *m_flag = 0;
    leave();
}

void ScopedBusyFlag::leave() {
    m_lock->untrack();
    m_lock->unlock();
}
