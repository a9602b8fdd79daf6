// Fill scenes the gpu mode draws from shape records and script drawings,
// each drawn by the display list's GPU render pass on Mesa and by the cpu
// mode's frame: gradients of each kind under each spread, repeating and
// clipped bitmap fills, smoothed and not, morph shapes part way, and
// scale-9 grids on a drawing and on a sprite of shapes; then squares under
// every blend mode from multiply on. Over each fill and over each blend
// mode the share of pixels whose largest channel difference from cpu mode
// exceeds 16 stays below 1%, and every gpu frame is held to a reference
// image of our own within 2 per channel. Last, a scene of masks. Each
// share is printed.
// RENDER_UPDATE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "player/view/View.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr uint16_t kDefineMorphShapeTag = 46;
constexpr int32_t kFillCell = 20;  // pixels from one square to the next
constexpr int32_t kFillSide = 16;  // a square's side, pixels
constexpr int32_t kFourSamples = 2;

// A square of `side` twips at (x, y) filled by `fill`, as a DefineShape3
// character with its bounds.
SCharacter* filledSquare(SceneContent& content, uint16_t id, int32_t x, int32_t y, int32_t side,
                         const FillStyle& fill) {
    SCharacter* c = content.define(id, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
                                   display_testing::filledRectShape(x, y, side, side, fill));
    c->bounds = c->edgeBounds = {x, x + side, y, y + side};
    return c;
}

// A morph square at the origin growing from `startSide` to `endSide` twips.
SCharacter* morphSquare(SceneContent& content, uint16_t id, int32_t startSide, int32_t endSide,
                        const MorphFillStyle& fill) {
    const auto outline = [](SwfBuffer& b, int32_t side, bool withFill) {
        ShapeRecordWriter w(b, withFill ? 1 : 0, 0);
        w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = withFill ? std::optional<uint32_t>(1) : std::nullopt});
        w.line(side, 0);
        w.line(0, side);
        w.line(-side, 0);
        w.line(0, -side);
        w.end();
    };
    SwfBuffer styles;
    writeMorphFillStyles(styles, {fill});
    writeMorphLineStyles(styles, {}, LineStyleRecord::LineStyle);
    SwfBuffer start, end;
    outline(start, startSide, true);
    outline(end, endSide, false);
    SwfBuffer body;
    body.ui32(uint32_t(styles.bytes().size() + start.bytes().size()));
    body.append(styles.bytes());
    body.append(start.bytes());
    body.append(end.bytes());
    SCharacter* c = content.define(id, SCharacter::kMorphShape, kDefineMorphShapeTag, body.bytes());
    c->bounds = c->edgeBounds = {0, startSide, 0, startSide};
    c->endBounds = {0, endSide, 0, endSide};
    return c;
}

// A disc of radius `r` twips around (cx, cy), eight curves, as a
// DefineShape3 character with its bounds.
SCharacter* disc(SceneContent& content, uint16_t id, int32_t cx, int32_t cy, int32_t r, uint32_t argb) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(argb)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{cx + r, cy}, .fill1 = 1});
    const double pi = 3.14159265358979323846, step = pi / 4, reach = double(r) / std::cos(step / 2);
    int32_t x = cx + r, y = cy;
    for (int i = 0; i < 8; i++) {
        const int32_t controlX = cx + int32_t(std::lround(reach * std::cos(step * i + step / 2)));
        const int32_t controlY = cy + int32_t(std::lround(reach * std::sin(step * i + step / 2)));
        const int32_t anchorX = cx + int32_t(std::lround(r * std::cos(step * (i + 1))));
        const int32_t anchorY = cy + int32_t(std::lround(r * std::sin(step * (i + 1))));
        w.curve(controlX - x, controlY - y, anchorX - controlX, anchorY - controlY);
        x = anchorX;
        y = anchorY;
    }
    w.end();
    SCharacter* c = content.define(id, SCharacter::kShape, display_testing::kTileSceneDefineShape3, b.bytes());
    c->bounds = c->edgeBounds = {cx - r, cx + r, cy - r, cy + r};
    return c;
}

// A gradient box of `side` twips centred at (x, y).
MATRIX gradientBox(int32_t side, int32_t x, int32_t y) {
    const int32_t scale = int32_t(int64_t(side) * 65536 / 32768);
    return fixedMatrix(scale, 0, 0, scale, x, y);
}

class GpuFillSceneTest : public DisplayTreeTest {
protected:
    static void setStage(DisplayList& list, int32_t width, int32_t height) {
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, width * 20, 0, height * 20});
        list.setCamera({0, width * 20, 0, height * 20}, {0, width, 0, height}, 2, StageCamera::kShowAll);
    }
    static void drawBoth(DisplayList& list, int32_t width, int32_t height, RgbaImage& cpu, RgbaImage& gpu,
                         int32_t level = 0) {
        HeadlessViewClient client(width, height);
        coreplayer::View view(&list, &client);
        list.render();
        list.clearPresentRects();
        cpu = imageOfCanvas(client.lastContext->pixels());
        gpu = display_testing::gpuFrameOf(list, width, height, nullptr, level);
    }
    // The share over one cell of the scene's grid (column, row), printed.
    static double cellShare(const RgbaImage& cpu, const RgbaImage& gpu, int32_t column, int32_t row,
                            const std::string& name, int32_t columns = 1) {
        const SRECT cell{column * kFillCell, (column + columns) * kFillCell, row * kFillCell, (row + 1) * kFillCell};
        const double share = display_testing::shareOffBeyond16(cpu, gpu, &cell);
        std::printf("%s: %.2f%%\n", name.c_str(), share * 100.0);
        return share;
    }
    static void expectOnReference(const RgbaImage& gpu, const char* name) {
        const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/" + name + ".png";
        EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
    }
};

TEST_F(GpuFillSceneTest, GradientsBitmapFillsMorphsAndGridsStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        constexpr int32_t kWidth = 9 * kFillCell;
        constexpr int32_t kHeight = 3 * kFillCell;
        SceneContent content(player, 10);
        setStage(list, kWidth, kHeight);
        const std::vector<GradientStop> stops{{0, 0xFFE02020}, {128, 0x8020C040}, {255, 0xFF2040E0}};

        // Row 0: linear, radial and focal gradients, each under pad,
        // reflect and repeat, over a box half the square's side.
        const struct {
            const char* name;
            uint8_t type;
            int16_t focal;
        } kinds[] = {{"linear", kLinearGradient, 0}, {"radial", kRadialGradient, 0}, {"focal", kFocalGradient, -128}};
        const struct {
            const char* name;
            uint8_t mode;
        } spreads[] = {{"pad", kPad}, {"reflect", kReflect}, {"repeat", kRepeat}};
        uint16_t id = 1;
        for (int32_t k = 0; k < 3; k++) {
            for (int32_t s = 0; s < 3; s++) {
                const int32_t x = (k * 3 + s) * kFillCell * 20 + 40;
                const FillStyle fill = FillStyle::gradient(
                    kinds[k].type, gradientBox(kFillSide * 10, x + kFillSide * 10, 40 + kFillSide * 10), stops, spreads[s].mode,
                    kinds[k].focal);
                content.place(list, list.root(), filledSquare(content, id, x, 40, kFillSide * 20, fill), id);
                id++;
            }
        }

        // Row 1: bitmap fills of a 4 × 4 bitmap: repeating unsmoothed at
        // twice its size, repeating smoothed at 2.5 times, clipped smoothed
        // at 3 times; then two morph squares part way.
        SCharacter* bitmap = content.content->createCharacter(100);
        bitmap->setKind(SCharacter::kBitmap);
        bitmap->setBitmapCore(display_testing::bitmapNodeCore(4, 4, true, [](int32_t x, int32_t y) -> uint32_t {
            const uint32_t alpha = (x + y) % 3 == 0 ? 0x90 : 0xFF;
            return alpha << 24 | uint32_t(x * 60 * alpha / 255) << 16 | uint32_t(y * 70 * alpha / 255) << 8 |
                   uint32_t(0xA0 * alpha / 255);
        }));
        const struct {
            uint8_t type;
            int32_t scale;  // 16.16, twips per bitmap pixel
        } bitmaps[] = {{0x42, 40 << 16}, {0x40, 50 << 16}, {0x41, 60 << 16}};
        for (int32_t b = 0; b < 3; b++) {
            const int32_t x = b * kFillCell * 20 + 40, y = kFillCell * 20 + 40;
            const FillStyle fill =
                FillStyle::bitmap(100, fixedMatrix(bitmaps[b].scale, 0, 0, bitmaps[b].scale, x, y), bitmaps[b].type);
            content.place(list, list.root(), filledSquare(content, id, x, y, kFillSide * 20, fill), id);
            id++;
        }
        SObject* solidMorph = content.place(
            list, list.root(), morphSquare(content, id, 120, kFillSide * 20, MorphFillStyle::solid(0xFF2080C0, 0x80E06020)),
            id, 3 * kFillCell * 20 + 40, kFillCell * 20 + 40);
        solidMorph->setRatio(32768);
        id++;
        const MorphFillStyle morphGradient = MorphFillStyle::gradient(
            kRadialGradient, gradientBox(kFillSide * 10, kFillSide * 5, kFillSide * 5), gradientBox(kFillSide * 20, kFillSide * 10, kFillSide * 10),
            {{0, 0xFFFFD020, 0, 0xFF20D0FF}, {255, 0xFF401060, 200, 0xFF106040}}, kReflect);
        SObject* gradientMorph =
            content.place(list, list.root(), morphSquare(content, id, kFillSide * 10, kFillSide * 20, morphGradient), id,
                          4 * kFillCell * 20 + 40, kFillCell * 20 + 40);
        gradientMorph->setRatio(16384);
        id++;

        // Row 2: a drawing of a frame, a gradient and a line under a grid
        // stretched three times as wide (the line keeps its width), and a
        // sprite under a grid holding a frame and a centre square,
        // stretched twice as wide and 1.5 times as high.
        SObject* drawn = content.place(list, list.root(), content.sprite(id), id, 40, 2 * kFillCell * 20 + 40);
        id++;
        DrawingCommandBuffer& d = drawn->ensureGraphics();
        d.beginFill(0xC03030, 100, false);
        d.moveTo(0, 0, 0);
        d.lineTo(100 * 20 / 4, 0, 1);
        d.lineTo(100 * 20 / 4, 16 * 20, 1);
        d.lineTo(0, 16 * 20, 1);
        d.lineTo(0, 0, 1);
        {
            const uint32_t ratios[2] = {0, 255};
            const double alphas[2] = {100, 100};
            const uint32_t colours[2] = {0x3030C0, 0xC0C030};
            MATRIX box;
            box.setIdentity(MatrixForm::Float);
            box.setA(17 * 20 / 32768.0);
            box.setD(8 * 20 / 32768.0);
            box.tx = 12.5 * 20;
            box.ty = 8 * 20;
            d.beginGradient(0, 2, ratios, alphas, colours, &box, 0, 0, false);
        }
        const uint32_t commands[] = {1, 2, 2, 2};
        const double inner[] = {4, 4, 21, 4, 21, 12, 4, 12};
        d.drawPath(commands, 4, inner, 8, 0);
        d.endFill();
        d.lineStyle(2, 0x202020, 100, false, 0, 3 << 8);
        d.moveTo(2 * 20, 14 * 20, 0);
        d.lineTo(23 * 20, 14 * 20, 1);
        d.lineStyle(0, 0, 0, true, 0, 0);
        MATRIX wide;
        wide.setIdentity(MatrixForm::Float);
        wide.setA(3);
        wide.tx = 40;
        wide.ty = 2 * kFillCell * 20 + 40;
        drawn->setMatrix(wide);
        drawn->setScale9Grid({5 * 20, 20 * 20, 5 * 20, 11 * 20});

        SObject* framed = content.place(list, list.root(), content.sprite(id), id);
        id++;
        content.place(list, framed, content.rect(id, 0, 0, 16 * 20, 12 * 20, 0xFF208040), 1);
        id++;
        content.place(list, framed, content.rect(id, 3 * 20, 3 * 20, 10 * 20, 6 * 20, 0xFFE0C020), 2);
        id++;
        MATRIX stretched;
        stretched.setIdentity(MatrixForm::Float);
        stretched.setA(2);
        stretched.setD(1.5);
        stretched.tx = 4 * kFillCell * 20 + 40;
        stretched.ty = 2 * kFillCell * 20 + 20;
        framed->setMatrix(stretched);
        framed->setScale9Grid({4 * 20, 12 * 20, 4 * 20, 8 * 20});

        RgbaImage cpu, gpu;
        drawBoth(list, kWidth, kHeight, cpu, gpu);
        for (int32_t k = 0; k < 3; k++)
            for (int32_t s = 0; s < 3; s++)
                EXPECT_LT(cellShare(cpu, gpu, k * 3 + s, 0, std::string(kinds[k].name) + " " + spreads[s].name), 0.01);
        const char* bitmapNames[] = {"repeating bitmap", "repeating smoothed bitmap", "clipped smoothed bitmap"};
        for (int32_t b = 0; b < 3; b++)
            EXPECT_LT(cellShare(cpu, gpu, b, 1, bitmapNames[b]), 0.01);
        EXPECT_LT(cellShare(cpu, gpu, 3, 1, "solid morph"), 0.01);
        EXPECT_LT(cellShare(cpu, gpu, 4, 1, "gradient morph"), 0.01);
        EXPECT_LT(cellShare(cpu, gpu, 0, 2, "drawing under a grid", 4), 0.01);
        EXPECT_LT(cellShare(cpu, gpu, 4, 2, "sprite under a grid", 3), 0.01);
        const double whole = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("fill scene: %.2f%%\n", whole * 100.0);
        EXPECT_LT(whole, 0.01);
        expectOnReference(gpu, "fills-gpu");
        drawn->setGraphics(nullptr);
    });
}

TEST_F(GpuFillSceneTest, BlendModesStayNearTheCpuModeOrOnTheirReference) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        // One column per mode, 3 (multiply) to 14 (hard light): a square
        // half over a dark and half over a light band, translucent in its
        // lower half.
        constexpr int32_t kFirstMode = 3, kLastMode = 14;
        constexpr int32_t kWidth = (kLastMode - kFirstMode + 1) * kFillCell;
        constexpr int32_t kHeight = kFillCell;
        SceneContent content(player, 10);
        setStage(list, kWidth, kHeight);
        content.place(list, list.root(), content.rect(1, 0, 0, kWidth * 20, 10 * 20, 0xFF304878), 1);
        content.place(list, list.root(), content.rect(2, 0, 10 * 20, kWidth * 20, 10 * 20, 0xFFD8C0A0), 2);
        for (int32_t mode = kFirstMode; mode <= kLastMode; mode++) {
            const int32_t x = (mode - kFirstMode) * kFillCell * 20 + 40;
            SObject* holder = content.place(list, list.root(), content.sprite(uint16_t(10 * mode)), 10 * mode, x, 40);
            content.place(list, holder, content.rect(uint16_t(10 * mode + 1), 0, 0, kFillSide * 20, 8 * 20, 0xFFE07030),
                          1);
            content.place(list, holder,
                          content.rect(uint16_t(10 * mode + 2), 0, 8 * 20, kFillSide * 20, 8 * 20, 0xA040A0E0), 2);
            holder->setBlendMode(uint8_t(mode));
        }
        RgbaImage cpu, gpu;
        drawBoth(list, kWidth, kHeight, cpu, gpu);
        for (int32_t mode = kFirstMode; mode <= kLastMode; mode++) {
            const double share = cellShare(cpu, gpu, mode - kFirstMode, 0, "blend mode " + std::to_string(mode));
            EXPECT_LT(share, 0.01) << "blend mode " << mode;
        }
        expectOnReference(gpu, "blends-gpu");
    });
}

// Masks through the stencil: nested timeline masks (the inner one turned)
// over a gradient and a solid rectangle, a script mask of a disc over a
// radial gradient, a script mask of a sprite of two rectangles, and a
// half-transparent node under a disc. Drawn with four samples a pixel (a
// stencil without samples cuts each pixel whole): pixels differ only along
// the turned and curved mask edges, where the samples of a pixel lie
// elsewhere than cpu mode's, about 1.7% of the scene; held under 2%.
// A drawing's textured triangles: an 8 × 8 bitmap over a square of two
// triangles (vertices shared through indices) whose texture corners make
// no parallelogram, so that each triangle maps its own corners to the
// bitmap; smoothed and not. The square's sides lie on pixel edges, where
// the two modes' anti-aliasing agrees.
TEST_F(GpuFillSceneTest, TexturedTrianglesStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        constexpr int32_t kWidth = 128, kHeight = 64;
        SceneContent content(player, 10);
        setStage(list, kWidth, kHeight);
        std::unique_ptr<SBitmapCore> core =
            display_testing::bitmapNodeCore(8, 8, false, [](int32_t x, int32_t y) -> uint32_t {
                return 0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 30) << 8 |
                       ((x + y) % 2 == 0 ? 0xC0 : 0x20);
            });
        const double vertices[] = {4, 4, 60, 4, 4, 60, 60, 60};
        const int32_t indices[] = {0, 1, 2, 1, 3, 2};
        const double uvt[] = {0, 0, 1, 0, 0, 1, 0.6, 0.8};
        SObject* drawn[2] = {};
        for (int32_t smooth = 0; smooth < 2; smooth++) {
            drawn[smooth] = content.place(list, list.root(), content.sprite(uint16_t(1 + smooth)),
                                          uint16_t(1 + smooth), smooth * 64 * 20, 0);
            DrawingCommandBuffer& d = drawn[smooth]->ensureGraphics();
            d.beginBitmap(*core, nullptr, false, smooth != 0, false);
            d.drawTriangles(vertices, 8, indices, 6, uvt, 8, 0);
            d.endFill();
        }

        RgbaImage cpu, gpu;
        drawBoth(list, kWidth, kHeight, cpu, gpu);
        // The quads are drawn at all: their middles are no longer the white
        // stage.
        for (const RgbaImage* image : {&cpu, &gpu}) {
            for (const int32_t x : {32, 96}) {
                const uint8_t* middle = &image->pixels[(size_t(32) * kWidth + size_t(x)) * 4];
                EXPECT_FALSE(middle[0] == 0xFF && middle[1] == 0xFF && middle[2] == 0xFF) << x;
            }
        }
        const char* names[] = {"textured triangles", "smoothed textured triangles"};
        for (int32_t smooth = 0; smooth < 2; smooth++) {
            const SRECT half{smooth * 64, smooth * 64 + 64, 0, 64};
            const double share = display_testing::shareOffBeyond16(cpu, gpu, &half);
            std::printf("%s: %.2f%%\n", names[smooth], share * 100.0);
            EXPECT_LT(share, 0.01) << names[smooth];
        }
        const double whole = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("textured triangles: %.2f%%\n", whole * 100.0);
        EXPECT_LT(whole, 0.01);
        for (SObject* node : drawn)
            node->setGraphics(nullptr);
    });
}

TEST_F(GpuFillSceneTest, MasksStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        constexpr int32_t kWidth = 96, kHeight = 64;
        SceneContent content(player, 10);
        setStage(list, kWidth, kHeight);
        const std::vector<GradientStop> stops{{0, 0xFFE02020}, {255, 0xFF2040E0}};

        // Depth 10 masks 11 to 14; depth 11, turned by 30 degrees, masks 12
        // and 13.
        SObject* outer = content.place(list, list.root(), content.rect(1, 0, 0, 40 * 20, 28 * 20, 0xFF00FF00), 10,
                                       2 * 20, 2 * 20);
        outer->setClipDepth(14);
        SObject* inner = content.place(list, list.root(), content.rect(2, 0, 0, 20 * 20, 20 * 20, 0xFF00FF00), 11,
                                       22 * 20, 2 * 20);
        MATRIX turned;
        turned.setIdentity(MatrixForm::Float);
        turned.setA(std::cos(0.5236));
        turned.setB(std::sin(0.5236));
        turned.setC(-std::sin(0.5236));
        turned.setD(std::cos(0.5236));
        turned.tx = 22 * 20;
        turned.ty = 2 * 20;
        inner->setMatrix(turned);
        inner->setClipDepth(13);
        content.place(list, list.root(),
                      filledSquare(content, 3, 0, 0, 48 * 20,
                                   FillStyle::gradient(kLinearGradient, gradientBox(48 * 20, 24 * 20, 24 * 20), stops)),
                      12);
        content.place(list, list.root(), content.rect(4, 0, 20 * 20, 48 * 20, 12 * 20, 0xFFF0C020), 13);
        content.place(list, list.root(), content.rect(5, 0, 24 * 20, 48 * 20, 8 * 20, 0xFF208040), 14);

        // A disc masking a radial gradient.
        SObject* radial = content.place(
            list, list.root(),
            filledSquare(content, 6, 0, 0, 30 * 20,
                         FillStyle::gradient(kRadialGradient, gradientBox(30 * 20, 15 * 20, 15 * 20), stops, kReflect)),
            20, 56 * 20, 2 * 20);
        SObject* discMask = content.place(list, list.root(), disc(content, 7, 0, 0, 13 * 20, 0xFF000000), 21,
                                          71 * 20, 17 * 20);
        radial->setMask(discMask);

        // Two rectangles of a sprite masking one rectangle.
        SObject* plain = content.place(list, list.root(), content.rect(8, 0, 0, 40 * 20, 24 * 20, 0xFF6040C0), 30,
                                       2 * 20, 36 * 20);
        SObject* pair = content.place(list, list.root(), content.sprite(9), 31, 2 * 20, 36 * 20);
        content.place(list, pair, content.rect(10, 4 * 20, 4 * 20, 14 * 20, 10 * 20, 0xFF000000), 1);
        content.place(list, pair, content.rect(11, 12 * 20, 10 * 20, 24 * 20, 10 * 20, 0xFF000000), 2);
        plain->setMask(pair);

        // A half-transparent node under a disc.
        SObject* faded = content.place(list, list.root(), content.rect(12, 0, 0, 30 * 20, 24 * 20, 0xFFC02060), 40,
                                       56 * 20, 36 * 20);
        ColorTransform half;
        half.alphaMultiplier = 128;
        half.classify();
        faded->setColorTransform(half);
        SObject* fadedMask = content.place(list, list.root(), disc(content, 13, 0, 0, 11 * 20, 0xFF000000), 41,
                                           71 * 20, 48 * 20);
        faded->setMask(fadedMask);

        RgbaImage cpu, gpu;
        drawBoth(list, kWidth, kHeight, cpu, gpu, kFourSamples);
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("mask scene: %.2f%%\n", share * 100.0);
        EXPECT_LT(share, 0.02);
        expectOnReference(gpu, "masks-gpu");
    });
}

}  // namespace
