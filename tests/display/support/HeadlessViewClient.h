// A view client without a screen: its display context draws into a canvas
// in memory and counts its presents, and the test sets the view's size and
// whether contexts can be made at all and how many video planes they
// offer (each context notes the planes the view attached and detached).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/geometry/Rect.h"
#include "player/util/DisplayContext.h"
#include "player/view/ViewClient.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace display_testing {

class MemoryDisplayContext final : public DisplayContext {
public:
    MemoryDisplayContext(DisplayContextView* view, int32_t width, int32_t height)
        : DisplayContext(view), m_canvas(std::make_unique<PixelCanvas>(width, height, kCanvasFormat8888)) {
        setCurrentSize(width, height);
    }
    Canvas* stageCanvas() const override { return m_canvas.get(); }
    PixelCanvas& pixels() const { return *m_canvas; }
    int renderKind() const override { return 0; }
    bool resizeStageCanvas(int32_t width, int32_t height) override {
        m_canvas = std::make_unique<PixelCanvas>(width, height, kCanvasFormat8888);
        setCurrentSize(width, height);
        return m_canvas->hasPixels();
    }
    std::unique_ptr<Canvas> createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                uint32_t flags) const override {
        if ((flags & 0x100) == 0)
            return nullptr;
        return std::make_unique<PixelCanvas>(width, height, format);
    }
    void present() override { presents++; }
    bool beginFrame(int32_t) override { return !refuseFrames; }
    int32_t stageVideoPlaneCount() const override { return stageVideoPlanes; }
    struct PlaneAttachment {
        int32_t slot, plane;
        SRECT rect;
        int32_t viewportWidth, viewportHeight;
        double zoomX = 1, panX = 0;
    };
    void attachStageVideoPlane(int32_t slot, int32_t plane, const StageVideoPlacement& placement) override {
        attachedPlanes.push_back({slot, plane, placement.rect, placement.viewportWidth,
                                  placement.viewportHeight, placement.zoom[0], placement.pan[0]});
    }
    void detachStageVideoPlane(int32_t slot) override { detachedSlots.push_back(slot); }

    int presents = 0;
    bool refuseFrames = false;
    // The video planes offered, and what the view did with them.
    int32_t stageVideoPlanes = 0;
    std::vector<PlaneAttachment> attachedPlanes;
    std::vector<int32_t> detachedSlots;

private:
    std::unique_ptr<PixelCanvas> m_canvas;
};

class HeadlessViewClient final : public coreplayer::ViewClient {
public:
    HeadlessViewClient(int32_t width, int32_t height) : width(width), height(height) {}

    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View& view, int32_t w,
                                                         int32_t h) override {
        contextsMade++;
        if (refuseContexts)
            return nullptr;
        auto context = std::make_unique<MemoryDisplayContext>(&view, w, h);
        context->stageVideoPlanes = stageVideoPlanes;
        lastContext = context.get();
        return context;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t w, int32_t h, int32_t format, uint32_t) override {
        return std::make_unique<PixelCanvas>(w, h, format);
    }
    void getViewBounds(SRECT& out) const override { out = {0, width, 0, height}; }
    void getStageViewPixelSize(int32_t* w, int32_t* h) const override {
        *w = width;
        *h = height;
    }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool enter) override { fullScreen = enter; }

    int32_t width;
    int32_t height;
    bool refuseContexts = false;
    bool fullScreen = false;
    int32_t stageVideoPlanes = 0;  // for each context made
    int contextsMade = 0;
    MemoryDisplayContext* lastContext = nullptr;  // owned by the view
};

}  // namespace display_testing
