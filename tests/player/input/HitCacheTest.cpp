// The pointer's hit cache against every kind of change a script can make:
// searched at a point, changed, rendered (which consumes the tree's change
// marks) and searched again at the same surface point, the answer is the
// node under the point now.
#include <cctype>
#include <ostream>
#include <string>

#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/DisplayObjectContainer.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::ContainerObject;
using PlayerScript::DisplayObject;
using PlayerScript::InteractiveObject;

class HitCacheTest : public EventTest {};

enum class HitCacheExpect { Nothing, A, B, C };

SObject* hitCacheNodeOf(PointerScene& pointer, HitCacheExpect expect) {
    switch (expect) {
        case HitCacheExpect::A:
            return pointer.a->node();
        case HitCacheExpect::B:
            return pointer.b->node();
        case HitCacheExpect::C:
            return pointer.c->node();
        case HitCacheExpect::Nothing:
            break;
    }
    return nullptr;
}

ContainerObject* hitCacheContainer(PointerScene& p) { return static_cast<ContainerObject*>(p.c); }
// B at 50 pixels lies under A (A is linked above it).
void hitCacheBUnderA(PointerScene& p) { p.b->set_x(50); }
void hitCacheNoChange(PointerScene&) {}

struct HitCacheChange {
    const char* change;
    void (*setup)(PointerScene&);
    HitCacheExpect before;
    void (*apply)(PointerScene&);
    HitCacheExpect after;
};

void PrintTo(const HitCacheChange& change, std::ostream* out) { *out << change.change; }

// Every case starts a player of its own: a test apiece, so that the
// collector's stress runs spread them over their shards.
const HitCacheChange kHitCacheChanges[] = {
    {"move away", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_x(200); },
     HitCacheExpect::Nothing},
    {"move in", [](PointerScene& p) { p.a->set_x(200); }, HitCacheExpect::Nothing,
     [](PointerScene& p) { p.a->set_x(50); }, HitCacheExpect::A},
    {"scale", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_scaleX(0.1); },
     HitCacheExpect::Nothing},
    {"rotate", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_rotation(180); },
     HitCacheExpect::Nothing},
    {"hide", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_visible(false); },
     HitCacheExpect::Nothing},
    {"show", [](PointerScene& p) { p.a->set_visible(false); }, HitCacheExpect::Nothing,
     [](PointerScene& p) { p.a->set_visible(true); }, HitCacheExpect::A},
    // A transparent object still takes the pointer.
    {"alpha 0", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_alpha(0); },
     HitCacheExpect::A},
    {"mouseEnabled", hitCacheNoChange, HitCacheExpect::A,
     [](PointerScene& p) { static_cast<InteractiveObject*>(p.a)->set_mouseEnabled(false); }, HitCacheExpect::C},
    {"mouseChildren", hitCacheNoChange, HitCacheExpect::A,
     [](PointerScene& p) { hitCacheContainer(p)->set_mouseChildren(false); }, HitCacheExpect::C},
    {"remove", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { hitCacheContainer(p)->removeChild(p.a); },
     HitCacheExpect::Nothing},
    {"add",
     [](PointerScene& p) {
         hitCacheContainer(p)->removeChild(p.b);
         p.b->set_x(50);
     },
     HitCacheExpect::A, [](PointerScene& p) { hitCacheContainer(p)->addChild(p.b); }, HitCacheExpect::B},
    {"reorder",
     [](PointerScene& p) {
         hitCacheBUnderA(p);
         // The scene links its nodes directly: the script's child index
         // is built on first use.
         p.c->node()->setFlag(SObject::kChildIndexStale, true);
     },
     HitCacheExpect::A, [](PointerScene& p) { hitCacheContainer(p)->setChildIndex(p.a, 0); }, HitCacheExpect::B},
    {"swap", hitCacheBUnderA, HitCacheExpect::A,
     [](PointerScene& p) { hitCacheContainer(p)->swapChildren(p.a, p.b); }, HitCacheExpect::B},
    // B's square, far from the point, masks A.
    {"mask", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_mask(p.b); },
     HitCacheExpect::Nothing},
    {"unmask", [](PointerScene& p) { p.a->set_mask(p.b); }, HitCacheExpect::Nothing,
     [](PointerScene& p) { p.a->set_mask(nullptr); }, HitCacheExpect::A},
    {"cacheAsBitmap", hitCacheNoChange, HitCacheExpect::A, [](PointerScene& p) { p.a->set_cacheAsBitmap(true); },
     HitCacheExpect::A},
};

class HitCacheChangeTest : public EventTest, public ::testing::WithParamInterface<HitCacheChange> {};

TEST_P(HitCacheChangeTest, AfterTheChangeAndARenderTheSearchAtTheSamePointFindsTheNodeNowThere) {
    const HitCacheChange& c = GetParam();
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        c.setup(pointer);
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget(kPointOnA, 0), hitCacheNodeOf(pointer, c.before)) << c.change;
        c.apply(pointer);
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget(kPointOnA, 0), hitCacheNodeOf(pointer, c.after)) << c.change;
    });
}

// "move away" runs as MoveAway.
std::string hitCacheChangeName(const ::testing::TestParamInfo<HitCacheChange>& info) {
    std::string name;
    bool upper = true;
    for (const char* at = info.param.change; *at != 0; at++) {
        if (!std::isalnum(static_cast<unsigned char>(*at))) {
            upper = true;
            continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(*at))) : *at;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryChange, HitCacheChangeTest, ::testing::ValuesIn(kHitCacheChanges), hitCacheChangeName);

TEST_F(HitCacheTest, AfterTheStageMatrixChangesAndARenderTheSameSurfacePointIsSearchedAgain) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget(kPointOnA, 0), pointer.a->node());
        // The stage slides 2000 sub-pixels down and right: the surface point
        // of A's old place now shows the empty stage at (-500, -500).
        MATRIX slide;
        slide.setTranslation(2000, 2000, MatrixForm::Fixed);
        pointer.list->setDisplayMatrix(slide);
        pointer.list->stageMatrixChanged();
        pointer.list->render();
        EXPECT_EQ(pointer.list->findPointerTarget({-500, -500}, 0), nullptr);
        EXPECT_EQ(pointer.list->findPointerTarget(kPointOnA, 0), pointer.a->node());
    });
}

}  // namespace
}  // namespace player_script_testing
