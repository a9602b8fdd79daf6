// ScopedBusyFlag: holds a caller's busy byte for the guard's lifetime, so
// that whole request exchanges of one connection run one at a time. The
// byte is read and written only under the caller's critical section; a
// busy byte is looked at again every 20 ms.
#pragma once

#include <cstdint>

class PlatformCriticalSection;

class ScopedBusyFlag {
public:
    static constexpr uint32_t kRetryMs = 20;

    ScopedBusyFlag(PlatformCriticalSection* lock, uint8_t* flag);
    ~ScopedBusyFlag();
    ScopedBusyFlag(const ScopedBusyFlag&) = delete;
    ScopedBusyFlag& operator=(const ScopedBusyFlag&) = delete;

private:
    void leave();

    PlatformCriticalSection* m_lock;
    uint8_t* m_flag;
};
