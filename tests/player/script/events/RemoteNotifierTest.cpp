// Remote notifications as script code sees them: the styles a subscription
// keeps, the mask the platform registers, and the registry a notifier is in
// while it has listeners.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/ApplicationState.h"
#include "player/script/notifications/RemoteNotifierObjects.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace player_script_testing {
namespace {

namespace NotifierAbc = PlayerScript::PlayerLibraryAbc;

class RemoteNotifierTest : public EventTest {
protected:
    static Nerith::ScriptInstance* stringVector(EventScene& scene, const std::vector<const char*>& texts) {
        Nerith::ScriptInstance* vector = Nerith::VectorClass::newVector(
            scene.toplevel, scene.toplevel->builtinClasses()->getClass(Nerith::kBuiltinClassString),
            uint32_t(texts.size()));
        for (uint32_t i = 0; i < texts.size(); i++)
            vector->setIndexedProperty(i, scene.string(texts[i]));
        return vector;
    }
    static std::string shown(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
    static int32_t registryCount(EventScene& scene) {
        int32_t count = 0;
        SafePointerList::Walk walk(scene.player.globals()->remoteNotifiers);
        while (walk.next() != nullptr)
            count++;
        return count;
    }
};

TEST_F(RemoteNotifierTest, OptionsKeepOnlyStyleNamesAndSubscribeRegistersTheirMask) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* notifier = scene.construct(NotifierAbc::RemoteNotifier::kClassId, {});
        Nerith::ScriptInstance* options =
            scene.construct(NotifierAbc::RemoteNotifierSubscribeOptions::kClassId, {});
        EXPECT_EQ(shown(scene, scene.property(options, "notificationStyles")), "null");

        const struct {
            std::vector<const char*> styles;  // empty: a null vector
            bool nullVector;
            const char* kept;
            uint32_t mask;
        } cases[] = {
            {{"alert", "vibrate", "badge"}, false, "alert,badge", 5},
            {{"sound"}, false, "sound", 2},
            {{"badge", "sound", "alert"}, false, "badge,sound,alert", 7},
            {{"vibrate"}, false, "", 7},  // nothing kept asks for every style
            {{}, true, "", 7},
        };
        for (const auto& c : cases) {
            const Nerith::TaggedValue value =
                c.nullVector ? Nerith::kNullObjectValue : stringVector(scene, c.styles)->toValue();
            scene.toplevel->setPublicProperty(options->toValue(), scene.core.internCString("notificationStyles"),
                                              value);
            EXPECT_EQ(shown(scene, scene.property(options, "notificationStyles")), c.kept);
            ioskit::registerForRemoteNotificationTypes(99);
            scene.callMethod(notifier, "subscribe", {options->toValue()});
            EXPECT_EQ(ioskit::registeredRemoteNotificationTypes(), c.mask) << c.kept;
        }
        scene.callMethod(notifier, "subscribe", {});
        EXPECT_EQ(ioskit::registeredRemoteNotificationTypes(), 7u);
        scene.callMethod(notifier, "unsubscribe", {});
        EXPECT_EQ(ioskit::registeredRemoteNotificationTypes(), 0u);

        Nerith::TaggedValue styles = scene.toplevel->getPublicProperty(
            scene.toplevel->playerClass(NotifierAbc::RemoteNotifier::kClassId)->toValue(),
            scene.core.internCString("supportedNotificationStyles"));
        EXPECT_EQ(shown(scene, styles), "alert,sound,badge");
    });
}

TEST_F(RemoteNotifierTest, ThePlatformPlayerRegistersNothingForAnUnknownStyle) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const std::vector<std::string> known = {"badge", "sound"};
        scene.player.registerRemoteNotifications(&known);
        EXPECT_EQ(ioskit::registeredRemoteNotificationTypes(), 3u);
        const std::vector<std::string> unknown = {"alert", "vibrate"};
        scene.player.registerRemoteNotifications(&unknown);
        EXPECT_EQ(ioskit::registeredRemoteNotificationTypes(), 3u);
    });
}

TEST_F(RemoteNotifierTest, ANotifierIsInTheRegistryWhileItHasListenersForItsEvents) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* notifier = static_cast<PlayerScript::RemoteNotifierObject*>(
            scene.construct(NotifierAbc::RemoteNotifier::kClassId, {}));
        scene.keep(notifier);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* first = scene.method(scene.newRecorder("first", log), "record");
        Nerith::ScriptInstance* second = scene.method(scene.newRecorder("second", log), "record");
        scene.keep(first);
        scene.keep(second);
        EXPECT_FALSE(notifier->inRegistry());

        scene.listen(notifier, "token", first);
        scene.listen(notifier, "token", second);
        EXPECT_TRUE(notifier->inRegistry());
        EXPECT_EQ(registryCount(scene), 1);
        scene.unlisten(notifier, "token", first);
        EXPECT_TRUE(notifier->inRegistry()) << "one token listener is left";
        scene.unlisten(notifier, "token", second);
        EXPECT_FALSE(notifier->inRegistry());
        EXPECT_EQ(registryCount(scene), 0);

        // Any listener joins; only the notifier's own events keep it there.
        scene.listen(notifier, "activate", first);
        EXPECT_TRUE(notifier->inRegistry());
        scene.listen(notifier, "status", first);
        scene.unlisten(notifier, "status", first);
        EXPECT_FALSE(notifier->inRegistry());
    });
}

}  // namespace
}  // namespace player_script_testing
