#include "player/script/events/InputEventNatives.h"

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/PlayerClassCheck.h"

namespace PlayerScript {

namespace {

constexpr double kTwipsPerPixel = 20.0;

// The stage point in twips, or false when the target is no interactive
// object on a node.
bool stagePointOf(EventObject* event, double localX, double localY, SPOINT& out) {
    auto* core = static_cast<PlayerAvmCore*>(event->core());
    Nerith::ScriptInstance* target = event->target();
    if (!isPlayerClassInstance(core, target, PlayerLibraryAbc::InteractiveObject::kClassId))
        return false;
    SObject* node = static_cast<DisplayObject*>(target)->node();
    if (node == nullptr)
        return false;
    const SPOINT local{truncateToInt32(localX * kTwipsPerPixel), truncateToInt32(localY * kTwipsPerPixel)};
    out = node->localToGlobal(local);
    return true;
}

}  // namespace

double stageXOf(EventObject* event, double localX, double localY) {
    SPOINT point;
    return stagePointOf(event, localX, localY, point) ? point.x / kTwipsPerPixel : 0.0;
}

double stageYOf(EventObject* event, double localX, double localY) {
    SPOINT point;
    return stagePointOf(event, localX, localY, point) ? point.y / kTwipsPerPixel : 0.0;
}

void requestUpdateAfterEvent(EventObject* event) {
    if (CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(event))
        player->setUpdateAfterEvent(true);
}

}  // namespace PlayerScript
