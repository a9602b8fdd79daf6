#include "platform/ioskit/CaptureSession.h"

#include <algorithm>

#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DeviceProfile.h"

namespace ioskit {

std::vector<CaptureDevice> videoCaptureDevices() {
    std::vector<CaptureDevice> devices;
    for (const CaptureDeviceProfile& camera : currentDevice().cameras)
        devices.push_back(CaptureDevice{camera});
    return devices;
}

void presetSize(CaptureSessionPreset preset, int32_t* width, int32_t* height) {
    switch (preset) {
    case CaptureSessionPreset::Low: *width = 194; *height = 144; return;
    case CaptureSessionPreset::Medium: *width = 480; *height = 360; return;
    case CaptureSessionPreset::Vga640x480: *width = 640; *height = 480; return;
    case CaptureSessionPreset::Hd1280x720: *width = 1280; *height = 720; return;
    }
    *width = 480;
    *height = 360;
}

CaptureSession::CaptureSession(const CaptureDevice& device) : m_device(device) {}

CaptureSession::~CaptureSession() { stopWorker(); }

void CaptureSession::setFramesPerSecond(int32_t framesPerSecond) {
    pthread_mutex_lock(&m_lock);
    m_framesPerSecond = std::max(framesPerSecond, 1);
    pthread_mutex_unlock(&m_lock);
}

void CaptureSession::setSampleBufferDelegate(CaptureOutputDelegate* delegate) {
    pthread_mutex_lock(&m_lock);
    m_delegate = delegate;
    pthread_mutex_unlock(&m_lock);
}

bool CaptureSession::startRunning() {
    // Frame times count from here, so that they never drift and a clock
    // moved before the thread is scheduled still counts.
    pthread_mutex_lock(&m_lock);
    m_anchor = currentClock().monotonicMicroseconds();
    pthread_mutex_unlock(&m_lock);
    m_running.store(true);
    if (startWorker())
        return true;
    m_running.store(false);
    return false;
}

void CaptureSession::stopRunning() {
    m_running.store(false);
    if (isWorkerThread())
        return;
    stopWorker();
}

void CaptureSession::run() {
    Clock& clock = currentClock();
    pthread_mutex_lock(&m_lock);
    const uint64_t anchor = m_anchor;
    uint64_t frame = 0;
    while (!m_stopRequested) {
        const uint64_t now = clock.monotonicMicroseconds();
        const uint64_t due = anchor + (frame + 1) * 1000000 / uint64_t(m_framesPerSecond);
        if (!m_running.load()) {
            waitAt(clock, now, 0);
            continue;
        }
        if (now < due) {
            waitAt(clock, now, due);
            continue;
        }
        CaptureOutputDelegate* delegate = m_delegate;
        int32_t width = 0;
        int32_t height = 0;
        presetSize(m_preset, &width, &height);
        pthread_mutex_unlock(&m_lock);
        PixelBufferRef picture = takeQueuedCameraFrame();
        if (picture == nullptr)
            picture = makeCameraPattern(width, height, uint32_t(frame));
        if (delegate != nullptr)
            delegate->captureOutput(picture);
        m_framesCaptured.fetch_add(1);
        frame++;
        pthread_mutex_lock(&m_lock);
    }
    pthread_mutex_unlock(&m_lock);
}

}  // namespace ioskit
