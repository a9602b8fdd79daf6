// IOSPlatformCamera: a camera of the phone, over one capture device of the
// stand-in. It runs one capture session at a time (starting one suspends
// any other camera's, whose own start comes back when this one stops),
// keeps the newest frame its session delivers, and copies that frame into
// its CoreCamera's frame buffers, centred and turned to match where the
// camera faces and how the stage is oriented.
//
// IOSCameraOutputMgr is the session's delegate: it hands each frame to
// onSampleBuffer on the session's thread.
//
// Everything but onSampleBuffer runs on the main thread. The camera's lock
// guards the session state and the newest frame; a session is always
// destroyed (which waits for its thread) with the lock released, as the
// thread may be waiting for that lock.
#pragma once

#include <cstdint>
#include <memory>

#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/CaptureSession.h"

class IOSPlatformCamera;
class PlatformCameraManager;

class IOSCameraOutputMgr final : public ioskit::CaptureOutputDelegate {
public:
    explicit IOSCameraOutputMgr(IOSPlatformCamera* camera) : fpCamera(camera) {}
    void captureOutput(const ioskit::PixelBufferRef& frame) override;

private:
    IOSPlatformCamera* fpCamera;
};

class IOSPlatformCamera final : public PlatformCamera {
public:
    IOSPlatformCamera(PlatformCameraManager* manager, const ioskit::CaptureDevice& device, std::string indexText);
    // Stops capture; the CoreCamera goes with it.
    ~IOSPlatformCamera() override;

    std::string name() override;
    const char* position() override;
    void open() override {}
    void close() override { stop(0); }
    void start() override;
    void stop(int flag) override;
    void prepareModes(const CameraMode& request) override;
    void copyLatestFrame(int32_t buffer) override;
    void copyToBitmap(int32_t buffer, SBitmapCore& bitmap) override;
    int copyRectToPixels(int32_t buffer, const CameraPixelRect& rect, uint32_t* out) override;
    // The stand-in reports a light load, so the rate only ever rises back.
    int32_t cpuLoad() override { return 1; }
    void yield() override;
    CoreCamera& camera() override { return m_camera; }

    // On the session's thread.
    static void onSampleBuffer(IOSPlatformCamera* camera, const ioskit::PixelBufferRef& frame);

    bool isRunning();
    bool isSuspended();
    // Called by the manager for the other cameras when one starts / stops.
    void suspend();
    void resume();
    // 1 follows the stage's orientation; any other value fixes the flags
    // at their next update.
    void setOrientationMode(int32_t mode) { m_orientationMode = mode; }
    bool flipRows() const { return m_flipRows; }
    bool mirror() const { return m_mirror; }
    ioskit::CaptureSession* session() { return m_session.get(); }
    const ioskit::PixelBufferRef& newestFrame() const { return m_newestFrame; }

private:
    struct DetachedSession {
        std::unique_ptr<ioskit::CaptureSession> session;
        std::unique_ptr<IOSCameraOutputMgr> delegate;
    };
    // Under the lock: takes the session and its delegate out, to be
    // destroyed once the lock is released.
    DetachedSession tearDown();
    void updateOrientationFlags();
    bool setUpSession(int32_t fps);

    PlatformCameraManager* m_manager;
    bool m_running = false;
    bool m_suspended = false;
    PlatformCriticalSection m_lock;
    ioskit::CaptureDevice m_device;
    std::unique_ptr<ioskit::CaptureSession> m_session;
    int32_t m_lastOrientation = 0;
    std::unique_ptr<IOSCameraOutputMgr> m_delegate;
    ioskit::PixelBufferRef m_newestFrame;
    bool m_flipRows = false;
    bool m_mirror = false;
    bool m_orientationFixed = false;
    int32_t m_orientationMode = 1;
    CoreCamera m_camera;
};
