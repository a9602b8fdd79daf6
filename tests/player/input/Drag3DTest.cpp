// Drags in 3D: a 3D node moves across its own plane under the pointer; a
// node that lies in a 3D parent without being 3D itself stays put.
#include <cstdlib>

#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/CorePlayer.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

class Drag3DTest : public EventTest {};

TEST_F(Drag3DTest, ANodeInA3DParentStaysPut) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        SObject* a = pointer.a->node();
        pointer.c->node()->ensure3DSurface();
        pointer.player.startDrag(a, false, false, 0, 0, 0, 0);
        SPOINT to{2500, 1700};
        pointer.player.updateDrag(to);
        EXPECT_EQ(a->matrix().tx, 1000);
        EXPECT_EQ(a->matrix().ty, 1000);
    });
}

TEST_F(Drag3DTest, A3DNodeFollowsThePointerAcrossItsPlane) {
    for (const bool lock : {false, true}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            SObject* a = pointer.a->node();
            Transform3DRecord& record = a->ensure3DSurface();  // at z = 0, unturned: as in 2D
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, 1500, 1500, 1);
            pointer.player.startDrag(a, lock, false, 0, 0, 0, 0);
            SPOINT to{2500, 1700};
            pointer.player.updateDrag(to);
            const float expectedX = lock ? 2500 : 2000, expectedY = lock ? 1700 : 1200;
            EXPECT_LE(std::abs(record.matrix.m[12] - expectedX), 1) << lock;
            EXPECT_LE(std::abs(record.matrix.m[13] - expectedY), 1) << lock;
            EXPECT_EQ(a->matrix().tx, 0);  // the 2D matrix stays identity
        });
    }
}

}  // namespace
}  // namespace player_script_testing
