// Sprites play their own timelines: a three-frame symbol placed two levels
// down by the root's timeline (each level with a matrix and a colour
// transform) and the same symbol made by script both show their frames in
// turn and loop, drawn where the composed transforms put them and in their
// composed colours; stop, gotoAndStop and play steer one clip and leave the
// other alone.
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/MovieClipObject.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "player/script/PlayerCodeContext.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/content/ContentScriptTestLog.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace player_script_testing;
using PlayerScript::MovieClipObject;

const Nerith::AotAbcDescriptor* const kSpriteBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kSpriteBlockTable{kSpriteBlocks, 1};

// The stage is 400 × 300 pixels; the view shows it at half size.
constexpr int32_t kViewWidth = 200;
constexpr int32_t kViewHeight = 150;
constexpr uint16_t kSpinnerId = 10;
constexpr uint16_t kHolderId = 11;

// A PlaceObject2 of a new character at the depth, moved by (x, y) twips,
// with a colour transform and a name.
SwfGen::SwfBuffer placeTinted(uint16_t depth, uint16_t id, int32_t x, int32_t y, const ColorTransform& tint,
                              const std::string& name) {
    SwfGen::SwfBuffer b;
    b.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasColorTransform |
          PlaceInfo::kHasName);
    b.ui16(depth);
    b.ui16(id);
    MATRIX m;
    m.setTranslation(x, y, MatrixForm::Fixed);
    b.matrix(m);
    b.colorTransform(tint, true);
    b.string(name);
    return b;
}

SwfGen::SwfBuffer removeDepth(uint16_t depth) {
    SwfGen::SwfBuffer b;
    b.ui16(depth);
    return b;
}

// Shapes 1, 2 and 3 (red, green, blue, 2000 × 1000 twips); the spinner
// (id 10, the class Spinner) shows them in its three frames at depth 1; the
// holder (id 11) places the spinner at (1000, 500) at half red; the root
// places the holder at (2000, 1000) with 100 more blue, under TestMain.
std::vector<uint8_t> spriteSwf() {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.setBackgroundColor(0xFFFFFFFF);
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (uint16_t id = 1; id <= 3; id++)
        timeline.defineTag(id, SwfTag::kDefineShape3,
                           SwfGen::roundRectShapeBody(id, SwfGen::RoundRect{{0, 2000, 0, 1000}, colours[id - 1]}));
    SwfGen::SwfTimelineWriter spinner;
    for (uint16_t shape = 1; shape <= 3; shape++) {
        if (shape > 1)
            spinner.tag(SwfTag::kRemoveObject2, removeDepth(1));
        spinner.placeObject2({.depth = 1, .characterId = shape, .x = 0, .y = 0, .name = ""});
        spinner.showFrame();
    }
    spinner.end();
    timeline.defineSprite(kSpinnerId, 3, spinner);
    ColorTransform halfRed;
    halfRed.redMultiplier = 128;
    halfRed.classify();
    SwfGen::SwfTimelineWriter holder;
    holder.tag(SwfTag::kPlaceObject2, placeTinted(1, kSpinnerId, 1000, 500, halfRed, "spinner"));
    holder.showFrame();
    holder.end();
    timeline.defineSprite(kHolderId, 1, holder);
    timeline.symbolClass({{0, "TestMain"}, {kSpinnerId, "playertest.content.Spinner"}});
    ColorTransform moreBlue;
    moreBlue.blueOffset = 100;
    moreBlue.classify();
    timeline.tag(SwfTag::kPlaceObject2, placeTinted(1, kHolderId, 2000, 1000, moreBlue, "holder"));
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, 8000, 0, 6000};
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

// The id of the shape a spinner node shows (0: none, or more than one).
uint16_t shapeShown(SObject* spinner) {
    SObject* child = spinner != nullptr ? spinner->firstChild() : nullptr;
    if (child == nullptr || child->nextSibling() != nullptr || child->character() == nullptr)
        return 0;
    return child->character()->id();
}

class SpriteTimelineTest : public PlayerScriptTest {};

TEST_F(SpriteTimelineTest, PlacedAndScriptMadeSpritesPlayLoopAndFollowTheirNavigation) {
    const std::vector<uint8_t> file = spriteSwf();
    content_script_testing::contentScriptLog().clear();
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        core.setCompiledBlocks(&kSpriteBlockTable);
        ScriptPlayer* root = loadRootContent(player, core, file);
        EXPECT_EQ(player.traceLog, std::vector<std::string>{});
        ASSERT_NE(root->rootNode(), nullptr);
        SObject* holder = root->rootNode()->firstChild();
        ASSERT_NE(holder, nullptr);
        SObject* placed = holder->firstChild();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->name(), "spinner");
        MovieClipObject* placedClip = MovieClipObject::ofNode(&core, placed);
        ASSERT_NE(placedClip, nullptr);

        // The same symbol made by script, at the stage's origin.
        MovieClipObject* madeClip = nullptr;
        const Raised error = raised(core, [&] {
            Nerith::CallFrameScope scope(&core, core.newCodeContext(root));
            PlayerToplevel* toplevel = PlayerToplevel::of(root->rootNode()->scriptObject());
            Nerith::ClassClosure* cls = toplevel->findClassForCharacter(root->findCharacter(kSpinnerId));
            ASSERT_NE(cls, nullptr);
            Nerith::TaggedValue argv[] = {cls->toValue()};
            madeClip = static_cast<MovieClipObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
            static_cast<PlayerScript::ContainerObject*>(root->rootNode()->scriptObject())->addChild(madeClip);
        });
        ASSERT_EQ(error.name, "") << error.message;
        ASSERT_NE(madeClip, nullptr);
        SObject* made = madeClip->node();
        ASSERT_NE(made, nullptr);

        DisplayList* list = player.displayList();
        display_testing::HeadlessViewClient client(kViewWidth, kViewHeight);
        coreplayer::View view(list, &client);
        view.updateLayout(0);
        // The colour drawn in the middle of the placed spinner's shape, at
        // stage twips (4000, 2000), and of the script-made one's, at
        // (1000, 500).
        auto drawn = [&](SPOINT at) {
            list->render();
            const RgbaImage image = imageOfCanvas(client.lastContext->pixels());
            const uint8_t* px = &image.pixels[(size_t(at.y / 40) * size_t(image.width) + size_t(at.x / 40)) * 4];
            return std::vector<int>{px[0], px[1], px[2]};
        };
        auto step = [&] {
            ASSERT_EQ(player.idle(0), 1);
            player.advanceFrame();
        };
        struct Expected {
            uint16_t placedShape;
            uint16_t madeShape;
        };
        // The placed spinner's colours: half red, then 100 more blue.
        const std::vector<int> composed[] = {{}, {128, 0, 100}, {0, 255, 100}, {0, 0, 255}};
        const std::vector<int> plain[] = {{}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        auto check = [&](Expected e, const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(holder->firstChild(), placed) << "the same node throughout";
            EXPECT_EQ(shapeShown(placed), e.placedShape);
            EXPECT_EQ(shapeShown(made), e.madeShape);
            const std::vector<int> at = drawn({4000, 2000});
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(at[c], composed[e.placedShape][c], 1) << "channel " << c;
            EXPECT_EQ(drawn({1000, 500}), plain[e.madeShape]);
        };

        check({1, 1}, "first frames");
        step();
        check({2, 2}, "second frames");
        EXPECT_EQ(placedClip->get_currentFrame(), 2);
        step();
        check({3, 3}, "third frames");
        step();
        check({1, 1}, "looped");
        EXPECT_EQ(placedClip->get_currentFrame(), 1);
        EXPECT_EQ(madeClip->get_totalFrames(), 3);

        const Raised navigation = raised(core, [&] {
            placedClip->stop();
            step();
            check({1, 2}, "the placed one stopped");
            placedClip->gotoAndStop(Nerith::integerValue(3), nullptr);
            check({3, 2}, "gone to its third frame");
            step();
            check({3, 3}, "still there");
            placedClip->play();
            step();
            check({1, 1}, "played on, looping");
            madeClip->gotoAndStop(Nerith::integerValue(2), nullptr);
            step();
            check({2, 2}, "the made one stopped on its second frame");
            EXPECT_EQ(madeClip->get_currentFrame(), 2);
        });
        EXPECT_EQ(navigation.name, "") << navigation.message;
        EXPECT_FALSE(player.contentError());
        EXPECT_EQ(player.traceLog, std::vector<std::string>{});
        core.setCompiledBlocks(nullptr);
    });
}

}  // namespace
