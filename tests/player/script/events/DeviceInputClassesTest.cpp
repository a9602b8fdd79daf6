// The classes of devices this platform does not have: game controllers
// (none are reported) and native drag and drop (no drag ever starts).
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace DeviceAbc = PlayerScript::PlayerLibraryAbc;

class DeviceInputClassesTest : public EventTest {
protected:
    static Nerith::ScriptInstance* classObject(EventScene& scene, uint32_t classId) {
        return scene.toplevel->playerClass(classId);
    }
    static std::string shown(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
    static Raised callRaised(EventScene& scene, Nerith::ScriptInstance* target, const char* name,
                             std::initializer_list<Nerith::TaggedValue> args) {
        return raised(scene.core, [&] { scene.callMethod(target, name, args); });
    }
};

TEST_F(DeviceInputClassesTest, GameInputReportsNoDevices) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* gameInput = classObject(scene, DeviceAbc::GameInput::kClassId);
        EXPECT_EQ(shown(scene, scene.property(gameInput, "isSupported")), "false");
        EXPECT_EQ(shown(scene, scene.property(gameInput, "numDevices")), "0");
        EXPECT_EQ(shown(scene, scene.callMethod(gameInput, "getDeviceAt", {Nerith::integerValue(0)})), "null");

        Nerith::ScriptInstance* device = classObject(scene, DeviceAbc::GameInputDevice::kClassId);
        EXPECT_EQ(shown(scene, scene.property(device, "MAX_BUFFER_SIZE")), "32000");
        const Raised write = raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(device->toValue(), scene.core.internCString("MAX_BUFFER_SIZE"),
                                              Nerith::integerValue(1));
        });
        EXPECT_EQ(write.id, 1074);
        EXPECT_EQ(shown(scene, scene.property(device, "MAX_BUFFER_SIZE")), "32000");

        // Only the engine makes devices and controls; a GameInput is ordinary.
        for (uint32_t classId : {DeviceAbc::GameInputDevice::kClassId, DeviceAbc::GameInputControl::kClassId}) {
            const Raised made = raised(scene.core, [&] { scene.construct(classId, {}); });
            EXPECT_EQ(made.id, 2012) << classId;
        }
        EXPECT_NE(scene.construct(DeviceAbc::GameInput::kClassId, {}), nullptr);
    });
}

TEST_F(DeviceInputClassesTest, NativeDragIsSupportedButNoDragStarts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* manager = classObject(scene, DeviceAbc::NativeDragManager::kClassId);
        EXPECT_EQ(shown(scene, scene.property(manager, "isSupported")), "true");
        EXPECT_EQ(shown(scene, scene.property(manager, "dropAction")), "none");
        scene.toplevel->setPublicProperty(manager->toValue(), scene.core.internCString("dropAction"),
                                          scene.string("move"));
        EXPECT_EQ(shown(scene, scene.property(manager, "dropAction")), "none");

        const Raised noTarget = callRaised(scene, manager, "acceptDragDrop", {Nerith::kNullObjectValue});
        EXPECT_EQ(noTarget.id, 2007);
        Nerith::ScriptInstance* sprite = scene.newDisplayObject(DeviceAbc::Sprite::kClassId);
        EXPECT_EQ(callRaised(scene, manager, "acceptDragDrop", {sprite->toValue()}).id, -1);

        const Raised noClipboard =
            callRaised(scene, manager, "doDrag", {sprite->toValue(), Nerith::kNullObjectValue});
        EXPECT_EQ(noClipboard.id, 2007);
        EXPECT_EQ(shown(scene, scene.property(manager, "isDragging")), "false");
        EXPECT_EQ(shown(scene, scene.property(manager, "dragInitiator")), "null");

        Nerith::ScriptInstance* actions = classObject(scene, DeviceAbc::NativeDragActions::kClassId);
        EXPECT_EQ(shown(scene, scene.property(actions, "COPY")) + shown(scene, scene.property(actions, "MOVE")) +
                      shown(scene, scene.property(actions, "LINK")) + shown(scene, scene.property(actions, "NONE")),
                  "copymovelinknone");
    });
}

}  // namespace
}  // namespace player_script_testing
