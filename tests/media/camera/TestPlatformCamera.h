// TestPlatformCamera: a platform camera without hardware for the camera's
// own tests: it offers the phone's four modes (or the ones a test gives),
// records the last mode request and the start and stop calls, and reports
// the load a test sets.
#pragma once

#include <string>
#include <vector>

#include "media/camera/CameraMode.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"

class TestPlatformCamera final : public PlatformCamera {
public:
    // Sizes in the order the platform pushes them at the list's head.
    explicit TestPlatformCamera(std::vector<std::pair<int32_t, int32_t>> sizes = {
                                    {1280, 720}, {640, 480}, {480, 360}, {194, 144}})
        : m_sizes(std::move(sizes)), m_camera("0") {
        m_camera.attachPlatformCamera(this);
    }

    std::string name() override { return "Test Camera"; }
    const char* position() override { return "back"; }
    void open() override {}
    void close() override { stop(0); }
    void start() override { starts++; }
    void stop(int) override { stops++; }
    void prepareModes(const CameraMode& request) override {
        lastRequest = request;
        auto& modes = m_camera.modes();
        if (!modes.empty()) {
            for (CameraMode& mode : modes)
                mode.fps = request.fps;
            return;
        }
        for (const auto& [width, height] : m_sizes) {
            CameraMode mode;
            mode.width = width;
            mode.height = height;
            mode.fps = request.fps;
            modes.insert(modes.begin(), mode);
        }
    }
    void copyLatestFrame(int32_t) override {}
    void copyToBitmap(int32_t, SBitmapCore&) override {}
    int copyRectToPixels(int32_t, const CameraPixelRect&, uint32_t*) override { return 1; }
    int32_t cpuLoad() override { return load; }
    void yield() override {}
    CoreCamera& camera() override { return m_camera; }

    CameraMode lastRequest;
    int starts = 0;
    int stops = 0;
    int32_t load = 1;

private:
    std::vector<std::pair<int32_t, int32_t>> m_sizes;
    CoreCamera m_camera;
};

// A page heap while a test runs, unless one is there already: the capture
// thread's probe enters the collector before it touches a buffer.
class CameraTestHeap {
public:
    CameraTestHeap() {
        if (TXgc::GCHeap::instance() != nullptr)
            return;
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
        m_made = true;
    }
    ~CameraTestHeap() {
        if (m_made)
            TXgc::GCHeap::destroy();
    }
    CameraTestHeap(const CameraTestHeap&) = delete;
    CameraTestHeap& operator=(const CameraTestHeap&) = delete;

private:
    bool m_made = false;
};
