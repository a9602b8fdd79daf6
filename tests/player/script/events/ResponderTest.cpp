// Responder: what the engine's callback through it calls, and what it does
// when the called function throws.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "net/script/ResponderObject.h"
#include "player/script/events/EventObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace ResponderAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::ResponderObject;
using ResponderEntries = std::vector<std::string>;

class ResponderTest : public EventTest {};

ResponderObject* contentResponder(EventScene& scene, Nerith::ScriptInstance* result) {
    auto* responder = static_cast<ResponderObject*>(Nerith::scriptObjectOf(
        scene.block.call(EventsGlobals::newResponder, {result->toValue(), Nerith::kNullObjectValue})));
    scene.keep(responder);
    return responder;
}

TEST_F(ResponderTest, AResponderCallsItsResultFunctionWithOneValueAndANullStatusNotAtAll) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* logger = scene.newLogger(log);
        // The status argument is optional; made outside content, there is
        // no origin.
        auto* responder = static_cast<ResponderObject*>(
            scene.construct(ResponderAbc::Responder::kClassId, {logger->toValue()}));
        EXPECT_EQ(responder->result(), logger);
        EXPECT_EQ(responder->status(), nullptr);
        EXPECT_EQ(responder->origin(), nullptr);

        // The logger declares one parameter and no rest: any other count
        // would throw instead of logging.
        const Nerith::TaggedValue value = scene.newEvent("result")->toValue();
        EXPECT_TRUE(responder->callFunction(responder->result(), value));
        EXPECT_FALSE(responder->callFunction(responder->status(), value));
        EXPECT_EQ(scene.entries(log), (ResponderEntries{"function@2"}));
        EXPECT_EQ(scene.console.text(), "");
    });
}

TEST_F(ResponderTest, AThrowingResponderFunctionIsReportedForTheContentThatMadeIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* thrower = scene.method(scene.newRecorder("thrower", log), "recordAndThrow");
        ResponderObject* responder = contentResponder(scene, thrower);
        EXPECT_EQ(responder->origin(), scene.block.content->securityContext());

        const Nerith::TaggedValue value = scene.newEvent("status")->toValue();
        EXPECT_FALSE(responder->callFunction(responder->result(), value));
        EXPECT_EQ(scene.console.text(), "Error: thrower\n");
        // The caller goes on: the responder answers the next call as well.
        EXPECT_FALSE(responder->callFunction(responder->result(), value));
        EXPECT_EQ(scene.entries(log), (ResponderEntries{"thrower@2", "thrower@2"}));
    });
}

}  // namespace
}  // namespace player_script_testing
