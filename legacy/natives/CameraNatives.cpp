// Camera (class 2102): legacy script's cameras. An object of kind 12 stands
// for one camera instance of the player's manager (its native data); the
// instance keeps it once made. The settings go to the instance's camera
// and the 14 readable properties (and nativeModes, which reads nothing)
// come from it; assigning to them does nothing.
#include <cmath>
#include <string>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/PlatformCamera.h"
#include "player/CorePlayer.h"

namespace {
namespace legacycamera {

enum CameraMethod : intptr_t {
    kSetMode = 0,
    kSetQuality = 1,
    kSetKeyFrameInterval = 2,
    kSetMotionLevel = 3,
    kSetLoopback = 4,
    kNativeModes = 100,
    kKeyFrameInterval = 101,
    kBandwidth = 102,
    kMotionLevel = 103,
    kMotionTimeout = 104,
    kQuality = 105,
    kLoopback = 106,
    kWidth = 107,
    kHeight = 108,
    kFps = 109,
    kActivityLevel = 110,
    kMuted = 111,
    kCurrentFps = 112,
    kName = 113,
    kIndex = 114,
    kGetCamera = 200,
    kCameraNames = 201,
    // Every property's setter.
    kIgnoredAssignment = 1000,
};

constexpr uint8_t kNativeKindCamera = 12;
const char* const kPropertyNames[] = {"nativeModes", "keyFrameInterval", "bandwidth", "motionLevel",
                                      "motionTimeout", "quality", "loopback", "width", "height", "fps",
                                      "activityLevel", "muted", "currentFps", "name", "index"};
constexpr int kPropertyCount = 15;

CameraInstance* instanceOf(const NativeCallInfo* call) {
    ScriptObject* self = nativeThis(call, kNativeKindCamera);
    if (self == nullptr || call->player->cameraManager() == nullptr)
        return nullptr;
    // Only an instance the manager lists: a native record can outlive it.
    auto* candidate = static_cast<CameraInstance*>(self->auxiliaryData()->nativeData());
    return call->player->cameraManager()->findCamera(self) == candidate ? candidate : nullptr;
}

// The legacy number conversion with NaN and the infinities read as 0.
double finiteNumber(const NativeCallInfo* call, ScriptAtom value) {
    const double number = call->player->atomToNumber(value, 0);
    return std::isfinite(number) ? number : 0.0;
}

int32_t roundedInteger(const NativeCallInfo* call, ScriptAtom value) {
    const double number = finiteNumber(call, value);
    const double rounded = std::trunc(number < 0 ? number - 0.5 : number + 0.5);
    return rounded >= 2147483647.0 ? INT32_MAX : rounded <= -2147483648.0 ? INT32_MIN : int32_t(rounded);
}

}  // namespace legacycamera
}  // namespace

// Of the global "Camera" class when there is one, its prototype given the
// properties once.
ScriptObject* CameraNatives::legacyObjectOf(CorePlayer* player, CameraInstance* instance) {
    namespace camera = legacycamera;
    if (ScriptObject* made = instance->legacyObject())
        return made;
    ScriptObject* object = newDeviceObject(player, camera::kNativeKindCamera, instance, "Camera",
                                           camera::kPropertyNames, camera::kPropertyCount, &CameraNatives::dispatch,
                                           int(camera::kNativeModes), int(camera::kIgnoredAssignment));
    if (object != nullptr)
        instance->setLegacyObject(object);
    return object;
}

namespace {
namespace legacycamera {

void getCamera(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    CameraInstanceManager* manager = player->cameraManager();
    call->result.setNull();
    if (manager == nullptr)
        return;
    const bool byDefault = !hasArguments(call, 1) || call->argv[0].isUndefined();
    const std::string name = byDefault ? std::string() : eightBitText(call, call->argv[0]);
    CameraInstance* instance = manager->getCamera(byDefault ? nullptr : &name, player->currentSecurityContext());
    if (instance == nullptr)
        return;
    if (ScriptObject* object = CameraNatives::legacyObjectOf(player, instance))
        call->result.setObject(object);
}

void answerNames(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    CameraInstanceManager* manager = player->cameraManager();
    ScriptObject* names = player->newArray(0);
    if (names == nullptr)
        return;
    call->result.setObject(names);
    if (manager == nullptr)
        return;
    for (const auto& [index, name] : manager->names()) {
        ScriptAtom text;
        text.setCString(player, name.c_str(), contentVersion(call));
        if (index >= 0)
            names->setElement(index, text);
        else
            names->setMemberByName(std::to_string(index).c_str(), text, 0);
    }
}

void applyCameraSetting(NativeCallInfo* call, CoreCamera& camera) {
    switch (call->methodIndex) {
        case kSetMode:
            if (hasArguments(call, 3))
                camera.setMode(roundedInteger(call, call->argv[0]), roundedInteger(call, call->argv[1]),
                               finiteNumber(call, call->argv[2]),
                               hasArguments(call, 4) ? call->player->atomToBool(call->argv[3]) : true);
            break;
        case kSetQuality:
            if (hasArguments(call, 2))
                camera.setQuality(roundedInteger(call, call->argv[0]), roundedInteger(call, call->argv[1]));
            break;
        case kSetKeyFrameInterval:
            if (hasArguments(call, 1))
                camera.setKeyFrameInterval(roundedInteger(call, call->argv[0]));
            break;
        case kSetMotionLevel:
            if (hasArguments(call, 1))
                camera.setMotionLevel(roundedInteger(call, call->argv[0]),
                                      hasArguments(call, 2) ? roundedInteger(call, call->argv[1]) : -1);
            break;
        case kSetLoopback:
            if (hasArguments(call, 1))
                camera.setLoopback(call->player->atomToBool(call->argv[0]));
            break;
        default:
            break;
    }
}

void readCameraProperty(NativeCallInfo* call, CameraInstance& instance) {
    CorePlayer* player = call->player;
    CoreCamera& camera = *instance.camera();
    const CameraSettings& settings = camera.settings();
    ScriptAtom& result = call->result;
    switch (call->methodIndex) {
        case kKeyFrameInterval: result.setDouble(player, settings.keyFrameInterval); break;
        case kBandwidth: result.setDouble(player, settings.bandwidth); break;
        case kMotionLevel: result.setDouble(player, settings.motionLevel); break;
        case kMotionTimeout: result.setDouble(player, settings.motionTimeout); break;
        case kQuality: result.setDouble(player, settings.quality); break;
        case kLoopback: result.setBool(camera.loopback()); break;
        case kWidth: result.setDouble(player, camera.width()); break;
        case kHeight: result.setDouble(player, camera.height()); break;
        case kFps: result.setDouble(player, camera.fps()); break;
        case kActivityLevel: result.setDouble(player, instance.activityLevel()); break;
        // The player's privacy check always lets the camera in.
        case kMuted: result.setBool(false); break;
        case kCurrentFps: result.setDouble(player, instance.currentFps()); break;
        case kName:
            result.setCString(player, camera.platformCamera()->name().c_str(), contentVersion(call));
            break;
        case kIndex: result.setCString(player, camera.indexText().c_str(), contentVersion(call)); break;
        default: break;
    }
}

}  // namespace legacycamera
}  // namespace

void CameraNatives::dispatch(NativeCallInfo* call) {
    namespace camera = legacycamera;
    switch (call->methodIndex) {
        case camera::kGetCamera:
            camera::getCamera(call);
            return;
        case camera::kCameraNames:
            camera::answerNames(call);
            return;
        default:
            break;
    }
    CameraInstance* instance = camera::instanceOf(call);
    if (instance == nullptr || instance->camera() == nullptr)
        return;
    if (call->methodIndex >= camera::kKeyFrameInterval && call->methodIndex <= camera::kIndex)
        camera::readCameraProperty(call, *instance);
    else if (call->methodIndex >= camera::kSetMode && call->methodIndex <= camera::kSetLoopback)
        camera::applyCameraSetting(call, *instance->camera());
}
