// Bitmap nodes on a stage drawn into a canvas by hand, as the frame pass
// would: a bitmap character over a core made here, the bitmap shape (kind
// 12) that shows it, nodes placed with a matrix, and a stage surface whose
// rasterizer paints a 32-bit canvas at a chosen anti-aliasing factor. The
// scene must sit on the stack, where the collector sees its pointers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace display_testing {

// A 32-bit core whose pixel (x, y) is pixel(x, y); alpha as told.
inline std::unique_ptr<SBitmapCore> bitmapNodeCore(int32_t width, int32_t height, bool alpha,
                                                   const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    auto core = std::make_unique<SBitmapCore>();
    EXPECT_TRUE(core->setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(core->bits() + int64_t(y) * core->rowBytes());
        for (int32_t x = 0; x < width; x++) {
            row[x] = pixel(x, y);
        }
    }
    core->setAlphaPresent(alpha);
    return core;
}

class BitmapNodeScene {
public:
    BitmapNodeScene(CorePlayer& player, DisplayList& list, int32_t aa, int32_t width, int32_t height,
                    int version = 10)
        : list(list), aa(aa), canvas(width, height, kCanvasFormat8888), content(ScriptPlayer::create(&player)) {
        content->setSwfVersion(version);
        content->setScriptVersion3(true);
        surface.reset(new RenderSurface(list.renderHost(), nullptr, nullptr));
        surface->setAntialiasFactor(aa);
    }
    ~BitmapNodeScene() {
        for (int i = 0; i < count; i++) {
            nodes[i]->freeRenderCache();
            nodes[i]->setRenderSurface(nullptr);
        }
    }

    // A bitmap shape over a new bitmap character holding the core.
    SCharacter* bitmapShape(uint16_t id, std::unique_ptr<SBitmapCore> core) {
        SCharacter* bitmap = content->createCharacter(id);
        bitmap->setKind(SCharacter::kBitmap);
        const int32_t w = core->width() * 20, h = core->height() * 20;
        bitmap->setBitmapCore(std::move(core));
        SCharacter* shape = SCharacter::create(content, uint16_t(id + 1000), SCharacter::kBitmapShape, 255);
        shape->setShownBitmap(bitmap);
        shape->bounds = {0, w, 0, h};
        shape->edgeBounds = shape->bounds;
        return shape;
    }

    // A node of the character at the depth, placed by the matrix (twips).
    SObject* place(SCharacter* c, int32_t depth, const MATRIX& matrix) {
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = c;
        info.depth = depth;
        info.matrix = matrix;
        SObject* node = list.placeObject(list.root(), info);
        node->setRenderSurface(surface.get());
        node->setThread(content);
        EXPECT_LT(count, kMaxNodes);
        nodes[count++] = node;
        return node;
    }

    // The node's state: twips of the stage to sub-pixels of the canvas.
    void stateOf(const SObject& node, TransformRecord& state) const {
        MATRIX device;
        device.setIdentity(MatrixForm::Float);
        device.setA(double(aa) / 20);
        device.setD(double(aa) / 20);
        TransformRecord::concat(state, state, device, nullptr);
        TransformRecord::concat(state, state, node.matrix(), &node.aux().colorTransform);
    }

    // Locks the canvas and starts a pass over a white background.
    void begin() {
        ASSERT_TRUE(canvas.lock(nullptr, 0));
        surface->rasterizer.setup(&canvas, nullptr, aa);
        surface->rasterizer.resetEdges();
        surface->rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    }
    // Draws the node through the rasterizer's queue.
    void queue(SObject& node) {
        TransformRecord state(MatrixForm::Float);
        stateOf(node, state);
        node.draw(state, nullptr, false, false);
        NodeEdges& e = node.renderCache()->edges;
        surface->rasterizer.addShape(e.edges, e.colours);
    }
    // Paints what is queued and unlocks.
    void end() {
        surface->rasterizer.finish();
        canvas.unlock(0);
    }
    void paint(std::initializer_list<SObject*> drawn) {
        begin();
        for (SObject* node : drawn) {
            queue(*node);
        }
        end();
    }

    static constexpr int kMaxNodes = 8;

    DisplayList& list;
    int32_t aa;
    PixelCanvas canvas;
    ScriptPlayer* content;
    SObject* nodes[kMaxNodes] = {};  // on the stack, where the collector sees them
    int count = 0;
    SurfaceRef<RenderSurface> surface;
};

}  // namespace display_testing
