// Sprite's drag natives: the player keeps the one mouse drag; the sprite
// hands it its node and its bounds in whole pixels.
#include "display/SObject.h"
#include "display/SpriteObject.h"
#include "display/geom/GeometryBodies.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

void SpriteObject::startDrag(bool lockCenter, Nerith::ScriptInstance* bounds) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (bounds != nullptr) {
        const double x = geombodies::kRectX.get(bounds), y = geombodies::kRectY.get(bounds);
        left = truncateToInt32(x);
        top = truncateToInt32(y);
        right = truncateToInt32(x + geombodies::kRectWidth.get(bounds));
        bottom = truncateToInt32(y + geombodies::kRectHeight.get(bounds));
    }
    playerCore()->player()->startDrag(node(), lockCenter, bounds != nullptr, left, top, right, bottom);
}

void SpriteObject::stopDrag() {
    playerCore()->player()->stopDrag();
}

Nerith::ScriptInstance* SpriteObject::get_dropTarget() {
    const DragState& drag = playerCore()->player()->dragState();
    SObject* own = node();
    if (own == nullptr || drag.dropOwner.get() != own || drag.dropTarget.get() == nullptr)
        return nullptr;
    return drag.dropTarget.get()->scriptObject();
}

}  // namespace PlayerScript
