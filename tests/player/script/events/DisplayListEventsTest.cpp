// The display events the display list sends when script moves children:
// their order, what reordering sends, the stage's listener counts and a
// removal that runs into itself.
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerErrorIds.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::DisplayObject;
using DisplayEventStrings = std::vector<std::string>;

// A and B on the stage, and C in A, whose four display events are logged
// under their own names.
struct DisplayEventTree {
    PlayerScript::StageObject* stage;
    DisplayObject* a;
    DisplayObject* b;
    DisplayObject* c;
    Nerith::ScriptInstance* log;

    explicit DisplayEventTree(EventScene& scene)
        : stage(scene.stage()),
          a(scene.newContainer(stage->node())),
          b(scene.newContainer(stage->node())),
          c(scene.newContainer(a->node())),
          log(scene.newLog()) {
        for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"})
            scene.listen(c, type, scene.method(scene.newRecorder(type, log), "record"));
        scene.listen(c, "touchBegin", scene.method(scene.newRecorder("touch", log), "record"));
    }
    DisplayList* list() const { return stage->node()->getDisplayList(); }
};

class DisplayListEventsTest : public EventTest {};

TEST_F(DisplayListEventsTest, MovingBetweenParentsOfOneStageSendsAllFourAndKeepsTheCounts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayEventTree tree(scene);
        DisplayList* list = tree.list();
        ASSERT_NE(list, nullptr);
        const int32_t touches = list->touchListenerCount();
        list->insertChildAt(tree.c->node(), tree.b->node(), 0, true);
        EXPECT_EQ(scene.entries(tree.log),
                  (DisplayEventStrings{"removed@2", "removedFromStage@2", "added@2", "addedToStage@2"}));
        EXPECT_EQ(tree.c->node()->parent(), tree.b->node());
        EXPECT_EQ(list->touchListenerCount(), touches);
    });
}

TEST_F(DisplayListEventsTest, ReorderingSendsNothingAndLeavingTheStageTakesItsCounts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayEventTree tree(scene);
        DisplayList* list = tree.list();
        DisplayObject* sibling = scene.newContainer(nullptr);
        list->insertChildAt(sibling->node(), tree.a->node(), 1, true);
        list->insertChildAt(tree.c->node(), tree.a->node(), 1, true);
        EXPECT_EQ(scene.entries(tree.log), DisplayEventStrings{});
        EXPECT_EQ(tree.a->node()->firstChild(), sibling->node());

        const int32_t touches = list->touchListenerCount();
        list->removeObject(tree.c->node(), true);
        EXPECT_EQ(scene.entries(tree.log), (DisplayEventStrings{"removed@2", "removedFromStage@2"}));
        EXPECT_EQ(list->touchListenerCount(), touches - 1);
        list->insertChildAt(tree.c->node(), tree.b->node(), 0, true);  // back on: no "removed"
        EXPECT_EQ(scene.entries(tree.log),
                  (DisplayEventStrings{"removed@2", "removedFromStage@2", "added@2", "addedToStage@2"}));
        EXPECT_EQ(list->touchListenerCount(), touches);
    });
}

TEST_F(DisplayListEventsTest, RemovingANodeWhoseRemovalRunsRaises2094) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayEventTree tree(scene);
        SObject* node = tree.c->node();
        node->setFlag(SObject::kRemoving, true);  // as inside its own "removed" listener
        const Raised error = raised(scene.core, [&] { tree.list()->removeObject(node, true); });
        EXPECT_EQ(error.id, PlayerScript::kErrorEventDispatchRecursion);
        EXPECT_EQ(node->parent(), tree.a->node()) << "the outer removal is still to finish";
        node->setFlag(SObject::kRemoving, false);
        tree.list()->removeObject(node, true);
        EXPECT_EQ(node->parent(), nullptr);
    });
}

// "render" listeners of objects off the stage wait in their tables and are
// registered once when the object joins the stage.
TEST_F(DisplayListEventsTest, RenderListenersAddedOffTheStageRegisterWhenItJoins) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayEventTree tree(scene);
        DisplayList* list = tree.list();
        DisplayObject* loose = scene.newContainer(nullptr);
        DisplayObject* inner = scene.newContainer(loose->node());
        for (DisplayObject* object : {loose, inner, loose}) {
            scene.listen(object, "render", scene.method(scene.newRecorder("render", tree.log), "record"));
        }
        EXPECT_EQ(list->renderListenerTotal(), 0u);
        list->insertChildAt(loose->node(), tree.b->node(), 0, true);
        ASSERT_EQ(list->renderListenerTotal(), 2u);
        EXPECT_EQ(list->renderListenerAt(0), inner) << "children first";
        EXPECT_EQ(list->renderListenerAt(1), loose);
        EXPECT_EQ(list->renderListenerContextAt(0), list->renderListenerContextAt(1));
    });
}

}  // namespace
}  // namespace player_script_testing
