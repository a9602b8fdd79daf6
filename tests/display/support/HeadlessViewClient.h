// A view client without a screen: its display context draws into a canvas
// in memory and counts its presents, and the test sets the view's size and
// whether contexts can be made at all.
#pragma once

#include <cstdint>
#include <memory>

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

    int presents = 0;
    bool refuseFrames = false;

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
    int contextsMade = 0;
    MemoryDisplayContext* lastContext = nullptr;  // owned by the view
};

}  // namespace display_testing
