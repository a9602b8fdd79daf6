#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SObjectCoordinates.h"
#include "display/SObjectDraw.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BlendModes.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/Scale9Transform.h"
#include "render/software/TransformRecord.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using namespace SwfGen;
using display_testing::DisplayTreeTest;

constexpr int32_t kDrawAa = 4;
constexpr uint16_t kDefineShape3 = 32;
constexpr uint16_t kDefineMorphShape = 46;

// A filled square of `side` twips at (x, y), no line.
std::vector<uint8_t> drawStepSquare(int32_t x, int32_t y, int32_t side, const FillStyle& fill) {
    return display_testing::filledRectShape(x, y, side, side, fill);
}

std::vector<uint8_t> drawStepSquare(int32_t x, int32_t y, int32_t side, uint32_t argb) {
    return drawStepSquare(x, y, side, FillStyle::solid(argb));
}

// A 2 × 2 opaque bitmap: the pixels in reading order.
std::unique_ptr<SBitmapCore> drawStepBitmap(const uint32_t (&pixels)[4]) {
    auto core = std::make_unique<SBitmapCore>();
    EXPECT_TRUE(core->setup(bm32Bit, 2, 2, nullptr, false, false));
    for (int32_t y = 0; y < 2; y++) {
        auto* row = reinterpret_cast<uint32_t*>(core->bits() + y * core->rowBytes());
        row[0] = pixels[2 * y];
        row[1] = pixels[2 * y + 1];
    }
    return core;
}

// A morph square growing from `startSide` to `endSide` twips at the origin,
// its colour going from start to end.
std::vector<uint8_t> drawStepMorphSquare(int32_t startSide, int32_t endSide, uint32_t startArgb,
                                         uint32_t endArgb) {
    auto outline = [](SwfBuffer& b, int32_t side, bool withFill) {
        ShapeRecordWriter w(b, withFill ? 1 : 0, 0);
        w.styleChange(
            {.moveTo = SPOINT{0, 0}, .fill1 = withFill ? std::optional<uint32_t>(1) : std::nullopt});
        w.line(side, 0);
        w.line(0, side);
        w.line(-side, 0);
        w.line(0, -side);
        w.end();
    };
    SwfBuffer styles;
    writeMorphFillStyles(styles, {MorphFillStyle::solid(startArgb, endArgb)});
    writeMorphLineStyles(styles, {}, LineStyleRecord::LineStyle);
    SwfBuffer start;
    outline(start, startSide, true);
    SwfBuffer end;
    outline(end, endSide, false);
    // The end outline's offset counts from after the offset field.
    SwfBuffer b;
    b.ui32(uint32_t(styles.bytes().size() + start.bytes().size()));
    b.append(styles.bytes());
    b.append(start.bytes());
    b.append(end.bytes());
    return b.bytes();
}

// Characters of one content over one byte buffer, and a stage surface
// whose rasterizer paints a canvas: the frame pass's part, done by hand.
class SObjectDrawTest : public DisplayTreeTest {
protected:
    struct Scene {
        Scene(CorePlayer& player, DisplayList& list, int version)
            : list(list), content(contentOfVersion(player, version, true)) {
            surface.reset(new RenderSurface(list.renderHost(), nullptr, nullptr));
            surface->setAntialiasFactor(kDrawAa);
        }
        // The surface's rasterizer draws with the stage's render host: the
        // surface goes first.
        ~Scene() {
            for (int i = 0; i < count; i++) {
                nodes[i]->freeRenderCache();
                nodes[i]->setRenderSurface(nullptr);
            }
        }

        SCharacter* define(uint16_t id, uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data) {
            SCharacter* c = content->createCharacter(id);
            c->setKind(kind);
            c->setTagCode(tag);
            c->setData(int32_t(bytes.size()), int32_t(data.size()), 0);
            bytes.insert(bytes.end(), data.begin(), data.end());
            content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
            return c;
        }

        SObject* place(SCharacter* c, int32_t depth, SObject* parent = nullptr) {
            SObject* node = list.placeObject(parent ? parent : list.root(), placeOf(c, depth));
            node->setRenderSurface(surface.get());
            node->setThread(content);  // the version its content gives
            EXPECT_LT(count, kMaxNodes);
            nodes[count++] = node;
            return node;
        }

        // Twips of the stage to sub-pixels of the canvas.
        void stateOf(const SObject& node, TransformRecord& state) {
            MATRIX device;
            device.setIdentity(MatrixForm::Float);
            device.setA(double(kDrawAa) / 20);
            device.setD(double(kDrawAa) / 20);
            TransformRecord::concat(state, state, device, nullptr);
            TransformRecord::concat(state, state, node.matrix(), &node.aux().colorTransform);
        }

        void bindCanvas() {
            ASSERT_TRUE(canvas.lock(nullptr, 0));
            surface->rasterizer.setup(&canvas, nullptr, kDrawAa);
            surface->rasterizer.resetEdges();
            surface->rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        }

        // Draws each node in turn (the ones after `grouped` inside a blend
        // group of that mode) and paints them.
        void paint(std::vector<SObject*> nodes, uint8_t groupMode = 0, size_t grouped = 0) {
            bindCanvas();
            BlendLayerStack group;
            if (groupMode != 0) {
                group.count = 1;
                group.layerIds[0] = 1;
                group.blendModes[0] = groupMode;
            }
            for (size_t i = 0; i < nodes.size(); i++) {
                TransformRecord state(MatrixForm::Float);
                stateOf(*nodes[i], state);
                nodes[i]->draw(state, nullptr, false, false);
                NodeEdges& e = nodes[i]->renderCache()->edges;
                surface->rasterizer.addShape(e.edges, e.colours,
                                             groupMode != 0 && i >= grouped ? &group : nullptr);
            }
            surface->rasterizer.finish();
            canvas.unlock(0);
        }

        static constexpr int kMaxNodes = 8;

        DisplayList& list;
        ScriptPlayer* content;
        std::shared_ptr<RenderHost> host = list.sharedRenderHost();
        SObject* nodes[kMaxNodes] = {};  // on the stack, where the collector sees them
        int count = 0;
        std::vector<uint8_t> bytes;
        SurfaceRef<RenderSurface> surface;
        PixelCanvas canvas{48, 32, kCanvasFormat8888};
    };
};

TEST_F(SObjectDrawTest, HitTestGeometryIsRebuiltForPaintingAndPaintingReusesIt) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        SObject* node = scene.place(
            scene.define(1, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 200, 0xFF0000FF)), 1);
        scene.bindCanvas();
        TransformRecord state(MatrixForm::Float);
        scene.stateOf(*node, state);
        node->draw(state, nullptr, true, false);
        ASSERT_NE(node->renderCache(), nullptr);
        const NodeRenderCache* forHitTest = node->renderCache();
        EXPECT_TRUE(node->hasFlag(SObject::kEdgesForHitTest));
        EXPECT_EQ(forHitTest->edges.colours->rasterizer, nullptr);

        node->draw(state, nullptr, false, false);  // built again, for painting
        const NodeRenderCache* painted = node->renderCache();
        EXPECT_FALSE(node->hasFlag(SObject::kEdgesForHitTest));
        EXPECT_EQ(painted->edges.colours->rasterizer, &scene.surface->rasterizer);
        REdge* edges = painted->edges.edges;

        node->draw(state, nullptr, false, false);  // cached
        EXPECT_EQ(node->renderCache(), painted);
        EXPECT_EQ(node->renderCache()->edges.edges, edges);
        scene.canvas.unlock(0);
    });
}

TEST_F(SObjectDrawTest, AFlatMatrixDrawsNothingFromSwf8On) {
    struct Case {
        int version;
        bool builds;
    };
    for (const Case& c : {Case{8, false}, Case{7, true}}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            Scene scene(player, list, c.version);
            SObject* node = scene.place(
                scene.define(1, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 200, 0xFF0000FF)), 1);
            TransformRecord state(MatrixForm::Float);
            state.matrix.setValues(0, 0, 1, 1, 0, 0);
            node->draw(state, nullptr, false, false);
            const bool built = node->renderCache() != nullptr && node->renderCache()->edges.edges != nullptr;
            EXPECT_EQ(built, c.builds) << "SWF " << c.version;
        });
    }
}

TEST_F(SObjectDrawTest, ASolidColourBelowFullAlphaIsPremultipliedAndTransparent) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        SObject* node = scene.place(scene.define(1, SCharacter::kStaticText, 11, {}), 1);
        uint32_t counter = 7;
        RColor* half = makeSolidColour(*node, 0x80FF6402, nullptr, counter);
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->colour.lane[kLaneRed], 255 * 129 / 256);
        EXPECT_EQ(half->colour.lane[kLaneGreen], 100 * 129 / 256);
        EXPECT_EQ(half->colour.lane[kLaneBlue], 2 * 129 / 256);
        EXPECT_EQ(half->colour.lane[kLaneAlpha], 128);
        EXPECT_EQ(half->blendMode, kFillTransparent);
        EXPECT_EQ(half->orderKey, 7u);
        RColor* full = makeSolidColour(*node, 0xFFFF6402, nullptr, counter);
        EXPECT_EQ(full->colour.lane[kLaneRed], 255);
        EXPECT_EQ(full->colour.lane[kLaneGreen], 100);
        EXPECT_EQ(full->blendMode, kFillOpaque);
        EXPECT_EQ(counter, 9u);
        EXPECT_EQ(node->renderCache()->edges.colours, full);  // linked at the head
    });
}

TEST_F(SObjectDrawTest, BoundsOutsideTheNode) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        SObject* sprite = scene.place(SCharacter::create(scene.content, 1, SCharacter::kSprite, 39), 1);
        sprite->setBounds({40, 80, 12, 100});
        SRECT bounds;
        // Sub-pixels of a 4× stage: twips are five of them.
        getGlobalBounds(*sprite, bounds, true);
        EXPECT_EQ(bounds.xmin, 200);
        EXPECT_EQ(bounds.xmax, 400);
        EXPECT_EQ(bounds.ymin, 60);
        EXPECT_EQ(bounds.ymax, 500);

        calcSurfaceBounds(*sprite, bounds, false);
        EXPECT_EQ(bounds.xmax, 80);
        sprite->setRenderSurface(nullptr);
        calcSurfaceBounds(*sprite, bounds, false);
        EXPECT_TRUE(bounds.isEmpty());
    });
}

TEST_F(SObjectDrawTest, ShapesAndAMorphShapeAreDrawnWithTheirTransformsToAPng) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        // A blue square, then a red one moved right and faded to half by its
        // colour transform, multiplied over it; a morph square halfway grown.
        SObject* blue = scene.place(
            scene.define(1, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 300, 0xFF0000FF)), 1);
        SObject* morph = scene.place(scene.define(2, SCharacter::kMorphShape, kDefineMorphShape,
                                                  drawStepMorphSquare(100, 300, 0xFF00FF00, 0xFF00FF00)),
                                     2);
        MATRIX down;
        down.setIdentity(MatrixForm::Float);
        down.setTranslation(0, 400, MatrixForm::Float);
        morph->setMatrix(down);
        morph->setRatio(32768);
        SObject* red = scene.place(
            scene.define(3, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 300, 0xFFFF0000)), 3);
        MATRIX right;
        right.setIdentity(MatrixForm::Float);
        right.setTranslation(200, 0, MatrixForm::Float);
        red->setMatrix(right);
        ColorTransform fade;
        fade.redMultiplier = 256;
        fade.greenOffset = 255;
        fade.classify();
        red->setColorTransform(fade);

        // A square filled with a 2 × 2 bitmap, each bitmap pixel 5 pixels wide,
        // unsmoothed.
        const uint32_t texels[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
        scene.define(4, SCharacter::kBitmap, 20, {})->setBitmapCore(drawStepBitmap(texels));
        SObject* tiles = scene.place(
            scene.define(
                5, SCharacter::kShape, kDefineShape3,
                drawStepSquare(600, 400, 200,
                               FillStyle::bitmap(4, fixedMatrix(100 << 16, 0, 0, 100 << 16, 600, 400),
                                                 kClippedBitmap | 0x02))),
            4);

        scene.paint({blue, morph, tiles, red}, kBlendMultiply, 3);
        const auto at = [&](int32_t x, int32_t y) { return scene.canvas.pixel32(x, y); };
        EXPECT_EQ(at(2, 2), 0xFF0000FFu);    // blue alone
        EXPECT_EQ(at(12, 2), 0xFF000000u);   // yellow multiplied over blue
        EXPECT_EQ(at(20, 2), 0xFFFFFF00u);   // yellow over white
        EXPECT_EQ(at(2, 21), 0xFF00FF00u);   // the morph square, 10 pixels at half
        EXPECT_EQ(at(11, 21), 0xFFFFFFFFu);  // past its half-grown side
        EXPECT_EQ(at(32, 22), texels[0]);
        EXPECT_EQ(at(37, 22), texels[1]);
        EXPECT_EQ(at(32, 27), texels[2]);
        EXPECT_EQ(at(39, 29), texels[3]);
        std::string path = ::testing::TempDir() + "draw-step-shapes-" + std::to_string(getpid()) + ".png";
        ASSERT_TRUE(writePng(path, imageOfCanvas(scene.canvas)));
        std::remove(path.c_str());
    });
}

TEST_F(SObjectDrawTest, AScale9PanelKeepsItsMarginsAndItsChildShapesFollowTheGrid) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        SCharacter* outerShape =
            scene.define(1, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 400, 0xFF0000FF));
        outerShape->bounds = {0, 400, 0, 400};
        SCharacter* innerShape =
            scene.define(2, SCharacter::kShape, kDefineShape3, drawStepSquare(100, 100, 200, 0xFFFF0000));
        innerShape->bounds = {100, 300, 100, 300};
        SObject* panel = scene.place(SCharacter::create(scene.content, 3, SCharacter::kSprite, 39), 1);
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(2);
        panel->setMatrix(wide);
        SObject* children[2] = {scene.place(outerShape, 1, panel), scene.place(innerShape, 2, panel)};

        // A grid of zero width is refused, one twip wide accepted.
        TransformRecord root(MatrixForm::Float);
        Scale9Transform own;
        panel->setScale9Grid({200, 200, 100, 300});
        EXPECT_EQ(scale9ForNode(*panel, root.matrix, own, nullptr), nullptr);
        panel->setScale9Grid({200, 201, 100, 300});
        EXPECT_EQ(scale9ForNode(*panel, root.matrix, own, nullptr), &own);
        panel->setScale9Grid({100, 300, 100, 300});
        const SRECT content = scale9ContentBounds(*panel);
        EXPECT_EQ(content.xmax, 400);

        scene.bindCanvas();
        scene.stateOf(*list.root(), root);
        const Scale9Transform* grid = scale9ForNode(*panel, root.matrix, own, nullptr);
        ASSERT_EQ(grid, &own);
        // A node other than a shape drops an inherited grid.
        Scale9Transform dropped;
        EXPECT_EQ(scale9ForNode(*list.root(), root.matrix, dropped, grid), nullptr);
        for (SObject* child : children) {
            Scale9Transform inherited;
            TransformRecord state(MatrixForm::Float);
            scene.stateOf(*child, state);
            child->draw(state, scale9ForNode(*child, root.matrix, inherited, grid), false, false);
            NodeEdges& e = child->renderCache()->edges;
            scene.surface->rasterizer.addShape(e.edges, e.colours);
        }
        scene.surface->rasterizer.finish();
        scene.canvas.unlock(0);
        // Stretched twice as wide, the 5-pixel margins stay 5 pixels.
        const auto at = [&](int32_t x, int32_t y) { return scene.canvas.pixel32(x, y); };
        EXPECT_EQ(at(4, 10), 0xFF0000FFu);
        EXPECT_EQ(at(5, 10), 0xFFFF0000u);
        EXPECT_EQ(at(34, 10), 0xFFFF0000u);
        EXPECT_EQ(at(35, 10), 0xFF0000FFu);
        EXPECT_EQ(at(39, 19), 0xFF0000FFu);
        EXPECT_EQ(at(40, 10), 0xFFFFFFFFu);
        std::string path = ::testing::TempDir() + "draw-step-scale9-panel-" + std::to_string(getpid()) + ".png";
        ASSERT_TRUE(writePng(path, imageOfCanvas(scene.canvas)));
        std::remove(path.c_str());
    });
}

// Under a grid a bitmap fill fits it as the outlines do: one inside a
// corner keeps its size when the panel stretches, one across the middle
// stretches with it.
TEST_F(SObjectDrawTest, BitmapFillsUnderAScale9GridFitTheGrid) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        Scene scene(player, list, 10);
        const uint32_t texels[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
        scene.define(4, SCharacter::kBitmap, 20, {})->setBitmapCore(drawStepBitmap(texels));
        // The panel's content: a white square 400 twips wide, then the 2 × 2
        // bitmap over its 100-twip top-left corner (each bitmap pixel 50
        // twips), then over the middle band below it (each pixel 100 twips).
        SCharacter* back =
            scene.define(1, SCharacter::kShape, kDefineShape3, drawStepSquare(0, 0, 400, 0xFFFFFFFF));
        back->bounds = {0, 400, 0, 400};
        SCharacter* corner = scene.define(
            2, SCharacter::kShape, kDefineShape3,
            drawStepSquare(
                0, 0, 100,
                FillStyle::bitmap(4, fixedMatrix(50 << 16, 0, 0, 50 << 16, 0, 0), kClippedBitmap | 0x02)));
        corner->bounds = {0, 100, 0, 100};
        SCharacter* middle = scene.define(
            3, SCharacter::kShape, kDefineShape3,
            drawStepSquare(100, 100, 200,
                           FillStyle::bitmap(4, fixedMatrix(100 << 16, 0, 0, 100 << 16, 100, 100),
                                             kClippedBitmap | 0x02)));
        middle->bounds = {100, 300, 100, 300};
        SObject* panel = scene.place(SCharacter::create(scene.content, 5, SCharacter::kSprite, 39), 1);
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(2);
        panel->setMatrix(wide);
        panel->setScale9Grid({100, 300, 100, 300});
        SObject* children[3] = {scene.place(back, 1, panel), scene.place(corner, 2, panel),
                                scene.place(middle, 3, panel)};

        TransformRecord root(MatrixForm::Float);
        scene.bindCanvas();
        scene.stateOf(*list.root(), root);
        Scale9Transform own;
        const Scale9Transform* grid = scale9ForNode(*panel, root.matrix, own, nullptr);
        ASSERT_EQ(grid, &own);
        for (SObject* child : children) {
            Scale9Transform inherited;
            TransformRecord state(MatrixForm::Float);
            scene.stateOf(*child, state);
            child->draw(state, scale9ForNode(*child, root.matrix, inherited, grid), false, false);
            NodeEdges& e = child->renderCache()->edges;
            scene.surface->rasterizer.addShape(e.edges, e.colours);
        }
        scene.surface->rasterizer.finish();
        scene.canvas.unlock(0);
        const auto at = [&](int32_t x, int32_t y) { return scene.canvas.pixel32(x, y); };
        // The corner stays 5 pixels square: its bitmap pixels 2.5 wide.
        EXPECT_EQ(at(1, 1), texels[0]);
        EXPECT_EQ(at(3, 1), texels[1]) << "a corner's fill is not stretched";
        EXPECT_EQ(at(1, 3), texels[2]);
        EXPECT_EQ(at(4, 4), texels[3]);
        // The middle band, 10 pixels tall, stretches from 5 to 35: each
        // bitmap pixel 15 pixels wide.
        EXPECT_EQ(at(6, 6), texels[0]);
        EXPECT_EQ(at(19, 6), texels[0]) << "a middle fill stretches with the grid";
        EXPECT_EQ(at(21, 6), texels[1]);
        EXPECT_EQ(at(33, 13), texels[3]);
    });
}

TEST_F(SObjectDrawTest, ChildBoundsEnterAGridsContentMovedFromSwf12On) {
    struct Case {
        int version;
        int32_t xmax;
    };
    for (const Case& c : {Case{11, 100}, Case{12, 1100}}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            Scene scene(player, list, c.version);
            SObject* panel = scene.place(SCharacter::create(scene.content, 1, SCharacter::kSprite, 39), 1);
            SCharacter* square = scene.define(2, SCharacter::kShape, kDefineShape3, {});
            square->bounds = {0, 100, 0, 100};
            SObject* child = scene.place(square, 1, panel);
            MATRIX moved;
            moved.setIdentity(MatrixForm::Float);
            moved.setTranslation(1000, 0, MatrixForm::Float);
            child->setMatrix(moved);
            EXPECT_EQ(scale9ContentBounds(*panel).xmax, c.xmax) << "SWF " << c.version;
        });
    }
}

}  // namespace
