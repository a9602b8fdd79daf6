// The mouse drag: the node follows the pointer with its grab offset or its
// origin on the pointer, stays in its rectangle (and the pointer handed
// back stops with it), and what lies under it is its drop target, never
// itself.
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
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

}  // namespace
}  // namespace player_script_testing
