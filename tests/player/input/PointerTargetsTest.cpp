// The pointer target search over real shapes: the stage's edge, the touch
// search's small candidate beside a large exact hit, sprites taking the
// pointer for their shapes, mouseEnabled and mouseChildren, timeline masks.
// The stage matrix is the identity: points are twips, and the touch radius
// is 40 of them.
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::DisplayObject;

class PointerTargetsTest : public EventTest {
protected:
    // A fresh search (the natives that change the tree forget the cache).
    static SObject* target(PointerScene& pointer, SPOINT at) {
        pointer.list->invalidateHitCache();
        return pointer.list->findPointerTarget(at, 0);
    }
    static void clearFlag(DisplayObject* object, uint32_t flag) { object->setFlags(object->flags() & ~flag); }
};

TEST_F(PointerTargetsTest, TheStagesRightAndBottomEdgesAreSearchedAndOneSubPixelBeyondIsNot) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        // A background larger than the stage.
        DisplayObject* back = pointer.newSprite(pointer.stage->node(), {0, 0}, 9000);
        const struct {
            SPOINT at;
            bool found;
        } cases[] = {
            {{8000, 4000}, true}, {{8001, 4000}, false}, {{4000, 8000}, true}, {{4000, 8001}, false}};
        for (const auto& c : cases)
            EXPECT_EQ(target(pointer, c.at), c.found ? back->node() : nullptr) << c.at.x << "," << c.at.y;
    });
}

TEST_F(PointerTargetsTest, ASmallButtonBesideATouchWinsOverTheFullStageSpriteUnderItUnlessTheBoxIsCrowded) {
    for (const int crowd : {0, 19}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            DisplayObject* back = pointer.newSprite(pointer.stage->node(), {0, 0}, 8000);
            DisplayObject* button = pointer.newSprite(back->node(), {5000, 5000}, 10);
            // Tiny targets around the press, none under it.
            for (int i = 0; i < crowd; i++)
                pointer.newSprite(back->node(), {5012 + 2 * i, 5030}, 1);
            // 15 twips right of the button's right edge.
            const SPOINT press{5025, 5005};
            EXPECT_EQ(target(pointer, press), crowd == 0 ? button->node() : back->node()) << crowd;
            // A point farther than the radius from every small target.
            EXPECT_EQ(target(pointer, {7000, 7000}), back->node());
        });
    }
}

TEST_F(PointerTargetsTest, ANearbyTargetWithoutAnExactHitIsTakenAndNothingNearFindsNothing) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        DisplayObject* small = pointer.newSprite(pointer.stage->node(), {6000, 6000}, 20);
        // Just left of and above the target, within the touch margin.
        EXPECT_EQ(target(pointer, {5990, 5990}), small->node());
        EXPECT_EQ(target(pointer, {5900, 5900}), nullptr);
    });
}

TEST_F(PointerTargetsTest, SpritesTakeThePointerForTheirShapesAndTheMouseFlagsDecideWhich) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        const SPOINT onA{1500, 1500};
        // The shape inside A is hit; A takes the pointer.
        EXPECT_EQ(target(pointer, onA), pointer.a->node());
        // C without mouseChildren is the target for its children's shapes.
        clearFlag(pointer.c, DisplayObject::kMouseChildren);
        EXPECT_EQ(target(pointer, onA), pointer.c->node());
        pointer.c->setFlags(pointer.c->flags() | DisplayObject::kMouseChildren);
        // A without mouseEnabled is never the target, but its children can
        // be; here a nested sprite takes the pointer.
        clearFlag(pointer.a, DisplayObject::kMouseEnabled);
        EXPECT_EQ(target(pointer, onA), pointer.c->node());
        DisplayObject* inner = pointer.newSprite(pointer.a->node(), {0, 0}, 1000);
        EXPECT_EQ(target(pointer, onA), inner->node());
        EXPECT_EQ(pointer.list->hitTestPoint(onA)->parent(), inner->node());
    });
}

TEST_F(PointerTargetsTest, OutsideATimelineMaskTheSiblingsItCoversAreSkipped) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        DisplayObject* holder = pointer.newSprite(pointer.stage->node(), {0, 0}, 0);
        // A mask of 500 at depth 1 covering depth 2; the covered sprite and
        // a sprite beyond it both span 2000.
        SObject* mask = pointer.list->placeObject(holder->node(), pointer.square(500), 1, nullptr);
        mask->setClipDepth(2);
        DisplayObject* covered = pointer.newSprite(holder->node(), {0, 0}, 2000);
        covered->node()->setDepth(2);
        EXPECT_EQ(target(pointer, {200, 200}), covered->node());
        EXPECT_EQ(target(pointer, {1000, 1000}), nullptr);
        DisplayObject* beyond = pointer.newSprite(holder->node(), {0, 0}, 2000);
        beyond->node()->setDepth(3);
        EXPECT_EQ(target(pointer, {1000, 1000}), beyond->node());
        EXPECT_EQ(target(pointer, {200, 200}), beyond->node());
    });
}

TEST_F(PointerTargetsTest, RepeatedQueriesReturnTheCachedTargetUntilTheTreeChanges) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        const SPOINT onA{1500, 1500};
        SObject* root = pointer.list->root();
        auto clean = [&] {
            for (SObject* node : {root, pointer.c->node(), pointer.a->node(), pointer.b->node()})
                node->setFlag(SObject::kDescendantChanged | SObject::kNeedsRedraw, false);
        };
        clean();
        EXPECT_EQ(pointer.list->findPointerTarget(onA, 0), pointer.a->node());
        // Moved behind the search's back: the cached answer stands...
        MATRIX away = pointer.a->node()->matrix();
        away.tx += 4000;
        pointer.a->node()->setMatrix(away);
        EXPECT_EQ(pointer.list->findPointerTarget(onA, 0), pointer.a->node());
        // ...until a node is marked changed.
        pointer.a->node()->setDirty(SObject::kNeedsRedraw);
        EXPECT_EQ(pointer.list->findPointerTarget(onA, 0), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
