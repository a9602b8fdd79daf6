// Shapes moved by their timeline frame after frame, drawn by the cpu mode's
// frame, each frame redrawing only what changed: a shape of solid fills
// without strokes keeps its edges and shifts them where it moves, the rest
// are built again, and every frame equals a fresh render of the same
// display list, whatever the shape (lines, curves, a stroke, a gradient, a
// sprite's child), the camera (whole pixels, or scaled by 5/6) and the move
// (whole pixels, single twips, past the stage's left edge, a colour
// transform or a new character between moves).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/StageCamera.h"
#include "player/view/View.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace moved_shape_edges {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kStageWidth = 96;
constexpr int32_t kStageHeight = 64;
constexpr int32_t kFrames = 10;

// The shapes, placed at depths 1 to 4; depth 5 holds a sprite with a
// square in it.
enum Depth : int32_t { kSquare = 1, kRounded, kStroked, kGradient, kSprite };

std::vector<uint8_t> roundedShape() {
    using namespace SwfGen;
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xC02080C0)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{60, 0}, .fill1 = 1});
    w.line(200, 0);
    w.curve(60, 0, 0, 60);
    w.line(0, 120);
    w.curve(0, 60, -60, 0);
    w.line(-200, 0);
    w.curve(-60, 0, 0, -60);
    w.line(0, -120);
    w.curve(0, -60, 60, 0);
    w.end();
    return b.bytes();
}

std::vector<uint8_t> strokedShape() {
    using namespace SwfGen;
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF40A040)}, true);
    writeLineStyles(b, {LineStyle{30, 0xFF202020, 0, 0, {}}}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 1);
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1, .line = 1});
    w.line(240, 0);
    w.line(0, 200);
    w.line(-240, 0);
    w.line(0, -200);
    w.end();
    return b.bytes();
}

std::vector<uint8_t> gradientShape() {
    using namespace SwfGen;
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    m.setA(0.02);
    m.setD(0.02);
    m.tx = 160;
    m.ty = 160;
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::gradient(kLinearGradient, m, {{0, 0xFFFF0000}, {255, 0xFF0000FF}})}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    w.line(320, 0);
    w.line(0, 320);
    w.line(-320, 0);
    w.line(0, -320);
    w.end();
    return b.bytes();
}

struct Scene {
    SCharacter* square;
    SCharacter* rounded;
};

Scene buildScene(DisplayList& list, SceneContent& content) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kStageWidth * 20, 0, kStageHeight * 20});
    Scene scene{content.rect(1, 0, 0, 16 * 20, 12 * 20, 0xFFC04020), nullptr};
    scene.rounded = content.define(2, SCharacter::kShape, display_testing::kTileSceneDefineShape3, roundedShape());
    scene.rounded->bounds = {0, 320, 0, 240};
    scene.rounded->edgeBounds = scene.rounded->bounds;
    SCharacter* stroked = content.define(3, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
                                         strokedShape());
    stroked->bounds = {-15, 255, -15, 215};
    stroked->edgeBounds = {0, 240, 0, 200};
    SCharacter* gradient = content.define(4, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
                                          gradientShape());
    gradient->bounds = {0, 320, 0, 320};
    gradient->edgeBounds = gradient->bounds;
    content.place(list, list.root(), scene.square, kSquare);
    content.place(list, list.root(), scene.rounded, kRounded);
    content.place(list, list.root(), stroked, kStroked);
    content.place(list, list.root(), gradient, kGradient);
    SObject* sprite = content.place(list, list.root(), content.sprite(5), kSprite);
    content.place(list, sprite, content.rect(6, 0, 0, 8 * 20, 8 * 20, 0xFF2040C0), 1);
    return scene;
}

// The node at the depth moved to (x, y) twips, as its timeline moves it.
void moveTo(DisplayList& list, int32_t depth, int32_t x, int32_t y) {
    PlaceInfo move;
    move.flags = PlaceInfo::kHasMatrix;
    move.depth = depth;
    move.matrix.setTranslation(x, y, MatrixForm::Float);
    ASSERT_NE(list.moveObject(list.root(), move), nullptr);
}

// What frame `frame` changes: every node moves (by whole pixels and by
// single twips, the rounded shape past the left edge and back), the square
// is tinted on frame 4 and becomes the rounded shape on frame 7.
void changeForFrame(DisplayList& list, const Scene& scene, int32_t frame) {
    const int32_t f = frame;
    moveTo(list, kSquare, (4 + 3 * f) * 20 + (f % 3) * 7, (4 + f) * 20);
    moveTo(list, kRounded, (f % 4 == 2 ? -6 : 40 + f) * 20 + f, 30 * 20 - f * 13);
    moveTo(list, kStroked, (60 - 2 * f) * 20, (6 + f % 2) * 20);
    moveTo(list, kGradient, (20 + f) * 20 + 10 * (f % 2), 44 * 20);
    moveTo(list, kSprite, (70 + f % 3) * 20, (40 - f) * 20 + 3);
    if (frame == 4) {
        PlaceInfo tint;
        tint.flags = PlaceInfo::kHasColorTransform;
        tint.depth = kSquare;
        tint.colorTransform.redMultiplier = 128;
        tint.colorTransform.blueOffset = 90;
        tint.colorTransform.classify();
        ASSERT_NE(list.moveObject(list.root(), tint), nullptr);
    }
    if (frame == 7) {
        PlaceInfo swap;
        swap.flags = PlaceInfo::kHasCharacter;
        swap.depth = kSquare;
        swap.character = scene.rounded;
        ASSERT_NE(list.moveObject(list.root(), swap), nullptr);
    }
}

struct Camera {
    const char* name;
    int32_t viewWidth, viewHeight;
    int32_t antialiasShift;
};

void setCamera(DisplayList& list, const Camera& camera) {
    list.setCamera({0, kStageWidth * 20, 0, kStageHeight * 20}, {0, camera.viewWidth, 0, camera.viewHeight},
                   camera.antialiasShift, StageCamera::kShowAll);
}

SObject* childAt(DisplayList& list, int32_t depth) {
    for (SObject* child = list.root()->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->depth() == depth)
            return child;
    }
    return nullptr;
}

class MovedShapeEdgesTest : public DisplayTreeTest {};

TEST_F(MovedShapeEdgesTest, EachFrameOfMovedShapesEqualsAFreshRender) {
    const Camera kCameras[] = {{"whole pixels", kStageWidth, kStageHeight, 2}, {"scaled by 5/6", 80, 53, 1}};
    for (const Camera& camera : kCameras) {
        std::vector<RgbaImage> frames;
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            const Scene scene = buildScene(list, content);
            setCamera(list, camera);
            HeadlessViewClient client(camera.viewWidth, camera.viewHeight);
            coreplayer::View view(&list, &client);
            for (int32_t frame = 0; frame < kFrames; frame++) {
                const NodeRenderCache* squareEdges = childAt(list, kSquare)->renderCache();
                changeForFrame(list, scene, frame);
                list.render();
                list.clearPresentRects();
                frames.push_back(imageOfCanvas(client.lastContext->pixels()));
                // A plain square keeps its edges through a move, until its
                // colours or its character change.
                const NodeRenderCache* now = childAt(list, kSquare)->renderCache();
                ASSERT_NE(now, nullptr);
                if (frame > 0 && frame != 4 && frame < 7) {
                    EXPECT_EQ(now, squareEdges) << camera.name << ", frame " << frame;
                    EXPECT_TRUE(now->movable) << camera.name << ", frame " << frame;
                }
                ASSERT_NE(childAt(list, kStroked)->renderCache(), nullptr);
                EXPECT_FALSE(childAt(list, kStroked)->renderCache()->movable) << "a stroke is built again";
                EXPECT_FALSE(childAt(list, kGradient)->renderCache()->movable) << "a gradient is built again";
            }
        });
        for (int32_t frame = 0; frame < kFrames; frame++) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                SceneContent content(player, 10);
                const Scene scene = buildScene(list, content);
                setCamera(list, camera);
                for (int32_t earlier = 0; earlier <= frame; earlier++)
                    changeForFrame(list, scene, earlier);
                const RgbaImage fresh = display_testing::cpuFrameOf(list, camera.viewWidth, camera.viewHeight);
                ASSERT_EQ(fresh.pixels.size(), frames[size_t(frame)].pixels.size());
                size_t differing = 0;
                for (size_t i = 0; i < fresh.pixels.size(); i += 4)
                    differing += std::memcmp(&fresh.pixels[i], &frames[size_t(frame)].pixels[i], 4) != 0;
                EXPECT_EQ(differing, 0u) << camera.name << ", frame " << frame << ": pixels off a fresh render";
            });
        }
    }
}

}  // namespace moved_shape_edges
