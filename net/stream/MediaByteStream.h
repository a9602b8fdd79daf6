// MediaByteStream: the random-access byte source under the container
// readers. A download appends to it while a worker reads tags and boxes from
// it, each with its own notion of the position: a reader brackets its work
// with acquire(1) and release(1), which keep its place in savedPosition; an
// appender brackets with acquire(0) and release(0) and never disturbs it.
// Every operation answers 1 for success and 0 for failure and hands values
// out through out-parameters.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class MediaByteStream {
public:
    // seek's whence.
    static constexpr int kFromCurrent = 0;
    static constexpr int kFromStart = 1;
    static constexpr int kFromEnd = 2;
    static constexpr int64_t kNoSavedPosition = -1;

    MediaByteStream() = default;
    virtual ~MediaByteStream() = default;
    MediaByteStream(const MediaByteStream&) = delete;
    MediaByteStream& operator=(const MediaByteStream&) = delete;

    // Enters the stream's section; with restore 1 returns to the saved
    // position, or saves the current one when none is saved.
    virtual int acquire(int restore);
    // With save 1 keeps the current position as the saved one; leaves the
    // section.
    virtual int release(int save);

    virtual int open() = 0;
    // Another whence leaves the position and only reports it.
    virtual int seek(int64_t offset, int whence, int64_t* position) = 0;
    virtual int read(void* destination, int64_t length, int64_t* readCount) = 0;
    virtual int write(const void* source, int64_t length) = 0;
    virtual int tell(int64_t* position) = 0;
    virtual int size(int64_t* size) = 0;
    virtual bool isOpen() = 0;
    // Asked without acquire: other threads read it under their own lock.
    virtual int64_t savedPosition() const { return m_savedPosition.load(std::memory_order_relaxed); }

protected:
    PlatformCriticalSection m_section;

private:
    std::atomic<int64_t> m_savedPosition{kNoSavedPosition};
};
