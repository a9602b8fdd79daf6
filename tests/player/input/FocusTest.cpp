// Keyboard focus over the pointer scene: the tab order by position and by
// tabIndex, its ends, the focus events and a refused change, and the
// arrow keys' choice.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

using FocusStrings = std::vector<std::string>;

// The platform's key numbers.
constexpr int32_t kFocusTab = 18, kFocusDown = 15;

class FocusTest : public EventTest {
protected:
    static bool pressKey(PointerScene& pointer, int32_t number) {
        const bool flags[4] = {};
        const bool more[2] = {};
        ZarvoKey key(number, true, flags, false, more, 0);
        return pointer.player.dispatchNavigationKey(pointer.list, key);
    }
    static PlayerScript::InteractiveObject* interactive(PlayerScript::DisplayObject* object) {
        return static_cast<PlayerScript::InteractiveObject*>(object);
    }
    static std::string focusName(PointerScene& pointer) {
        SObject* focus = pointer.list->tabFocus();
        if (focus == nullptr)
            return "none";
        const std::pair<PlayerScript::DisplayObject*, const char*> named[] = {{pointer.a, "A"},
                                                                              {pointer.b, "B"}};
        for (const auto& [object, name] : named) {
            if (object->node() == focus)
                return name;
        }
        return "other";
    }
};

TEST_F(FocusTest, TabWalksByPositionOrByTabIndexAndReportsItsEnds) {
    const struct {
        int32_t indexA, indexB;  // -1: unset
        bool third;              // a tab-enabled sprite without index
        FocusStrings forward;
    } cases[] = {
        {-1, -1, false, {"A", "B", "A"}},
        // An explicit order holds only the indexed objects.
        {5, 2, true, {"B", "A", "B"}},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            interactive(pointer.a)->set_tabEnabled(true);
            interactive(pointer.b)->set_tabEnabled(true);
            if (entry.indexA >= 0)
                interactive(pointer.a)->set_tabIndex(entry.indexA);
            if (entry.indexB >= 0)
                interactive(pointer.b)->set_tabIndex(entry.indexB);
            if (entry.third)
                interactive(pointer.newSprite(pointer.c->node(), {500, 200}, 100))->set_tabEnabled(true);
            FocusStrings walked;
            for (size_t i = 0; i < entry.forward.size(); i++) {
                pointer.list->tabToNext(false, nullptr);
                walked.push_back(focusName(pointer));
            }
            EXPECT_EQ(walked, entry.forward);
            // At the last object, Tab with an end reports it and stays.
            pointer.list->tabToNext(false, nullptr);
            int32_t end = 0;
            pointer.list->tabToNext(false, &end);
            EXPECT_EQ(end, 1);
            EXPECT_EQ(focusName(pointer), entry.forward[1]);
            pointer.list->tabToNext(true, &end);
            EXPECT_EQ(end, 0);
            EXPECT_EQ(focusName(pointer), entry.forward[0]);
            pointer.list->tabToNext(true, &end);
            EXPECT_EQ(end, -1);
        });
    }
}

TEST_F(FocusTest, TabSendsFocusEventsAndAPreventedKeyFocusChangeKeepsTheFocus) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        interactive(pointer.a)->set_tabEnabled(true);
        interactive(pointer.b)->set_tabEnabled(true);
        pointer.listen({"focusIn", "focusOut", "keyFocusChange"});
        EXPECT_TRUE(pressKey(pointer, kFocusTab));
        EXPECT_EQ(pointer.take(),
                  (FocusStrings{"stage keyFocusChange@2", "A focusIn@2", "C focusIn@3", "stage focusIn@3"}));
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("stage keyFocusChange"), "relatedObject")), "A");
        EXPECT_TRUE(pressKey(pointer, kFocusTab));
        EXPECT_EQ(pointer.take(),
                  (FocusStrings{"A keyFocusChange@2", "C keyFocusChange@3", "stage keyFocusChange@3",
                                "A focusOut@2", "C focusOut@3", "stage focusOut@3", "B focusIn@2",
                                "C focusIn@3", "stage focusIn@3"}));
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("B focusIn"), "relatedObject")), "A");
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("A focusOut"), "relatedObject")), "B");

        Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
        scene.listen(pointer.stage, "keyFocusChange", scene.method(refuser, "recordAndPrevent"));
        pressKey(pointer, kFocusTab);
        EXPECT_EQ(focusName(pointer), "B");
        EXPECT_EQ(pointer.list->focusNode(), pointer.b->node());
    });
}

TEST_F(FocusTest, ArrowDownPrefersAnObjectOverlappingAcrossWhateverItsDistance) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        display_testing::HeadlessViewClient client(400, 400);
        coreplayer::View view(pointer.list, &client);
        interactive(pointer.a)->set_tabEnabled(true);
        // Far below A and overlapping it across, or near and beside it.
        auto* far = pointer.newSprite(pointer.c->node(), {1000, 7000}, 500);
        auto* near = pointer.newSprite(pointer.c->node(), {2100, 2200}, 500);
        interactive(far)->set_tabEnabled(true);
        interactive(near)->set_tabEnabled(true);
        pressKey(pointer, kFocusTab);
        ASSERT_EQ(focusName(pointer), "A");
        EXPECT_FALSE(pointer.list->focusRectArea().isEmpty()) << "the focus frame is drawn";
        EXPECT_TRUE(pressKey(pointer, kFocusDown));
        EXPECT_EQ(pointer.list->tabFocus(), far->node());
    });
}

}  // namespace
}  // namespace player_script_testing
