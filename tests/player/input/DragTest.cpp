// The mouse drag: the node follows the pointer with its grab offset or its
// origin on the pointer, stays in its rectangle (and the pointer handed
// back stops with it), and what lies under it is its drop target, never
// itself. Touch drags: one per touch point, beside the mouse's.
#include <cstdint>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SpriteObject.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/input/InputRecords.h"
#include "player/script/ContentScripts.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

class DragTest : public EventTest {
protected:
    static SPOINT origin(SObject* node) { return {node->matrix().tx, node->matrix().ty}; }
    static void press(PointerScene& pointer, SPOINT at) {
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, at.x, at.y, 1);
    }
};

TEST_F(DragTest, TheNodeKeepsItsGrabOffsetOrJumpsToThePointerWithLockCenter) {
    for (const bool lock : {false, true}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            SObject* a = pointer.a->node();  // at (1000, 1000) inside C at the origin
            press(pointer, {1500, 1500});
            pointer.player.startDrag(a, lock, false, 0, 0, 0, 0);
            SPOINT to{2500, 1700};
            pointer.player.updateDrag(to);
            const SPOINT expected = lock ? SPOINT{2500, 1700} : SPOINT{2000, 1200};
            EXPECT_EQ(origin(a).x, expected.x) << lock;
            EXPECT_EQ(origin(a).y, expected.y) << lock;
        });
    }
}

TEST_F(DragTest, BoundsGivenInEitherOrderHoldTheNodeAndThePointerStopsWithIt) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SObject* a = pointer.a->node();
        press(pointer, {1000, 1000});
        pointer.player.startDrag(a, true, true, 100, 50, 10, 20);
        const SRECT& rect = pointer.player.dragState().rect;
        EXPECT_EQ(rect.xmin, 200);
        EXPECT_EQ(rect.xmax, 2000);
        EXPECT_EQ(rect.ymin, 400);
        EXPECT_EQ(rect.ymax, 1000);
        SPOINT beyond{5000, 100};
        pointer.player.updateDrag(beyond);
        EXPECT_EQ(origin(a).x, 2000);
        EXPECT_EQ(origin(a).y, 400);
        EXPECT_EQ(beyond.x, 2000);
        EXPECT_EQ(beyond.y, 400);
    });
}

TEST_F(DragTest, BoundsPastWhatTwipsHoldStayAtTheEdge) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.player.startDrag(pointer.a->node(), true, true, INT32_MIN, -200000000, INT32_MAX, 107374182);
        const SRECT& rect = pointer.player.dragState().rect;
        EXPECT_EQ(rect.xmin, INT32_MIN);
        EXPECT_EQ(rect.xmax, INT32_MAX);
        EXPECT_EQ(rect.ymin, INT32_MIN);
        EXPECT_EQ(rect.ymax, 2147483640) << "one that fits is exact";
    });
}

TEST_F(DragTest, TheDropTargetIsWhatLiesUnderTheDraggedNodeAndStaysAfterTheDrop) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SObject* a = pointer.a->node();
        press(pointer, {1500, 1500});
        pointer.player.startDrag(a, false, false, 0, 0, 0, 0);
        // Over B: B's square lies under A's.
        SPOINT overB{3500, 1500};
        pointer.player.updateDrag(overB);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, overB.x, overB.y, 0);
        pointer.player.stopDrag();
        SObject* drop = pointer.player.dragState().dropTarget.get();
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->parent(), pointer.b->node());
        EXPECT_FALSE(drop->isDescendantOf(a));
        EXPECT_EQ(pointer.player.dragState().target.get(), nullptr);
    });
}

TEST_F(DragTest, SpriteStartDragTruncatesItsBoundsAndMouseMovesDragUntilStopDrag) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        // A sprite of the scene's content over C's children, bound by the
        // engine (a MovieClip: a SpriteObject).
        SObject* dragged = SObject::create(scene.core.gc());
        dragged->setCharacter(pointer.a->node()->character());
        dragged->setFlag(SObject::kVisible, true);
        dragged->setThread(pointer.content());
        pointer.c->node()->addChild(dragged);
        auto* sprite = static_cast<PlayerScript::SpriteObject*>(
            PlayerScript::createScriptObjectForNode(&scene.core, dragged, false));
        ASSERT_NE(sprite, nullptr);
        scene.keep(sprite);
        Nerith::ScriptInstance* bounds =
            scene.construct(PlayerScript::PlayerLibraryAbc::Rectangle::kClassId,
                            {scene.core.doubleToValue(10.7), scene.core.doubleToValue(20.2),
                             scene.core.doubleToValue(5.9), scene.core.intToValue(0)});
        sprite->startDrag(false, bounds);
        const SRECT& rect = pointer.player.dragState().rect;
        EXPECT_EQ((std::vector<int32_t>{rect.xmin, rect.xmax, rect.ymin, rect.ymax}),
                  (std::vector<int32_t>{200, 320, 400, 400}));

        // Unbounded: each move through the dispatch drags A; over B, B's
        // square is its drop target; after stopDrag moves leave it.
        SObject* squareOfB = pointer.b->node()->firstChild();
        Nerith::ScriptInstance* squareObject =
            PlayerScript::createScriptObjectForNode(&scene.core, squareOfB, false);
        ASSERT_NE(squareObject, nullptr);
        scene.keep(squareObject);
        sprite->startDrag(true, nullptr);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, kPointOnB.x, kPointOnB.y, 0);
        EXPECT_EQ(origin(sprite->node()).x, kPointOnB.x);
        sprite->stopDrag();
        Nerith::ScriptInstance* drop = sprite->get_dropTarget();
        EXPECT_EQ(drop, squareObject);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, 100, 100, 0);
        EXPECT_EQ(origin(sprite->node()).x, kPointOnB.x);
    });
}

TEST_F(DragTest, TwoTouchesDragTwoNodesAtOnceAndTheMouseDragStaysItsOwn) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SObject* a = pointer.a->node();  // at (1000, 1000)
        SObject* b = pointer.b->node();  // at (3000, 1000)
        auto touch = [&](int32_t id, uint8_t stage, SPOINT at) {
            TouchEventData data;
            data.id = id;
            data.stage = stage;
            data.x = float(at.x);
            data.y = float(at.y);
            pointer.player.dispatchTouch(pointer.list, data);
        };
        // An unknown touch id starts nothing.
        pointer.player.startTouchDrag(7, a, false, false, 0, 0, 0, 0);
        touch(1, TouchEventData::kBegin | TouchEventData::kMove, {1500, 1500});
        touch(2, TouchEventData::kBegin | TouchEventData::kMove, {3500, 1500});
        pointer.player.startTouchDrag(1, a, false, false, 0, 0, 0, 0);
        // The second keeps inside x 150..200, y 0..100 pixels.
        pointer.player.startTouchDrag(2, b, true, true, 150, 0, 200, 100);
        touch(1, TouchEventData::kMove, {2500, 1700});
        touch(2, TouchEventData::kMove, {6000, 1800});
        EXPECT_EQ(origin(a).x, 2000);
        EXPECT_EQ(origin(a).y, 1200);
        EXPECT_EQ(origin(b).x, 4000);
        EXPECT_EQ(origin(b).y, 1800);
        EXPECT_EQ(pointer.player.dragState().target.get(), nullptr) << "the mouse drags nothing";
        // A stopped touch drag leaves its node; the other goes on.
        pointer.player.stopTouchDrag(1);
        touch(1, TouchEventData::kMove, {500, 500});
        touch(2, TouchEventData::kMove, {3200, 1000});
        EXPECT_EQ(origin(a).x, 2000);
        EXPECT_EQ(origin(b).x, 3200);
        SPOINT moved{100, 100};
        EXPECT_FALSE(pointer.player.updateTouchDrag(1, moved));
    });
}

}  // namespace
}  // namespace player_script_testing
