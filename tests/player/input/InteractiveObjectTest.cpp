// InteractiveObject's natives: the tab index's range and its change event,
// tabEnabled's default by kind and its event only on a change, the focus
// rectangle's three states, mouseEnabled forgetting the pointer target, and
// the soft keyboard's flag, area and request.
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::InteractiveObject;

class InteractiveObjectTest : public EventTest {};

TEST_F(InteractiveObjectTest, TabIndexRefusesBelowMinusOneAndAnnouncesOnlyChanges) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"tabIndexChange", "tabEnabledChange"});
        auto* a = static_cast<InteractiveObject*>(pointer.a);
        EXPECT_EQ(a->get_tabIndex(), -1);
        const Nerith::testing::Raised refused =
            Nerith::testing::raised(scene.core, [&] { a->set_tabIndex(-2); });
        EXPECT_EQ(refused.name, "RangeError");
        EXPECT_EQ(refused.id, 2027);
        a->set_tabIndex(4);
        a->set_tabIndex(4);
        EXPECT_EQ(a->get_tabIndex(), 4);
        a->set_tabIndex(-1);
        // A sprite is not tab-enabled until set; the same value again is
        // no change.
        EXPECT_FALSE(a->get_tabEnabled());
        a->set_tabEnabled(false);
        a->set_tabEnabled(true);
        EXPECT_TRUE(a->get_tabEnabled());
        EXPECT_EQ(pointer.take(),
                  (std::vector<std::string>{
                      "A tabIndexChange@2", "C tabIndexChange@3", "stage tabIndexChange@3",
                      "A tabIndexChange@2", "C tabIndexChange@3", "stage tabIndexChange@3",
                      "A tabEnabledChange@2", "C tabEnabledChange@3", "stage tabEnabledChange@3"}));
    });
}

TEST_F(InteractiveObjectTest, TheFocusRectangleIsUnsetTrueOrFalse) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        auto* a = static_cast<InteractiveObject*>(pointer.a);
        const struct {
            Nerith::TaggedValue stored;
            Nerith::TaggedValue read;
        } cases[] = {{Nerith::kTrueValue, Nerith::kTrueValue},
                     {Nerith::kUndefinedValue, Nerith::kNullObjectValue},
                     {pointer.b->toValue(), Nerith::kFalseValue},
                     {Nerith::kNullObjectValue, Nerith::kNullObjectValue}};
        for (const auto& c : cases) {
            a->set_focusRect(c.stored);
            EXPECT_EQ(a->get_focusRect(), c.read);
        }
    });
}

TEST_F(InteractiveObjectTest, ClearingMouseEnabledForgetsTheCachedTarget) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        const SPOINT onA{1500, 1500};
        for (SObject* node : {pointer.list->root(), pointer.c->node(), pointer.a->node()})
            node->setFlag(SObject::kDescendantChanged | SObject::kNeedsRedraw, false);
        EXPECT_EQ(pointer.list->findPointerTarget(onA, 0), pointer.a->node());
        static_cast<InteractiveObject*>(pointer.a)->set_mouseEnabled(false);
        // Searched again: A's shape now makes C the target.
        EXPECT_EQ(pointer.list->findPointerTarget(onA, 0), pointer.c->node());
    });
}

TEST_F(InteractiveObjectTest, TheSoftKeyboardFlagAndAreaAreKeptAndARequestShowsNoKeyboard) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        auto* a = static_cast<InteractiveObject*>(pointer.a);
        auto* field = static_cast<InteractiveObject*>(
            scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
        EXPECT_FALSE(a->get_needsSoftKeyboard());
        a->set_needsSoftKeyboard(true);
        EXPECT_TRUE(a->get_needsSoftKeyboard());
        // A text field's keyboard follows its type.
        field->set_needsSoftKeyboard(true);
        EXPECT_FALSE(field->get_needsSoftKeyboard());

        EXPECT_EQ(a->get_softKeyboardInputAreaOfInterest(), nullptr);
        a->set_softKeyboardInputAreaOfInterest(pointer.b);
        EXPECT_EQ(a->get_softKeyboardInputAreaOfInterest(), pointer.b);
        a->set_softKeyboardInputAreaOfInterest(nullptr);
        EXPECT_EQ(a->get_softKeyboardInputAreaOfInterest(), nullptr);

        // No soft keyboard here: asked for or not, none comes and the
        // focus stays where it was.
        pointer.listen({"focusIn", "softKeyboardActivating", "softKeyboardActivate"});
        for (bool needs : {false, true}) {
            a->set_needsSoftKeyboard(needs);
            EXPECT_FALSE(a->requestSoftKeyboard());
        }
        EXPECT_EQ(pointer.list->focusNode(), nullptr);
        EXPECT_TRUE(pointer.take().empty());
    });
}

}  // namespace
}  // namespace player_script_testing
