#include "media/camera/CoreCamera.h"

#include <algorithm>
#include <cmath>

#include "media/camera/PlatformCamera.h"

namespace {

constexpr int32_t kLargestCameraSide = 1920;
constexpr double kHighestCameraRate = 60.0;

}  // namespace

CoreCamera::CoreCamera(std::string indexText) : m_indexText(std::move(indexText)) {}

CoreCamera::~CoreCamera() { freeBuffers(); }

void CoreCamera::attachPlatformCamera(PlatformCamera* platformCamera) {
    CriticalSectionHolder hold(&m_settingsLock);
    m_platformCamera = platformCamera;
    setMode(160, 120, 15.0, true);
    setQuality(16384, 0);
    setMotionLevel(50, -1);
    m_settings.keyFrameInterval = 15;
    m_loopback = false;
    m_platformCamera->close();
}

void CoreCamera::setMode(int32_t width, int32_t height, double fps, bool favorArea) {
    CriticalSectionHolder hold(&m_settingsLock);
    stopCapture(1);
    m_changeCounter++;
    int32_t w = std::max(width, 1);
    int32_t h = std::max(height, 1);
    if (w > kLargestCameraSide) {
        h = int32_t(float(h) * float(kLargestCameraSide) / float(w));
        w = kLargestCameraSide;
    }
    if (h > kLargestCameraSide) {
        w = int32_t(float(w) * float(kLargestCameraSide) / float(h));
        h = kLargestCameraSide;
    }
    // NaN fails both comparisons and would pass the clamp: it asks for 0.
    const double rate = fps > 0 ? std::min(fps, kHighestCameraRate) : 0.0;
    CameraMode request;
    request.width = w;
    request.height = h;
    request.fps = int32_t(rate + 0.5);
    request.favorArea = favorArea;
    m_platformCamera->prepareModes(request);
    if (m_modes.empty())
        return;
    const CameraMode& choice = m_modes[chooseCameraMode(m_modes, request)];
    FittedModeSize fitted = fitModeToAspect(choice, request);
    if (fitted.width > w) {
        fitted.width = w;
        fitted.height = h;
    }
    m_favorArea = favorArea;
    m_fps = std::min(rate, double(choice.fps));
    m_currentFps.store(m_fps);
    m_chosenMode = choice;
    m_width = fitted.width;
    m_height = fitted.height;
    m_history.clear();
}

void CoreCamera::setQuality(int32_t bandwidth, int32_t quality) {
    CriticalSectionHolder hold(&m_settingsLock);
    bandwidth = std::max(bandwidth, 0);
    quality = std::clamp(quality, 0, 100);
    if (bandwidth == 0 && quality == 0)
        return;
    m_settings.bandwidth = bandwidth;
    m_settings.quality = quality;
}

void CoreCamera::setMotionLevel(int32_t level, int32_t timeout) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (timeout == -1)
        timeout = 2000;
    else if (timeout < 0)
        timeout = 0;
    m_settings.motionLevel = std::clamp(level, 0, 100);
    m_settings.motionTimeout = timeout;
}

void CoreCamera::setKeyFrameInterval(int32_t frames) {
    CriticalSectionHolder hold(&m_settingsLock);
    m_settings.keyFrameInterval = std::clamp(frames, 1, 300);
}

void CoreCamera::setLoopback(bool on) {
    CriticalSectionHolder hold(&m_settingsLock);
    m_loopback = on;
}

void CoreCamera::addUsers(int32_t delta) {
    CriticalSectionHolder hold(&m_settingsLock);
    m_users += delta;
    if (m_modes.empty())
        return;
    if (m_users >= 1)
        startCapture();
    else
        stopCapture(0);
}

void CoreCamera::startCapture() {
    CriticalSectionHolder hold(&m_settingsLock);
    if (m_started)
        return;
    m_platformCamera->open();
    beginCapture();
    m_started = true;
}

void CoreCamera::beginCapture() {
    m_history.clear();
    allocateBuffers(size_t(std::max(m_width, 0)) * size_t(std::max(m_height, 0)) * 4);
    m_platformCamera->start();
}

void CoreCamera::stopCapture(int flag) {
    CriticalSectionHolder hold(&m_settingsLock);
    if (!m_started)
        return;
    m_started = false;
    m_platformCamera->stop(flag);
    freeBuffers();
    m_platformCamera->close();
}
