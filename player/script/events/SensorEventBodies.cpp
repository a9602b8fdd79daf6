// The compiled bodies of the sensor and game-controller events:
// AccelerometerEvent and GeolocationEvent store their Numbers (the timestamp
// first for the accelerometer, last for a position), GameInputEvent its
// device.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace AccelerometerSlots = Abc::AccelerometerEvent::Instance;
template <uint32_t Offset>
consteval auto accelerometerField() {
    return Nerith::slotField<double, EventObject>(AccelerometerSlots::kAnchor, Offset);
}
constexpr auto kAccelerometerTimestamp = accelerometerField<AccelerometerSlots::Offset::m_timestamp>();
constexpr auto kAccelerationX = accelerometerField<AccelerometerSlots::Offset::m_accelerationX>();
constexpr auto kAccelerationY = accelerometerField<AccelerometerSlots::Offset::m_accelerationY>();
constexpr auto kAccelerationZ = accelerometerField<AccelerometerSlots::Offset::m_accelerationZ>();

namespace GeolocationSlots = Abc::GeolocationEvent::Instance;
template <uint32_t Offset>
consteval auto geolocationField() {
    return Nerith::slotField<double, EventObject>(GeolocationSlots::kAnchor, Offset);
}
constexpr auto kLatitude = geolocationField<GeolocationSlots::Offset::m_latitude>();
constexpr auto kLongitude = geolocationField<GeolocationSlots::Offset::m_longitude>();
constexpr auto kAltitude = geolocationField<GeolocationSlots::Offset::m_altitude>();
constexpr auto kHorizontalAccuracy = geolocationField<GeolocationSlots::Offset::m_horizontalAccuracy>();
constexpr auto kVerticalAccuracy = geolocationField<GeolocationSlots::Offset::m_verticalAccuracy>();
constexpr auto kSpeed = geolocationField<GeolocationSlots::Offset::m_speed>();
constexpr auto kHeading = geolocationField<GeolocationSlots::Offset::m_heading>();
constexpr auto kGeolocationTimestamp = geolocationField<GeolocationSlots::Offset::m_timestamp>();

namespace GameInputSlots = Abc::GameInputEvent::Instance;
constexpr auto kDevice = Nerith::slotField<ScriptInstance*, EventObject>(GameInputSlots::kAnchor,
                                                                         GameInputSlots::Offset::m_device);

}  // namespace

// ---- AccelerometerEvent ----

TaggedValue AccelerometerEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                            bool cancelable, double timestamp, double accelerationX,
                                            double accelerationY, double accelerationZ, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kAccelerometerTimestamp.set(self, timestamp);
    kAccelerationX.set(self, accelerationX);
    kAccelerationY.set(self, accelerationY);
    kAccelerationZ.set(self, accelerationZ);
    return kUndefinedValue;
}

TaggedValue AccelerometerEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::AccelerometerEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::UPDATE, "update"}});
}

ScriptInstance* AccelerometerEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::AccelerometerEvent::kName, kAccelerometerTimestamp,
                                    kAccelerationX, kAccelerationY, kAccelerationZ);
}

Nerith::String* AccelerometerEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "AccelerometerEvent",
        {"type", "bubbles", "cancelable", "timestamp", "accelerationX", "accelerationY", "accelerationZ"});
}

FIELD_PROPERTY(AccelerometerEvent, timestamp, double, kAccelerometerTimestamp)
FIELD_PROPERTY(AccelerometerEvent, accelerationX, double, kAccelerationX)
FIELD_PROPERTY(AccelerometerEvent, accelerationY, double, kAccelerationY)
FIELD_PROPERTY(AccelerometerEvent, accelerationZ, double, kAccelerationZ)

TaggedValue Script_AccelerometerEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::AccelerometerEvent::kClassId,
                                         Abc::Script_AccelerometerEvent::Global::Name::AccelerometerEvent,
                                         env);
}

// ---- GeolocationEvent ----

TaggedValue GeolocationEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                          bool cancelable, double latitude, double longitude, double altitude,
                                          double horizontalAccuracy, double verticalAccuracy, double speed,
                                          double heading, double timestamp, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kLatitude.set(self, latitude);
    kLongitude.set(self, longitude);
    kAltitude.set(self, altitude);
    kHorizontalAccuracy.set(self, horizontalAccuracy);
    kVerticalAccuracy.set(self, verticalAccuracy);
    kSpeed.set(self, speed);
    kHeading.set(self, heading);
    kGeolocationTimestamp.set(self, timestamp);
    return kUndefinedValue;
}

TaggedValue GeolocationEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::GeolocationEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::UPDATE, "update"}});
}

ScriptInstance* GeolocationEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::GeolocationEvent::kName, kLatitude, kLongitude, kAltitude,
                                    kHorizontalAccuracy, kVerticalAccuracy, kSpeed, kHeading,
                                    kGeolocationTimestamp);
}

Nerith::String* GeolocationEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "GeolocationEvent",
        {"type", "bubbles", "cancelable", "latitude", "longitude", "altitude", "horizontalAccuracy",
         "verticalAccuracy", "speed", "heading", "timestamp"});
}

FIELD_PROPERTY(GeolocationEvent, latitude, double, kLatitude)
FIELD_PROPERTY(GeolocationEvent, longitude, double, kLongitude)
FIELD_PROPERTY(GeolocationEvent, altitude, double, kAltitude)
FIELD_PROPERTY(GeolocationEvent, horizontalAccuracy, double, kHorizontalAccuracy)
FIELD_PROPERTY(GeolocationEvent, verticalAccuracy, double, kVerticalAccuracy)
FIELD_PROPERTY(GeolocationEvent, speed, double, kSpeed)
FIELD_PROPERTY(GeolocationEvent, heading, double, kHeading)
FIELD_PROPERTY(GeolocationEvent, timestamp, double, kGeolocationTimestamp)

TaggedValue Script_GeolocationEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::GeolocationEvent::kClassId,
                                         Abc::Script_GeolocationEvent::Global::Name::GeolocationEvent, env);
}

// ---- GameInputEvent ----

TaggedValue GameInputEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                        bool cancelable, ScriptInstance* device, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kDevice.set(self, device);
    return kUndefinedValue;
}

TaggedValue GameInputEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::GameInputEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::DEVICE_ADDED, "deviceAdded"},
                                        {Static::Offset::DEVICE_REMOVED, "deviceRemoved"},
                                        {Static::Offset::DEVICE_UNUSABLE, "deviceUnusable"}});
}

FIELD_GETTER(GameInputEvent, device, ScriptInstance*, kDevice)

TaggedValue Script_GameInputEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::GameInputEvent::kClassId,
                                         Abc::Script_GameInputEvent::Global::Name::GameInputEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
