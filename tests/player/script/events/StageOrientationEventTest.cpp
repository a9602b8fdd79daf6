// The stage's orientation events as the platform's rotations raise them:
// script may cancel "orientationChanging"; "orientationChange" only tells.
#include <string>

#include "display/StageObject.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/StageOrientation.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventObject;

class StageOrientationEventTest : public EventTest {};

TEST_F(StageOrientationEventTest, ScriptMayCancelATurnButOnlyHearsItsEnd) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EXPECT_FALSE(PlayerScript::dispatchOrientationChanging(&scene.core, "default", "rotatedLeft"))
            << "nobody listens";
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* canceller = scene.newRecorder("cancel", log);
        Nerith::ScriptInstance* keeper = scene.newRecorder("keep", log);
        for (const char* type : {"orientationChanging", "orientationChange"}) {
            scene.listen(scene.stage(), type, scene.method(canceller, "recordAndPrevent"));
            scene.listen(scene.stage(), type, scene.method(keeper, "recordAndKeep"));
        }

        EXPECT_TRUE(PlayerScript::dispatchOrientationChanging(&scene.core, "default", "rotatedLeft"));
        auto* changing = static_cast<EventObject*>(Nerith::scriptObjectOf(scene.property(keeper, "last")));
        EXPECT_EQ(scene.describe(changing),
                  "[StageOrientationEvent type=\"orientationChanging\" bubbles=false cancelable=true "
                  "beforeOrientation=\"default\" afterOrientation=\"rotatedLeft\"]");

        EXPECT_FALSE(PlayerScript::dispatchOrientationChange(&scene.core, "rotatedLeft", "upsideDown"))
            << "a turn that has happened cannot be prevented";
        auto* change = static_cast<EventObject*>(Nerith::scriptObjectOf(scene.property(keeper, "last")));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(change, "afterOrientation"))), "upsideDown");
        EXPECT_EQ(scene.entries(log).size(), 4u);
    });
}

}  // namespace
}  // namespace player_script_testing
