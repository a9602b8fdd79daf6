// Text fields in the platform's DejaVu Sans drawn by the gpu mode's render
// pass on Mesa, their strings from the device text cache over the fields'
// painted backgrounds, against the cpu mode's frame of the same stage: the
// share of pixels whose largest channel difference exceeds 16 stays below
// 1%, and the gpu frame is held to its own reference within 2 per channel
// (RENDER_UPDATE_REFERENCES=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/FontCharacter.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using DeviceTextGpuSceneTest = display_testing::DisplayTreeTest;

constexpr int32_t kSceneWidth = 160;
constexpr int32_t kSceneHeight = 64;

TEST_F(DeviceTextGpuSceneTest, DeviceFontFieldsInGpuModeStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, kSceneWidth, kSceneHeight);
        scene.defineFont(dejaVuSansTag(), kDejaVuFace);
        const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
        list.setBackgroundColor(0xFAF8EF, -1);
        list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
        list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                       StageCamera::kShowAll);
        // A score over no background, a tile with background and border,
        // and a field cut by its view (text past its right edge).
        const struct {
            const char* text;
            uint32_t argb;
            uint32_t background;
            SRECT bounds;
            int32_t x, y;
        } fields[] = {
            {"Score 2048", 0xFF776E65, 0, {0, 2400, 0, 480}, 100, 60},
            {"512", 0xFFF9F6F2, 0xFFEDC850, {0, 900, 0, 600}, 100, 600},
            {"tiles tiles tiles", 0xFF3050A0, 0, {0, 1000, 0, 480}, 1400, 640},
        };
        std::vector<SObject*> nodes;
        uint16_t id = 10;
        for (const auto& f : fields) {
            EditTextSpec spec;
            spec.flags = (spec.flags & ~kEditUseOutlines) | (f.background != 0 ? kEditBorder : 0);
            spec.fontId = fontId;
            spec.height = 280;
            spec.argb = f.argb;
            spec.text = f.text;
            spec.bounds = f.bounds;
            SObject* node = scene.place(scene.defineEditText(id, spec), id, f.x, f.y);
            node->setRenderSurface(list.root()->renderSurface());  // drawn by the stage
            if (f.background != 0) {
                scene.field(node)->setBackgroundColor(f.background);
                scene.field(node)->setBorderColor(0xFFBBADA0);
            }
            id++;
        }
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);
        // The first frame places the fields, whose device text lays out
        // once their matrix is known: the second shows it.
        for (int frame = 0; frame < 2; frame++) {
            list.invalidateAll();
            list.render();
            list.clearPresentRects();
        }
        const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
        const RgbaImage gpu = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight);
        // The strings went through the cache, which renders into the list's
        // scratch canvas.
        EXPECT_NE(list.gpuTextScratch(), nullptr);
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("device text: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.01);
        const std::string reference = std::string(TEXT_DRAW_REFERENCES) + "/device-text-gpu.png";
        EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
        writePng(::testing::TempDir() + "device-text-cpu.png", cpu);
    });
}

}  // namespace
}  // namespace text_testing
