#include "player/script/events/StageOrientation.h"

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

namespace {

bool dispatchOrientationEvent(PlayerAvmCore* core, PlayerStringId type, bool cancelable, const char* before,
                              const char* after) {
    DisplayList* list = core->player()->displayList();
    auto* stage = static_cast<EventDispatcherObject*>(list != nullptr ? list->stageObject() : nullptr);
    if (stage == nullptr)
        return false;
    return dispatchEventOfClass(
        stage, PlayerLibraryAbc::StageOrientationEvent::kClassId, core->playerString(type), false, cancelable,
        {Nerith::stringValue(core->internCString(before)), Nerith::stringValue(core->internCString(after))});
}

}  // namespace

bool dispatchOrientationChanging(PlayerAvmCore* core, const char* before, const char* after) {
    return dispatchOrientationEvent(core, kPlayerStringOrientationChanging, true, before, after);
}

bool dispatchOrientationChange(PlayerAvmCore* core, const char* before, const char* after) {
    return dispatchOrientationEvent(core, kPlayerStringOrientationChange, false, before, after);
}

}  // namespace PlayerScript
