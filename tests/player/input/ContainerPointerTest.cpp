// The container natives of the pointer and the focus: the objects under a
// point in drawing order, whole pixels only, those of another domain left
// out and reported, and tabChildren's default,
// its event only on a change and its hold on keyboard navigation; the
// enabled and trackAsMenu settings SimpleButton and MovieClip share.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObjectContainer.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace player_script_testing {
namespace {

using PlayerScript::ContainerObject;

class ContainerPointerTest : public EventTest {
protected:
    // The script object of the first child (the square) of the object.
    static Nerith::ScriptInstance* squareObjectOf(EventScene& scene, PlayerScript::DisplayObject* object) {
        Nerith::ScriptInstance* square =
            PlayerScript::createScriptObjectForNode(&scene.core, object->node()->firstChild(), false);
        scene.keep(square);
        return square;
    }
    static Nerith::ScriptInstance* pointAt(EventScene& scene, double x, double y) {
        return scene.construct(PlayerScript::PlayerLibraryAbc::Point::kClassId,
                               {scene.core.doubleToValue(x), scene.core.doubleToValue(y)});
    }
};

TEST_F(ContainerPointerTest, ObjectsUnderAPointComeInDrawingOrderAtWholePixels) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        Nerith::ScriptInstance* squareA = squareObjectOf(scene, pointer.a);
        // A sprite over A, holding its own square.
        PlayerScript::DisplayObject* top = pointer.newSprite(pointer.c->node(), {1200, 1200}, 500);
        Nerith::ScriptInstance* squareTop = squareObjectOf(scene, top);
        auto* c = static_cast<ContainerObject*>(pointer.c);
        const struct {
            double x, y;
            std::vector<Nerith::ScriptInstance*> found;
        } cases[] = {
            {75.9, 75, {squareA, squareTop}},
            {55, 55, {squareA}},
            // 59.99 is pixel 59: before the top sprite's square at 60.
            {59.99, 80, {squareA}},
            {300, 300, {}},
        };
        for (const auto& entry : cases) {
            auto* found =
                static_cast<Nerith::ArrayObject*>(c->getObjectsUnderPoint(pointAt(scene, entry.x, entry.y)));
            std::vector<Nerith::ScriptInstance*> objects;
            for (uint32_t i = 0; i < found->getLength(); i++)
                objects.push_back(Nerith::scriptObjectOf(found->getIndexedProperty(i)));
            EXPECT_EQ(objects, entry.found) << entry.x << ", " << entry.y;
        }
        const Nerith::testing::Raised refused =
            Nerith::testing::raised(scene.core, [&] { c->getObjectsUnderPoint(nullptr); });
        EXPECT_EQ(refused.name, "TypeError");
        EXPECT_EQ(refused.id, 2007);
    });
}

TEST_F(ContainerPointerTest, ObjectsOfADomainTheCallerMayNotReachAreLeftOutAndReported) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        Nerith::ScriptInstance* squareA = squareObjectOf(scene, pointer.a);
        auto* c = static_cast<ContainerObject*>(pointer.c);
        Nerith::ScriptInstance* onA = pointAt(scene, 75, 75);
        EXPECT_FALSE(c->areInaccessibleObjectsUnderPoint(onA));
        static_cast<PlayerScript::DisplayObject*>(squareA)->setCreatorSecurityContext(
            SecurityContext::create(scene.core.gc(), newSandboxDomain(scene.player)));
        // Asked by the block's code, whose domain is another.
        auto ask = [&](const char* name, Nerith::ScriptInstance* point) {
            return scene.block.call(PlayerTests::Events::Script_DisplayPropertiesTest::Global::Name::invoke1,
                                    {c->toValue(), scene.string(name), point->toValue()});
        };
        auto* found =
            static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(ask("getObjectsUnderPoint", onA)));
        EXPECT_EQ(found->getLength(), 0u);
        EXPECT_EQ(ask("areInaccessibleObjectsUnderPoint", onA), Nerith::kTrueValue);
        EXPECT_EQ(ask("areInaccessibleObjectsUnderPoint", pointAt(scene, 300, 300)), Nerith::kFalseValue);
    });
}

TEST_F(ContainerPointerTest, TabChildrenAnnouncesChangesAndKeepsNavigationOutOfTheChildren) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"tabChildrenChange"});
        static_cast<PlayerScript::InteractiveObject*>(pointer.a)->set_tabEnabled(true);
        auto* c = static_cast<ContainerObject*>(pointer.c);
        EXPECT_TRUE(c->get_tabChildren());
        c->set_tabChildren(true);
        c->set_tabChildren(false);
        EXPECT_FALSE(c->get_tabChildren());
        EXPECT_EQ(pointer.take(),
                  (std::vector<std::string>{"C tabChildrenChange@2", "stage tabChildrenChange@3"}));
        pointer.list->tabToNext(false, nullptr);
        EXPECT_EQ(pointer.list->tabFocus(), nullptr);
        c->set_tabChildren(true);
        pointer.list->tabToNext(false, nullptr);
        EXPECT_EQ(pointer.list->tabFocus(), pointer.a->node());
    });
}

TEST_F(ContainerPointerTest, ADisabledObjectStaysUpAndTrackAsMenuTakesAClickBegunElsewhere) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        auto* a = static_cast<PlayerScript::InteractiveObject*>(pointer.a);
        EXPECT_TRUE(a->buttonEnabled());
        EXPECT_FALSE(a->buttonTrackAsMenu());
        a->setButtonEnabled(false);
        EXPECT_EQ(pointer.list->trackButton(a->node(), false, false), DisplayList::kIdleToOver);
        EXPECT_EQ(pointer.list->trackButton(a->node(), true, false), -1) << "the tracker stayed up";
        a->setButtonEnabled(true);
        a->setButtonTrackAsMenu(true);
        EXPECT_TRUE(a->node()->getTrackAsMenu());
        pointer.listen({"click"});
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, kPointOnB.x, kPointOnB.y, 1);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseUp, kPointOnA.x, kPointOnA.y, 1);
        EXPECT_EQ(pointer.take(), (std::vector<std::string>{"A click@2", "C click@3", "stage click@3"}));
    });
}

}  // namespace
}  // namespace player_script_testing
