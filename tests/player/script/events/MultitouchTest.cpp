// Multitouch's natives over the platform player, and the touch event's
// tool buttons and samples.
#include <string>

#include "PlayerLibraryConstants.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/events/PointerEventObjects.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/library/data/ByteArrayClass.h"

namespace player_script_testing {
namespace {

namespace TouchAbc = PlayerScript::PlayerLibraryAbc;

class MultitouchTest : public EventTest {
protected:
    static Nerith::TaggedValue multitouch(EventScene& scene) {
        return scene.toplevel->playerClass(TouchAbc::Multitouch::kClassId)->toValue();
    }
    static std::string read(EventScene& scene, const char* name) {
        return text(scene.core.valueToString(
            scene.toplevel->getPublicProperty(multitouch(scene), scene.core.internCString(name))));
    }
    static Raised write(EventScene& scene, const char* name, Nerith::TaggedValue value) {
        return raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(multitouch(scene), scene.core.internCString(name), value);
        });
    }
};

TEST_F(MultitouchTest, TheInputModeIsGestureFromThePlatformPlayersStartAndTakesOnlyItsNames) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EXPECT_EQ(read(scene, "inputMode"), "gesture");
        const struct {
            const char* name;
            int32_t error;
            const char* after;
        } cases[] = {
            {"touchPoint", -1, "touchPoint"}, {"GESTURE", 2008, "touchPoint"},
            {nullptr, 2007, "touchPoint"},    {"none", -1, "none"},
            {"gesture", -1, "gesture"},
        };
        for (const auto& c : cases) {
            const Raised error = write(scene, "inputMode",
                                       c.name != nullptr ? scene.string(c.name) : Nerith::kNullStringValue);
            EXPECT_EQ(error.id, c.error) << (c.name != nullptr ? c.name : "null");
            EXPECT_EQ(read(scene, "inputMode"), c.after) << (c.name != nullptr ? c.name : "null");
        }
    });
}

TEST_F(MultitouchTest, TheDeviceAnswersWhatItDelivers) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EXPECT_EQ(read(scene, "supportsTouchEvents"), "true");
        EXPECT_EQ(read(scene, "supportsGestureEvents"), "true");
        EXPECT_EQ(read(scene, "maxTouchPoints"), "5");
        EXPECT_EQ(read(scene, "supportedGestures"),
                  "gestureZoom,gesturePan,gestureRotate,gestureTwoFingerTap,gestureSwipe");
        EXPECT_EQ(read(scene, "mapTouchToMouse"), "true");
        EXPECT_EQ(write(scene, "mapTouchToMouse", Nerith::kFalseValue).id, -1);
        EXPECT_FALSE(scene.player.mapTouchToMouse());
    });
}

TEST_F(MultitouchTest, ToolButtonsAreOneByteAndSetSamplesStoresTheFloatsRead) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* event = static_cast<PlayerScript::TouchEventObject*>(
            scene.construct(TouchAbc::TouchEvent::kClassId, {scene.string("touchMove")}));
        event->setToolButtons(1);
        EXPECT_TRUE(event->isToolButtonDown(0));
        EXPECT_TRUE(event->isToolButtonDown(256)) << "256 is bit 0";
        EXPECT_FALSE(event->isToolButtonDown(8));

        Nerith::ClassClosure* bytesClass =
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        Nerith::TaggedValue argv[] = {bytesClass->toValue()};
        auto* bytes =
            static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(bytesClass->construct(0, argv)));
        Nerith::ByteArray& store = bytes->store();
        const uint8_t ten[10] = {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 7, 7};  // 1.0f, 2.0f and two bytes more
        store.setEndian(Nerith::DataIOBase::kLittleEndian);
        for (uint8_t byte : ten)
            store.writeByte(byte);
        store.setPosition(0);
        event->setSamples(bytes);
        EXPECT_EQ(event->samples(), (std::vector<float>{1.0f, 2.0f}));
        EXPECT_EQ(store.position(), 8u);
        // Fewer bytes after the position than the length: only those.
        store.setPosition(4);
        event->setSamples(bytes);
        EXPECT_EQ(event->samples(), (std::vector<float>{2.0f}));
    });
}

}  // namespace
}  // namespace player_script_testing
