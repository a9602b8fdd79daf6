// A node's script drawing replayed into its edges and fills and painted:
// fills close their contours, lines take the node's colour transform, masks
// draw clip fills, a squashed gradient still paints, a hairline stays one
// pixel wide however small its node is scaled and a scale-9 grid keeps a
// drawing's margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/edges/ShapeEdges.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/Scale9Transform.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;

constexpr int32_t kReplayAa = 4;

// One drawn shape node on a stage surface whose rasterizer paints a
// 48 × 32 canvas; the frame pass's part done by hand.
class ReplayScene {
public:
    ReplayScene(CorePlayer& player, DisplayList& list, int32_t width = 48, int32_t height = 32)
        : canvas(width, height, kCanvasFormat8888) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(10);
        content->setScriptVersion3(true);
        surface.reset(new RenderSurface(list.renderHost(), nullptr, nullptr));
        surface->setAntialiasFactor(kReplayAa);
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = SCharacter::create(content, 1, SCharacter::kShape, 2);
        info.depth = 1;
        node = list.placeObject(list.root(), info);
        node->setRenderSurface(surface.get());
        node->setThread(content);
    }
    ~ReplayScene() {
        node->freeRenderCache();
        node->setRenderSurface(nullptr);
    }

    DrawingCommandBuffer& drawing() { return node->ensureGraphics(); }

    // Builds the node's geometry (under its scale-9 grid, when it has one)
    // and paints it over white.
    void paint(bool asMask = false) {
        ASSERT_TRUE(canvas.lock(nullptr, 0));
        surface->rasterizer.setup(&canvas, nullptr, kReplayAa);
        surface->rasterizer.resetEdges();
        surface->rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        node->freeRenderCache();
        TransformRecord state(MatrixForm::Float);
        MATRIX device;
        device.setIdentity(MatrixForm::Float);
        device.setA(double(kReplayAa) / 20);
        device.setD(double(kReplayAa) / 20);
        TransformRecord::concat(state, state, device, nullptr);
        Scale9Transform storage;
        const Scale9Transform* grid = scale9ForNode(*node, state.matrix, storage, nullptr);
        TransformRecord::concat(state, state, node->matrix(), &node->aux().colorTransform);
        node->draw(state, grid, false, asMask);
        NodeEdges& e = node->renderCache()->edges;
        surface->rasterizer.addShape(e.edges, e.colours);
        surface->rasterizer.finish();
        canvas.unlock(0);
    }
    uint32_t at(int32_t x, int32_t y) const { return canvas.pixel32(x, y); }
    std::vector<const RColor*> colours() const {
        std::vector<const RColor*> all;
        for (const RColor* c = node->renderCache()->edges.colours; c != nullptr; c = c->chainNext)
            all.push_back(c);
        return all;
    }

    SObject* node = nullptr;
    SurfaceRef<RenderSurface> surface;
    PixelCanvas canvas;
};

class SObjectDrawGraphicsTest : public DisplayTreeTest {};

constexpr uint32_t kReplayRed = 0xFFFF0000u;
constexpr uint32_t kReplayWhite = 0xFFFFFFFFu;

TEST_F(SObjectDrawGraphicsTest, AMoveInsideAFillClosesTheContourBackToItsStart) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        d.beginFill(0xFF0000, 100, false);
        // A triangle left open, then a move: the fill closes it.
        d.moveTo(0, 0, 0);
        d.lineTo(400, 0, 1);
        d.lineTo(400, 400, 1);
        d.moveTo(600, 0, 0);
        d.endFill();
        scene.paint();
        EXPECT_EQ(scene.at(15, 3), kReplayRed) << "inside the closed triangle";
        EXPECT_EQ(scene.at(3, 15), kReplayWhite) << "beyond its closing side";
        SRECT bounds;
        scene.node->localBounds(true, bounds);
        EXPECT_EQ(bounds.xmax, 400);
        EXPECT_EQ(bounds.ymax, 400);
    });
}

TEST_F(SObjectDrawGraphicsTest, AnOpaqueLineUnderHalfAlphaIsTranslucentAndPremultiplied) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        ColorTransform half;
        half.alphaMultiplier = 128;
        half.classify();
        scene.node->setColorTransform(half);
        DrawingCommandBuffer& d = scene.drawing();
        d.lineStyle(4, 0xFF0000, 100, false, 0, 0);
        d.moveTo(0, 200, 0);
        d.lineTo(800, 200, 1);
        scene.paint();
        const auto colours = scene.colours();
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours[0]->blendMode, kFillTransparent);
        EXPECT_EQ(colours[0]->colour.lane[kLaneAlpha], 127);
        EXPECT_EQ(colours[0]->colour.lane[kLaneRed], 255 * 128 / 256);
        const uint32_t middle = scene.at(20, 10);
        EXPECT_EQ(middle >> 16 & 0xFF, 0xFFu);
        EXPECT_NEAR(int(middle >> 8 & 0xFF), 127, 2) << "half the white shows through";
    });
}

TEST_F(SObjectDrawGraphicsTest, AFillOnAMaskIsAClipFillAndItsLinesDrawNothing) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        d.lineStyle(2, 0x00FF00, 100, false, 0, 0);
        d.beginFill(0x0000FF, 50, false);
        d.moveTo(0, 0, 0);
        d.lineTo(200, 0, 1);
        d.lineTo(200, 200, 1);
        d.endFill();
        scene.paint(true);
        const auto colours = scene.colours();
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours[0]->fillType(), FillType::Clip);
    });
}

TEST_F(SObjectDrawGraphicsTest, ALinearGradientSquashedToALineStillPaints) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        const uint32_t ratios[2] = {0, 255};
        const double alphas[2] = {100, 100};
        const uint32_t colours[2] = {0xFF0000, 0x0000FF};
        MATRIX squashed;
        squashed.setIdentity(MatrixForm::Float);
        squashed.setA(800.0 / 32768);
        squashed.setD(0);
        squashed.tx = 400;
        d.beginGradient(0, 2, ratios, alphas, colours, &squashed, 0, 0, false);
        d.moveTo(0, 0, 0);
        d.lineTo(800, 0, 1);
        d.lineTo(800, 400, 1);
        d.lineTo(0, 400, 1);
        d.endFill();
        scene.paint();
        const uint32_t left = scene.at(1, 10), right = scene.at(38, 10);
        EXPECT_GT(left >> 16 & 0xFF, left & 0xFF) << "red at the start";
        EXPECT_GT(right & 0xFF, right >> 16 & 0xFF) << "blue at the end";
    });
}

TEST_F(SObjectDrawGraphicsTest, AGradientThatStaysSingularPaintsNothing) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        const uint32_t ratios[2] = {0, 255};
        const double alphas[2] = {100, 100};
        const uint32_t colours[2] = {0xFF0000, 0x0000FF};
        // Both axes along one line: no fallback gives it an area.
        MATRIX flat;
        flat.setIdentity(MatrixForm::Float);
        flat.setB(0.01);
        flat.setC(0.01);
        flat.setA(0.01);
        flat.setD(0.01);
        d.beginGradient(0, 2, ratios, alphas, colours, &flat, 0, 0, false);
        d.moveTo(0, 0, 0);
        d.lineTo(400, 0, 1);
        d.lineTo(400, 400, 1);
        d.lineTo(0, 400, 1);
        d.endFill();
        scene.paint();
        EXPECT_TRUE(scene.colours().empty());
        EXPECT_EQ(scene.at(10, 10), kReplayWhite);
    });
}

TEST_F(SObjectDrawGraphicsTest, AHairlineScaledDownStaysOnePixelWide) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        MATRIX small;
        small.setIdentity(MatrixForm::Float);
        small.setA(0.05);
        small.setD(0.05);
        scene.node->setMatrix(small);
        DrawingCommandBuffer& d = scene.drawing();
        d.lineStyle(0, 0x000000, 100, false, 0, 0);
        d.moveTo(0, 4000, 0);
        d.lineTo(16000, 4000, 1);
        scene.paint();
        int32_t darkness = 0;
        for (int32_t y = 0; y < 32; y++)
            darkness += 255 - int32_t(scene.at(20, y) & 0xFF);
        EXPECT_NEAR(darkness, 255, 32) << "one pixel's worth of ink in a column";
    });
}

// Pixels to twips for the scene's coordinates.
constexpr int32_t drawingTwips(double pixels) {
    return int32_t(pixels * 20);
}

void sceneSquare(DrawingCommandBuffer& d, double x, double y, double side) {
    d.moveTo(drawingTwips(x), drawingTwips(y), 0);
    d.lineTo(drawingTwips(x + side), drawingTwips(y), 1);
    d.lineTo(drawingTwips(x + side), drawingTwips(y + side), 1);
    d.lineTo(drawingTwips(x), drawingTwips(y + side), 1);
    d.lineTo(drawingTwips(x), drawingTwips(y), 1);
}

// Everything a drawing holds in one image: a solid square, a round corner,
// linear and radial gradients, strokes of each join and cap under a node
// scaled along x (fixed and scaling widths), paths of both windings and
// culled triangles.
TEST_F(SObjectDrawGraphicsTest, AScale9GridKeepsTheMarginsOfADrawingAndItsPaths) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        d.beginFill(0xFF0000, 100, false);
        d.moveTo(0, 0, 0);
        d.lineTo(400, 0, 1);
        d.lineTo(400, 400, 1);
        d.lineTo(0, 400, 1);
        d.lineTo(0, 0, 1);
        d.beginFill(0x0000FF, 100, false);
        const uint32_t commands[] = {1, 2, 2, 2};
        const double inner[] = {5, 5, 15, 5, 15, 15, 5, 15};
        d.drawPath(commands, 4, inner, 8, 0);
        d.endFill();
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(2);
        scene.node->setMatrix(wide);
        scene.node->setScale9Grid({100, 300, 100, 300});
        EXPECT_EQ(scale9ContentBounds(*scene.node).xmax, 400) << "the drawing is the grid's content";
        scene.paint();
        // Stretched twice as wide, the 5-pixel margins stay 5 pixels.
        const struct {
            int32_t x;
            uint32_t colour;
        } columns[] = {{4, kReplayRed}, {5, 0xFF0000FFu}, {34, 0xFF0000FFu}, {35, kReplayRed}, {39, kReplayRed},
                       {40, kReplayWhite}};
        for (const auto& column : columns)
            EXPECT_EQ(scene.at(column.x, 10), column.colour) << "x " << column.x;
    });
}

TEST_F(SObjectDrawGraphicsTest, MiterJoinsAreMeasuredToTheirExactReach) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        DrawingCommandBuffer& d = scene.drawing();
        // 20 pixels wide, square corner, flat caps: the miter reaches half
        // the width beyond the corner on both axes.
        const uint16_t flatCaps = 0x40 | 0x100;
        d.lineStyle(20, 0, 100, false, kLineJoinMiter | flatCaps, 3 * 256);
        d.moveTo(0, 0, 0);
        d.lineTo(2000, 0, 1);
        d.lineTo(2000, 2000, 1);
        EXPECT_TRUE(d.boundsStale());
        EXPECT_LT(d.strokeBounds().xmin, -200) << "the running bounds assume the longest miter";
        SRECT bounds = SRECT::empty();
        scene.node->localBounds(true, bounds);
        EXPECT_FALSE(d.boundsStale());
        EXPECT_EQ(bounds.xmin, 0);
        EXPECT_EQ(bounds.ymin, -200);
        EXPECT_EQ(bounds.xmax, 2200);
        EXPECT_EQ(bounds.ymax, 2000);
    });
}

// A 20-pixel line along x that turns back up a (-3, 4) slope: its outer
// sides (y = -200 and the line through (4160, 120)) meet at (4400, -200),
// 894 twips across the join, 2.24 widths. Under a limit of 3 widths the
// point stays whole; at 2 it is cut 400 twips from the corner, square to
// the join, between (4347, -200) and (4368, -158). The flat start cap
// spans y -200..200 at x 0; the flat end cap reaches (1160, 4120).
TEST_F(SObjectDrawGraphicsTest, ASharpMiterIsMeasuredWholeUnderItsLimitAndCutOverIt) {
    const struct {
        uint16_t limit;  // 8.8
        int32_t xmax;
    } cases[] = {{3 * 256, 4400}, {2 * 256, 4368}};
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            ReplayScene scene(player, list);
            DrawingCommandBuffer& d = scene.drawing();
            d.lineStyle(20, 0, 100, false, kLineJoinMiter | 0x40 | 0x100, c.limit);
            d.moveTo(0, 0, 0);
            d.lineTo(4000, 0, 1);
            d.lineTo(1000, 4000, 1);
            SRECT bounds = SRECT::empty();
            scene.node->localBounds(true, bounds);
            EXPECT_EQ(bounds.xmin, 0) << c.limit;
            EXPECT_EQ(bounds.xmax, c.xmax) << c.limit;
            EXPECT_EQ(bounds.ymin, -200) << c.limit;
            EXPECT_EQ(bounds.ymax, 4120) << c.limit;
        });
    }
}

TEST_F(SObjectDrawGraphicsTest, TheDrawingSceneMatchesItsReferenceImage) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list, 96, 64);
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(1.5);
        scene.node->setMatrix(wide);
        DrawingCommandBuffer& d = scene.drawing();
        d.beginFill(0x3366CC, 100, false);
        sceneSquare(d, 2, 2, 10);
        d.endFill();
        d.beginFill(0xCC3333, 70, false);
        d.moveTo(drawingTwips(16), drawingTwips(2), 0);
        d.lineTo(drawingTwips(22), drawingTwips(2), 1);
        d.curveTo(drawingTwips(26), drawingTwips(2), drawingTwips(26), drawingTwips(6));
        d.cubicCurveTo(drawingTwips(26), drawingTwips(14), drawingTwips(16), drawingTwips(8),
                       drawingTwips(16), drawingTwips(12));
        d.endFill();
        const uint32_t ratios[3] = {0, 128, 255};
        const double alphas[3] = {100, 50, 100};
        const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        MATRIX box;
        box.setIdentity(MatrixForm::Float);
        box.setA(drawingTwips(10) / 32768.0);
        box.setD(drawingTwips(10) / 32768.0);
        box.tx = drawingTwips(35);
        box.ty = drawingTwips(7);
        d.beginGradient(0, 3, ratios, alphas, colours, &box, 0, 0, false);
        sceneSquare(d, 30, 2, 10);
        box.tx = drawingTwips(49);
        d.beginGradient(1, 3, ratios, alphas, colours, &box, kDrawSpreadReflect, 0.5, false);
        sceneSquare(d, 44, 2, 10);
        d.endFill();

        const uint16_t joins[3] = {0, kLineJoinBevel, kLineJoinMiter};
        const uint16_t caps[3] = {0, 0x140, 0x280};
        for (int i = 0; i < 3; i++) {
            const uint16_t scale = i == 1 ? kLineNoVerticalScale | kLineNoHorizontalScale : 0;
            d.lineStyle(3, 0x202020, 100, false, uint16_t(joins[i] | caps[i] | scale), 1024);
            d.moveTo(drawingTwips(4 + 14 * i), drawingTwips(26), 0);
            d.lineTo(drawingTwips(10 + 14 * i), drawingTwips(18), 1);
            d.lineTo(drawingTwips(14 + 14 * i), drawingTwips(26), 1);
        }
        d.lineStyle(0, 0, 0, true, 0, 0);

        const uint32_t commands[10] = {1, 2, 2, 2, 2, 1, 2, 2, 2, 2};
        auto overlap = [](double x, double* data) {
            const double corners[20] = {x,     32, x + 10, 32, x + 10, 42, x,     42, x,     32,
                                        x + 4, 36, x + 14, 36, x + 14, 46, x + 4, 46, x + 4, 36};
            std::copy(corners, corners + 20, data);
        };
        double data[20];
        d.beginFill(0x008844, 100, false);
        overlap(2, data);
        d.drawPath(commands, 10, data, 20, 0);
        overlap(22, data);
        d.drawPath(commands, 10, data, 20, 1);
        d.endFill();
        const double triangles[12] = {42, 32, 52, 32, 42, 42, 42, 46, 52, 46, 52, 36};
        d.beginFill(0x884400, 100, false);
        d.drawTriangles(triangles, 12, nullptr, 0, nullptr, 0, 0);
        d.beginFill(0x440088, 100, false);
        const double culled[12] = {2, 50, 12, 50, 2, 60, 14, 60, 24, 60, 24, 50};
        d.drawTriangles(culled, 12, nullptr, 0, nullptr, 0, 1);
        d.endFill();
        scene.paint();

        const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/drawing-aa4.png";
        // Gradients and cubic pieces go through libm: one unit either way.
        EXPECT_EQ(bytesOffReference(imageOfCanvas(scene.canvas), reference, 1), std::optional<size_t>(0))
            << reference;
    });
}

TEST_F(SObjectDrawGraphicsTest, MovingADrawingRepaintsItsOldAndNewPlaceOnly) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        display_testing::TileScene tiles(player, list);
        display_testing::HeadlessViewClient client(display_testing::TileScene::kWidth,
                                                   display_testing::TileScene::kHeight);
        coreplayer::View view(&list, &client);
        SObject* drawn = tiles.scene.place(list, list.root(), tiles.scene.sprite(200), 100, drawingTwips(300),
                                           drawingTwips(400));
        DrawingCommandBuffer& d = drawn->ensureGraphics();
        d.beginFill(0x000000, 100, false);
        sceneSquare(d, 0, 0, 20);
        d.endFill();
        list.render();
        list.clearPresentRects();
        EXPECT_EQ(client.lastContext->pixels().pixel32(310, 410), 0xFF000000u);

        MATRIX moved;
        moved.setTranslation(drawingTwips(360), drawingTwips(400), MatrixForm::Float);
        drawn->setMatrix(moved);
        drawn->setDirty(SObject::kNeedsRedraw);
        list.render();
        ASSERT_GE(list.presentRectCount(), 1);
        SRECT all = SRECT::empty();
        for (int32_t i = 0; i < list.presentRectCount(); i++)
            srectUnion(all, list.presentRect(i));
        // The old square at x 300..320, the new one at 360..380, a few
        // pixels of margin each.
        EXPECT_GE(all.xmin, 300 - 4);
        EXPECT_LE(all.xmax, 380 + 4);
        EXPECT_GE(all.ymin, 400 - 4);
        EXPECT_LE(all.ymax, 420 + 4);
        EXPECT_EQ(client.lastContext->pixels().pixel32(370, 410), 0xFF000000u);
        EXPECT_NE(client.lastContext->pixels().pixel32(310, 410), 0xFF000000u);
    });
}

// A 2 × 2 bitmap of four colours for the bitmap fills of the drawing.
constexpr uint32_t kReplayTexels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

std::unique_ptr<SBitmapCore> replayTexture() {
    auto core = std::make_unique<SBitmapCore>();
    EXPECT_TRUE(core->setup(bm32Bit, 2, 2, nullptr, false, false));
    for (int32_t i = 0; i < 4; i++) {
        reinterpret_cast<uint32_t*>(core->bits() + (i / 2) * core->rowBytes())[i % 2] = kReplayTexels[i];
    }
    return core;
}

TEST_F(SObjectDrawGraphicsTest, ABitmapFillPaintsItsBitmapThroughItsMatrix) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        auto texture = replayTexture();
        DrawingCommandBuffer& d = scene.drawing();
        // Each bitmap pixel 8 pixels wide, the bitmap moved 4 pixels right.
        MATRIX placed;
        placed.setIdentity(MatrixForm::Float);
        placed.setA(8);
        placed.setD(8);
        placed.tx = 4 * 20;
        d.beginBitmap(*texture, &placed, false, false, false);
        sceneSquare(d, 4, 0, 16);
        d.endFill();
        scene.paint();
        EXPECT_EQ(scene.at(6, 2), kReplayTexels[0]);
        EXPECT_EQ(scene.at(13, 2), kReplayTexels[1]);
        EXPECT_EQ(scene.at(6, 13), kReplayTexels[2]);
        EXPECT_EQ(scene.at(18, 13), kReplayTexels[3]);
        EXPECT_EQ(scene.at(22, 2), kReplayWhite);
        d.clear(nullptr);
    });
}

// Under a grid a drawing's bitmap fill in a corner keeps its size while the
// drawing stretches.
TEST_F(SObjectDrawGraphicsTest, ABitmapFillInAScale9CornerKeepsItsSize) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        auto texture = replayTexture();
        DrawingCommandBuffer& d = scene.drawing();
        d.beginFill(0xFFFFFF, 100, false);
        sceneSquare(d, 0, 0, 20);
        // Each bitmap pixel 2.5 pixels wide, over the 5-pixel corner.
        MATRIX placed;
        placed.setIdentity(MatrixForm::Float);
        placed.setA(2.5);
        placed.setD(2.5);
        d.beginBitmap(*texture, &placed, false, false, false);
        sceneSquare(d, 0, 0, 5);
        d.endFill();
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(2);
        scene.node->setMatrix(wide);
        scene.node->setScale9Grid({100, 300, 100, 300});
        scene.paint();
        EXPECT_EQ(scene.at(1, 1), kReplayTexels[0]);
        EXPECT_EQ(scene.at(3, 1), kReplayTexels[1]) << "the corner's fill is not stretched";
        EXPECT_EQ(scene.at(1, 3), kReplayTexels[2]);
        EXPECT_EQ(scene.at(4, 4), kReplayTexels[3]);
        EXPECT_EQ(scene.at(6, 1), kReplayWhite);
        d.clear(nullptr);
    });
}

// Triangles with texture coordinates: each maps the bitmap in perspective,
// its right side twice as deep, so that the bitmap's middle column lies at
// two thirds of the triangle's width.
TEST_F(SObjectDrawGraphicsTest, TexturedTrianglesMapTheirBitmapInPerspective) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        ReplayScene scene(player, list);
        auto texture = replayTexture();
        DrawingCommandBuffer& d = scene.drawing();
        d.beginBitmap(*texture, nullptr, false, false, false);
        const double vertices[] = {0, 0, 32, 0, 0, 32};
        const double uvt[] = {0, 0, 1, 1, 0, 0.5, 0, 1, 1};
        d.drawTriangles(vertices, 6, nullptr, 0, uvt, 9, 0);
        d.endFill();
        scene.paint();
        // u = x / (64 - x) at the centres of row 0 passes a half at 21.33.
        EXPECT_EQ(scene.at(0, 0), kReplayTexels[0]);
        EXPECT_EQ(scene.at(20, 0), kReplayTexels[0]);
        EXPECT_EQ(scene.at(21, 0), kReplayTexels[1]);
        EXPECT_EQ(scene.at(30, 0), kReplayTexels[1]);
        EXPECT_EQ(scene.at(0, 28), kReplayTexels[2]);
        EXPECT_EQ(scene.at(30, 30), kReplayWhite);
        size_t perspective = 0;
        for (const RColor* c : scene.colours())
            perspective += c->fillType() == FillType::PerspectiveBitmap ? 1 : 0;
        EXPECT_EQ(perspective, 1u);
        d.clear(nullptr);
    });
}

}  // namespace
