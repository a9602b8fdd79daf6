// CameraUIClass and CameraUIObject: the class object of zarvo.media.CameraUI
// and its instances, each with its PlatformCameraUI.
#pragma once

#include <memory>

#include "player/script/events/EventDispatcherObject.h"

class PlatformCameraUI;

namespace PlayerScript {

class CameraUIClass final : public Nerith::ClassClosure {
public:
    explicit CameraUIClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // False only on the device model "iPad1,1".
    bool get_isSupported();
};

class CameraUIObject final : public EventDispatcherObject {
public:
    CameraUIObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~CameraUIObject() override;

    // Construction: the platform object, then the sandbox check.
    void createPlatform();

    // ---- Natives ----
    void internalLaunch(Nerith::String* requestedMediaType);

private:
    PlatformCameraUI* m_platform = nullptr;
};

}  // namespace PlayerScript
