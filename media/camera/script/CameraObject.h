// CameraClass and CameraObject: the class object of zarvo.media.Camera and
// its instances. An instance keeps the legacy Camera object of its
// CameraInstance and finds the instance again through the player's camera
// manager on every call, so an object that outlives the manager's
// instances reads zeros and changes nothing. The class answers getCamera,
// names and isSupported through the player's camera service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class CameraDeviceService;
class CameraInstance;
class CoreCamera;
class ScriptObject;

namespace PlayerScript {

class CameraClass final : public Nerith::ClassClosure {
public:
    explicit CameraClass(Nerith::DispatchTable* classTable);
    ~CameraClass() override;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // A new Camera over the instance, its script object from now on.
    Nerith::ScriptInstance* newCameraFor(CameraInstance* instance);

    // ---- Natives ----
    Nerith::ScriptInstance* getCamera(Nerith::String* name);
    Nerith::ScriptInstance* get_names();
    bool get_isSupported();
    void _scanHardware();

private:
    CameraDeviceService& service();
    std::unique_ptr<CameraDeviceService> m_service;
};

class CameraObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void bindLegacyObject(ScriptObject* object) { m_legacyObject = object; }
    // The instance behind the object, or null.
    CameraInstance* instance();

    // ---- Natives ----
    void setMode(int32_t width, int32_t height, double fps, bool favorArea);
    void setQuality(int32_t bandwidth, int32_t quality);
    void setKeyFrameInterval(int32_t keyFrameInterval);
    void setMotionLevel(int32_t motionLevel, int32_t timeout);
    void setLoopback(bool compress);
    void setCursor(bool) {}
    int32_t get_bandwidth();
    int32_t get_height();
    int32_t get_width();
    int32_t get_motionLevel();
    int32_t get_motionTimeout();
    int32_t get_quality();
    int32_t get_keyFrameInterval();
    double get_fps();
    bool get_loopback();
    int32_t get_index();
    Nerith::String* get_name();
    Nerith::String* get_position();
    // The player allows the camera: never muted.
    bool get_muted() { return false; }
    double get_activityLevel();
    double get_currentFPS();
    void drawToBitmapData(Nerith::ScriptInstance* destination);
    void copyToByteArray(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination);
    void copyToVector(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination);

private:
    CoreCamera* camera();
    // The camera while it has a frame to copy, else null.
    CoreCamera* capturingCamera();
    // The copy operations' common start: both parameters checked, then the
    // capturing camera's pixels inside `rect` (none when idle or empty).
    std::vector<uint32_t> pixelsToCopy(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* destination);

    TXgc::RCMember<ScriptObject> m_legacyObject;
};

}  // namespace PlayerScript
