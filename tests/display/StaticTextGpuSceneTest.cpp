// The static text scene in gpu mode: DefineText and DefineText2 glyphs
// (the second translucent, one glyph selected) and a text used as a clip
// layer, drawn by the display list's GPU render pass on Mesa. Held to its
// own reference image within 2 per channel, and near the cpu mode's frame
// of the same scene: the offscreen target has no multisampling on Mesa, so
// glyph edges are not anti-aliased and the share of pixels differing by
// more than 16 is held under 5%.
// RENDER_UPDATE_REFERENCES=1 rewrites the GPU reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/StaticText.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/StaticTextScene.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using namespace SwfGen;

constexpr int32_t kGpuTextWidth = 96;
constexpr int32_t kGpuTextHeight = 64;

TextDefinition gpuTextOf(uint32_t argb, int32_t x, int32_t y, std::vector<uint32_t> glyphs) {
    TextDefinition text;
    StaticTextRecord record;
    record.fontId = display_testing::kTextFontId;
    record.height = display_testing::kTextHeight;
    record.argb = argb;
    record.x = x;
    record.y = y;
    for (uint32_t glyph : glyphs)
        record.glyphs.push_back({glyph, 440});
    text.records = {record};
    return text;
}

class StaticTextGpuSceneTest : public display_testing::StaticTextTest {};

TEST_F(StaticTextGpuSceneTest, GlyphOutlinesMatchTheirReferenceAndStayNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list, 10, kGpuTextWidth, kGpuTextHeight);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        frame.placeText(20, gpuTextOf(0xFF2040C0, 40, 500, {0, 1}), TextTag::DefineText);
        SObject* selected = frame.placeText(21, gpuTextOf(0x80E02020, 1000, 500, {2, 3}), TextTag::DefineText2);
        ASSERT_TRUE(StaticText::setSelected(*selected, 2, 1, 1, 1));
        SObject* mask = frame.placeText(23, gpuTextOf(0xFF000000, 1400, 1100, {0}), TextTag::DefineText2);
        mask->setClipDepth(mask->depth() + 1);
        frame.place(24, SCharacter::kShape, 32,
                    display_testing::filledRectShape(1300, 700, 600, 500, FillStyle::solid(0xFF20A040)));

        const RgbaImage cpu = imageOfCanvas(frame.render());
        const RgbaImage gpu = display_testing::gpuFrameOf(list, kGpuTextWidth, kGpuTextHeight);
        EXPECT_FALSE(player.contentError());

        const std::string reference = std::string(TILERUNNER_TEXT_REFERENCES) + "/static-text-gpu.png";
        EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
        ASSERT_EQ(cpu.pixels.size(), gpu.pixels.size());
        size_t differing = 0, drawn = 0;
        for (size_t at = 0; at < gpu.pixels.size(); at += 4) {
            int largest = 0;
            for (size_t c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(gpu.pixels[at + c]) - int(cpu.pixels[at + c])));
            differing += largest > 16;
            drawn += gpu.pixels[at] != 255 || gpu.pixels[at + 1] != 255 || gpu.pixels[at + 2] != 255;
        }
        const size_t pixels = gpu.pixels.size() / 4;
        std::printf("static text outlines: %.2f%% of the pixels differ by more than 16\n",
                    100.0 * double(differing) / double(pixels));
        EXPECT_LT(double(differing) / double(pixels), 0.05);
        EXPECT_GT(double(drawn) / double(pixels), 0.1);
    });
}

// Advanced anti-aliasing: the glyph renderer's grey runs go through the
// glyph atlas, whose images are the cpu mode's, mixed in gamma-corrected
// light as the cpu mode mixes them (opaque and translucent colours): under
// 1% of the pixels differ by more than 16.
TEST_F(StaticTextGpuSceneTest, AdvancedTextDrawsItsGlyphImagesThroughTheAtlas) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        StaticTextFrame frame(player, list, 10, kGpuTextWidth, kGpuTextHeight);
        display_testing::readFontTag(frame.content, display_testing::squareGlyphFont(), FontTag::DefineFont2);
        frame.askForAdvanced(frame.placeText(20, gpuTextOf(0xFF2040C0, 40, 500, {0, 1}), TextTag::DefineText), 1);
        frame.askForAdvanced(frame.placeText(21, gpuTextOf(0x80E02020, 1000, 500, {2, 3}), TextTag::DefineText2), 1);
        frame.askForAdvanced(frame.placeText(22, gpuTextOf(0xFF208040, 300, 1100, {1, 2, 3}), TextTag::DefineText2),
                             0);

        const RgbaImage cpu = imageOfCanvas(frame.render());
        size_t entries = 0;
        const RgbaImage gpu = display_testing::gpuFrameOf(
            list, kGpuTextWidth, kGpuTextHeight, [&](GLRenderInterface& ri) { entries = ri.glyphAtlas().entryCount(); });
        EXPECT_FALSE(player.contentError());
        EXPECT_GT(entries, 0u);
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("advanced static text: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.01);
        const std::string reference = std::string(TILERUNNER_TEXT_REFERENCES) + "/static-text-advanced-gpu.png";
        EXPECT_EQ(bytesOffReference(gpu, reference, 2), std::optional<size_t>(0)) << reference;
    });
}

}  // namespace
