#include "player/script/events/StageVideoAvailability.h"

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/util/DisplayContext.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript {

namespace {

namespace AvailabilitySlots = PlayerLibraryAbc::StageVideoAvailabilityEvent::Instance;
constexpr auto kAvailabilityReason =
    Nerith::slotField<Nerith::String*, EventObject>(AvailabilitySlots::kAnchor, AvailabilitySlots::Offset::reason);

// Content made for players before the reason existed never sees one.
constexpr int kFirstVersionWithReason = 20;

}  // namespace

void dispatchStageVideoAvailability(EventDispatcherObject* stage, bool available, const char* reason) {
    PlayerAvmCore* core = stage->playerCore();
    CorePlayer* player = core->player();
    const bool givesReason = player != nullptr && player->rootPlayer() != nullptr &&
                             player->rootPlayer()->getSwfVersion() >= kFirstVersionWithReason;
    Nerith::String* reasonText = core->internCString(available ? "noError" : reason);
    dispatchEventOfClass(stage, PlayerLibraryAbc::StageVideoAvailabilityEvent::kClassId,
                         core->playerString(kPlayerStringStageVideoAvailability), false, false,
                         {Nerith::stringValue(core->internCString(available ? "available" : "unavailable"))},
                         [&](EventObject* event) {
                             if (givesReason)
                                 kAvailabilityReason.set(event, reasonText);
                         });
}

void dispatchStageVideoAvailabilityFor(PlayerAvmCore* core, const DisplayContext& context) {
    if (auto* stage = static_cast<StageObject*>(core->getStageObject()))
        stage->dispatchStageVideoAvailabilityFor(context);
}

}  // namespace PlayerScript
