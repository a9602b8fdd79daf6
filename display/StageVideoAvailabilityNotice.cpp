// The stage's availability notice for stage video: asked for by the first
// "stageVideoAvailability" listener, delivered by the next frame.
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/StageVideoAvailability.h"
#include "player/util/DisplayContext.h"
#include "player/view/View.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

void StageObject::listenerAdded(Nerith::String* type) {
    ContainerObject::listenerAdded(type);
    if (type == nullptr || !type->equals(playerCore()->playerString(kPlayerStringStageVideoAvailability)))
        return;
    if (coreplayer::View* v = view())
        v->syncStageVideos();
    m_stageVideoAvailabilityPending = true;
}

void StageObject::deliverPendingStageVideoAvailability() {
    if (!m_stageVideoAvailabilityPending)
        return;
    m_stageVideoAvailabilityPending = false;
    coreplayer::View* v = view();
    if (const DisplayContext* context = v != nullptr ? v->existingDisplayContext() : nullptr)
        dispatchStageVideoAvailabilityFor(*context);
}

void StageObject::dispatchStageVideoAvailabilityFor(const DisplayContext& context) {
    m_stageVideoAvailabilityPending = false;
    // The player never records a reason of its own.
    dispatchStageVideoAvailability(this, context.stageVideoPlaneCount() > 0, "wModeIncompatible");
}

}  // namespace PlayerScript
