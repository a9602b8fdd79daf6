// The frame buffers' allocation and freeing, and the capture thread's probe
// of each platform frame.
#include "media/camera/CameraBufferGuard.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "memory/HeapEntryFrame.h"

void CoreCamera::allocateBuffers(size_t size) {
    for (int32_t index = 0; index < 2; index++) {
        if (m_buffers[index] != nullptr)
            continue;
        CameraBufferGuard guard;
        if (guard.acquire(this, true, index))
            m_buffers[index].reset(new uint8_t[size]);
    }
    m_buffersAllocated = true;
}

void CoreCamera::freeBuffers() {
    for (int32_t index = 0; index < 2; index++) {
        CameraBufferGuard guard;
        // The capture thread holds its guard only for a moment; each
        // release signals the event.
        while (!guard.acquire(this, true, index))
            m_bufferEvent.wait(ThreadEvent::kWaitForever);
        if (m_buffersAllocated)
            m_buffers[index].reset();
    }
    m_latestFrameTime.store(0);
    m_buffersAllocated = false;
}

void CoreCamera::onPlatformFrame(int fromCapture) {
    TXgc::runInHeapEntryFrame([&] {
        CameraBufferGuard guard;
        const int32_t back = 1 - m_currentBuffer.load();
        const double current = m_currentFps.load();
        if (!guard.acquire(this, true, back) || m_buffers[back] == nullptr || !(current > 0))
            return;
        uint32_t time = 0;
        if (m_history.acceptFrame(current, time))
            m_latestFrameTime.store(time);
        if (fromCapture == 1) {
            const int32_t load = m_platformCamera->cpuLoad();
            if (load > 80 && current > 5)
                m_currentFps.store(current - 0.5);
            else if (load <= 69 && current < m_fps)
                m_currentFps.store(current + 0.5);
        } else {
            m_currentFps.store(m_fps);
        }
    });
}
