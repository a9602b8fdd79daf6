#include "media/video/CameraDeviceService.h"

#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/PlatformCameraManager.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

bool CameraDeviceService::isCameraSupported() { return ::isCameraSupported(); }

// The camera manager lists no device before video capture exists: no name
// finds a camera.
Nerith::ScriptInstance* CameraDeviceService::getCamera(PlayerScript::PlayerToplevel*, Nerith::String*) {
    return nullptr;
}

// Nothing to list for the same reason.
Nerith::ArrayObject* CameraDeviceService::getCameraNames(PlayerScript::PlayerToplevel* toplevel) {
    return Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
}

void scanMediaHardware(CorePlayer* player) {
    if (player->cameraManager() != nullptr)
        player->cameraManager()->rescan();
    if (player->microphoneManager() != nullptr)
        player->microphoneManager()->rescan();
}
