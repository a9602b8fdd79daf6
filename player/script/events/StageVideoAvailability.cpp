#include "player/script/events/StageVideoAvailability.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

void dispatchStageVideoAvailability(PlayerAvmCore* core, bool available, const char* reason) {
    auto* stage = static_cast<EventDispatcherObject*>(core->getStageObject());
    if (stage == nullptr)
        return;
    dispatchEventOfClass(stage, PlayerLibraryAbc::StageVideoAvailabilityEvent::kClassId,
                         core->playerString(kPlayerStringStageVideoAvailability), false, false,
                         {Nerith::stringValue(core->internCString(available ? "available" : "unavailable")),
                          Nerith::stringValue(core->internCString(available ? "noError" : reason))});
}

}  // namespace PlayerScript
