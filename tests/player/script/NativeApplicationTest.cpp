// NativeApplication's natives: the application object, the idle mode and
// threshold, the desktop features the phone answers with "no", and the
// invoke events a late listener still hears.
#include <string>

#include "PlayerLibraryConstants.h"
#include "net/NetworkChangeMonitor.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/Reachability.h"
#include "player/IntervalMgr.h"
#include "content/ScriptPlayer.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace AppAbc = PlayerScript::PlayerLibraryAbc;

class NativeApplicationTest : public EventTest {
protected:
    static Nerith::TaggedValue application(EventScene& scene) {
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(AppAbc::NativeApplication::kClassId);
        return scene.toplevel->getPublicProperty(cls->toValue(),
                                                 scene.core.internCString("nativeApplication"));
    }
    static std::string read(EventScene& scene, const char* name) {
        return text(scene.core.valueToString(
            scene.toplevel->getPublicProperty(application(scene), scene.core.internCString(name))));
    }
    static Raised write(EventScene& scene, const char* name, Nerith::TaggedValue value) {
        return raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(application(scene), scene.core.internCString(name), value);
        });
    }
    static std::string call(EventScene& scene, const char* name,
                            std::initializer_list<Nerith::TaggedValue> args) {
        std::vector<Nerith::TaggedValue> argv{application(scene)};
        argv.insert(argv.end(), args.begin(), args.end());
        Nerith::TaggedValue result = Nerith::kUndefinedValue;
        const Raised error = raised(scene.core, [&] {
            const Nerith::TaggedValue method =
                scene.toplevel->getPublicProperty(application(scene), scene.core.internCString(name));
            result = scene.toplevel->callValue(method, uint32_t(args.size()), argv.data());
        });
        return error.id >= 0 ? "error " + std::to_string(error.id) : text(scene.core.valueToString(result));
    }
};

TEST_F(NativeApplicationTest, TheApplicationObjectIsTheCoresOne) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        EXPECT_EQ(Nerith::scriptObjectOf(application(scene)), scene.core.getApplicationObject());
        EXPECT_EQ(read(scene, "runtimeVersion"), "4.0.0.1619");
        EXPECT_EQ(read(scene, "runtimePatchLevel"), "1619");
        EXPECT_EQ(read(scene, "applicationID"), "");
        scene.core.setApplicationId(scene.core.internCString("com.tilerunner.test"));
        EXPECT_EQ(read(scene, "applicationID"), "com.tilerunner.test");
    });
}

// Capabilities answers the device profile's values (the default profile: an
// iPhone of 320 x 568 points at the shell's scale).
TEST_F(NativeApplicationTest, CapabilitiesAnswerTheDeviceProfile) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        // The getters answer for the content whose code reads them.
        ScriptPlayer* content = scene.block.content;
        Nerith::CallFrameScope contentCode(
            &scene.core, PlayerScript::PlayerCodeContext::create(&scene.core, content->domainEnv(), kTestContentLevel,
                                                                 content, content->securityContext()));
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(AppAbc::Capabilities::kClassId);
        const auto get = [&](const char* name) {
            return text(scene.core.valueToString(
                scene.toplevel->getPublicProperty(cls->toValue(), scene.core.internCString(name))));
        };
        const CapabilityValues values = getCapabilityValues(23);
        EXPECT_EQ(get("manufacturer"), "Korva iOS");
        EXPECT_EQ(get("language"), values.language);
        EXPECT_EQ(get("language"), "en");
        EXPECT_EQ(get("os"), values.os);
        EXPECT_NE(get("os").find("iPhone"), std::string::npos);
        EXPECT_EQ(get("screenDPI"), std::to_string(values.screenDPI));
        EXPECT_EQ(get("screenResolutionX"), std::to_string(values.screenResolutionX));
        EXPECT_EQ(get("screenResolutionY"), std::to_string(values.screenResolutionY));
    });
}

TEST_F(NativeApplicationTest, SystemIdleModeKeepsTheDeviceAwakeByItsExactName) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        EXPECT_EQ(read(scene, "systemIdleMode"), "normal");
        EXPECT_EQ(write(scene, "systemIdleMode", scene.string("keepAwake")).id, -1);
        EXPECT_EQ(read(scene, "systemIdleMode"), "keepAwake");
        EXPECT_TRUE(ioskit::isIdleTimerDisabled());
        EXPECT_EQ(write(scene, "systemIdleMode", scene.string("KeepAwake")).id, 2008);
        EXPECT_EQ(write(scene, "systemIdleMode", Nerith::kNullStringValue).id, 2007);
        EXPECT_EQ(read(scene, "systemIdleMode"), "keepAwake");
        EXPECT_EQ(write(scene, "systemIdleMode", scene.string("normal")).id, -1);
        EXPECT_FALSE(ioskit::isIdleTimerDisabled());
    });
}

TEST_F(NativeApplicationTest, IdleThresholdTakesFiveSecondsToADay) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        EXPECT_EQ(read(scene, "idleThreshold"), "300");
        const struct {
            int32_t seconds;
            int32_t error;
        } cases[] = {{4, 2004}, {5, -1}, {86400, -1}, {86401, 2004}};
        for (const auto& c : cases)
            EXPECT_EQ(write(scene, "idleThreshold", Nerith::integerValue(c.seconds)).id, c.error)
                << c.seconds;
        EXPECT_EQ(read(scene, "idleThreshold"), "86400");
    });
}

TEST_F(NativeApplicationTest, ExitDoesNothingAutoExitStaysOnAndEditCommandsWithoutAFocusedFieldAnswerFalse) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        EXPECT_EQ(write(scene, "autoExit", Nerith::kFalseValue).id, -1);
        EXPECT_EQ(read(scene, "autoExit"), "true");
        EXPECT_EQ(call(scene, "exit", {Nerith::integerValue(3)}), "undefined");
        for (const char* command : {"copy", "cut", "paste", "clear", "selectAll"})
            EXPECT_EQ(call(scene, command, {}), "false") << command;
        EXPECT_EQ(read(scene, "openedWindows"), "");
        EXPECT_EQ(read(scene, "timeSinceLastUserInput"), "-1");
        EXPECT_EQ(write(scene, "menu", Nerith::kNullObjectValue).id, -1);
        EXPECT_EQ(read(scene, "menu"), "null") << "no application menu on the phone";
    });
}

TEST_F(NativeApplicationTest, ALateInvokeListenerHearsEveryEarlierInvokeInOrderOnTheNextTimerTick) {
    withEvents(Debugger::kNone, [this](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        auto* app = static_cast<PlayerScript::NativeApplicationObject*>(scene.core.getApplicationObject());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(app, "invoke", scene.method(scene.newRecorder("early", log), "record"));
        const char* first[] = {"a"};
        const char* second[] = {"b"};
        app->dispatchInvokeEvent(first, 1, nullptr);
        app->dispatchInvokeEvent(second, 1, nullptr);
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"early@2", "early@2"}));

        Nerith::ScriptInstance* late = scene.newRecorder("late", log);
        scene.listen(app, "invoke", scene.method(late, "recordAndKeep"));
        EXPECT_EQ(scene.entries(log).size(), 2u) << "nothing before the timer's tick";
        clock.advanceMilliseconds(20);
        scene.player.intervalMgr()->runTimers();
        // Only the new listener hears them, at the application as target.
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"early@2", "early@2", "late@2", "late@2"}));
        const Nerith::TaggedValue lastHeard = scene.property(late, "last");
        EXPECT_EQ(text(scene.core.valueToString(scene.property(Nerith::scriptObjectOf(lastHeard), "arguments"))),
                  "b");
        EXPECT_EQ(scene.property(Nerith::scriptObjectOf(lastHeard), "target"), app->toValue());

        // Later invokes reach both listeners once; the replay is over.
        app->dispatchInvokeEvent(first, 1, nullptr);
        clock.advanceMilliseconds(20);
        scene.player.intervalMgr()->runTimers();
        EXPECT_EQ(scene.entries(log).size(), 6u);
        EXPECT_EQ(app->queuedEvents()->getLength(), 3u);
    });
}

// Network changes that come within 2 seconds of one another give one
// "networkChange", 2 seconds after the last of them.
TEST_F(NativeApplicationTest, ABurstOfNetworkChangesGivesOneEventTwoSecondsAfterTheLast) {
    withEvents(Debugger::kNone, [this](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        auto* app = static_cast<PlayerScript::NativeApplicationObject*>(scene.core.getApplicationObject());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(app, "networkChange", scene.method(scene.newRecorder("change", log), "record"));
        const Nerith::Multiname* onNetworkChange = &scene.core.playerLibraryPool()->buildNameTable()->at(
            AppAbc::NativeApplication::Instance::Name::onNetworkChange);
        // The engine tells the application on behalf of its content.
        ScriptPlayer* content = scene.block.content;
        PlayerScript::PlayerCodeContext* contentContext = PlayerScript::PlayerCodeContext::create(
            &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
        const auto networkChanged = [&] {
            Nerith::CallFrameScope contentCode(&scene.core, contentContext);
            Nerith::TaggedValue argv[] = {app->toValue()};
            scene.toplevel->callPropertyWithBinding(app->toValue(), onNetworkChange, 0, argv,
                                                    scene.toplevel->dispatchTableOfValue(app->toValue()));
        };
        int32_t elapsed = 0;
        int32_t heardAt = -1;
        const auto runFor = [&](int32_t milliseconds) {
            for (int32_t step = 0; step < milliseconds; step += 100) {
                clock.advanceMilliseconds(100);
                elapsed += 100;
                scene.player.intervalMgr()->runTimers();
                if (heardAt < 0 && !scene.entries(log).empty())
                    heardAt = elapsed;
            }
        };
        networkChanged();
        runFor(900);
        networkChanged();
        runFor(900);
        networkChanged();
        runFor(5000);
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2"}));
        EXPECT_GE(heardAt, 1800 + 2000);
        EXPECT_LE(heardAt, 1800 + 2100);
    });
}

// A reachability change of the platform reaches the application through
// the player's network monitor, made when script first listens for
// "networkChange": one event, 2 seconds later.
TEST_F(NativeApplicationTest, AReachabilityChangeGivesOneNetworkChangeTwoSecondsLater) {
    withEvents(Debugger::kNone, [this](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        auto* app = static_cast<PlayerScript::NativeApplicationObject*>(scene.core.getApplicationObject());
        Nerith::ScriptInstance* log = scene.newLog();
        ioskit::signalReachabilityChange();  // nobody watches yet
        scene.listen(app, "networkChange", scene.method(scene.newRecorder("change", log), "record"));
        ASSERT_NE(scene.player.getNetworkChangeMonitor(), nullptr);
        EXPECT_TRUE(scene.player.getNetworkChangeMonitor()->isStarted());
        ioskit::signalReachabilityChange();
        int32_t heardAt = -1;
        for (int32_t elapsed = 100; elapsed <= 5000; elapsed += 100) {
            clock.advanceMilliseconds(100);
            scene.player.intervalMgr()->runTimers();
            if (heardAt < 0 && !scene.entries(log).empty())
                heardAt = elapsed;
        }
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2"}));
        EXPECT_GE(heardAt, 2000);
        EXPECT_LE(heardAt, 2100);
    });
}

// The presence check runs while anyone listens for "userIdle" (one timer
// however many listen; "userPresent" listeners do not count). The phone
// reports no input times, so the user never becomes idle.
TEST_F(NativeApplicationTest, UserIdleListenersRunOnePresenceCheckThatNeverFindsThePhoneIdle) {
    withEvents(Debugger::kNone, [this](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        auto* app = static_cast<PlayerScript::NativeApplicationObject*>(scene.core.getApplicationObject());
        IntervalMgr* timers = scene.player.intervalMgr();
        const int32_t timersBefore = timers->count();
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* idle = scene.method(scene.newRecorder("idle", log), "record");
        Nerith::ScriptInstance* present = scene.method(scene.newRecorder("present", log), "record");

        scene.listen(app, "userPresent", present);
        EXPECT_EQ(timers->count(), timersBefore);
        scene.listen(app, "userIdle", idle);
        scene.listen(app, "userIdle", present);
        EXPECT_EQ(timers->count(), timersBefore + 1);
        EXPECT_EQ(app->presenceListenerCount(), 2);

        for (int32_t second = 0; second < 2 * app->get_idleThreshold(); second++) {
            clock.advanceMilliseconds(1000);
            timers->runTimers();
        }
        EXPECT_TRUE(scene.entries(log).empty());
        EXPECT_FALSE(app->userIsIdle());
        EXPECT_EQ(timers->count(), timersBefore + 1) << "the check restarts its timer";

        scene.unlisten(app, "userIdle", present);
        EXPECT_EQ(timers->count(), timersBefore + 1);
        scene.unlisten(app, "userIdle", idle);
        scene.unlisten(app, "userIdle", idle);
        timers->runTimers();
        EXPECT_EQ(timers->count(), timersBefore);
        EXPECT_EQ(app->presenceListenerCount(), 0);

        // A later listener starts the check again.
        scene.listen(app, "userIdle", idle);
        EXPECT_EQ(timers->count(), timersBefore + 1);
    });
}

// activate() with no window list entry to choose from reaches the
// platform, which has nothing to bring forward.
TEST_F(NativeApplicationTest, ActivateWithOrWithoutAWindowChangesNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        EXPECT_EQ(call(scene, "activate", {}), "undefined");
        EXPECT_EQ(call(scene, "activate", {Nerith::kNullObjectValue}), "undefined");
        EXPECT_EQ(call(scene, "activate", {Nerith::integerValue(3)}), "error 1034");
    });
}

}  // namespace
}  // namespace player_script_testing
