// The sensor, device and stage-state event classes as content code makes,
// clones and prints them, and the throttle states' names.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace DeviceAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class DeviceEventClassesTest : public EventTest {
protected:
    static ScriptInstance* cloneOf(EventScene& scene, ScriptInstance* event) {
        return Nerith::scriptObjectOf(scene.callMethod(event, "clone"));
    }
    static double number(EventScene& scene, ScriptInstance* object, const char* name) {
        return scene.core.valueToNumber(scene.property(object, name));
    }
};

// Made with the type alone: the defaults, and which texts list eventPhase.
TEST_F(DeviceEventClassesTest, EachClassPrintsItsDefaultsInItsOwnOrder) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* printed;
        } cases[] = {
            {DeviceAbc::AccelerometerEvent::kClassId,
             "[AccelerometerEvent type=\"t\" bubbles=false cancelable=false timestamp=0 accelerationX=0 "
             "accelerationY=0 accelerationZ=0]"},
            {DeviceAbc::GeolocationEvent::kClassId,
             "[GeolocationEvent type=\"t\" bubbles=false cancelable=false latitude=0 longitude=0 altitude=0 "
             "horizontalAccuracy=0 verticalAccuracy=0 speed=0 heading=0 timestamp=0]"},
            {DeviceAbc::StageOrientationEvent::kClassId,
             "[StageOrientationEvent type=\"t\" bubbles=false cancelable=false beforeOrientation=null "
             "afterOrientation=null]"},
            {DeviceAbc::ActivityEvent::kClassId,
             "[ActivityEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 activating=false]"},
            {DeviceAbc::FullScreenEvent::kClassId,
             "[FullScreenEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 fullScreen=false "
             "interactive=false]"},
            {DeviceAbc::ThrottleEvent::kClassId,
             "[ThrottleEvent type=\"t\" bubbles=false cancelable=false eventPhase=2 state=null "
             "targetFrameRate=0]"},
            {DeviceAbc::GameInputEvent::kClassId,
             "[Event type=\"t\" bubbles=false cancelable=false eventPhase=2]"},
        };
        for (const auto& c : cases) {
            ScriptInstance* event = scene.construct(c.classId, {scene.string("t")});
            EXPECT_EQ(scene.describe(event), c.printed);
            EXPECT_EQ(scene.describe(cloneOf(scene, event)), c.printed);
        }
    });
}

TEST_F(DeviceEventClassesTest, ClonesKeepTheValuesTheConstructorTook) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto numbers = [&](std::initializer_list<double> values) {
            std::vector<TaggedValue> args = {scene.string("update"), Nerith::kFalseValue,
                                             Nerith::kFalseValue};
            for (double value : values)
                args.push_back(scene.core.doubleToValue(value));
            return args;
        };
        std::vector<TaggedValue> accelerometerArgs = numbers({5, 1, 2, 3});
        ScriptInstance* accelerometer = scene.construct(
            DeviceAbc::AccelerometerEvent::kClassId,
            {accelerometerArgs[0], accelerometerArgs[1], accelerometerArgs[2], accelerometerArgs[3],
             accelerometerArgs[4], accelerometerArgs[5], accelerometerArgs[6]});
        EXPECT_EQ(number(scene, accelerometer, "timestamp"), 5) << "the timestamp comes first";
        EXPECT_EQ(number(scene, accelerometer, "accelerationX"), 1);
        EXPECT_EQ(number(scene, cloneOf(scene, accelerometer), "accelerationZ"), 3);

        std::vector<TaggedValue> g = numbers({1, 2, NAN, 4, 5, 6, 7, 8});
        ScriptInstance* geolocation =
            scene.construct(DeviceAbc::GeolocationEvent::kClassId,
                            {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10]});
        ScriptInstance* geolocationCopy = cloneOf(scene, geolocation);
        EXPECT_TRUE(std::isnan(number(scene, geolocationCopy, "altitude")));
        EXPECT_EQ(number(scene, geolocationCopy, "heading"), 7);
        EXPECT_EQ(number(scene, geolocationCopy, "timestamp"), 8);

        // The copy is made with fullScreen and interactive, not activating.
        ScriptInstance* fullScreen = scene.construct(
            DeviceAbc::FullScreenEvent::kClassId,
            {scene.string("fullScreen"), Nerith::kFalseValue, Nerith::kFalseValue, Nerith::kTrueValue});
        scene.toplevel->setPublicProperty(fullScreen->toValue(), scene.core.internCString("activating"),
                                          Nerith::kTrueValue);
        ScriptInstance* fullScreenCopy = cloneOf(scene, fullScreen);
        EXPECT_EQ(scene.property(fullScreenCopy, "activating"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(fullScreenCopy, "fullScreen"), Nerith::kTrueValue);
    });
}

TEST_F(DeviceEventClassesTest, TheThrottleStatesAndTheUpdateTypesShareTheirTexts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;
        } cases[] = {
            {DeviceAbc::ThrottleType::kClassId, "THROTTLE", "throttle"},
            {DeviceAbc::ThrottleType::kClassId, "PAUSE", "pause"},
            {DeviceAbc::ThrottleType::kClassId, "RESUME", "resume"},
            {DeviceAbc::ThrottleEvent::kClassId, "THROTTLE", "throttle"},
            {DeviceAbc::AccelerometerEvent::kClassId, "UPDATE", "update"},
            {DeviceAbc::GeolocationEvent::kClassId, "UPDATE", "update"},
            {DeviceAbc::GesturePhase::kClassId, "UPDATE", "update"},
        };
        for (const auto& c : cases) {
            Nerith::ClassClosure* cls = scene.toplevel->playerClass(c.classId);
            EXPECT_EQ(text(scene.core.valueToString(scene.property(cls, c.name))), c.text) << c.name;
        }
        ScriptInstance* type = scene.construct(DeviceAbc::ThrottleType::kClassId, {});
        EXPECT_NE(type, nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
