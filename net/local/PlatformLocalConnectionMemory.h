// PlatformLocalConnectionMemory: the player's local connection memory, one
// per kind (global or per-user connections). The block is a segment of the
// process's table (LocalSegments), guarded by a named semaphore: the
// per-user kind's name is the user key's decimal text, the global kind's a
// fixed name; both are private to the user (mode 0600), so another user's
// process can never hold the lock and stall the main thread.
//
// The lock counts per thread and kind: a thread that holds it may take it
// again (an operation inside a locked sequence) without waiting.
#pragma once

#include <semaphore.h>

#include <cstdint>
#include <functional>

#include "net/local/LocalConnectionMemory.h"

class PlatformLocalConnectionMemory final : public LocalConnectionMemory {
public:
    using TickClock = std::function<uint32_t()>;
    static constexpr int32_t kGlobalKey = 0x53414E44;
    static constexpr const char* kGlobalSemaphoreName = "UjgkejeboeRjpslsyvdSac";

    // Sets up the block (a manager without one fails every lock). Tests
    // give their own tick clock.
    explicit PlatformLocalConnectionMemory(bool perUser, TickClock clock = monotonicTicks);
    // Detaches the block, frees the segment when nobody else holds it and
    // closes the semaphore.
    ~PlatformLocalConnectionMemory() override;

    int32_t lock() override;
    void unlock() override;
    uint32_t currentTicks() const override { return m_ticks; }

    bool isUsable() const { return block() != nullptr; }
    int32_t segmentId() const { return m_segmentId; }

    // The per-user kind's key for a user id (never 0).
    static uint32_t userKey(uint32_t userId);
    // 60 ticks a second from the monotonic clock.
    static uint32_t monotonicTicks();

private:
    int32_t& threadCounter() const;

    bool m_perUser;
    TickClock m_clock;
    uint32_t m_ticks = 0;
    sem_t* m_semaphore = nullptr;
    int32_t m_segmentId = 0;
};
