#include "media/camera/IOSPlatformCamera.h"

#include <sched.h>

#include <algorithm>
#include <cstring>

#include "media/camera/PlatformCameraManager.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

using ioskit::CaptureSessionPreset;

CaptureSessionPreset capturePresetForMode(const CameraMode& mode) {
    if (mode.width == 1280 && mode.height == 720)
        return CaptureSessionPreset::Hd1280x720;
    if (mode.width == 640 && mode.height == 480)
        return CaptureSessionPreset::Vga640x480;
    if (mode.width == 194 && mode.height == 144)
        return CaptureSessionPreset::Low;
    return CaptureSessionPreset::Medium;
}

// Unit i of the destination is unit (count - 1 - i) of the source: with
// rows of whole pixels this turns a block by half a turn.
void copyCameraPixelsReversed(uint8_t* destination, const uint8_t* source, size_t count) {
    for (size_t i = 0; i < count; i++)
        std::memcpy(destination + i * 4, source + (count - 1 - i) * 4, 4);
}

}  // namespace

void IOSCameraOutputMgr::captureOutput(const ioskit::PixelBufferRef& frame) {
    if (frame != nullptr)
        IOSPlatformCamera::onSampleBuffer(fpCamera, frame);
}

IOSPlatformCamera::IOSPlatformCamera(PlatformCameraManager* manager, const ioskit::CaptureDevice& device,
                                     std::string indexText)
    : m_manager(manager), m_device(device), m_camera(std::move(indexText)) {}

IOSPlatformCamera::~IOSPlatformCamera() {
    m_camera.stopCapture(0);
    stop(0);
}

std::string IOSPlatformCamera::name() {
    return m_device.profile.localizedName.empty() ? "Default Camera" : m_device.profile.localizedName;
}

const char* IOSPlatformCamera::position() {
    switch (m_device.profile.position) {
    case ioskit::kCaptureDevicePositionFront: return "front";
    case ioskit::kCaptureDevicePositionBack: return "back";
    default: return "unknown";
    }
}

bool IOSPlatformCamera::isRunning() {
    CriticalSectionHolder hold(&m_lock);
    return m_running;
}

bool IOSPlatformCamera::isSuspended() {
    CriticalSectionHolder hold(&m_lock);
    return m_suspended;
}

void IOSPlatformCamera::start() {
    if (isRunning() || isSuspended())
        return;
    // Before this camera's lock: the walk takes the list's lock and then
    // each other camera's.
    m_manager->suspendOthers(this);
    bool failed = false;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_running || m_suspended)
            return;
        updateOrientationFlags();
        m_session = std::make_unique<ioskit::CaptureSession>(m_device);
        const CameraMode mode = m_camera.chosenMode().value_or(CameraMode{});
        const CaptureSessionPreset preset = capturePresetForMode(mode);
        if (m_session->canSetPreset(preset))
            m_session->setPreset(preset);
        // The stand-in's devices have no focus to set.
        if (setUpSession(mode.fps))
            m_running = true;
        else
            failed = true;
    }
    if (failed)
        stop(0);
}

bool IOSPlatformCamera::setUpSession(int32_t fps) {
    m_session->setFramesPerSecond(fps);
    m_delegate = std::make_unique<IOSCameraOutputMgr>(this);
    m_session->setSampleBufferDelegate(m_delegate.get());
    return m_session->startRunning();
}

IOSPlatformCamera::DetachedSession IOSPlatformCamera::tearDown() {
    DetachedSession detached{std::move(m_session), std::move(m_delegate)};
    m_flipRows = m_mirror = m_orientationFixed = false;
    m_lastOrientation = 0;
    return detached;
}

void IOSPlatformCamera::stop(int) {
    DetachedSession detached;
    bool wasRunning = false;
    {
        CriticalSectionHolder hold(&m_lock);
        m_suspended = false;
        wasRunning = m_running;
        m_running = false;
        detached = tearDown();
    }
    // Waits for the session's thread, which may be waiting for the lock.
    detached.session.reset();
    detached.delegate.reset();
    if (wasRunning)
        m_manager->resumeFirstSuspended(this);
}

void IOSPlatformCamera::suspend() {
    DetachedSession detached;
    {
        CriticalSectionHolder hold(&m_lock);
        if (!m_running || m_suspended)
            return;
        m_running = false;
        m_suspended = true;
        detached = tearDown();
    }
}

void IOSPlatformCamera::resume() {
    {
        CriticalSectionHolder hold(&m_lock);
        m_suspended = false;
    }
    start();
}

void IOSPlatformCamera::prepareModes(const CameraMode& request) {
    CriticalSectionHolder hold(&m_lock);
    std::vector<CameraMode>& modes = m_camera.modes();
    if (!modes.empty()) {
        for (CameraMode& mode : modes)
            mode.fps = request.fps;
        return;
    }
    const int32_t fps = request.fps > 1000 ? 1000 : request.fps < 0 ? 15 : request.fps;
    for (CaptureSessionPreset preset : {CaptureSessionPreset::Hd1280x720, CaptureSessionPreset::Vga640x480,
                                        CaptureSessionPreset::Medium, CaptureSessionPreset::Low}) {
        if (!m_device.supportsPreset(preset))
            continue;
        CameraMode mode;
        ioskit::presetSize(preset, &mode.width, &mode.height);
        mode.fps = fps;
        modes.insert(modes.begin(), mode);
    }
}

void IOSPlatformCamera::updateOrientationFlags() {
    if (m_orientationFixed)
        return;
    int32_t orientation = 0;
    if (m_orientationMode == 1) {
        orientation = m_manager->stageOrientation();
        if (orientation == m_lastOrientation || orientation < 1 || orientation > 4)
            return;
    } else {
        m_orientationFixed = true;
    }
    m_flipRows = m_device.profile.position == ioskit::kCaptureDevicePositionBack;
    m_mirror = false;
    if (m_orientationFixed)
        return;
    m_lastOrientation = orientation;
    if (orientation == 2 || orientation == 4) {
        m_flipRows = !m_flipRows;
        m_mirror = !m_mirror;
    }
}

void IOSPlatformCamera::onSampleBuffer(IOSPlatformCamera* camera, const ioskit::PixelBufferRef& frame) {
    CriticalSectionHolder hold(&camera->m_lock);
    if (!camera->m_running)
        return;
    camera->m_newestFrame = frame;
    if (frame->pixelFormat == ioskit::kPixelFormat32BGRA)
        camera->m_camera.onPlatformFrame(1);
}

void IOSPlatformCamera::copyLatestFrame(int32_t buffer) {
    CriticalSectionHolder hold(&m_lock);
    const ioskit::PixelBufferRef frame = m_newestFrame;
    uint8_t* destination = m_camera.buffer(buffer);
    if (frame == nullptr || frame->bytes.empty() || destination == nullptr)
        return;
    m_camera.setBytesPerPixel(4);
    const int64_t fw = frame->width, fh = frame->height, fs = frame->rowBytes;
    const int64_t cw = m_camera.width(), ch = m_camera.height(), d = cw * 4;
    // A frame whose rows do not fit its bytes gives nothing.
    if (fw <= 0 || fh <= 0 || fs < fw * 4 || int64_t(frame->bytes.size()) < fs * fh || cw <= 0 || ch <= 0)
        return;
    const int64_t rows = std::min(fh, ch);
    int64_t sourceX = 0, destinationX = 0, sourceRow = 0, destinationRow = 0;
    if (fw > cw)
        sourceX = ((fw - cw) * 2) & ~int64_t(3);
    else
        destinationX = ((cw - fw) * 2) & ~int64_t(3);
    if (fh > ch)
        sourceRow = (fh - ch) / 2;
    else
        destinationRow = (ch - fh) / 2;
    // Never past either row, whatever the row bytes say.
    const int64_t rowBytes = std::min({fs, d, fs - sourceX, d - destinationX}) & ~int64_t(3);
    updateOrientationFlags();
    const uint8_t* source = frame->bytes.data();
    if (!m_flipRows && !m_mirror && fs == d && sourceX == 0 && destinationX == 0) {
        std::memcpy(destination + destinationRow * d, source + sourceRow * fs, size_t(rows * d));
    } else if (m_flipRows && m_mirror && fs == d && sourceX == 0 && destinationX == 0) {
        copyCameraPixelsReversed(destination + destinationRow * d, source + sourceRow * fs, size_t(rows * d / 4));
    } else {
        for (int64_t i = 0; i < rows; i++) {
            const int64_t from = sourceRow + (m_flipRows ? rows - 1 - i : i);
            const uint8_t* in = source + from * fs + sourceX;
            uint8_t* out = destination + (destinationRow + i) * d + destinationX;
            if (m_mirror)
                copyCameraPixelsReversed(out, in, size_t(rowBytes / 4));
            else
                std::memcpy(out, in, size_t(rowBytes));
        }
    }
}

void IOSPlatformCamera::copyToBitmap(int32_t buffer, SBitmapCore& bitmap) {
    // A texture-only bitmap has no pixels to write.
    if (bitmap.format() == bmTexture)
        return;
    CriticalSectionHolder hold(&m_lock);
    const uint8_t* pixels = m_camera.buffer(buffer);
    uint8_t* out = bitmap.buildBitsIfNeeded();
    if (pixels == nullptr || out == nullptr)
        return;
    const int64_t bytes = m_camera.bytesPerPixel();
    const int64_t rows = std::min<int64_t>(m_camera.height(), bitmap.height());
    const int64_t rowLength = std::min<int64_t>(m_camera.width(), bitmap.width()) * bytes;
    const int64_t sourceStride = int64_t(m_camera.width()) * bytes;
    // Bounded by both rows whatever their formats say.
    const int64_t copied = std::min<int64_t>(rowLength, bitmap.rowBytes());
    if (rows <= 0 || copied <= 0)
        return;
    for (int64_t k = 0; k < rows; k++)
        std::memcpy(out + k * bitmap.rowBytes(), pixels + (rows - 1 - k) * sourceStride, size_t(copied));
}

int IOSPlatformCamera::copyRectToPixels(int32_t buffer, const CameraPixelRect& rect, uint32_t* out) {
    const uint8_t* pixels = m_camera.buffer(buffer);
    if (pixels == nullptr)
        return 1;
    const int32_t bytes = m_camera.bytesPerPixel();
    const int64_t stride = int64_t(m_camera.width()) * bytes;
    for (int32_t y = rect.ymin; y < rect.ymax; y++) {
        const uint8_t* row = pixels + (int64_t(m_camera.height()) - 1 - y) * stride;
        for (int32_t x = rect.xmin; x < rect.xmax; x++) {
            const uint8_t* p = row + int64_t(x) * bytes;
            *out++ = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    return 1;
}

void IOSPlatformCamera::yield() { sched_yield(); }
