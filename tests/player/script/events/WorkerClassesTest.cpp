// The worker classes as this platform has them: no worker service, one
// primordial worker, no channels; the classes' shapes still answer.
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/script/system/WorkerObjects.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace WorkerAbc = PlayerScript::PlayerLibraryAbc;

class WorkerClassesTest : public EventTest {
protected:
    static std::string shown(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
};

TEST_F(WorkerClassesTest, TheRunningWorkerIsPrimordialAndTheOnlyOne) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* workerClass = scene.toplevel->playerClass(WorkerAbc::Worker::kClassId);
        const Nerith::TaggedValue current = scene.property(workerClass, "current");
        ASSERT_TRUE(Nerith::isObjectValue(current));
        EXPECT_EQ(current, scene.property(workerClass, "current")) << "the same worker each time";
        Nerith::ScriptInstance* worker = Nerith::scriptObjectOf(current);
        EXPECT_EQ(shown(scene, scene.property(workerClass, "isSupported")), "false");
        EXPECT_EQ(shown(scene, scene.property(worker, "isPrimordial")), "true");
        EXPECT_EQ(shown(scene, scene.property(worker, "state")), "null");
        EXPECT_EQ(shown(scene, scene.callMethod(worker, "terminate")), "false");
        EXPECT_EQ(shown(scene, scene.callMethod(worker, "createMessageChannel", {current})), "null");

        scene.callMethod(worker, "setSharedProperty", {scene.string("key"), scene.string("value")});
        EXPECT_EQ(shown(scene, scene.callMethod(worker, "getSharedProperty", {scene.string("key")})), "undefined");
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("w", scene.newLog()), "record");
        scene.listen(worker, "workerState", listener);
        EXPECT_EQ(shown(scene, scene.callMethod(worker, "hasEventListener", {scene.string("workerState")})),
                  "false");

        Nerith::ScriptInstance* domainClass = scene.toplevel->playerClass(WorkerAbc::WorkerDomain::kClassId);
        Nerith::ScriptInstance* domain = Nerith::scriptObjectOf(scene.property(domainClass, "current"));
        EXPECT_EQ(shown(scene, scene.property(domainClass, "isSupported")), "false");
        EXPECT_EQ(shown(scene, scene.callMethod(domain, "listWorkers")), "null");

        Nerith::ScriptInstance* states = scene.toplevel->playerClass(WorkerAbc::WorkerState::kClassId);
        EXPECT_EQ(shown(scene, scene.property(states, "RUNNING")), "running");

        for (uint32_t classId : {WorkerAbc::Worker::kClassId, WorkerAbc::WorkerDomain::kClassId,
                                 WorkerAbc::MessageChannel::kClassId}) {
            EXPECT_EQ(raised(scene.core, [&] { scene.construct(classId, {}); }).id, 2012) << classId;
        }
    });
}

TEST_F(WorkerClassesTest, AChannelNamesItsStateAndPrintsItsClass) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ClassClosure* channelClass = scene.toplevel->playerClass(WorkerAbc::MessageChannel::kClassId);
        Nerith::TaggedValue argv[] = {channelClass->toValue()};
        auto* channel = static_cast<PlayerScript::MessageChannelObject*>(
            Nerith::scriptObjectOf(channelClass->constructWithCreator(channelClass->instanceCreator(), 0, argv)));
        const struct {
            int32_t state;
            const char* name;
        } cases[] = {{0, "open"}, {1, "closing"}, {2, "closed"}, {3, "null"}, {-1, "null"}};
        for (const auto& c : cases) {
            channel->setState(c.state);
            EXPECT_EQ(shown(scene, scene.property(channel, "state")), c.name) << c.state;
            EXPECT_EQ(shown(scene, scene.callMethod(channel, "toString")), "[object MessageChannel]");
        }
        EXPECT_EQ(shown(scene, scene.property(channel, "messageAvailable")), "false");
        EXPECT_EQ(shown(scene, scene.callMethod(channel, "receive")), "undefined");
    });
}

}  // namespace
}  // namespace player_script_testing
