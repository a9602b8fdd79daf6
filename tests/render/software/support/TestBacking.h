// A GPU backing for tests: it accepts every node unless told to refuse
// one, and notes the nodes it was asked about and the solid rectangles it
// filled (refusing them when told); and a canvas that carries it, as the
// canvases with a GPU texture do.
#pragma once

#include <vector>

#include "render/software/Canvas.h"
#include "render/software/IGPUCompositing.h"
#include "tests/render/software/support/PixelCanvas.h"

class TestBacking : public IGPUCompositing {
public:
    bool fillRect(const SRECT&, uint32_t) override { return true; }
    struct SolidFill {
        int32_t x0, y0, x1, y1;
        uint32_t argb;
        friend bool operator==(const SolidFill&, const SolidFill&) = default;
    };
    bool fillSolidRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb, const MATRIX*) override {
        if (refuseFills)
            return false;
        solidFills.push_back({x0, y0, x1, y1, argb});
        return true;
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
