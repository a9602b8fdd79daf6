// DisplayObjectContainer's child natives called by compiled content code:
// their argument errors, the order they keep, a "removed" listener that
// moves the child elsewhere while it is being moved, and the cached bitmaps
// a removed subtree lets go of.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/view/View.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace player_script_testing {
namespace {

namespace ContainerGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using PlayerScript::DisplayObject;

class DisplayObjectContainerTest : public EventTest {};

constexpr uint32_t kContainerSprite = PlayerScript::PlayerLibraryAbc::Sprite::kClassId;

Nerith::TaggedValue invokeOn(EventScene& scene, DisplayObject* target, const char* name,
                             Nerith::TaggedValue arg) {
    return scene.block.call(ContainerGlobals::invoke1, {target->toValue(), scene.string(name), arg});
}

TEST_F(DisplayObjectContainerTest, ArgumentsAreCheckedBeforeAnythingChanges) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* board = scene.newDisplayObject(kContainerSprite, "board");
        DisplayObject* tile = scene.newDisplayObject(kContainerSprite, "tile");
        DisplayObject* stranger = scene.newDisplayObject(kContainerSprite, "stranger");
        invokeOn(scene, board, "addChild", tile->toValue());
        const Nerith::TaggedValue null = Nerith::kNullObjectValue;
        struct Case {
            DisplayObject* target;
            const char* method;
            Nerith::TaggedValue arg;
            Nerith::TaggedValue second;  // undefined: a one-argument call
            int32_t id;
        };
        const Case cases[] = {
            {board, "addChild", null, Nerith::kUndefinedValue, 2007},
            {tile, "addChild", tile->toValue(), Nerith::kUndefinedValue, 2024},
            {tile, "addChild", board->toValue(), Nerith::kUndefinedValue, 2150},
            {board, "addChildAt", stranger->toValue(), Nerith::integerValue(2), 2006},
            {board, "addChildAt", stranger->toValue(), Nerith::integerValue(-1), 2006},
            {board, "removeChild", stranger->toValue(), Nerith::kUndefinedValue, 2025},
            {board, "getChildIndex", stranger->toValue(), Nerith::kUndefinedValue, 2025},
            {board, "getChildAt", Nerith::integerValue(1), Nerith::kUndefinedValue, 2006},
            {board, "removeChildAt", Nerith::integerValue(-1), Nerith::kUndefinedValue, 2006},
            {board, "getChildByName", null, Nerith::kUndefinedValue, 2007},
        };
        for (const Case& c : cases) {
            const Raised raised =
                c.second == Nerith::kUndefinedValue
                    ? scene.raisedBy(ContainerGlobals::invoke1,
                                     {c.target->toValue(), scene.string(c.method), c.arg})
                    : scene.raisedBy(ContainerGlobals::invoke2,
                                     {c.target->toValue(), scene.string(c.method), c.arg, c.second});
            EXPECT_EQ(raised.id, c.id) << c.method;
        }
        EXPECT_EQ(board->node()->firstChild(), tile->node());
        EXPECT_EQ(tile->node()->nextSibling(), nullptr);
    });
}

TEST_F(DisplayObjectContainerTest, ChildrenKeepTheirOrder) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* board = scene.newDisplayObject(kContainerSprite, "board");
        DisplayObject* a = scene.newDisplayObject(kContainerSprite, "a");
        DisplayObject* b = scene.newDisplayObject(kContainerSprite, "b");
        DisplayObject* c = scene.newDisplayObject(kContainerSprite, "c");
        auto number = [&](Nerith::TaggedValue v) { return scene.core.valueToNumber(v); };
        invokeOn(scene, board, "addChild", a->toValue());
        // Index 0 is never refused; numChildren appends.
        scene.block.call(ContainerGlobals::invoke2, {board->toValue(), scene.string("addChildAt"),
                                                     b->toValue(), Nerith::integerValue(0)});
        scene.block.call(ContainerGlobals::invoke2, {board->toValue(), scene.string("addChildAt"),
                                                     c->toValue(), Nerith::integerValue(2)});
        EXPECT_EQ(number(scene.property(board, "numChildren")), 3);
        EXPECT_EQ(invokeOn(scene, board, "getChildAt", Nerith::integerValue(0)), b->toValue());
        EXPECT_EQ(number(invokeOn(scene, board, "getChildIndex", c->toValue())), 2);
        EXPECT_EQ(invokeOn(scene, board, "getChildByName", scene.string("a")), a->toValue());
        EXPECT_EQ(invokeOn(scene, board, "getChildByName", scene.string("none")), Nerith::kNullObjectValue);
        EXPECT_EQ(invokeOn(scene, board, "contains", board->toValue()), Nerith::kTrueValue);
        EXPECT_EQ(invokeOn(scene, board, "contains", a->toValue()), Nerith::kTrueValue);
        EXPECT_EQ(invokeOn(scene, a, "contains", b->toValue()), Nerith::kFalseValue);
        EXPECT_EQ(invokeOn(scene, board, "removeChildAt", Nerith::integerValue(1)), a->toValue());
        EXPECT_EQ(invokeOn(scene, board, "removeChild", b->toValue()), b->toValue());
        EXPECT_EQ(number(scene.property(board, "numChildren")), 1);
        EXPECT_EQ(a->node()->parent(), nullptr);
    });
}

TEST_F(DisplayObjectContainerTest, ARemovedListenerThatMovesTheChildDoesNotLoseIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayObject* from = scene.newDisplayObject(kContainerSprite, "from");
        DisplayObject* aside = scene.newDisplayObject(kContainerSprite, "aside");
        DisplayObject* to = scene.newDisplayObject(kContainerSprite, "to");
        DisplayObject* tile = scene.newDisplayObject(kContainerSprite, "tile");
        invokeOn(scene, from, "addChild", tile->toValue());
        Nerith::ScriptInstance* mover =
            Nerith::scriptObjectOf(scene.block.call(ContainerGlobals::newMover, {aside->toValue()}));
        scene.keep(mover);
        scene.listen(tile, "removed", scene.method(mover, "move"));
        // Leaving `from`, the listener puts the tile aside; the move then
        // takes it from where it is now.
        invokeOn(scene, to, "addChild", tile->toValue());
        EXPECT_EQ(tile->node()->parent(), to->node());
        EXPECT_EQ(from->node()->firstChild(), nullptr);
        EXPECT_EQ(aside->node()->firstChild(), nullptr);
        EXPECT_EQ(to->node()->childCount(), 1);
        EXPECT_EQ(aside->node()->childCount(), 0);
        EXPECT_EQ(from->node()->childCount(), 0);
    });
}

TEST_F(DisplayObjectContainerTest, NumChildrenFollowsChildrenTheEngineLinksAndUnlinks) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::StageObject* stage = scene.stage();
        DisplayObject* tile = scene.newDisplayObject(kContainerSprite, "tile");
        stage->addChild(tile);
        const int32_t before = stage->get_numChildren();

        // A level's content joins the stage beside script's children, and
        // goes when the level is unloaded.
        scene.player.getLevelContent(scene.player.displayList(), 3, false, false);
        EXPECT_EQ(stage->get_numChildren(), before + 1);
        stage->removeChild(tile);
        EXPECT_EQ(stage->get_numChildren(), before);
        scene.player.unloadLevel(3);
        EXPECT_EQ(stage->get_numChildren(), before - 1);

        // Index 0 of a container whose count is not known yet.
        DisplayObject* board = scene.newDisplayObject(kContainerSprite, "board");
        invokeOn(scene, board, "addChild", scene.newDisplayObject(kContainerSprite, "a")->toValue());
        invokeOn(scene, board, "addChild", scene.newDisplayObject(kContainerSprite, "b")->toValue());
        board->node()->invalidateChildIndex();
        scene.block.call(ContainerGlobals::invoke2, {board->toValue(), scene.string("addChildAt"),
                                                     tile->toValue(), Nerith::integerValue(0)});
        EXPECT_EQ(scene.core.valueToInt32(scene.property(board, "numChildren")), 3);
    });
}

std::vector<uint32_t> stagePixelsOf(const display_testing::HeadlessViewClient& client) {
    const PixelCanvas& canvas = client.lastContext->pixels();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < canvas.height(); y++)
        for (int32_t x = 0; x < canvas.width(); x++)
            pixels.push_back(canvas.pixel32(x, y));
    return pixels;
}

bool holdsCachedBitmap(const SObject* node) {
    const NodeCacheSurface* surface = node->cacheSurface();
    return surface != nullptr && (surface->canvas() != nullptr || surface->filterCanvas() != nullptr);
}

TEST_F(DisplayObjectContainerTest, ARemovedSubtreeLetsGoOfItsCachedBitmapsAndDrawsTheSameWhenAddedBack) {
    const struct {
        const char* method;
        Nerith::TaggedValue (*args)(DisplayObject* child);  // A is the container's child 1, over B
        bool twoArguments;
    } removals[] = {
        {"removeChild", [](DisplayObject* child) { return child->toValue(); }, false},
        {"removeChildAt", [](DisplayObject*) { return Nerith::integerValue(1); }, false},
        {"removeChildren", [](DisplayObject*) { return Nerith::integerValue(1); }, true},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.method);
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            display_testing::setWhiteStage(*pointer.list, 400, 400);
            display_testing::HeadlessViewClient client(400, 400);
            coreplayer::View view(pointer.list, &client);
            // A caches its bitmap and holds a sprite that caches one of its
            // own, a 400-twip square beside A's box (1200 twips right of A).
            DisplayObject* inner = pointer.newSprite(pointer.a->node(), {1200, 0}, 400);
            // The scene's sprites draw into the stage's surface, as placed
            // ones do.
            DisplayList::attachSubtree(pointer.c->node());
            pointer.a->set_cacheAsBitmap(true);
            inner->set_cacheAsBitmap(true);
            pointer.list->render();
            ASSERT_TRUE(holdsCachedBitmap(pointer.a->node()));
            ASSERT_TRUE(holdsCachedBitmap(inner->node()));
            const std::vector<uint32_t> before = stagePixelsOf(client);

            const Nerith::TaggedValue arg = removal.args(pointer.a);
            if (removal.twoArguments)
                scene.block.call(ContainerGlobals::invoke2,
                                 {pointer.c->toValue(), scene.string(removal.method), arg, arg});
            else
                invokeOn(scene, pointer.c, removal.method, arg);
            EXPECT_EQ(pointer.a->node()->parent(), nullptr);
            EXPECT_FALSE(holdsCachedBitmap(pointer.a->node()));
            EXPECT_FALSE(holdsCachedBitmap(inner->node()));
            pointer.list->render();
            EXPECT_NE(stagePixelsOf(client), before);

            // Back at its place over B, the bitmaps are made again with the
            // pixels they had.
            invokeOn(scene, pointer.c, "addChild", pointer.a->toValue());
            pointer.list->render();
            EXPECT_TRUE(holdsCachedBitmap(pointer.a->node()));
            EXPECT_TRUE(holdsCachedBitmap(inner->node()));
            EXPECT_EQ(stagePixelsOf(client), before);
        });
    }
}

}  // namespace
}  // namespace player_script_testing
