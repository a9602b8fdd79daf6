// What the natives of the input events share: the stage point of an
// event's local point (getStageX, getStageY) and the update request.
#pragma once

namespace PlayerScript {

class EventObject;

// The local point, taken in twips (each coordinate times 20, truncated),
// mapped from the event target's display node to the stage and divided by
// 20; 0 when the target is no InteractiveObject.
double stageXOf(EventObject* event, double localX, double localY);
double stageYOf(EventObject* event, double localX, double localY);

// The player's request to render as soon as the current event has been
// handled (updateAfterEvent).
void requestUpdateAfterEvent(EventObject* event);

}  // namespace PlayerScript
