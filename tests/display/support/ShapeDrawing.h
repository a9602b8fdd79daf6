// Shape characters drawn end to end for the display tests: the SWF
// writer's bytes through the shape reader and the edge builder into the
// rasterizer and a 32-bit canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/edges/ShapeEdges.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tests/render/software/support/PixelCanvas.h"

inline constexpr int kShapeAa = 4;

class DrawnShapeContent final : public ShapeContent {
public:
    int32_t swfVersion() const override { return 23; }
    void setContentError() override { contentError = true; }
    SBitmapCore* bitmapCore(uint16_t id) const override {
        auto found = bitmaps.find(id);
        return found == bitmaps.end() ? nullptr : found->second;
    }

    bool contentError = false;
    std::map<uint16_t, SBitmapCore*> bitmaps;  // not owned
};

// A shape character's bytes drawn the way the draw step will: the
// rasterizer set up on the locked canvas at `aa`, the node's edges built
// from the records through `matrix` (by default the identity: coordinates
// are sub-pixels), the shape added over a white background and painted.
struct ShapeDrawing {
    explicit ShapeDrawing(int32_t width = 32, int32_t height = 32)
        : canvas(width, height, kCanvasFormat8888) {}

    bool draw(const std::vector<uint8_t>& bytes, bool morph = false, int32_t ratio = 0,
              uint16_t clipDepth = 0, bool winding = false) {
        EXPECT_TRUE(canvas.lock(nullptr, 0));
        rasterizer.setup(&canvas, nullptr, aa);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        node.renderTarget = &rasterizer;
        node.clipDepth = clipDepth;
        ShapeParser parser(content, bytes.data(), 0, int32_t(bytes.size()), matrix);
        parser.morphRatio = ratio;
        parser.windingRule = winding;
        parser.withAlpha = true;
        bool built = morph ? buildMorphEdges(node, parser) : buildShapeEdges(node, parser, true, false);
        rasterizer.addShape(node.edges, node.colours);
        rasterizer.finish();
        canvas.unlock(0);
        return built;
    }

    uint32_t at(int32_t x, int32_t y) const { return canvas.pixel32(x, y); }

    MATRIX matrix = SwfGen::identityMatrix();  // the shape's, twips to sub-pixels
    int aa = kShapeAa;

    RenderHost host;
    DrawnShapeContent content;
    PixelCanvas canvas;
    Rasterizer rasterizer{host};
    NodeEdges node{host};
};
