#include "player/script/events/LocalPointEventObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/PlayerClassCheck.h"

namespace PlayerScript {

namespace {

constexpr double kTwipsPerPixel = 20.0;

}  // namespace

double LocalPointEventObject::stageX() {
    return stageCoordinateOf(m_localX, m_localY, Axis::kX);
}

double LocalPointEventObject::stageY() {
    return stageCoordinateOf(m_localX, m_localY, Axis::kY);
}

void LocalPointEventObject::updateAfterEvent() {
    requestUpdateAfterEvent(this);
}

double LocalPointEventObject::stageCoordinateOf(double localX, double localY, Axis axis) {
    if (std::isnan(localX) || std::isnan(localY))
        return NAN;
    return stagePointOf(localX, localY, axis);
}

double LocalPointEventObject::stagePointOf(double localX, double localY, Axis axis) {
    auto* core = static_cast<PlayerAvmCore*>(this->core());
    Nerith::ScriptInstance* eventTarget = target();
    if (!isPlayerClassInstance(core, eventTarget, PlayerLibraryAbc::InteractiveObject::kClassId))
        return 0;
    SObject* node = static_cast<DisplayObject*>(eventTarget)->node();
    if (node == nullptr)
        return 0;
    const SPOINT local{truncateToInt32(localX * kTwipsPerPixel), truncateToInt32(localY * kTwipsPerPixel)};
    const SPOINT stage = node->localToGlobal(local);
    return (axis == Axis::kX ? stage.x : stage.y) / kTwipsPerPixel;
}

void requestUpdateAfterEvent(EventObject* event) {
    if (CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(event))
        player->setUpdateAfterEvent(true);
}

}  // namespace PlayerScript
