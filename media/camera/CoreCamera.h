// CoreCamera: one physical camera as the player sees it, whatever the
// platform: the settings scripts give it, the capture modes the platform
// offers and the one chosen, the count of users that keep it capturing, the
// two frame buffers the newest picture alternates between, and the history
// that paces accepted frames at the capture rate.
//
// Frame buffers hold width x height pixels of 4 bytes (B, G, R, A), rows
// bottom-up. Only the main thread writes pixels into them; the capture
// thread only probes the back buffer (onPlatformFrame) to pace the frames
// and adapt the rate.
//
// Settings, modes and capture start and stop run on the main thread under
// the settings lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/camera/CameraMode.h"
#include "media/camera/CameraSettings.h"
#include "media/camera/FrameRateHistory.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/ThreadEvent.h"

class CameraBufferGuard;
class PlatformCamera;

class CoreCamera {
public:
    static constexpr uint8_t kSorensonCodecId = 2;

    explicit CoreCamera(std::string indexText);
    // Frees the buffers (waiting for their guards).
    ~CoreCamera();
    CoreCamera(const CoreCamera&) = delete;
    CoreCamera& operator=(const CoreCamera&) = delete;

    // Binds the platform camera and applies the defaults: 160 x 120 at 15
    // favouring size, bandwidth 16384, motion level 50 (time-out 2000), a
    // key frame every 15 frames, no loopback.
    void attachPlatformCamera(PlatformCamera* platformCamera);

    // Stops capture and picks the mode nearest the request; the next pump
    // of every user restarts capture in it.
    void setMode(int32_t width, int32_t height, double fps, bool favorArea);
    // bandwidth below 0 is 0, quality 0..100; nothing changes when both
    // end up 0.
    void setQuality(int32_t bandwidth, int32_t quality);
    // timeout -1 is 2000, any other negative 0; level 0..100.
    void setMotionLevel(int32_t level, int32_t timeout);
    void setKeyFrameInterval(int32_t frames);
    void setLoopback(bool on);
    // Counts users in or out; with modes to capture in, a user starts
    // capture and the last one leaving stops it.
    void addUsers(int32_t delta);
    void startCapture();
    void stopCapture(int flag);

    // On the capture thread, for each new platform frame: takes it when it
    // keeps the capture rate (latestFrameTime then moves) and adapts the
    // rate to the platform's load. fromCapture 0 resets the rate to fps.
    void onPlatformFrame(int fromCapture);

    // Allocated on capture start, freed on stop.
    void allocateBuffers(size_t size);
    void freeBuffers();
    uint8_t* buffer(int32_t index) { return m_buffers[index].get(); }

    const std::string& indexText() const { return m_indexText; }
    void setIndexText(std::string text) { m_indexText = std::move(text); }
    PlatformCamera* platformCamera() const { return m_platformCamera; }
    PlatformCriticalSection& settingsLock() { return m_settingsLock; }

    const CameraSettings& settings() const { return m_settings; }
    bool loopback() const { return m_loopback; }
    uint8_t loopbackCodecId() const { return m_loopbackCodecId; }
    uint8_t rawCodecId() const { return m_rawCodecId; }
    bool started() const { return m_started; }
    int32_t users() const { return m_users; }
    int32_t changeCounter() const { return m_changeCounter; }
    std::vector<CameraMode>& modes() { return m_modes; }
    const std::optional<CameraMode>& chosenMode() const { return m_chosenMode; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    double fps() const { return m_fps; }
    bool favorArea() const { return m_favorArea; }
    double currentFps() const { return m_currentFps.load(); }
    void setCurrentFps(double fps) { m_currentFps.store(fps); }
    FrameRateHistory& history() { return m_history; }
    uint32_t latestFrameTime() const { return m_latestFrameTime.load(); }
    int32_t bytesPerPixel() const { return m_bytesPerPixel; }
    void setBytesPerPixel(int32_t bytes) { m_bytesPerPixel = bytes; }
    int32_t currentBuffer() const { return m_currentBuffer.load(); }
    void setCurrentBuffer(int32_t index) { m_currentBuffer.store(uint8_t(index)); }

private:
    friend class CameraBufferGuard;
    void beginCapture();

    ThreadEvent m_bufferEvent{nullptr};
    PlatformCriticalSection m_settingsLock;
    std::string m_indexText;
    bool m_started = false;
    CameraSettings m_settings;
    bool m_loopback = false;
    uint8_t m_loopbackCodecId = kSorensonCodecId;
    uint8_t m_rawCodecId = 0;
    int32_t m_users = 0;
    int32_t m_changeCounter = 0;
    std::vector<CameraMode> m_modes;
    std::optional<CameraMode> m_chosenMode;
    int32_t m_width = -1;
    int32_t m_height = -1;
    double m_fps = -1.0;
    bool m_favorArea = false;
    // Adapted by the capture thread while it runs.
    std::atomic<double> m_currentFps{0};
    // Touched by the capture thread while capture runs, cleared while it
    // is stopped.
    FrameRateHistory m_history;
    std::atomic<uint32_t> m_latestFrameTime{0};
    std::unique_ptr<uint8_t[]> m_buffers[2];
    int32_t m_bytesPerPixel = 3;
    bool m_buffersAllocated = true;
    PlatformCriticalSection m_bufferLocks[2];
    int32_t m_bufferHolders[2] = {0, 0};
    std::atomic<uint8_t> m_currentBuffer{0};
    PlatformCamera* m_platformCamera = nullptr;
};
