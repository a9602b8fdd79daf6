// Bitmaps on the stage end to end: a PNG loaded through a Loader (once
// scaled, once as it is with script's paint over its pixels), a
// BitmapData shown blitted, scaled with and without smoothing, rotated and
// faded, and a BitmapData drawn from a sprite of the SWF; one headless frame
// compared with the scene's reference image.
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/script/PlayerCodeContext.h"
#include "player/view/View.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace player_script_testing;
namespace StageAbc = PlayerScript::PlayerLibraryAbc;

const Nerith::AotAbcDescriptor* const kStageSceneBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kStageSceneBlockTable{kStageSceneBlocks, 1};

constexpr int32_t kStageSceneWidth = 200;
constexpr int32_t kStageSceneHeight = 120;

// TestMain over an empty frame; sprite 3 holds two round rectangles and is
// placed, named "badge", off the visible stage (only its drawing into a
// BitmapData shows).
std::vector<uint8_t> bitmapStageSwf() {
    using SwfGen::RoundRect;
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.setBackgroundColor(0xFFFFFFFF);
    timeline.defineTag(1, SwfTag::kDefineShape3,
                       SwfGen::roundRectShapeBody(1, RoundRect{{0, 600, 0, 400}, 0xFF2060C0, 120, 40, 0xFF000000}));
    timeline.defineTag(2, SwfTag::kDefineShape3,
                       SwfGen::roundRectShapeBody(2, RoundRect{{0, 300, 0, 300}, 0xC0E04020, 150}));
    SwfGen::SwfTimelineWriter badgeFrames;
    badgeFrames.placeObject2({.depth = 1, .characterId = 1, .x = 0, .y = 0, .name = ""});
    badgeFrames.placeObject2({.depth = 2, .characterId = 2, .x = 200, .y = 100, .name = ""});
    badgeFrames.showFrame();
    badgeFrames.end();
    timeline.defineSprite(3, 1, badgeFrames);
    timeline.symbolClass({{0, "playertest.content.TestMain"}});
    timeline.placeObject2({.depth = 1, .characterId = 3, .x = -4000, .y = 0, .name = "badge"});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, kStageSceneWidth * 20, 0, kStageSceneHeight * 20};
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

// A 12 × 8 RGBA PNG: red across, green down, alpha fading to the right.
Bytes stagePng() {
    Bytes rows;
    for (int y = 0; y < 8; y++) {
        rows.push_back(0);
        for (int x = 0; x < 12; x++)
            rows.insert(rows.end(), {uint8_t(x * 21), uint8_t(y * 32), 160, uint8_t(255 - x * 12)});
    }
    return PngBytes().header(12, 8, 8, 6).imageData(rows).end().bytes;
}

// Script calls on the root content's objects.
struct StageScript {
    PlayerAvmCore& core;
    PlayerToplevel* toplevel;

    Nerith::TaggedValue number(double value) const { return core.doubleToValue(value); }
    Nerith::TaggedValue make(uint32_t classId, std::initializer_list<Nerith::TaggedValue> args = {}) const {
        Nerith::ClassClosure* cls = toplevel->playerClass(classId);
        Nerith::TaggedValue argv[8] = {cls->toValue()};
        uint32_t count = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++count] = arg;
        return cls->construct(count, argv);
    }
    Nerith::TaggedValue get(Nerith::TaggedValue target, const char* name) const {
        return toplevel->getPublicProperty(target, core.internCString(name));
    }
    void set(Nerith::TaggedValue target, const char* name, double value) const {
        toplevel->setPublicProperty(target, core.internCString(name), number(value));
    }
    Nerith::TaggedValue call(Nerith::TaggedValue target, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args = {}) const {
        Nerith::TaggedValue argv[8] = {target};
        uint32_t count = 0;
        for (Nerith::TaggedValue arg : args)
            argv[++count] = arg;
        return Nerith::scriptObjectOf(get(target, name))->call(count, argv);
    }
    Nerith::TaggedValue bytes(const Bytes& data) const {
        auto* array = static_cast<Nerith::ByteArrayObject*>(
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        array->store().setLength(uint32_t(data.size()));
        std::copy(data.begin(), data.end(), array->store().writableBytes());
        return array->toValue();
    }
    // A Bitmap of the data at (x, y), added to the root.
    Nerith::TaggedValue show(Nerith::TaggedValue root, Nerith::TaggedValue data, double x, double y,
                             bool smoothing = false) const {
        const Nerith::TaggedValue bitmap = make(StageAbc::Bitmap::kClassId,
                                                {data, Nerith::stringValue(core.internCString("auto")),
                                                 smoothing ? Nerith::kTrueValue : Nerith::kFalseValue});
        set(bitmap, "x", x);
        set(bitmap, "y", y);
        call(root, "addChild", {bitmap});
        return bitmap;
    }
};

class BitmapStageSceneTest : public PlayerScriptTest {};

TEST_F(BitmapStageSceneTest, TheSceneMatchesItsReferenceImage) {
    const std::vector<uint8_t> file = bitmapStageSwf();
    withCore(Debugger::kNone, [&](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kStageSceneBlockTable);
        ScriptPlayer* content = loadRootContent(player, core, file);
        ASSERT_NE(content->rootNode(), nullptr);
        Nerith::ScriptInstance* main = content->rootNode()->scriptObject();
        ASSERT_NE(main, nullptr);
        StageScript s{core, PlayerToplevel::of(main)};
        const Nerith::TaggedValue root = main->toValue();

        // The calls run as the content's own code.
        PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
            &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
        Nerith::CallFrameScope scope(&core, context);
        const Raised error = raised(core, [&] {
            // The loaded PNG, at twice its size.
            const Nerith::TaggedValue loader = s.make(StageAbc::Loader::kClassId);
            s.call(loader, "loadBytes", {s.bytes(stagePng())});
            s.set(loader, "x", 4);
            s.set(loader, "y", 4);
            s.set(loader, "scaleX", 2);
            s.set(loader, "scaleY", 2);
            s.call(root, "addChild", {loader});
            // The same image unscaled (copied straight into the canvas),
            // with a corner script painted over its pixels.
            const Nerith::TaggedValue painted = s.make(StageAbc::Loader::kClassId);
            s.call(painted, "loadBytes", {s.bytes(stagePng())});
            s.set(painted, "x", 4);
            s.set(painted, "y", 26);
            s.call(root, "addChild", {painted});
            const Nerith::TaggedValue corner =
                s.make(StageAbc::Rectangle::kClassId, {s.number(0), s.number(0), s.number(4), s.number(3)});
            s.call(s.get(s.get(painted, "content"), "bitmapData"), "fillRect",
                   {corner, core.uintToValue(0xFF000000)});

            // A checker of four colours, 8 × 8.
            const Nerith::TaggedValue checker =
                s.make(StageAbc::BitmapData::kClassId, {s.number(8), s.number(8), Nerith::kTrueValue,
                                                        core.uintToValue(0xFFF0C020)});
            for (const auto& [x, y, colour] : {std::tuple{0, 0, 0xFF2040A0u}, std::tuple{4, 4, 0x8020A040u},
                                               std::tuple{4, 0, 0xFFE0E0E0u}}) {
                const Nerith::TaggedValue rect =
                    s.make(StageAbc::Rectangle::kClassId, {s.number(x), s.number(y), s.number(4), s.number(4)});
                s.call(checker, "fillRect", {rect, core.uintToValue(colour)});
            }
            s.show(root, checker, 36, 4);
            const Nerith::TaggedValue doubled = s.show(root, checker, 52, 4);
            s.set(doubled, "scaleX", 2);
            s.set(doubled, "scaleY", 2);
            const Nerith::TaggedValue smoothed = s.show(root, checker, 76, 4, true);
            s.set(smoothed, "scaleX", 2.5);
            s.set(smoothed, "scaleY", 2.5);
            const Nerith::TaggedValue turned = s.show(root, checker, 120, 6, true);
            s.set(turned, "scaleX", 2);
            s.set(turned, "scaleY", 2);
            s.set(turned, "rotation", 30);
            const Nerith::TaggedValue faded = s.show(root, checker, 150, 4);
            s.set(faded, "alpha", 0.5);

            // The SWF's sprite drawn into a BitmapData, scaled on the way.
            const Nerith::TaggedValue badge = s.get(root, "badge");
            const Nerith::TaggedValue drawn =
                s.make(StageAbc::BitmapData::kClassId, {s.number(48), s.number(32), Nerith::kTrueValue,
                                                        core.uintToValue(0x00000000)});
            const Nerith::TaggedValue matrix =
                s.make(StageAbc::Matrix::kClassId, {s.number(1.5), s.number(0), s.number(0), s.number(1.5),
                                                    s.number(2), s.number(2)});
            s.call(drawn, "draw", {badge, matrix});
            s.show(root, drawn, 8, 60);
            const Nerith::TaggedValue tilted = s.show(root, drawn, 100, 56, true);
            s.set(tilted, "rotation", -15);
        });
        ASSERT_EQ(error.name, "") << error.id << " " << error.message;
        DisplayList* list = player.displayList();
        display_testing::HeadlessViewClient client(kStageSceneWidth, kStageSceneHeight);
        coreplayer::View view(list, &client);
        view.updateLayout(0);
        list->render();
        const std::string reference =
            std::string(TILERUNNER_BITMAP_STAGE_REFERENCES) + "/bitmap-stage.png";
        // Rotations and smoothing go through libm: one unit either way.
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
        core.setCompiledBlocks(nullptr);
    });
}

}  // namespace
