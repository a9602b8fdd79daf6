// The input event builders called directly: what they do with a related
// object the receiver may not see, a receiver that is no InteractiveObject,
// and the update-after-event request.
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/events/InputEventDispatch.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

class InputEventBuildersTest : public EventTest {
protected:
    // An object that keeps the last event it heard of `type`.
    static Nerith::ScriptInstance* keeper(EventScene& scene, Nerith::ScriptInstance* target,
                                          const char* type) {
        Nerith::ScriptInstance* recorder = scene.newRecorder(type, scene.newLog());
        scene.listen(target, type, scene.method(recorder, "recordAndKeep"));
        return recorder;
    }
    static std::string lastField(EventScene& scene, Nerith::ScriptInstance* recorder, const char* name) {
        const Nerith::TaggedValue event = scene.property(recorder, "last");
        if (!Nerith::isObjectValue(event))
            return "(none)";
        return text(scene.core.valueToString(scene.property(Nerith::scriptObjectOf(event), name)));
    }
};

TEST_F(InputEventBuildersTest, ARelatedObjectOfAnotherDomainIsHidden) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* a = scene.newContainer(scene.stage()->node());
        PlayerScript::DisplayObject* stranger = scene.newContainer(scene.stage()->node());
        stranger->setCreatorSecurityContext(
            SecurityContext::create(scene.core.gc(), newSandboxDomain(scene.player)));
        PlayerScript::DisplayObject* neighbour = scene.newContainer(scene.stage()->node());
        Nerith::ScriptInstance* focus = keeper(scene, a, "focusIn");
        Nerith::ScriptInstance* mouse = keeper(scene, a, "mouseOver");
        Nerith::String* focusIn = scene.core.internCString("focusIn");
        Nerith::String* mouseOver = scene.core.internCString("mouseOver");

        PlayerScript::dispatchFocusEvent(a, focusIn, true, false, neighbour, 9, nullptr);
        EXPECT_EQ(lastField(scene, focus, "isRelatedObjectInaccessible"), "false");
        EXPECT_EQ(lastField(scene, focus, "direction"), "none");
        EXPECT_EQ(lastField(scene, focus, "keyCode"), "9");
        PlayerScript::dispatchFocusEvent(a, focusIn, true, false, stranger, 9, nullptr);
        EXPECT_EQ(lastField(scene, focus, "relatedObject"), "null");
        EXPECT_EQ(lastField(scene, focus, "isRelatedObjectInaccessible"), "true");
        PlayerScript::dispatchMouseEvent(a, mouseOver, true, false, 0, 0, stranger, 0, 0, nullptr, false);
        EXPECT_EQ(lastField(scene, mouse, "relatedObject"), "null");
        EXPECT_EQ(lastField(scene, mouse, "isRelatedObjectInaccessible"), "true");
    });
}

TEST_F(InputEventBuildersTest, ANativeViewFocusEventAlwaysHidesItsRelatedObject) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* a = scene.newContainer(scene.stage()->node());
        Nerith::ScriptInstance* focus = keeper(scene, a, "focusOut");
        PlayerScript::dispatchNativeViewFocusEvent(a, scene.core.internCString("focusOut"), false, false,
                                                   scene.core.internCString("top"));
        EXPECT_EQ(lastField(scene, focus, "isRelatedObjectInaccessible"), "true");
        EXPECT_EQ(lastField(scene, focus, "direction"), "top");
    });
}

TEST_F(InputEventBuildersTest, NothingIsMadeForAReceiverThatIsNoInteractiveObject) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        for (const char* type : {"mouseDown", "keyDown"})
            scene.listen(dispatcher, type, scene.method(scene.newRecorder(type, log), "record"));
        bool dispatched = false;
        EXPECT_FALSE(PlayerScript::dispatchMouseEvent(dispatcher, scene.core.internCString("mouseDown"), true,
                                                      false, 0, 0, nullptr, 0, 1, &dispatched, false));
        EXPECT_FALSE(PlayerScript::dispatchKeyboardEvent(dispatcher, scene.core.internCString("keyDown"),
                                                         true, false, 65, 65, 0, &dispatched));
        EXPECT_FALSE(dispatched);
        EXPECT_EQ(scene.entries(log), std::vector<std::string>{});
    });
}

TEST_F(InputEventBuildersTest, AKeyDispatchClearsTheUpdateRequestAndAFocusDispatchKeepsIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* a = scene.newContainer(scene.stage()->node());
        Nerith::ScriptInstance* key = keeper(scene, a, "keyDown");
        keeper(scene, a, "focusIn");
        CorePlayer& player = *scene.core.player();
        player.setUpdateAfterEvent(true);
        PlayerScript::dispatchFocusEvent(a, scene.core.internCString("focusIn"), true, false, nullptr, 0,
                                         nullptr);
        EXPECT_TRUE(player.updateAfterEvent());
        bool dispatched = false;
        PlayerScript::dispatchKeyboardEvent(a, scene.core.internCString("keyDown"), true, false, 97, 65, 0,
                                            &dispatched);
        EXPECT_TRUE(dispatched);
        EXPECT_FALSE(player.updateAfterEvent());
        EXPECT_EQ(lastField(scene, key, "charCode"), "97");
        EXPECT_EQ(lastField(scene, key, "ctrlKey"), "false");
    });
}

}  // namespace
}  // namespace player_script_testing
