// Text fields drawn by the gpu mode's render pass on Mesa against the cpu
// mode's frame of the same stage: fields in the platform's DejaVu Sans,
// whose strings come from the device text cache, and fields of the
// embedded DejaVu Sans with advanced anti-aliasing, whose grey glyph runs
// go through the glyph atlas; both over the fields' painted backgrounds.
// The share of pixels whose largest channel difference exceeds 16 stays
// below 1%, and each gpu frame is held to its own reference within 2 per
// channel (RENDER_UPDATE_REFERENCES=1 rewrites them).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "content/FontCharacter.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/NodeTextSettings.h"

namespace text_testing {
namespace {

using TextFieldGpuSceneTest = display_testing::DisplayTreeTest;

constexpr int32_t kSceneWidth = 160;
constexpr int32_t kSceneHeight = 64;

TEST_F(TextFieldGpuSceneTest, DeviceAndAdvancedFieldsInGpuModeStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    // Both modes composite the atlas's grey glyph runs in gamma-corrected
    // light: dark text on a light ground, light text on a dark tile.
    const struct {
        bool deviceFonts;
        const char* reference;
    } cases[] = {{true, "device-text-gpu"}, {false, "advanced-text-gpu"}};
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextDrawScene scene(player, list, 10, kSceneWidth, kSceneHeight);
            scene.defineFont(dejaVuSansTag(), kDejaVuFace);
            GlyphEngine::get(&player)->setDisplayMode(GlyphEngine::kCrt);
            const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
            list.setBackgroundColor(0xFAF8EF, -1);
            list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
            list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                           StageCamera::kShowAll);
            // A score over no background, a tile with background and
            // border, and a field cut by its view (text past its right
            // edge).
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
            uint16_t id = 10;
            for (const auto& f : fields) {
                EditTextSpec spec;
                spec.flags = (c.deviceFonts ? spec.flags & ~kEditUseOutlines : spec.flags) |
                             (f.background != 0 ? kEditBorder : 0);
                spec.fontId = fontId;
                spec.height = 280;
                spec.argb = f.argb;
                spec.text = f.text;
                spec.bounds = f.bounds;
                SObject* node = scene.place(scene.defineEditText(id, spec), id, f.x, f.y);
                node->setRenderSurface(list.root()->renderSurface());  // drawn by the stage
                RichEdit* field = scene.field(node);
                if (f.background != 0) {
                    field->setBackgroundColor(f.background);
                    field->setBorderColor(0xFFBBADA0);
                }
                if (!c.deviceFonts)
                    field->textSettings().antiAliasType = NodeTextSettings::kAdvanced;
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
            const RgbaImage gpu = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight, [&](GLRenderInterface& ri) {
                // The strings are in the device's cache; the glyphs in
                // the atlas.
                if (c.deviceFonts)
                    EXPECT_NE(ri.textCaches().first(), nullptr);
                else
                    EXPECT_GT(ri.glyphAtlas().entryCount(), 0u);
            });
            const double share = display_testing::shareOffBeyond16(cpu, gpu);
            std::printf("%s: %.2f%% of the pixels differ by more than 16\n", c.reference, share * 100.0);
            EXPECT_LT(share, 0.01) << c.reference;
            const std::string reference = std::string(TEXT_DRAW_REFERENCES) + "/" + c.reference + ".png";
            EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
        });
    }
}

}  // namespace
}  // namespace text_testing
