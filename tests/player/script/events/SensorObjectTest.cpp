// Accelerometer and Geolocation over the platform's sensor stand-ins: the
// interval rules, joining and leaving the shared source, the polling that
// delivers each newer sample once in the getTimer base, the orientation
// turn of a reading, and the location service's mute changes.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "platform/ios/input/CTGeolocationEventSource.h"
#include "platform/ios/input/SensorObject.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ioskit/Accelerometer.h"
#include "platform/ioskit/LocationManager.h"
#include "platform/ioskit/NotificationCenter.h"
#include "player/script/PlayerToplevel.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace SensorAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::SensorObject;

// A root view controller fixed in one orientation.
class FixedOrientation final : public CTOrientationChaining {
public:
    explicit FixedOrientation(int32_t orientation) : m_orientation(orientation) {}
    int32_t orientation() const override { return m_orientation; }
    int32_t pendingOrientation() const override { return m_orientation; }
    bool autoOrients() const override { return false; }
    int32_t aspectRatio() const override { return 3; }
    bool isReorienting() const override { return false; }
    int32_t deviceOrientation() const override { return m_orientation; }
    void setOrientation(int32_t) override {}
    void setAutoOrients(bool) override {}
    void setAspectRatio(int32_t) override {}

private:
    int32_t m_orientation;
};

class SensorObjectTest : public EventTest {
protected:
    void TearDown() override {
        ioskit::LocationManager::changeAuthorizationStatus(ioskit::kLocationAuthorized);
        ioskit::LocationManager::setLocationServicesEnabled(true);
        ioskit::LocationManager::setHeadingAvailable(false);
        EventTest::TearDown();
    }

    struct Sensor {
        SensorObject* object;
        Nerith::ScriptInstance* recorder;
        Nerith::ScriptInstance* log;
    };
    // A sensor of the class with a keeping recorder for `type`.
    static Sensor listening(EventScene& scene, uint32_t classId, const char* type) {
        auto* object = static_cast<SensorObject*>(scene.construct(classId, {}));
        scene.keep(object);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder(type, log);
        Nerith::ScriptInstance* listener = scene.method(recorder, "recordAndKeep");
        scene.keep(listener);
        scene.listen(object, type, listener);
        return {object, recorder, log};
    }
    static double number(EventScene& scene, Nerith::ScriptInstance* recorder, const char* name) {
        Nerith::ScriptInstance* last = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        return scene.core.valueToNumber(scene.property(last, name));
    }
    static std::string text(EventScene& scene, Nerith::ScriptInstance* recorder, const char* name) {
        Nerith::ScriptInstance* last = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        return player_script_testing::text(scene.core.valueToString(scene.property(last, name)));
    }
    static size_t heard(EventScene& scene, const Sensor& sensor) { return scene.entries(sensor.log).size(); }
    static void accelerate(double x, double y, double z, double seconds) {
        ioskit::Accelerometer::shared().deliver({x, y, z, seconds});
    }
};

TEST_F(SensorObjectTest, RequestedIntervalsAreWholeMillisecondsOfAtLeastFifteen) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* sensor = static_cast<SensorObject*>(scene.construct(SensorAbc::Accelerometer::kClassId, {}));
        const struct {
            double interval;
            double kept;
            int32_t error;
        } cases[] = {{0, 15, -1}, {16.9, 16, -1}, {250, 250, -1}, {-1, 250, 1508}, {NAN, 15, -1}};
        for (const auto& c : cases) {
            const Raised error = raised(scene.core, [&] {
                scene.callMethod(sensor, "setRequestedUpdateInterval", {scene.core.doubleToValue(c.interval)});
            });
            EXPECT_EQ(error.id, c.error) << c.interval;
            EXPECT_EQ(sensor->requestedInterval(), c.kept) << c.interval;
        }
    });
}

TEST_F(SensorObjectTest, TheSourceRunsAtTheSmallestIntervalOfItsObjects) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ioskit::Accelerometer& platform = ioskit::Accelerometer::shared();
        Sensor slow = listening(scene, SensorAbc::Accelerometer::kClassId, "update");
        EXPECT_NE(platform.delegate(), nullptr) << "the first listener starts the accelerometer";
        EXPECT_DOUBLE_EQ(platform.updateInterval(), 0.1);
        Sensor fast = listening(scene, SensorAbc::Accelerometer::kClassId, "update");
        scene.callMethod(fast.object, "setRequestedUpdateInterval", {Nerith::integerValue(50)});
        EXPECT_DOUBLE_EQ(platform.updateInterval(), 0.05);

        scene.unlisten(fast.object, "update", scene.method(fast.recorder, "recordAndKeep"));
        EXPECT_FALSE(fast.object->isPolling());
        EXPECT_DOUBLE_EQ(platform.updateInterval(), 0.1);
        scene.unlisten(slow.object, "update", scene.method(slow.recorder, "recordAndKeep"));
        EXPECT_EQ(platform.delegate(), nullptr) << "the last one stops it";

        // A "status" listener alone joins the source but never polls.
        Sensor status = listening(scene, SensorAbc::Accelerometer::kClassId, "status");
        EXPECT_NE(platform.delegate(), nullptr);
        EXPECT_FALSE(status.object->isPolling());
    });
}

TEST_F(SensorObjectTest, EachNewerSampleIsDeliveredOnceInTheGetTimerBase) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Sensor sensor = listening(scene, SensorAbc::Accelerometer::kClassId, "update");
        ASSERT_TRUE(sensor.object->isPolling());
        sensor.object->poll();
        EXPECT_EQ(heard(scene, sensor), 0u) << "no sample yet";

        accelerate(0.25, -0.5, 1, 10.0);
        sensor.object->poll();
        sensor.object->poll();
        ASSERT_EQ(heard(scene, sensor), 1u) << "one sample, one event";
        const double first = number(scene, sensor.recorder, "timestamp");
        EXPECT_EQ(first, PlayerScript::PlayerToplevel::of(sensor.object)->getTimer());
        // The readings are negated.
        EXPECT_EQ(number(scene, sensor.recorder, "accelerationX"), -0.25);
        EXPECT_EQ(number(scene, sensor.recorder, "accelerationY"), 0.5);
        EXPECT_EQ(number(scene, sensor.recorder, "accelerationZ"), -1);

        accelerate(0, 0, 0, 10.25);
        sensor.object->poll();
        ASSERT_EQ(heard(scene, sensor), 2u);
        EXPECT_EQ(number(scene, sensor.recorder, "timestamp"), first + 250);
    });
}

TEST_F(SensorObjectTest, AReadingTurnsWithTheInterfaceOrientation) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        CTStageView view;
        FixedOrientation landscape(3);
        view.setOrientationChain(&landscape);
        scene.player.attachStageView(&view);
        Sensor sensor = listening(scene, SensorAbc::Accelerometer::kClassId, "update");
        ioskit::NotificationCenter::defaultCenter().post(CTStageView::kViewDidRotateNotification, nullptr);

        accelerate(0.5, 0, 0, 1);
        sensor.object->poll();
        ASSERT_EQ(heard(scene, sensor), 1u);
        EXPECT_EQ(number(scene, sensor.recorder, "accelerationX"), 0);
        EXPECT_EQ(number(scene, sensor.recorder, "accelerationY"), -0.5);
        scene.player.attachStageView(nullptr);
    });
}

TEST_F(SensorObjectTest, TheLocationServicesAuthorizationMutesAndUnmutes) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ioskit::LocationManager::changeAuthorizationStatus(0);
        Sensor status = listening(scene, SensorAbc::Geolocation::kClassId, "status");
        EXPECT_EQ(scene.core.valueToString(scene.property(status.object, "muted")), scene.core.internCString("true"));

        const struct {
            int32_t status;
            const char* heardCode;  // null: nothing
        } steps[] = {
            {3, "Geolocation.Unmuted"},  // the first answer after installation is told even unchanged
            {3, nullptr},
            {2, "Geolocation.Muted"},
            {2, nullptr},
            {3, "Geolocation.Unmuted"},
        };
        size_t count = 0;
        for (const auto& step : steps) {
            ioskit::LocationManager::changeAuthorizationStatus(step.status);
            if (step.heardCode != nullptr) {
                ASSERT_EQ(heard(scene, status), ++count) << step.status;
                EXPECT_EQ(text(scene, status.recorder, "code"), step.heardCode);
                EXPECT_EQ(text(scene, status.recorder, "level"), "status");
            } else {
                EXPECT_EQ(heard(scene, status), count) << step.status;
            }
        }
    });
}

// The mute state the device services store decides the accelerometer's
// until it is unset again.
TEST_F(SensorObjectTest, TheDeviceServicesMuteDecidesTheAccelerometers) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Sensor status = listening(scene, SensorAbc::Accelerometer::kClassId, "status");
        VirtualGlobals& services = scene.player.globals()->deviceServices();
        const struct {
            uint8_t mute;
            const char* muted;
        } steps[] = {{1, "true"}, {0, "false"}, {CTGlobals::kSensorMuteUnset, "false"}};
        for (const auto& step : steps) {
            services.setSensorMute(step.mute);
            EXPECT_EQ(scene.player.globals()->sensorMute, step.mute);
            EXPECT_EQ(
                player_script_testing::text(scene.core.valueToString(scene.property(status.object, "muted"))),
                step.muted)
                << int(step.mute);
        }
    });
}

TEST_F(SensorObjectTest, HeadingsAndFailuresChangeWhatTheNextPollDelivers) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ioskit::LocationManager::setHeadingAvailable(true);
        Sensor sensor = listening(scene, SensorAbc::Geolocation::kClassId, "update");
        ioskit::Location where;
        where.latitude = 48.5;
        where.longitude = 2.25;
        where.speed = 3;
        where.timestamp = 100;
        ioskit::LocationManager::deliverLocation(where);
        sensor.object->poll();
        ASSERT_EQ(heard(scene, sensor), 1u);
        EXPECT_EQ(number(scene, sensor.recorder, "latitude"), 48.5);
        EXPECT_TRUE(std::isnan(number(scene, sensor.recorder, "heading")));

        ioskit::LocationManager::deliverHeading({90, 101});
        sensor.object->poll();
        ASSERT_EQ(heard(scene, sensor), 2u) << "a heading alone is a new sample";
        EXPECT_EQ(number(scene, sensor.recorder, "latitude"), 48.5);
        EXPECT_EQ(number(scene, sensor.recorder, "heading"), 90);

        ioskit::LocationManager::fail(0);
        sensor.object->poll();
        EXPECT_EQ(heard(scene, sensor), 2u) << "a failure clears the sample";
        where.timestamp = 102;
        ioskit::LocationManager::deliverLocation(where);
        sensor.object->poll();
        EXPECT_EQ(heard(scene, sensor), 3u);
    });
}

TEST_F(SensorObjectTest, SensorEventsStoreTheirNumbersAndCloneThemNaNIncluded) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* plain =
            scene.construct(SensorAbc::AccelerometerEvent::kClassId, {scene.string("update")});
        EXPECT_EQ(scene.describe(plain),
                  "[AccelerometerEvent type=\"update\" bubbles=false cancelable=false timestamp=0 "
                  "accelerationX=0 accelerationY=0 accelerationZ=0]");

        auto number = [&](double value) { return scene.core.doubleToValue(value); };
        Nerith::ScriptInstance* position = scene.construct(
            SensorAbc::GeolocationEvent::kClassId,
            {scene.string("update"), Nerith::kFalseValue, Nerith::kFalseValue, number(1), number(2), number(3),
             number(4), number(5), number(6), number(NAN), number(8)});
        auto* copy = Nerith::scriptObjectOf(scene.callMethod(position, "clone"));
        EXPECT_EQ(scene.describe(copy),
                  "[GeolocationEvent type=\"update\" bubbles=false cancelable=false latitude=1 longitude=2 "
                  "altitude=3 horizontalAccuracy=4 verticalAccuracy=5 speed=6 heading=NaN timestamp=8]");
    });
}

}  // namespace
}  // namespace player_script_testing
