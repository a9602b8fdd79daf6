// Scenes the gpu mode draws through surfaces, texture quads and filter
// passes, each drawn by the display list's GPU render pass on Mesa and by
// the cpu mode's frame: the filter scene (every filter kind, a cached
// sprite cut by a cached translucent mask, a scrolled sprite with a
// shadow), and a scene of bitmaps and cached sprites (a translucent bitmap
// one to one, one doubled, a cached sprite at half alpha whose two
// overlapping squares composite as one bitmap, one whose opaque
// background shows between its squares, a blurred bitmap, and a script
// drawing filled by a repeated, smoothed bitmap, and a video's picture
// stretched over its rectangle). The share of pixels whose largest
// channel difference exceeds 16 stays below 1% over each scene and over
// each filter's square with its reach, and each gpu frame is held to its own reference image within 2 per channel.
// Each filter's share is printed. RENDER_UPDATE_REFERENCES=1 rewrites the
// references.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "media/video/VideoFrameSource.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/FilterScene.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/shader/support/ShaderProgramBuilder.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kLayerSceneWidth = 128;
constexpr int32_t kLayerSceneHeight = 64;

class GpuLayerSceneTest : public DisplayTreeTest {
protected:
    // The stage of the size at anti-alias factor 2 over white.
    static void setStage(DisplayList& list, int32_t width, int32_t height) {
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, width * 20, 0, height * 20});
        list.setCamera({0, width * 20, 0, height * 20}, {0, width, 0, height}, 2, StageCamera::kShowAll);
    }
    // The cpu frame of what is placed, then the gpu frame of the same tree.
    static void drawBoth(DisplayList& list, int32_t width, int32_t height, RgbaImage& cpu, RgbaImage& gpu) {
        HeadlessViewClient client(width, height);
        coreplayer::View view(&list, &client);
        list.render();
        list.clearPresentRects();
        cpu = imageOfCanvas(client.lastContext->pixels());
        gpu = display_testing::gpuFrameOf(list, width, height);
    }
    static void expectNearAndOnReference(const RgbaImage& cpu, const RgbaImage& gpu, const char* name) {
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("%s: %.2f%% of the pixels differ by more than 16\n", name, share * 100.0);
        EXPECT_LT(share, 0.01) << name;
        const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/" + name + ".png";
        EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
    }
};

TEST_F(GpuLayerSceneTest, TheFilterSceneInGpuModeStaysNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        setStage(list, display_testing::kFilterSceneWidth, display_testing::kFilterSceneHeight);
        display_testing::buildFilterScene(content, list);
        RgbaImage cpu, gpu;
        drawBoth(list, display_testing::kFilterSceneWidth, display_testing::kFilterSceneHeight, cpu, gpu);
        // Each filter's square with its reach.
        for (int32_t kind = 0; kind <= DisplayFilter::kGradientBevel; kind++) {
            const int32_t x = 8 + kind * display_testing::kFilterSceneStep;
            const SRECT reach{x - 5, x + 17, 5, 27};
            const double share = display_testing::shareOffBeyond16(cpu, gpu, &reach);
            std::printf("filter kind %d: %.2f%%\n", kind, share * 100.0);
            EXPECT_LT(share, 0.01) << "filter kind " << kind;
        }
        expectNearAndOnReference(cpu, gpu, "filters-gpu");
    });
}

TEST_F(GpuLayerSceneTest, BitmapsAndCachedSpritesInGpuModeStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        setStage(list, kLayerSceneWidth, kLayerSceneHeight);
        // A 12 × 10 gradient of colours, half transparent in its lower half.
        const auto pixel = [](int32_t x, int32_t y) -> uint32_t {
            const uint32_t alpha = y < 5 ? 0xFF : 0x80;
            return alpha << 24 | uint32_t(x * 20 * alpha / 255) << 16 | uint32_t(y * 24 * alpha / 255) << 8 |
                   uint32_t(0x90 * alpha / 255);
        };
        const auto bitmapShape = [&](uint16_t id) {
            SCharacter* bitmap = content.content->createCharacter(id);
            bitmap->setKind(SCharacter::kBitmap);
            bitmap->setBitmapCore(display_testing::bitmapNodeCore(12, 10, true, pixel));
            SCharacter* shape =
                SCharacter::create(content.content, uint16_t(id + 1000), SCharacter::kBitmapShape, 255);
            shape->setShownBitmap(bitmap);
            shape->bounds = shape->edgeBounds = {0, 12 * 20, 0, 10 * 20};
            return shape;
        };
        content.place(list, list.root(), bitmapShape(1), 1, 4 * 20, 4 * 20);
        SObject* doubled = content.place(list, list.root(), bitmapShape(2), 2);
        MATRIX twice;
        twice.setIdentity(MatrixForm::Float);
        twice.setA(2.0);
        twice.setD(2.0);
        twice.tx = 20 * 20;
        twice.ty = 4 * 20;
        doubled->setMatrix(twice);

        // Two overlapping squares at half alpha: cached, the overlap shows
        // only the upper square.
        SObject* cached = content.place(list, list.root(), content.sprite(10), 3, 48 * 20, 4 * 20);
        content.place(list, cached, content.rect(11, 0, 0, 16 * 20, 16 * 20, 0xFFE04040), 1);
        content.place(list, cached, content.rect(12, 8 * 20, 8 * 20, 16 * 20, 16 * 20, 0xFF4060E0), 2);
        cached->setCacheAsBitmap(true);
        ColorTransform half;
        half.alphaMultiplier = 128;
        half.classify();
        cached->setColorTransform(half);

        SObject* backed = content.place(list, list.root(), content.sprite(20), 4, 80 * 20, 4 * 20);
        content.place(list, backed, content.rect(21, 0, 0, 10 * 20, 10 * 20, 0xFF40A040), 1);
        content.place(list, backed, content.rect(22, 12 * 20, 12 * 20, 8 * 20, 8 * 20, 0xFFE0A020), 2);
        backed->setCacheAsBitmap(true);
        backed->setOpaqueBackground(0x203040);

        SObject* blurred = content.place(list, list.root(), content.sprite(30), 5, 8 * 20, 36 * 20);
        content.place(list, blurred, bitmapShape(31), 1);
        FilterList blur;
        blur.append(new BlurFilter());
        blurred->setFilters(&blur);

        // Script drawings: rectangles filled by the bitmap repeated at
        // half size, smoothed and unsmoothed (every sample of a halved
        // bitmap falls on a texel edge: both modes take the right and
        // lower texel).
        const auto core = display_testing::bitmapNodeCore(12, 10, true, pixel);
        MATRIX halfSize;
        halfSize.setIdentity(MatrixForm::Float);
        halfSize.setA(0.5);
        halfSize.setD(0.5);
        std::vector<SObject*> drawings;
        for (const bool smooth : {true, false}) {
            SObject* drawn = content.place(list, list.root(), content.sprite(uint16_t(smooth ? 40 : 41)),
                                           smooth ? 6 : 8, 40 * 20, (smooth ? 36 : 50) * 20);
            DrawingCommandBuffer& drawing = drawn->ensureGraphics();
            drawing.beginBitmap(*core, &halfSize, true, smooth, false);
            drawing.moveTo(0, 0, 0);
            drawing.lineTo(20 * 20, 0, 1);
            drawing.lineTo(20 * 20, 12 * 20, 1);
            drawing.lineTo(0, 12 * 20, 1);
            drawing.endFill();
            drawings.push_back(drawn);
        }

        // A video showing its source's opaque picture (no decoder)
        // stretched over a rectangle twice its size.
        SCharacter* video = content.content->createCharacter(50);
        video->setKind(SCharacter::kVideoStream);
        video->bounds = video->edgeBounds = {0, 24 * 20, 0, 20 * 20};
        SObject* videoNode = content.place(list, list.root(), video, 7, 96 * 20, 36 * 20);
        const auto picture = display_testing::bitmapNodeCore(
            12, 10, false, [&](int32_t x, int32_t y) { return pixel(x, y) | 0xFF000000u; });
        VideoFrameSource source{picture.get(), nullptr, false};
        videoNode->setVideoSource(&source);

        RgbaImage cpu, gpu;
        drawBoth(list, kLayerSceneWidth, kLayerSceneHeight, cpu, gpu);
        expectNearAndOnReference(cpu, gpu, "layers-gpu");
        for (SObject* drawn : drawings)
            drawn->setGraphics(nullptr);
        videoNode->setVideoSource(nullptr);
    });
}

// A script mask placed away from its parent's origin clips where it is; a
// cached node too large to cache, cut by a cached mask, is clipped by the
// mask's outline.
TEST_F(GpuLayerSceneTest, ScriptMasksClipWhereTheyArePlaced) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    for (const bool tooLarge : {false, true}) {
        withDisplayList([tooLarge](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            setStage(list, 32, 32);
            SObject* masked = content.place(list, list.root(), content.sprite(10), 1);
            content.place(list, masked, content.rect(11, 0, 0, 32 * 20, 32 * 20, 0xFF2060C0), 1);
            SObject* mask = content.place(list, list.root(), content.sprite(20), 2, 8 * 20, 8 * 20);
            content.place(list, mask, content.rect(21, 0, 0, 16 * 20, 16 * 20, 0xFF000000), 1);
            if (tooLarge) {
                // Stretched past the largest cached bitmap.
                MATRIX stretched;
                stretched.setIdentity(MatrixForm::Float);
                stretched.setA(300.0);
                masked->setMatrix(stretched);
                masked->setCacheAsBitmap(true);
                mask->setCacheAsBitmap(true);
            }
            masked->setMask(mask);
            const RgbaImage gpu = display_testing::gpuFrameOf(list, 32, 32);
            const auto at = [&gpu](int32_t x, int32_t y) {
                const size_t i = (size_t(y) * 32 + size_t(x)) * 4;
                return std::vector<int>{gpu.pixels[i], gpu.pixels[i + 1], gpu.pixels[i + 2]};
            };
            EXPECT_EQ(at(16, 16), (std::vector<int>{0x20, 0x60, 0xC0})) << tooLarge;
            EXPECT_EQ(at(4, 16), (std::vector<int>{0xFF, 0xFF, 0xFF})) << tooLarge;
            EXPECT_EQ(at(16, 28), (std::vector<int>{0xFF, 0xFF, 0xFF})) << tooLarge;
        });
    }
}

// The GPU runs no shader programs: a script drawing's shader fill is
// opaque cyan there, while the cpu mode paints the program's colour.
TEST_F(GpuLayerSceneTest, AShaderFillIsOpaqueCyanInGpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        setStage(list, 32, 32);
        SObject* drawn = content.place(list, list.root(), content.sprite(10), 1, 8 * 20, 8 * 20);
        // red, green, blue, alpha = 0.2, 0.4, 0.6, 1.0.
        ShaderProgramBuilder constant;
        constant.constant(4, 0.2f).constant(5, 0.4f).constant(6, 0.6f).constant(7, 1.0f).store(4).endGroup();
        auto program = std::make_shared<CompiledShader>();
        program->program = constant.build();
        DrawingCommandBuffer& drawing = drawn->ensureGraphics();
        drawing.beginShader(program, nullptr, false);
        drawing.moveTo(0, 0, 0);
        drawing.lineTo(16 * 20, 0, 1);
        drawing.lineTo(16 * 20, 16 * 20, 1);
        drawing.lineTo(0, 16 * 20, 1);
        drawing.endFill();
        RgbaImage cpu, gpu;
        drawBoth(list, 32, 32, cpu, gpu);
        const auto at = [](const RgbaImage& image, int32_t x, int32_t y) {
            const size_t i = (size_t(y) * 32 + size_t(x)) * 4;
            return std::vector<int>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
        };
        EXPECT_EQ(at(gpu, 16, 16), (std::vector<int>{0x00, 0xFF, 0xFF}));
        EXPECT_EQ(at(cpu, 16, 16), (std::vector<int>{0x33, 0x66, 0x99}));
        EXPECT_EQ(at(gpu, 4, 4), (std::vector<int>{0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(at(cpu, 4, 4), (std::vector<int>{0xFF, 0xFF, 0xFF}));
    });
}

// Masks inside a cached sprite, away from the stage's origin: an outline
// mask and a cached mask (which cuts by its alpha) clip where they are
// placed inside the sprite's bitmap, as in the cpu mode.
TEST_F(GpuLayerSceneTest, MasksInsideACachedSpriteClipWhereTheyArePlaced) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    for (const bool cachedMask : {false, true}) {
        withDisplayList([cachedMask](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            setStage(list, 48, 48);
            SObject* outer = content.place(list, list.root(), content.sprite(10), 1, 8 * 20, 8 * 20);
            SObject* masked = content.place(list, outer, content.sprite(20), 1);
            content.place(list, masked, content.rect(21, 0, 0, 32 * 20, 32 * 20, 0xFF2060C0), 1);
            SObject* mask = content.place(list, outer, content.sprite(30), 2, 8 * 20, 8 * 20);
            content.place(list, mask, content.rect(31, 0, 0, 16 * 20, 16 * 20, 0xFF000000), 1);
            outer->setCacheAsBitmap(true);
            if (cachedMask) {
                masked->setCacheAsBitmap(true);
                mask->setCacheAsBitmap(true);
            }
            masked->setMask(mask);
            RgbaImage cpu, gpu;
            drawBoth(list, 48, 48, cpu, gpu);
            const auto at = [&gpu](int32_t x, int32_t y) {
                const size_t i = (size_t(y) * 48 + size_t(x)) * 4;
                return std::vector<int>{gpu.pixels[i], gpu.pixels[i + 1], gpu.pixels[i + 2]};
            };
            // The mask covers stage pixels 16 to 32 each way.
            EXPECT_EQ(at(24, 24), (std::vector<int>{0x20, 0x60, 0xC0})) << cachedMask;
            EXPECT_EQ(at(12, 24), (std::vector<int>{0xFF, 0xFF, 0xFF})) << cachedMask;
            EXPECT_EQ(at(24, 36), (std::vector<int>{0xFF, 0xFF, 0xFF})) << cachedMask;
            EXPECT_LT(display_testing::shareOffBeyond16(cpu, gpu), 0.01) << cachedMask;
        });
    }
}

}  // namespace
