// The "netStatus" events the legacy bridge sends for the peers of the
// network and storage classes: an info object built from its members, or
// converted from the peer's legacy info.
#include <string>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/system/ScriptBridge.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using Nerith::TaggedValue;
using PlayerScript::ScriptBridge::dispatchNetStatus;

class NetStatusBridgeTest : public EventTest {
protected:
    static std::string infoText(EventScene& scene, Nerith::ScriptInstance* recorder, const char* member) {
        const TaggedValue info = scene.property(Nerith::scriptObjectOf(scene.property(recorder, "last")), "info");
        const TaggedValue value = scene.property(Nerith::scriptObjectOf(info), member);
        return value == Nerith::kUndefinedValue ? "(undefined)" : text(scene.core.valueToString(value));
    }
};

TEST_F(NetStatusBridgeTest, ABuiltInfoCarriesCodeLevelExtrasAndDescription) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* recorder = scene.newRecorder("net", scene.newLog());
        scene.listen(dispatcher, "netStatus", scene.method(recorder, "recordAndKeep"));
        dispatchNetStatus(dispatcher, "NetConnection.Call.Failed", "error", scene.core.internCString("why"), nullptr,
                          nullptr, {{"extra", scene.core.intToValue(3)}}, false);
        const struct {
            const char* member;
            const char* expected;
        } cases[] = {{"code", "NetConnection.Call.Failed"},
                     {"level", "error"},
                     {"extra", "3"},
                     {"description", "why"},
                     {"details", "(undefined)"}};
        for (const auto& c : cases)
            EXPECT_EQ(infoText(scene, recorder, c.member), c.expected) << c.member;
    });
}

TEST_F(NetStatusBridgeTest, ALegacyInfoIsConvertedAndOneThatIsNoObjectSendsNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("net", log);
        scene.listen(dispatcher, "netStatus", scene.method(recorder, "recordAndKeep"));
        const ScriptAtom legacyNull = ScriptAtom::null();
        EXPECT_FALSE(dispatchNetStatus(dispatcher, "C", "status", nullptr, nullptr, &legacyNull, {}, false));
        EXPECT_TRUE(scene.entries(log).empty());

        ScriptObject* legacyInfo = scene.player.newScriptObject(0);
        legacyInfo->setStringMember("code", "SharedObject.Flush.Success");
        const ScriptAtom legacy = ScriptAtom::ofObject(legacyInfo);
        dispatchNetStatus(dispatcher, "ignored", "ignored", nullptr, nullptr, &legacy, {}, false);
        EXPECT_EQ(scene.entries(log).size(), 1u);
        EXPECT_EQ(infoText(scene, recorder, "code"), "SharedObject.Flush.Success");
        EXPECT_EQ(infoText(scene, recorder, "level"), "(undefined)");
    });
}

}  // namespace
}  // namespace player_script_testing
