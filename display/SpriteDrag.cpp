// Sprite's drag natives: the player keeps the one mouse drag and a drag
// per touch point; the sprite hands it its node and its bounds in whole
// pixels.
#include "display/SObject.h"
#include "display/SpriteObject.h"
#include "display/geom/GeometryBodies.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

namespace {

// The bounds' corners in whole pixels (left, top, right, bottom).
struct DragBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

DragBounds dragBoundsOf(Nerith::ScriptInstance* bounds) {
    DragBounds out;
    if (bounds != nullptr) {
        const double x = geombodies::kRectX.get(bounds), y = geombodies::kRectY.get(bounds);
        out.left = truncateToInt32(x);
        out.top = truncateToInt32(y);
        out.right = truncateToInt32(x + geombodies::kRectWidth.get(bounds));
        out.bottom = truncateToInt32(y + geombodies::kRectHeight.get(bounds));
    }
    return out;
}

}  // namespace

void SpriteObject::startDrag(bool lockCenter, Nerith::ScriptInstance* bounds) {
    const DragBounds b = dragBoundsOf(bounds);
    playerCore()->player()->startDrag(node(), lockCenter, bounds != nullptr, b.left, b.top, b.right, b.bottom);
}

void SpriteObject::startTouchDrag(int32_t touchPointID, bool lockCenter, Nerith::ScriptInstance* bounds) {
    const DragBounds b = dragBoundsOf(bounds);
    playerCore()->player()->startTouchDrag(touchPointID, node(), lockCenter, bounds != nullptr, b.left, b.top,
                                           b.right, b.bottom);
}

void SpriteObject::stopTouchDrag(int32_t touchPointID) {
    playerCore()->player()->stopTouchDrag(touchPointID);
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
