// DisplayObjectContainer's natives of the pointer and the keyboard focus:
// the objects under a point (those the caller may reach, and whether there
// are others) and whether navigation enters the children.
#include <algorithm>

#include "display/DisplayList.h"
#include "display/DisplayObjectContainer.h"
#include "display/SObject.h"
#include "display/geom/GeometryBodies.h"
#include "display/geometry/FixedPoint.h"
#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventSecurity.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

// Whole pixels to twips, saturating.
int32_t wholePixelsToTwips(double pixels) {
    const int64_t twips = int64_t(truncateToInt32(pixels)) * 20;
    return int32_t(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

}  // namespace

bool ContainerObject::get_tabChildren() {
    return node() == nullptr || node()->legacyFlag(SObject::kTabChildren, true);
}

void ContainerObject::set_tabChildren(bool value) {
    const bool old = get_tabChildren();
    if (node() != nullptr)
        node()->setLegacyFlag(SObject::kTabChildren, value);
    if (old != value)
        dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringTabChildrenChange), true, false);
}

void ContainerObject::collectObjectsUnderPoint(Nerith::ScriptInstance* point, TXgc::GCList<SObject>& out) {
    PlayerToplevel::checkObjectParameterNotNull(this, point, "point");
    SObject* own = node();
    DisplayList* list = displayListOf();
    if (own == nullptr || list == nullptr)
        return;
    const SPOINT stage{wholePixelsToTwips(geombodies::kPointX.get(point)),
                       wholePixelsToTwips(geombodies::kPointY.get(point))};
    MATRIX toDevice;
    toDevice.setIdentity(MatrixForm::Float);
    if (SObject* parent = own->parent())
        parent->getGlobalMatrix(toDevice);
    MATRIX stageMatrix = list->getDisplayMatrix();
    MATRIX::concat(toDevice, stageMatrix, toDevice);
    TXgc::GCList<SObject> hits(TXgc::GCBase::gcOf(list), 8);
    own->collectHits(toDevice, list->stageToDevice(stage), hits);
    for (uint32_t i = 0; i < hits.length(); i++) {
        SObject* hit = hits.get(i);
        if (hit != own && hit->scriptObject() != nullptr)
            out.add(hit);
    }
}

bool ContainerObject::mayReachObject(Nerith::ScriptInstance* object) {
    // Without script running, the engine itself asks.
    SecurityContext* caller = runningSecurityContext();
    SecurityContext* creator = static_cast<DisplayObject*>(object)->creatorContext();
    return caller == nullptr || creator == nullptr || creator == caller ||
           mayReach(caller, creator, kAccessListeners);
}

Nerith::ScriptInstance* ContainerObject::getObjectsUnderPoint(Nerith::ScriptInstance* point) {
    TXgc::GCList<SObject> hits(TXgc::GCBase::gcOf(this), 8);
    collectObjectsUnderPoint(point, hits);
    Nerith::ArrayObject* result = Nerith::ArrayClass::ofToplevel(PlayerToplevel::of(this))->newArray();
    for (uint32_t i = 0; i < hits.length(); i++) {
        Nerith::ScriptInstance* object = hits.get(i)->scriptObject();
        if (!mayReachObject(object))
            continue;
        const Nerith::TaggedValue value = object->toValue();
        result->push(&value, 1);
    }
    return result;
}

bool ContainerObject::areInaccessibleObjectsUnderPoint(Nerith::ScriptInstance* point) {
    TXgc::GCList<SObject> hits(TXgc::GCBase::gcOf(this), 8);
    collectObjectsUnderPoint(point, hits);
    for (uint32_t i = 0; i < hits.length(); i++) {
        if (!mayReachObject(hits.get(i)->scriptObject()))
            return true;
    }
    return false;
}

}  // namespace PlayerScript
