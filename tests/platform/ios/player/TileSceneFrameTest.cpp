// The whole way of a frame in the cpu render mode: the tile scene through
// the render pass into the stage canvas of the cpu display context, shown
// as one textured quad through OpenGL ES 1.1 on Mesa, read back into a PNG
// file equal, byte for byte, to the canvas's.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "tests/display/support/TileScene.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using TileSceneFrameTest = player_testing::PlayerTest;
using display_testing::TileScene;

// The canvas's 0xAARRGGBB words as red, green, blue, alpha bytes.
RgbaImage imageOfStageCanvas(Canvas& canvas) {
    RgbaImage image{canvas.width(), canvas.height(), {}};
    EXPECT_TRUE(canvas.lock(nullptr, 0));
    for (int32_t y = 0; y < canvas.height(); y++) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y));
        for (int32_t x = 0; x < canvas.width(); x++)
            image.pixels.insert(image.pixels.end(), {uint8_t(row[x] >> 16), uint8_t(row[x] >> 8),
                                                     uint8_t(row[x]), uint8_t(row[x] >> 24)});
    }
    canvas.unlock(0x1);  // read only: nothing to upload
    return image;
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TileSceneFrameTest, TheTileSceneReachesTheScreenAsTheCanvasHoldsIt) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        CTStageView stageView(TileScene::kWidth, TileScene::kHeight, 1);
        player.attachStageView(&stageView);
        CTViewClient client(&player);
        {
            coreplayer::View view(player.displayList(), &client);
            TileScene scene(player, *player.displayList());
            player.displayList()->render();
            ASSERT_EQ(stageView.layer().presentCount(), 1);
            player.displayList()->clearPresentRects();

            // A tile moves: only its two places are drawn, and the screen
            // still shows what the canvas holds.
            scene.moveTile(5, TileScene::tileX(2), TileScene::tileY(4) + 40 * 20);
            player.displayList()->render();
            ASSERT_EQ(stageView.layer().presentCount(), 2);
            EXPECT_LT(player.displayList()->presentRect(0).xmax - player.displayList()->presentRect(0).xmin,
                      TileScene::kWidth);

            const std::string canvasPath = ::testing::TempDir() + "tile-scene-canvas-" + std::to_string(getpid()) + ".png";
            const std::string screenPath = ::testing::TempDir() + "tile-scene-screen-" + std::to_string(getpid()) + ".png";
            ASSERT_TRUE(writePng(canvasPath, imageOfStageCanvas(*view.canvas())));
            ASSERT_TRUE(writePng(screenPath, RgbaImage{TileScene::kWidth, TileScene::kHeight,
                                                       stageView.layer().presentedFrame()}));
            const std::vector<char> canvasBytes = fileBytes(canvasPath);
            EXPECT_FALSE(canvasBytes.empty());
            EXPECT_TRUE(canvasBytes == fileBytes(screenPath));
            std::remove(canvasPath.c_str());
            std::remove(screenPath.c_str());
        }
        player.attachStageView(nullptr);
    }));
}

}  // namespace
