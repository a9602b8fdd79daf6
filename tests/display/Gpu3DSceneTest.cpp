// 3D-turned bitmaps drawn by the cpu mode's frame and by the gpu mode's
// render pass on Mesa: checkerboard bitmaps turned about y, about x, pushed
// back in z and turned in the plane at half alpha, and a board inside a
// turned sprite (a plain sprite between them) turned again. The cpu frame
// is held to its reference image within 1 (the turns go through libm), the
// gpu frame to its own within 2, and the share of pixels whose largest
// channel difference from the cpu frame exceeds 16 stays below 1% (the gpu
// frame draws without multisampling: the polygons' edges alias). Moved
// behind the camera, the outer sprite shows nowhere. A turned sprite with
// a drop shadow keeps its shadow in gpu mode, and a BitmapData drawn from
// the stage that holds it shows what the screen shows.
// RENDER_UPDATE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/DrawnNode.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kTurnedWidth = 320;
constexpr int32_t kTurnedHeight = 240;
constexpr int32_t kCheckerBoard = 96;
constexpr int32_t kCheckerCell = kCheckerBoard / 4;

class Gpu3DSceneTest : public DisplayTreeTest {};

// A square bitmap of four cells a side, the dark ones shaded left to right,
// with a red dot.
SCharacter* checkerboardShape(SceneContent& content, uint16_t id, uint32_t dark) {
    const auto pixel = [dark](int32_t x, int32_t y) -> uint32_t {
        const int32_t dx = x - 3 * kCheckerCell, dy = y - kCheckerCell;
        if (dx * dx + dy * dy <= kCheckerCell * kCheckerCell / 5)
            return 0xFFCC2222u;
        if ((x / kCheckerCell + y / kCheckerCell) % 2 != 0)
            return 0xFFF0E0C0u;
        const uint32_t shade = uint32_t(x);
        return 0xFF000000u | (dark + (shade << 16) + shade);
    };
    SCharacter* bitmap = content.content->createCharacter(id);
    bitmap->setKind(SCharacter::kBitmap);
    bitmap->setBitmapCore(display_testing::bitmapNodeCore(kCheckerBoard, kCheckerBoard, false, pixel));
    SCharacter* shape = SCharacter::create(content.content, uint16_t(id + 1000), SCharacter::kBitmapShape, 255);
    shape->setShownBitmap(bitmap);
    shape->bounds = shape->edgeBounds = {0, kCheckerBoard * 20, 0, kCheckerBoard * 20};
    return shape;
}

struct Turn {
    int axis;  // 0, 1, 2 for x, y, z
    double degrees;
};

Transform3DRecord& turn(SObject& node, std::initializer_list<Turn> turns, double z = 0) {
    Transform3DRecord& record = node.ensure3DSurface();
    for (const Turn& t : turns)
        record.setRotation(t.axis, t.degrees);
    record.setTranslation(2, z);
    node.setDirty(SObject::kNeedsRedraw);
    return record;
}

TEST_F(Gpu3DSceneTest, TurnedBitmapsInGpuModeStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kTurnedWidth * 20, 0, kTurnedHeight * 20});
        list.setCamera({0, kTurnedWidth * 20, 0, kTurnedHeight * 20}, {0, kTurnedWidth, 0, kTurnedHeight}, 2,
                       StageCamera::kShowAll);

        SObject* aboutY = content.place(list, list.root(), checkerboardShape(content, 1, 0x224488), 1, 20 * 20, 16 * 20);
        turn(*aboutY, {{1, 50}});
        SObject* aboutX = content.place(list, list.root(), checkerboardShape(content, 2, 0x228844), 2, 120 * 20, 16 * 20);
        turn(*aboutX, {{0, -40}});
        SObject* back = content.place(list, list.root(), checkerboardShape(content, 3, 0x884422), 3, 20 * 20, 132 * 20);
        turn(*back, {{2, 20}}, 120);
        ColorTransform half;
        half.alphaMultiplier = 128;
        half.classify();
        back->setColorTransform(half);

        // A turned sprite holding a plain sprite holding a turned board.
        SObject* outer = content.place(list, list.root(), content.sprite(10), 4, 200 * 20, 80 * 20);
        content.place(list, outer, content.rect(11, 0, 0, kCheckerBoard * 20, kCheckerBoard * 20, 0xFF203060), 1);
        SObject* middle = content.place(list, outer, content.sprite(12), 2, 24 * 20, 20 * 20);
        SObject* inner = content.place(list, middle, checkerboardShape(content, 13, 0x22AA22), 1);
        turn(*outer, {{1, 35}});
        turn(*inner, {{0, 45}}, -20);
        // The sprite between them became 3D with the inner board.
        EXPECT_NE(middle->transform3D(), nullptr);

        RgbaImage cpu, gpu;
        {
            HeadlessViewClient client(kTurnedWidth, kTurnedHeight);
            coreplayer::View view(&list, &client);
            list.render();
            list.clearPresentRects();
            cpu = imageOfCanvas(client.lastContext->pixels());
        }
        gpu = display_testing::gpuFrameOf(list, kTurnedWidth, kTurnedHeight);
        const std::string references = std::string(TILERUNNER_DRAWING_REFERENCES) + "/";
        EXPECT_EQ(bytesOffReference(cpu, references + "turned-bitmaps.png", 1), std::optional<size_t>(0));
        EXPECT_EQ(bytesOffReference(gpu, references + "turned-bitmaps-gpu.png", 2), std::optional<size_t>(0));
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("turned bitmaps: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.01);

        // Behind the camera the outer sprite's square shows nowhere.
        turn(*outer, {{1, 35}}, -1000);
        gpu = display_testing::gpuFrameOf(list, kTurnedWidth, kTurnedHeight);
        size_t navy = 0;
        for (size_t at = 0; at < gpu.pixels.size(); at += 4)
            navy += gpu.pixels[at] == 0x20 && gpu.pixels[at + 1] == 0x30 && gpu.pixels[at + 2] == 0x60;
        EXPECT_EQ(navy, 0u);
    });
}

size_t bytesApart(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    size_t apart = 0;
    for (size_t at = 0; at < a.pixels.size(); at++)
        apart += std::abs(int(a.pixels[at]) - int(b.pixels[at])) > tolerance;
    return apart;
}

TEST_F(Gpu3DSceneTest, ATurnedSpriteKeepsItsDropShadowInGpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kTurnedWidth * 20, 0, kTurnedHeight * 20});
        list.setCamera({0, kTurnedWidth * 20, 0, kTurnedHeight * 20}, {0, kTurnedWidth, 0, kTurnedHeight}, 2,
                       StageCamera::kShowAll);
        SObject* sprite = content.place(list, list.root(), content.sprite(20), 1, 90 * 20, 50 * 20);
        content.place(list, sprite, checkerboardShape(content, 21, 0x224488), 1);
        content.place(list, sprite, content.rect(22, 24 * 20, 100 * 20, 60 * 20, 24 * 20, 0xFF20A040), 2);
        FilterList shadow;
        auto* filter = new DropShadowFilter();
        filter->blurX = filter->blurY = 6;
        filter->distance = 8;
        shadow.append(filter);
        sprite->setFilters(&shadow);
        turn(*sprite, {{1, 35}, {0, -20}});

        RgbaImage cpu, gpu;
        {
            HeadlessViewClient client(kTurnedWidth, kTurnedHeight);
            coreplayer::View view(&list, &client);
            list.render();
            list.clearPresentRects();
            cpu = imageOfCanvas(client.lastContext->pixels());
        }
        const std::string references = std::string(TILERUNNER_DRAWING_REFERENCES) + "/";
        EXPECT_EQ(bytesOffReference(cpu, references + "turned-shadowed-sprite.png", 1), std::optional<size_t>(0));
        testing::internal::CaptureStderr();
        gpu = display_testing::gpuFrameOf(list, kTurnedWidth, kTurnedHeight);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("turned shadowed sprite: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.01);

        const RgbaImage drawn =
            display_testing::drawnNode(player, list, *list.root(), kTurnedWidth, kTurnedHeight, 0xFFFFFFFF);
        EXPECT_EQ(bytesApart(drawn, cpu, 2), 0u);
    });
}

}  // namespace
