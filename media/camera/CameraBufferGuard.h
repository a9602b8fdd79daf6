// CameraBufferGuard: a hold of one of a camera's two frame buffers, for
// reading (shared with other readers) or writing (alone). A refused guard
// holds nothing; the caller tries again or does without the buffer.
#pragma once

#include <cstdint>

class CoreCamera;

class CameraBufferGuard {
public:
    CameraBufferGuard() = default;
    // Releases a granted hold.
    ~CameraBufferGuard() { release(); }
    CameraBufferGuard(const CameraBufferGuard&) = delete;
    CameraBufferGuard& operator=(const CameraBufferGuard&) = delete;

    // Answers whether the hold was granted.
    bool acquire(CoreCamera* device, bool forWrite, int32_t index);
    // Gives a granted hold back and wakes a thread waiting for a buffer.
    void release();

    bool granted() const { return m_granted; }
    int32_t index() const { return m_index; }

private:
    bool m_granted = false;
    bool m_forWrite = false;
    int32_t m_index = 0;
    CoreCamera* m_device = nullptr;
};
