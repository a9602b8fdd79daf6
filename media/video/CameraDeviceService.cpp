#include "media/video/CameraDeviceService.h"

#include <algorithm>
#include <string>

#include "PlayerLibraryConstants.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/script/CameraObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/strings/StringText.h"

#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/PlatformCameraManager.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

bool CameraDeviceService::isCameraSupported() { return ::isCameraSupported(); }

Nerith::ScriptInstance* CameraDeviceService::getCamera(PlayerScript::PlayerToplevel* toplevel, Nerith::String* name) {
    CorePlayer* player = toplevel->playerCore()->player();
    CameraInstanceManager* manager = player != nullptr ? player->cameraManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    const std::string text = name != nullptr ? std::string(Nerith::UTF8Text(name).c_str()) : std::string();
    // The running code's context; none for the engine's own calls.
    PlayerScript::PlayerCodeContext* running = toplevel->currentPlayerContext();
    CameraInstance* instance =
        manager->getCamera(name != nullptr ? &text : nullptr, running != nullptr ? running->securityContext() : nullptr);
    if (instance == nullptr || CameraNatives::legacyObjectOf(player, instance) == nullptr)
        return nullptr;
    auto* cls = static_cast<PlayerScript::CameraClass*>(
        toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Camera::kClassId));
    return cls->newCameraFor(instance);
}

// The names at 0, 1, ... up to the first index without one (a camera kept
// after its device went is not listed).
Nerith::ArrayObject* CameraDeviceService::getCameraNames(PlayerScript::PlayerToplevel* toplevel) {
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    CorePlayer* player = toplevel->playerCore()->player();
    CameraInstanceManager* manager = player != nullptr ? player->cameraManager() : nullptr;
    if (manager == nullptr)
        return names;
    const auto listed = manager->names();
    for (int32_t index = 0;; index++) {
        auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& entry) { return entry.first == index; });
        if (found == listed.end())
            break;
        const Nerith::TaggedValue value = Nerith::stringValue(toplevel->core()->newStringUTF8(found->second.c_str()));
        names->push(&value, 1);
    }
    return names;
}

void scanMediaHardware(CorePlayer* player) {
    if (player->cameraManager() != nullptr)
        player->cameraManager()->rescan();
    if (player->microphoneManager() != nullptr)
        player->microphoneManager()->rescan();
}
