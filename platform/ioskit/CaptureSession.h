// CaptureDevice and CaptureSession: the video capture of the stand-in. The
// devices are the device profile's cameras; no video device of the machine
// is ever opened. A running session's own thread captures one frame per
// frame duration of the installed clock (so a virtual clock captures
// exactly as far as a test moves it) and hands it, 'BGRA' at the preset's
// size, to its delegate there: a queued test frame, else the synthetic
// pattern (CameraPattern).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ioskit/CaptureDeviceProfile.h"
#include "platform/ioskit/ClockPacedWorker.h"
#include "platform/ioskit/PixelBuffer.h"

namespace ioskit {

struct CaptureDevice {
    CaptureDeviceProfile profile;
    bool supportsPreset(CaptureSessionPreset preset) const {
        return (profile.presets & uint32_t(preset)) != 0;
    }
};

// The video capture devices of the installed device profile.
std::vector<CaptureDevice> videoCaptureDevices();
// The frame size of a preset.
void presetSize(CaptureSessionPreset preset, int32_t* width, int32_t* height);

class CaptureOutputDelegate {
public:
    virtual ~CaptureOutputDelegate() = default;
    // On the session's thread.
    virtual void captureOutput(const PixelBufferRef& frame) = 0;
};

class CaptureSession final : private ClockPacedWorker {
public:
    explicit CaptureSession(const CaptureDevice& device);
    // Stops the thread: when it returns, no delegate call runs.
    ~CaptureSession() override;

    bool canSetPreset(CaptureSessionPreset preset) const { return m_device.supportsPreset(preset); }
    void setPreset(CaptureSessionPreset preset) { m_preset = preset; }
    // One frame per 1 / framesPerSecond seconds (at least 1 a second).
    void setFramesPerSecond(int32_t framesPerSecond);
    // The delegate is called on the session's thread while it runs.
    void setSampleBufferDelegate(CaptureOutputDelegate* delegate);
    // False when the thread could not start.
    bool startRunning();
    // Stops the thread; from the delegate itself it only marks the session
    // stopped (no further frame is handed out).
    void stopRunning();
    bool isRunning() const { return m_running.load(); }
    // On a clock that stands still until moved: blocks until every frame
    // due at the clock's time has been handed out.
    void settle() { settleWorker(); }
    // Frames handed out since the start.
    uint32_t framesCaptured() const { return m_framesCaptured.load(); }

private:
    void run() override;

    CaptureDevice m_device;
    CaptureSessionPreset m_preset = CaptureSessionPreset::Medium;
    int32_t m_framesPerSecond = 30;
    uint64_t m_anchor = 0;
    CaptureOutputDelegate* m_delegate = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<uint32_t> m_framesCaptured{0};
};

}  // namespace ioskit
