// Shapes of solid rectangles on a canvas with a GPU backing are filled by
// the backing, rectangle by rectangle, or handed back to be rasterized.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/SolidRects.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/TestBacking.h"

namespace {

using Fill = TestBacking::SolidFill;

struct SolidRectScene {
    struct Rect {
        int32_t xmin, xmax, ymin, ymax;
        int colour;  // index into the scene's colours
    };
    std::vector<Rect> rects;
    int aa = 1;
    bool inBlendGroup = false;
    enum class Clip { None, Rectangle, Triangle } clip = Clip::None;
    bool refuse = false;
};

struct SolidRectResult {
    bool filled;
    std::vector<Fill> fills;
};

SolidRectResult fillScene(const SolidRectScene& scene) {
    RenderHost host;
    BackedCanvas canvas(40, 30);
    canvas.refuseFills = scene.refuse;
    Rasterizer rasterizer(host);
    rasterizer.setup(&canvas, nullptr, scene.aa);
    const SRECT dirty{0, 40, 0, 30};
    rasterizer.setDirtyRects(&dirty, 1);
    // Colours 0 to 19 distinct opaque ones, 20 transparent black.
    std::deque<RColor> colours(21);
    for (int i = 0; i < 20; i++)
        colours[size_t(i)].setSolid(nullptr, uint8_t(10 * i), 7, 9, 255);
    colours[20].setSolid(nullptr, 0, 0, 0, 0);
    EdgeList shape;
    for (const SolidRectScene::Rect& r : scene.rects)
        shape.addRect(r.xmin * scene.aa, r.xmax * scene.aa, r.ymin * scene.aa, r.ymax * scene.aa,
                      &colours[size_t(r.colour)], kRuleEvenOdd);
    RColor* clip = nullptr;
    EdgeList outline;
    if (scene.clip == SolidRectScene::Clip::Rectangle)
        outline.addRect(5, 25, 4, 20, nullptr, kRuleEvenOdd);
    if (scene.clip == SolidRectScene::Clip::Triangle)
        outline.addPolygon({{5, 4}, {25, 4}, {5, 20}}, nullptr, kRuleEvenOdd);
    if (scene.clip != SolidRectScene::Clip::None) {
        clip = rasterizer.passClipLayers().newClipColour(rasterizer);
        rasterizer.passClipLayers().copyOutline(outline.head(), clip);
    }
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    const bool filled = fillSolidRects(rasterizer, shape.head(), clip, identity, scene.inBlendGroup);
    rasterizer.passClipLayers().release();
    return {filled, canvas.solidFills};
}

uint32_t argbOf(int colour) {
    return colour == 20 ? 0 : 0xFF000709u | uint32_t(10 * colour) << 16;
}

std::vector<SolidRectScene::Rect> manyRects(int count) {
    std::vector<SolidRectScene::Rect> rects;
    for (int i = 0; i < count; i++)
        rects.push_back({2 * i % 40, 2 * i % 40 + 1, i / 20, i / 20 + 1, i % 20});
    return rects;
}

TEST(SolidRects, FillsEachRectangleOrHandsTheShapeBack) {
    using Clip = SolidRectScene::Clip;
    std::vector<Fill> sixteen;
    for (int i = 15; i >= 0; i--)
        sixteen.push_back({2 * i, 0, 2 * i + 1, 1, argbOf(i)});
    const struct {
        const char* what;
        SolidRectScene scene;
        bool filled;
        std::vector<Fill> fills;
    } cases[] = {
        {"two colours, last first, sub-pixels rounded",
         {.rects = {{1, 4, 2, 6, 0}, {10, 20, 3, 5, 1}}, .aa = 4},
         true,
         {{10, 3, 20, 5, argbOf(1)}, {1, 2, 4, 6, argbOf(0)}}},
        {"a colour used twice", {.rects = {{1, 4, 2, 6, 3}, {10, 20, 3, 5, 3}}}, false, {}},
        {"sixteen pairs", {.rects = manyRects(16)}, true, sixteen},
        {"seventeen pairs", {.rects = manyRects(17)}, false, {}},
        {"transparent black skipped", {.rects = {{1, 4, 2, 6, 20}, {10, 20, 3, 5, 1}}}, true,
         {{10, 3, 20, 5, argbOf(1)}}},
        {"transparent black in a blend group",
         {.rects = {{1, 4, 2, 6, 20}}, .inBlendGroup = true},
         true,
         {{1, 2, 4, 6, 0}}},
        {"partly outside the canvas", {.rects = {{-5, 4, 25, 50, 2}}}, true, {{0, 25, 4, 30, argbOf(2)}}},
        {"inside a rectangular clip", {.rects = {{1, 10, 2, 30, 2}}, .clip = Clip::Rectangle}, true,
         {{5, 4, 10, 20, argbOf(2)}}},
        {"clipped away", {.rects = {{30, 35, 2, 30, 2}}, .clip = Clip::Rectangle}, false, {}},
        {"a clip that is no rectangle", {.rects = {{1, 10, 2, 30, 2}}, .clip = Clip::Triangle}, false, {}},
        {"refused", {.rects = {{1, 4, 2, 6, 0}}, .refuse = true}, false, {}},
    };
    for (const auto& c : cases) {
        const SolidRectResult result = fillScene(c.scene);
        EXPECT_EQ(result.filled, c.filled) << c.what;
        EXPECT_EQ(result.fills, c.fills) << c.what;
    }
}

// A shape that is not only rectangles is rasterized.
TEST(SolidRects, OtherShapesAreHandedBack) {
    RenderHost host;
    BackedCanvas canvas(40, 30);
    Rasterizer rasterizer(host);
    rasterizer.setup(&canvas, nullptr, 1);
    const SRECT dirty{0, 40, 0, 30};
    rasterizer.setDirtyRects(&dirty, 1);
    RColor solid, shaderFill;
    solid.setSolid(nullptr, 1, 2, 3, 255);
    EdgeList triangle;
    triangle.addPolygon({{0, 0}, {10, 0}, {0, 10}}, &solid, kRuleEvenOdd);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    EXPECT_FALSE(fillSolidRects(rasterizer, triangle.head(), nullptr, identity, false));
    shaderFill.setShader(nullptr, nullptr, identity);
    EdgeList rect;
    rect.addRect(0, 4, 0, 4, &shaderFill, kRuleEvenOdd);
    EXPECT_FALSE(fillSolidRects(rasterizer, rect.head(), nullptr, identity, false)) << "not a solid fill";
    EXPECT_TRUE(canvas.solidFills.empty());
}

}  // namespace
