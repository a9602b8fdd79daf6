// A GPU backing for tests: it accepts every node unless told to refuse
// one, and notes the nodes it was asked about; and a canvas that carries
// it, as the canvases with a GPU texture do.
#pragma once

#include <vector>

#include "render/software/Canvas.h"
#include "render/software/IGPUCompositing.h"
#include "tests/render/software/support/PixelCanvas.h"

class TestBacking : public IGPUCompositing {
public:
    bool fillRect(const SRECT&, uint32_t) override { return true; }
    bool fillSolidRect(int32_t, int32_t, int32_t, int32_t, uint32_t, const MATRIX*) override { return true; }
    void upload(Canvas&, const SRECT&, int32_t, int32_t) override {}
    void endUpload(int32_t) override { needsUpload = 0; }
    bool acceptNode(SObject& node, uint8_t, const ColorTransform&) override {
        asked.push_back(&node);
        return &node != refused;
    }

    SObject* refused = nullptr;
    std::vector<SObject*> asked;
};

class BackedCanvas final : public Canvas, public TestBacking {
public:
    BackedCanvas() : Canvas(testCanvasLock(), 8, 8, kCanvasFormat8888, 0) {}
    bool hasPixels() const override { return false; }
    bool allocatePixels() override { return false; }

protected:
    IGPUCompositing* ownBacking() const override {
        return const_cast<IGPUCompositing*>(static_cast<const IGPUCompositing*>(this));
    }
};
