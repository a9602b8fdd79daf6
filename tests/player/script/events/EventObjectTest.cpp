// Events as content code makes and reads them: their text form, their
// first state, and the errors of the constructor.
#include "PlayerLibraryConstants.h"
#include "player/script/events/EventObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventObject;

class EventObjectTest : public EventTest {};

TEST_F(EventObjectTest, ANewEventPrintsItsTypeFlagsAndTheTargetPhase) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventObject* event = scene.newEvent("enterFrame");
        EXPECT_EQ(scene.describe(event),
                  "[Event type=\"enterFrame\" bubbles=false cancelable=false eventPhase=2]");
        EXPECT_EQ(event->target(), nullptr);
        EXPECT_EQ(event->currentTarget(), nullptr);
        EXPECT_TRUE(Nerith::isNull(scene.property(event, "target")));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(event, "eventPhase"))), "2");
        EXPECT_EQ(scene.describe(scene.newEvent("change", true, true)),
                  "[Event type=\"change\" bubbles=true cancelable=true eventPhase=2]");
    });
}

TEST_F(EventObjectTest, ANullTypeRaisesTypeError2007NamingType) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        const Raised error = scene.raisedBy(EventsGlobals::newEvent, {Nerith::kNullObjectValue});
        EXPECT_EQ(error.name, "TypeError");
        EXPECT_EQ(error.id, 2007);
    });
}

TEST_F(EventObjectTest, PreventDefaultTakesEffectOnlyOnACancelableEvent) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        for (bool cancelable : {false, true}) {
            EventObject* event = scene.newEvent("select", false, cancelable);
            event->preventDefault();
            EXPECT_EQ(event->isDefaultPrevented(), cancelable);
        }
    });
}

// A String property holding null prints as null without quotes; the
// properties follow eventPhase in the order the class lists them.
TEST_F(EventObjectTest, AnErrorEventListsItsTextAndIdAfterThePhase) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* withText = Nerith::scriptObjectOf(
            scene.block.call(EventsGlobals::newErrorEvent,
                             {scene.string("error"), scene.string("disk full"), scene.core.intToValue(7)}));
        EXPECT_EQ(scene.describe(withText),
                  "[ErrorEvent type=\"error\" bubbles=false cancelable=false eventPhase=2 text=\"disk full\" "
                  "errorID=7]");
        Nerith::ScriptInstance* withoutText = Nerith::scriptObjectOf(
            scene.block.call(EventsGlobals::newErrorEvent,
                             {scene.string("error"), Nerith::kNullObjectValue, scene.core.intToValue(0)}));
        EXPECT_EQ(
            scene.describe(withoutText),
            "[ErrorEvent type=\"error\" bubbles=false cancelable=false eventPhase=2 text=null errorID=0]");
    });
}

}  // namespace
}  // namespace player_script_testing
