// A GPU backing for tests: it accepts every node unless told to refuse
// one, and notes the nodes it was asked about, the solid rectangles it
// filled (refusing them when told), the rectangles it cleared and the
// textures it drew; and a canvas that carries it, as the canvases with a
// GPU texture do.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"
#include "render/software/Canvas.h"
#include "render/software/IGPUCompositing.h"
#include "tests/render/software/support/PixelCanvas.h"

class TestBacking : public IGPUCompositing {
public:
    struct SolidFill {
        int32_t x0, y0, x1, y1;
        uint32_t argb;
        friend bool operator==(const SolidFill&, const SolidFill&) = default;
    };
    bool fillRect(const SRECT& rect, uint32_t argb) override {
        if (refuseRectFills)
            return false;
        rectFills.push_back({rect.xmin, rect.ymin, rect.xmax, rect.ymax, argb});
        return true;
    }
    bool fillSolidRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb, const MATRIX*) override {
        if (refuseFills)
            return false;
        solidFills.push_back({x0, y0, x1, y1, argb});
        return true;
    }
    struct TextureDraw {
        uint32_t texture;
        int32_t width, height;
        SRECT bounds;
        bool filtered;
    };
    void drawTexture(uint32_t texture, int32_t width, int32_t height, const SRECT& bounds, const MATRIX&,
                     bool filtered) override {
        textureDraws.push_back({texture, width, height, bounds, filtered});
    }
    void upload(Canvas&, const SRECT&, int32_t, int32_t) override {}
    void endUpload(int32_t) override { needsUpload = 0; }
    bool acceptNode(SObject& node, uint8_t, const ColorTransform&) override {
        asked.push_back(&node);
        return &node != refused;
    }

    SObject* refused = nullptr;
    std::vector<SObject*> asked;
    bool refuseFills = false;
    std::vector<SolidFill> solidFills;
    bool refuseRectFills = false;
    std::vector<SolidFill> rectFills;
    std::vector<TextureDraw> textureDraws;
};

class BackedCanvas final : public Canvas, public TestBacking {
public:
    BackedCanvas(int32_t width = 8, int32_t height = 8)
        : Canvas(testCanvasLock(), width, height, kCanvasFormat8888, 0) {}
    bool hasPixels() const override { return false; }
    bool allocatePixels() override { return false; }

protected:
    IGPUCompositing* ownBacking() const override {
        return const_cast<IGPUCompositing*>(static_cast<const IGPUCompositing*>(this));
    }
};
