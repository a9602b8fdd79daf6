// A test SWF's window symbol end to end: its timeline places two
// DefineButton2 buttons, a labelled clip and a text field (PlaceObject2 and
// PlaceObject3); the symbol's compiled class finds them by field and by
// name; presses from the platform view, half the stage's size, find the
// buttons through the pointer search; the frames, read back from PNG
// files, show up, over and down; "click" reaches the class's listener.
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tests/player/script/content/ContentScriptTestLog.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using namespace player_script_testing;
using content_script_testing::contentScriptLog;
using WindowLog = std::vector<std::string>;

const Nerith::AotAbcDescriptor* const kWindowBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kWindowBlockTable{kWindowBlocks, 1};

// The stage is 400 × 300 pixels; the view shows it at half size.
constexpr int32_t kWindowViewWidth = 200;
constexpr int32_t kWindowViewHeight = 150;
constexpr uint32_t kUpColour = 0xFFCC2020;
constexpr uint32_t kOverColour = 0xFF20CC20;
constexpr uint32_t kDownColour = 0xFF2020CC;
constexpr uint32_t kBadgeColour = 0xFF808080;
constexpr uint32_t kWindowBackground = 0xFFFFFFFF;

// Stage twips of the buttons' top-left corners; each is 2000 × 1000.
constexpr SPOINT kOkAt{1000, 1000};
constexpr SPOINT kCancelAt{4000, 1000};

// A PlaceObject3 of a new character at the depth and translation, named.
SwfGen::SwfBuffer placeObject3Body(uint16_t depth, uint16_t id, SPOINT at, const std::string& name) {
    SwfGen::SwfBuffer b;
    b.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasName);
    b.ui8(0);
    b.ui16(depth);
    b.ui16(id);
    MATRIX m;
    m.setTranslation(at.x, at.y, MatrixForm::Fixed);
    b.matrix(m);
    b.string(name);
    return b;
}

// A read-only text field without text or font.
SwfGen::SwfBuffer emptyFieldBody(uint16_t id) {
    SwfGen::SwfBuffer b;
    b.ui16(id);
    b.rect({0, 2000, 0, 400});
    b.ui8(0x08);  // read-only
    b.ui8(0x10);  // not selectable
    b.string("");
    return b;
}

std::vector<uint8_t> buttonWindowSwf() {
    using SwfGen::RoundRect;
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.setBackgroundColor(kWindowBackground);
    const uint32_t colours[] = {kUpColour, kOverColour, kDownColour, kBadgeColour};
    for (uint16_t id = 1; id <= 4; id++)
        timeline.defineTag(id, SwfTag::kDefineShape3,
                           SwfGen::roundRectShapeBody(id, RoundRect{{0, 2000, 0, 1000}, colours[id - 1]}));
    for (uint16_t id : {10, 11})
        timeline.defineTag(id, SwfTag::kDefineButton2,
                           SwfGen::button2Body(id, {{SwfGen::kButtonUp | SwfGen::kButtonHit, 1, 1},
                                                    {SwfGen::kButtonOver, 2, 1},
                                                    {SwfGen::kButtonDown, 3, 1}}));
    // The labelled clip: two frames, "idle" and "busy".
    SwfGen::SwfTimelineWriter badgeFrames;
    badgeFrames.placeObject2({.depth = 1, .characterId = 4, .x = 0, .y = 0, .name = ""});
    badgeFrames.frameLabel("idle");
    badgeFrames.showFrame();
    badgeFrames.frameLabel("busy");
    badgeFrames.showFrame();
    badgeFrames.end();
    timeline.defineSprite(12, 2, badgeFrames);
    timeline.defineTag(13, SwfTag::kDefineEditText, emptyFieldBody(13));
    // The window is the root's own timeline, its class the document class.
    timeline.symbolClass({{0, "playertest.content.ButtonWindow"}});
    timeline.placeObject2({.depth = 1, .characterId = 10, .x = kOkAt.x, .y = kOkAt.y, .name = "okButton"});
    timeline.tag(SwfTag::kPlaceObject3, placeObject3Body(2, 11, kCancelAt, "cancelButton"));
    timeline.placeObject2({.depth = 3, .characterId = 12, .x = 1000, .y = 3000, .name = "badge"});
    timeline.tag(SwfTag::kPlaceObject3, placeObject3Body(4, 13, {4000, 3000}, "caption"));
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, 8000, 0, 6000};
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

// The view pixel at the middle of a button at the stage point.
SPOINT viewMiddleOf(SPOINT at) {
    return {(at.x + 1000) / 40, (at.y + 500) / 40};
}

constexpr uint32_t kFrameYellow = 0xFFFFFF00u;
// The player's key numbers.
constexpr int32_t kTabKey = 18, kEnterKey = 13, kDownKey = 15;

// The window's stage shown by a view at half its size; each frame drawn is
// written as PNG and read back.
struct WindowView {
    explicit WindowView(CTPlayer& player)
        : player(player),
          list(player.displayList()),
          client(kWindowViewWidth, kWindowViewHeight),
          view(list, &client) {
        view.updateLayout(0);
    }
    void draw() {
        list->render();
        // Named by process and test: the tests of this file, and the stress run
        // of the same binary, may run side by side.
        const std::string path = ::testing::TempDir() + "button-window-" + std::to_string(getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                 std::to_string(frames++) + ".png";
        EXPECT_TRUE(writePng(path, imageOfCanvas(client.lastContext->pixels())));
        EXPECT_TRUE(readPng(path, image));
        std::remove(path.c_str());
        EXPECT_EQ(image.width, kWindowViewWidth);
    }
    uint32_t at(SPOINT p) const {
        const uint8_t* px = &image.pixels[(size_t(p.y) * size_t(image.width) + size_t(p.x)) * 4];
        return uint32_t(px[3]) << 24 | uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
    }
    // After a frame: the colours at the two buttons' middles.
    std::pair<uint32_t, uint32_t> frame() {
        draw();
        return {at(viewMiddleOf(kOkAt)), at(viewMiddleOf(kCancelAt))};
    }
    // After a frame: whether the focus frame runs along the left edge of
    // the button at the stage point.
    bool framed(SPOINT button) {
        draw();
        return at({button.x / 40 + 1, viewMiddleOf(button).y}) == kFrameYellow;
    }
    void mouse(int32_t kind, SPOINT at, int32_t clicks) {
        player.dispatchMouse(list, kind, at.x * 20, at.y * 20, clicks);
    }
    void click(SPOINT at) {
        mouse(CorePlayer::kMouseMove, at, 0);
        mouse(CorePlayer::kMouseDown, at, 1);
        mouse(CorePlayer::kMouseUp, at, 1);
    }
    bool key(int32_t number) {
        const bool noFlags[4] = {};
        const bool noMore[2] = {};
        ZarvoKey key(number, true, noFlags, false, noMore, 0);
        return player.dispatchNavigationKey(list, key);
    }

    CTPlayer& player;
    DisplayList* list;
    display_testing::HeadlessViewClient client;
    coreplayer::View view;
    RgbaImage image;
    int frames = 0;
};

class ButtonWindowTest : public PlayerScriptTest {
protected:
    // The window's file loaded as the root content, then shown.
    template <class Body>
    void withWindow(Body&& body) {
        const std::vector<uint8_t> file = buttonWindowSwf();
        contentScriptLog().clear();
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kWindowBlockTable);
            loadRootContent(player, core, file);
            WindowView window(player);
            body(player, window);
            core.setCompiledBlocks(nullptr);
        });
    }
};

TEST_F(ButtonWindowTest, PressesFromTheViewDriveThePlacedButtonsAndTheirClicks) {
    withWindow([&](CTPlayer& player, WindowView& window) {
        EXPECT_EQ(player.traceLog, WindowLog{});
        EXPECT_EQ(contentScriptLog(), (WindowLog{"ButtonWindow okButton=okButton caption=caption "
                                                 "cancelButton=cancelButton badge=badge"}));
        contentScriptLog().clear();
        DisplayList* list = window.list;
        const SPOINT ok = viewMiddleOf(kOkAt);
        const SPOINT cancel = viewMiddleOf(kCancelAt);
        auto frame = [&] { return window.frame(); };
        auto at = [&](SPOINT p) { return window.at(p); };
        using Colours = std::pair<uint32_t, uint32_t>;
        auto mouse = [&](int32_t kind, SPOINT at, int32_t clicks) { window.mouse(kind, at, clicks); };
        EXPECT_EQ(frame(), (Colours{kUpColour, kUpColour}));
        mouse(CorePlayer::kMouseMove, ok, 0);
        EXPECT_EQ(frame(), (Colours{kOverColour, kUpColour}));
        mouse(CorePlayer::kMouseDown, ok, 1);
        EXPECT_EQ(frame(), (Colours{kDownColour, kUpColour}));
        mouse(CorePlayer::kMouseUp, ok, 1);
        EXPECT_EQ(frame(), (Colours{kOverColour, kUpColour}));
        EXPECT_EQ(contentScriptLog(), WindowLog{"click okButton"});

        // Pressed on cancel, dragged off (over shows while out and down),
        // released outside: no click.
        contentScriptLog().clear();
        mouse(CorePlayer::kMouseMove, cancel, 0);
        mouse(CorePlayer::kMouseDown, cancel, 1);
        EXPECT_EQ(frame(), (Colours{kUpColour, kDownColour}));
        mouse(CorePlayer::kMouseMove, {5, 140}, 0);
        EXPECT_EQ(frame(), (Colours{kUpColour, kOverColour}));
        mouse(CorePlayer::kMouseUp, {5, 140}, 1);
        EXPECT_EQ(frame(), (Colours{kUpColour, kUpColour}));
        EXPECT_EQ(contentScriptLog(), WindowLog{});

        // Tab selects the first button by position: over shows, framed in
        // yellow; Enter clicks it.
        EXPECT_TRUE(window.key(kTabKey));
        EXPECT_EQ(frame(), (Colours{kOverColour, kUpColour}));
        const SRECT framed = list->focusRectArea();
        EXPECT_EQ(framed.xmin, kOkAt.x * list->antialiasFactor() / 40);
        EXPECT_EQ(at({kOkAt.x / 40 + 1, ok.y}), kFrameYellow) << "the focus frame";
        EXPECT_TRUE(window.key(kEnterKey));
        EXPECT_EQ(contentScriptLog(), WindowLog{"click okButton"});
        EXPECT_EQ(frame(), (Colours{kOverColour, kUpColour}));
    });
}

// A click frames its button while the pointer rests on it; Tab frames the
// keys' choice wherever the pointer goes. A button taken off the stage
// takes its frame along, and the arrows then have nothing to move from.
TEST_F(ButtonWindowTest, TheFocusFrameFollowsThePointerOrTheKeysAndLeavesWithItsButton) {
    withWindow([&](CTPlayer&, WindowView& window) {
        DisplayList* list = window.list;
        const SPOINT ok = viewMiddleOf(kOkAt);
        const SPOINT away{5, 140};
        window.click(ok);
        EXPECT_TRUE(window.framed(kOkAt));
        window.mouse(CorePlayer::kMouseMove, away, 0);
        EXPECT_FALSE(window.framed(kOkAt)) << "the pointer left it";

        EXPECT_TRUE(window.key(kTabKey));
        SObject* cancelNode = list->tabFocus();
        EXPECT_TRUE(window.framed(kCancelAt));
        window.mouse(CorePlayer::kMouseMove, ok, 0);
        EXPECT_TRUE(window.framed(kCancelAt)) << "the pointer does not take the keys' frame";
        EXPECT_FALSE(window.framed(kOkAt));

        SObject* parent = cancelNode->parent();
        list->removeObject(cancelNode, true);
        EXPECT_TRUE(list->focusRectArea().isEmpty());
        EXPECT_FALSE(window.framed(kCancelAt));
        EXPECT_FALSE(window.key(kDownKey));
        list->insertChildAt(cancelNode, parent, 1, true);
        EXPECT_FALSE(window.framed(kCancelAt)) << "back on the stage without the focus";
    });
}

// A sprite bound to SimpleButton by its SymbolClass entry and placed: the
// button's construction finds a node of the wrong kind.
class ButtonKindTest : public PlayerScriptTest {};

TEST_F(ButtonKindTest, APlacedSpriteBoundToSimpleButtonRaisesInvalidSWFError2136) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    SwfGen::SwfTimelineWriter frames;
    frames.showFrame();
    frames.end();
    timeline.defineSprite(12, 1, frames);
    timeline.symbolClass({{12, "zarvo.display.SimpleButton"}});
    timeline.placeObject2({.depth = 1, .characterId = 12, .x = 0, .y = 0, .name = "notAButton"});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, 8000, 0, 6000};
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
        loadRootContent(player, core, file);
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_EQ(player.traceLog[0].rfind("InvalidSWFError: Error #2136", 0), 0u) << player.traceLog[0];
        EXPECT_TRUE(player.isQuitRequested());
    });
}

}  // namespace
