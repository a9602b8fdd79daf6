// The player's side of a GL display context in the tests: a layer of its
// own size, 8-bit colour, stage quality 2 (unless a test sets another) and
// the stage colour 0x336699.
#pragma once

#include <vector>

#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "player/util/DisplayContext.h"
#include "render/gpu/context/GLRenderTargetHost.h"

class StageHost final : public GLRenderTargetHost, public DisplayContextView {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        out = SurfaceConfig{};
        out.pixelWidth = layer->width();
        out.pixelHeight = layer->height();
        out.presentable = true;
        out.redBits = out.greenBits = out.blueBits = out.alphaBits = 8;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return context; }
    ioskit::EAGLLayer* stageLayer() const override { return layer; }
    int32_t stageQuality() const override { return quality; }
    int32_t stageColour() const override { return 0x336699; }

    bool isFullScreen() const override { return fullScreen; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = layer->width();
        *height = layer->height();
    }
    SRECT stageRect() const override { return fullScreen ? fullScreenStage : SRECT::empty(); }
    bool hasStageVideo() const override { return stageVideo; }
    bool stageVideoViewReady() const override { return videoViewReady; }
    std::vector<SRECT> stageVideoRects() const override { return videoRects; }

    ioskit::GLContext* context = nullptr;
    // The stage quality the context takes its antialias level from.
    int32_t quality = 2;
    ioskit::EAGLLayer* layer = nullptr;
    bool stageVideo = false;
    // A full-screen view shows this part of the stage.
    bool fullScreen = false;
    SRECT fullScreenStage = SRECT::empty();
    bool videoViewReady = false;
    std::vector<SRECT> videoRects;
};
