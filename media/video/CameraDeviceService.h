// CameraDeviceService: what the player's factory offers Camera's class for
// the device's cameras: whether the device has one, a camera by index
// text (a new Camera object over the player's instance for it) and the
// cameras' names.
//
// scanMediaHardware: Camera's rescan of the capture devices: the cameras'
// and the microphones'.
#pragma once

namespace Nerith {
class ArrayObject;
class ScriptInstance;
class String;
}  // namespace Nerith

class CorePlayer;

namespace PlayerScript {
class PlayerToplevel;
}

class CameraDeviceService {
public:
    CameraDeviceService() = default;
    virtual ~CameraDeviceService() = default;
    CameraDeviceService(const CameraDeviceService&) = delete;
    CameraDeviceService& operator=(const CameraDeviceService&) = delete;

    // False on a first-generation iPad ("iPad1,1"), which has no camera.
    virtual bool isCameraSupported();
    // The camera of that name (null: the default one) for the current
    // security context's code, else null.
    virtual Nerith::ScriptInstance* getCamera(PlayerScript::PlayerToplevel* toplevel, Nerith::String* name);
    // A new Array of the cameras' names, in the manager's order.
    virtual Nerith::ArrayObject* getCameraNames(PlayerScript::PlayerToplevel* toplevel);
};

void scanMediaHardware(CorePlayer* player);
