// Text lines on the stage: Latin with kerning and a ligature, Hebrew and
// Arabic, an inline graphic, a turned group, a line turned a quarter and
// the content's DefineFont4 font, laid out by text blocks as content does,
// drawn in a headless frame and compared with the scene's reference image
// (our own build's); and drawn by the gpu mode's render pass on Mesa, near
// the cpu mode's frame.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "render/bitmap/BitmapCache.h"
#include "render/software/Canvas.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/GraphicsTestSurface.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/script/LineBitmap.h"
#include "text/engine/script/TextLineObject.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;

constexpr int32_t kSceneWidth = 200;
constexpr int32_t kSceneHeight = 120;

class TextLineSceneTest : public EventTest {};

struct Scene : Tree {
    ScriptInstance* format(const char* font, double size, uint32_t colour) {
        ScriptInstance* description = make(Abc::FontDescription::kClassId, {text(font)});
        return make(Abc::ElementFormat::kClassId, {description->toValue(), number(size), number(colour)});
    }
    // A format of the content's DefineFont4 font of the name.
    ScriptInstance* embedded(const char* font, double size, uint32_t colour) {
        ScriptInstance* description = make(Abc::FontDescription::kClassId,
                                           {text(font), text("normal"), text("normal"), text("embeddedCFF")});
        return make(Abc::ElementFormat::kClassId, {description->toValue(), number(size), number(colour)});
    }
    ScriptInstance* words(const std::u16string& value, ScriptInstance* format) {
        return make(Abc::TextElement::kClassId,
                    {Nerith::stringValue(scene.core.newStringUTF16(value.data(), int32_t(value.size()))),
                     format->toValue()});
    }
    // The block's first line, placed on the stage at (x, y).
    ScriptInstance* show(ScriptInstance* content, double x, double y, const char* rotation = "rotate0") {
        ScriptInstance* block = make(Abc::TextBlock::kClassId, {content->toValue()});
        setting(block, "lineRotation", text(rotation));
        ScriptInstance* line = Nerith::scriptObjectOf(scene.block.call(
            Globals::invoke2, {block->toValue(), text("createTextLine"), Nerith::kNullObjectValue, number(190)}));
        if (line == nullptr) {
            ADD_FAILURE() << "no line";
            return nullptr;
        }
        scene.keep(line);
        setting(line, "x", number(x));
        setting(line, "y", number(y));
        scene.block.call(Globals::invoke1, {scene.stage()->toValue(), text("addChild"), line->toValue()});
        return line;
    }
};

// A white stage, its camera set for a view of the scene's size.
void setUpStage(DisplayList& list) {
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
    list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                   StageCamera::kShowAll);
}

void buildScene(EventScene& scene) {
    Scene s{scene};
    s.show(s.words(u"office AVATAR Wave", s.format("Arial", 18, 0x202020)), 4, 22);
    s.show(s.words(u"\u05e9\u05dc\u05d5\u05dd \u0633\u0644\u0627\u0645 abc", s.format("Arial", 16, 0xCC0000)), 4,
           48);
    DrawingSurface square(scene, Abc::Sprite::kClassId);
    square.call("beginFill", {square.number(0x3366CC)});
    square.numbers("drawRect", {0, 0, 14, 14});
    square.call("endFill");
    ScriptInstance* graphic = s.make(Abc::GraphicElement::kClassId, {Nerith::kNullObjectValue, s.number(14),
                                                                      s.number(14), s.format("Georgia", 14, 0)->toValue()});
    s.setting(graphic, "graphic", square.shape->toValue());
    s.show(s.group({s.words(u"box ", s.format("Georgia", 14, 0x008800)), graphic,
                    s.words(u" end", s.format("Georgia", 14, 0x008800))}),
           4, 80);
    s.show(s.words(u"Up", s.format("Arial", 16, 0x884400)), 188, 100, "rotate270");
    ScriptInstance* turned = s.group({s.words(u"ABC", s.format("Arial", 14, 0x6600AA))});
    s.setting(turned, "textRotation", s.text("rotate90"));
    s.show(s.group({s.words(u"turn ", s.format("Arial", 14, 0x6600AA)), turned}), 110, 80);
    // The content's DefineFont4 font, its glyphs drawn from glyph images.
    text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans", 0);
    s.show(s.group({s.words(u"embedded 12 ", s.embedded("DejaVu Sans", 12, 0x0000AA)),
                    s.words(u"Big", s.embedded("DejaVu Sans", 30, 0x008888))}),
           4, 112);
}

TEST_F(TextLineSceneTest, TheSceneMatchesItsReferenceImage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        setUpStage(list);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);
        buildScene(scene);
        list.render();

        const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/text-lines.png";
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
    });
}

// The gpu mode paints the lines' glyphs as the cpu mode does and draws
// them as textures: under 1% of the pixels differ from the cpu mode's
// frame by more than 16 (the inline graphic's square is geometry), and the
// frame is not blank.
TEST_F(TextLineSceneTest, TheGpuModeStaysNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        setUpStage(list);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);
        buildScene(scene);
        list.render();
        const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
        const RgbaImage gpu = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight);
        if (const char* path = std::getenv("TEXT_LINES_GPU_IMAGE"))
            writePng(path, gpu);
        ASSERT_EQ(cpu.pixels.size(), gpu.pixels.size());
        size_t inked = 0;
        for (size_t at = 0; at < gpu.pixels.size(); at += 4)
            inked += gpu.pixels[at] < 128 || gpu.pixels[at + 1] < 128 || gpu.pixels[at + 2] < 128;
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("text lines: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.01);
        EXPECT_GT(inked, size_t(kSceneWidth * kSceneHeight / 50));
    });
}

// In gpu mode a line's device text is painted into the line's own bitmap,
// the size of its ink in pixels and a pixel more all round, which the
// player's bitmap cache counts as the kind of text lines' bitmaps: the next
// frame draws into the same bitmap, a purge of the cache drops it and the
// frame after makes it again. A line of embedded glyphs only, or one whose
// every glyph is drawn as an embedded one, keeps none.
TEST_F(TextLineSceneTest, ALinesDeviceTextGoesThroughItsOwnBitmapInGpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        setUpStage(list);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);
        Scene s{scene};
        text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans", 0);
        auto* device = static_cast<PlayerScript::TextLineObject*>(
            s.show(s.words(u"device", s.format("Arial", 18, 0x202020)), 30, 30));
        auto* embedded = static_cast<PlayerScript::TextLineObject*>(
            s.show(s.words(u"embedded", s.embedded("DejaVu Sans", 12, 0x0000AA)), 4, 60));
        auto* outlined = static_cast<PlayerScript::TextLineObject*>(
            s.show(s.words(u"outlined", s.format("Arial", 18, 0x202020)), 4, 90));
        ASSERT_TRUE(device != nullptr && embedded != nullptr && outlined != nullptr);
        outlined->setGlyphDrawing(false, true);
        BitmapCache& cache = scene.core.player()->bitmapCache();
        constexpr int kLineBitmaps = PlayerScript::LineBitmapCacheItem::kBucket;

        const RgbaImage first = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight);
        const Canvas* own = device->ownBitmap().canvas();
        ASSERT_NE(own, nullptr);
        const int32_t* ink = device->glyphBounds();
        // The ink in twips at the camera's scale 1, a pixel grown all round
        // (the line stands far enough from the stage's edge for all of it).
        EXPECT_NEAR(own->width(), (ink[1] - ink[0]) / 20.0 + 2, 2);
        EXPECT_NEAR(own->height(), (ink[3] - ink[2]) / 20.0 + 2, 2);
        EXPECT_EQ(cache.bucketCount(kLineBitmaps), 1u);
        EXPECT_EQ(cache.bucketBytes(kLineBitmaps), uint32_t(own->byteSize()));
        EXPECT_EQ(embedded->ownBitmap().canvas(), nullptr);
        EXPECT_EQ(outlined->ownBitmap().canvas(), nullptr);

        display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight);
        EXPECT_EQ(device->ownBitmap().canvas(), own) << "kept while its size stays";
        cache.trimOlderThan(0xFFFFFFFF);
        EXPECT_EQ(device->ownBitmap().canvas(), nullptr);
        EXPECT_EQ(cache.bucketBytes(kLineBitmaps), 0u);
        const RgbaImage again = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight);
        EXPECT_NE(device->ownBitmap().canvas(), nullptr);
        EXPECT_EQ(cache.bucketCount(kLineBitmaps), 1u);
        EXPECT_EQ(display_testing::shareOffBeyond16(first, again), 0.0);
        // The device text shows: dark ink in the first line's band.
        size_t inked = 0;
        for (int32_t y = 12; y < 34; y++)
            for (int32_t x = 30; x < 100; x++)
                inked += first.pixels[(size_t(y) * kSceneWidth + x) * 4] < 128;
        EXPECT_GT(inked, 40u);
    });
}

// A line masking a square: in gpu mode its glyphs' outlines, read into
// geometry, cut the stencil. The stencil's edges are not anti-aliased as
// the cpu mode's clip is: the frames differ along the glyphs' edges only
// (under 3% of the pixels by more than 16, none by more than 128).
TEST_F(TextLineSceneTest, ALineMasksByItsOutlinesInGpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        setUpStage(list);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);
        Scene s{scene};
        DrawingSurface square(scene, Abc::Sprite::kClassId);
        square.call("beginFill", {square.number(0x3366CC)});
        square.numbers("drawRect", {0, 0, kSceneWidth, kSceneHeight});
        square.call("endFill");
        scene.block.call(Globals::invoke1, {scene.stage()->toValue(), s.text("addChild"), square.shape->toValue()});
        ScriptInstance* line = s.show(s.words(u"Mask", s.format("Arial", 60, 0)), 10, 80);
        ASSERT_NE(line, nullptr);
        s.setting(square.shape, "mask", line->toValue());
        list.render();
        const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
        const RgbaImage gpu = display_testing::gpuFrameOf(list, kSceneWidth, kSceneHeight, nullptr, 2);
        ASSERT_EQ(cpu.pixels.size(), gpu.pixels.size());
        size_t blue = 0, far = 0;
        for (size_t at = 0; at < gpu.pixels.size(); at += 4) {
            blue += gpu.pixels[at + 2] > 128 && gpu.pixels[at] < 128;
            for (size_t c = 0; c < 3; ++c)
                far += std::abs(int(gpu.pixels[at + c]) - int(cpu.pixels[at + c])) > 128;
        }
        const double share = display_testing::shareOffBeyond16(cpu, gpu);
        std::printf("masking line: %.2f%% of the pixels differ by more than 16\n", share * 100.0);
        EXPECT_LT(share, 0.03);
        EXPECT_EQ(far, 0u);
        EXPECT_GT(blue, size_t(kSceneWidth * kSceneHeight / 20));
        EXPECT_LT(blue, size_t(kSceneWidth * kSceneHeight / 2));
    });
}

}  // namespace
}  // namespace player_script_testing
