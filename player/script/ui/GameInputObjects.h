// The engine sides of zarvo.ui's game-controller classes. This platform has
// no game controllers: GameInput reports no device, and a device or control
// (which only the engine could make) answers empty values.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class GameInputClass final : public Nerith::ClassClosure {
public:
    explicit GameInputClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    Nerith::ScriptInstance* getDeviceAt(int32_t) { return nullptr; }
    int32_t get_numDevices() { return 0; }
    bool get_isSupported() { return false; }
};

class GameInputObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
};

class GameInputDeviceClass final : public EngineOnlyClass {
public:
    explicit GameInputDeviceClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // MAX_BUFFER_SIZE lives in the slot area after the engine fields.
    static const uint32_t kScriptSlotOffset;
};

class GameInputDeviceObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    Nerith::ScriptInstance* getControlAt(int32_t) { return nullptr; }
    int32_t get_numControls() { return 0; }
    void startCachingSamples(int32_t, Nerith::ScriptInstance*) {}
    int32_t get_sampleInterval() { return 0; }
    void set_sampleInterval(int32_t) {}
    void stopCachingSamples() {}
    int32_t getCachedSamples(Nerith::ScriptInstance*, bool) { return 0; }
    bool get_enabled() { return false; }
    void set_enabled(bool) {}
    Nerith::String* get_id() { return nullptr; }
    Nerith::String* get_name() { return nullptr; }
};

class GameInputControlClass final : public EngineOnlyClass {
public:
    explicit GameInputControlClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class GameInputControlObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    // ---- Natives ----
    double get_value() { return 0.0; }
    double get_minValue() { return 0.0; }
    double get_maxValue() { return 0.0; }
    Nerith::ScriptInstance* get_device() { return nullptr; }
    Nerith::String* get_id() { return nullptr; }
};

inline const uint32_t GameInputDeviceClass::kScriptSlotOffset = sizeof(GameInputDeviceClass);

}  // namespace PlayerScript
