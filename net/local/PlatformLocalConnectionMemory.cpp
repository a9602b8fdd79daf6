#include "net/local/PlatformLocalConnectionMemory.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "net/local/SharedMemorySegments.h"

namespace {

// The lock's depth of the calling thread: [0] global, [1] per-user.
thread_local int32_t t_lockDepth[2] = {0, 0};

void waitForSemaphore(sem_t* semaphore) {
    while (sem_wait(semaphore) != 0 && errno == EINTR) {
    }
}

}  // namespace

uint32_t PlatformLocalConnectionMemory::userKey(uint32_t userId) {
    uint32_t h = userId + ~(userId << 15);
    h ^= h >> 10;
    h *= 9;
    h ^= h >> 6;
    h *= 16389;
    h ^= h >> 16;
    return h != 0 ? h : 1;
}

uint32_t PlatformLocalConnectionMemory::monotonicTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nanoseconds = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return uint32_t(uint64_t(nanoseconds * 6e-8));
}

PlatformLocalConnectionMemory::PlatformLocalConnectionMemory(bool perUser, TickClock clock)
    : m_perUser(perUser), m_clock(std::move(clock)) {
    threadCounter() = 0;
    const uint32_t key = perUser ? userKey(uint32_t(getuid())) : uint32_t(kGlobalKey);
    const std::string name = perUser ? std::to_string(key) : std::string(kGlobalSemaphoreName);
    m_semaphore = LocalSegments::openSharedSemaphore(name.c_str(), 0600);
    if (m_semaphore == nullptr)
        return;
    waitForSemaphore(m_semaphore);
    bool existed = false;
    m_segmentId = LocalSegments::open(int32_t(key), kBlockSize, existed);
    uint8_t* bytes = LocalSegments::attach(m_segmentId);
    if (bytes != nullptr) {
        if (!existed)
            initialiseBlock(bytes);
        uint32_t valid;
        std::memcpy(&valid, bytes, sizeof valid);
        if (valid == 1) {
            setBlock(bytes);
        } else {
            LocalSegments::detach(bytes);
        }
    }
    sem_post(m_semaphore);
    if (block() == nullptr) {
        LocalSegments::release(m_segmentId);
        m_segmentId = 0;
        LocalSegments::closeSharedSemaphore(m_semaphore);
        m_semaphore = nullptr;
    }
}

PlatformLocalConnectionMemory::~PlatformLocalConnectionMemory() {
    if (block() != nullptr) {
        LocalSegments::detach(block());
        setBlock(nullptr);
        LocalSegments::release(m_segmentId);
    }
    if (m_semaphore != nullptr)
        LocalSegments::closeSharedSemaphore(m_semaphore);
}

int32_t& PlatformLocalConnectionMemory::threadCounter() const {
    return t_lockDepth[m_perUser ? 1 : 0];
}

int32_t PlatformLocalConnectionMemory::lock() {
    if (block() == nullptr || m_segmentId == 0 || m_semaphore == nullptr)
        return 0;
    int32_t& depth = threadCounter();
    if (depth <= 0) {
        waitForSemaphore(m_semaphore);
        depth = 1;
        m_ticks = m_clock();
    } else {
        depth++;
    }
    return depth;
}

void PlatformLocalConnectionMemory::unlock() {
    int32_t& depth = threadCounter();
    // An unlock without a hold posts nothing: the semaphore never counts
    // past one.
    if (depth <= 0 || m_semaphore == nullptr)
        return;
    if (depth < 2) {
        sem_post(m_semaphore);
        depth = 0;
    } else {
        depth--;
    }
}
