// A text line's events mirrored to its content elements' event mirrors:
// after the line's own listeners, each region whose mirror listens gets the
// event (mouse events only over the regions under the pointer), and mouse
// moves and roll-outs give the regions the pointer entered or left their own
// "mouseOver" and "mouseOut".
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/script/events/PointerEventObjects.h"
#include "text/engine/script/TextLineMirrorRegionObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/VmStringUnits.h"

namespace PlayerScript {

namespace {

constexpr double kTwipsPerPixel = 20;

std::vector<TextLineMirrorRegionObject*> regionsOf(Nerith::ScriptInstance* vector) {
    std::vector<TextLineMirrorRegionObject*> regions;
    auto* list = static_cast<Nerith::ObjectVectorObject*>(vector);
    for (uint32_t i = 0; list != nullptr && i < list->getLength(); i++) {
        if (Nerith::ScriptInstance* region = Nerith::scriptObjectOf(list->elementAt(i)))
            regions.push_back(static_cast<TextLineMirrorRegionObject*>(region));
    }
    return regions;
}

// The region's mirror when it is a dispatcher.
EventDispatcherObject* mirrorOf(PlayerAvmCore* core, const TextLineMirrorRegionObject* region) {
    Nerith::ScriptInstance* mirror = region->mirrorOf();
    if (mirror == nullptr ||
        !isPlayerClassInstance(core, mirror, PlayerLibraryAbc::EventDispatcher::kClassId))
        return nullptr;
    return static_cast<EventDispatcherObject*>(mirror);
}

// The mirror's listeners for the event, which keeps the line as its target
// and current target.
void dispatchToMirror(EventDispatcherObject* mirror, EventObject* event) {
    if (event->type() != nullptr && mirror->canDispatch())
        mirror->invokeListeners(event, false);
}

}  // namespace

bool TextLineObject::hasListenersFor(Nerith::String* type, bool securityFilter) {
    if (ContainerObject::hasListenersFor(type, securityFilter))
        return true;
    const std::vector<TextLineMirrorRegionObject*> regions = regionsOf(m_mirrorRegions.value());
    if (regions.empty())
        return false;
    PlayerAvmCore* core = playerCore();
    if (type == core->internCString("mouseMove") || type == core->internCString("rollOut"))
        return true;
    for (const TextLineMirrorRegionObject* region : regions) {
        if (EventDispatcherObject* mirror = mirrorOf(core, region);
            mirror != nullptr && mirror->hasListenersFor(type, false))
            return true;
    }
    return false;
}

void TextLineObject::invokeListeners(EventObject* event, bool securityFilter) {
    ContainerObject::invokeListeners(event, securityFilter);
    // Once for the line: at the target, or bubbling up from an inline
    // graphic.
    if (event->isStopped() || event->currentTarget() != this || m_validity != kValid ||
        event->phase() == EventObject::kCapturingPhase)
        return;
    // The regions are the vector's, which a listener may take from the line
    // (by making it again): held on the stack, the vector keeps them.
    Nerith::ScriptInstance* held = m_mirrorRegions.value();
    std::vector<TextLineMirrorRegionObject*> regions = regionsOf(held);
    if (regions.empty())
        return;
    PlayerAvmCore* core = playerCore();
    Nerith::String* type = event->type();
    std::vector<TextLineMirrorRegionObject*> targets, outs, overs;
    auto* mouse = isPlayerClassInstance(core, event, PlayerLibraryAbc::MouseEvent::kClassId)
                      ? static_cast<MouseEventObject*>(event)
                      : nullptr;
    double stageX = 0, stageY = 0;
    if (mouse == nullptr) {
        targets = regions;
    } else {
        // The pointer in the line's pixels, through the stage.
        stageX = mouse->getStageX() * kTwipsPerPixel;
        stageY = mouse->getStageY() * kTwipsPerPixel;
        float x = float(stageX), y = float(stageY);
        if (SObject* own = node())
            own->globalToLocal(x, y);
        const double lineX = x / kTwipsPerPixel, lineY = y / kTwipsPerPixel;
        std::vector<TextLineMirrorRegionObject*> hit;
        for (TextLineMirrorRegionObject* region : regions) {
            if (region->contains(lineX, lineY))
                hit.push_back(region);
        }
        if (type == core->internCString("mouseMove")) {
            targets = hit;
            for (TextLineMirrorRegionObject* region : regions) {
                const bool isHit = region->contains(lineX, lineY);
                if (isHit && !region->mouseOver()) {
                    region->setMouseOver(true);
                    overs.push_back(region);
                } else if (!isHit && region->mouseOver()) {
                    region->setMouseOver(false);
                    outs.push_back(region);
                }
            }
        } else if (type == core->internCString("rollOut")) {
            if (event->target() == this) {
                for (TextLineMirrorRegionObject* region : regions) {
                    if (region->mouseOver()) {
                        region->setMouseOver(false);
                        outs.push_back(region);
                    }
                }
            }
        } else if (type != core->internCString("mouseOut") && type != core->internCString("mouseOver") &&
                   type != core->internCString("rollOver")) {
            targets = hit;
        }
    }
    for (TextLineMirrorRegionObject* region : targets) {
        if (EventDispatcherObject* mirror = mirrorOf(core, region);
            mirror != nullptr && mirror->hasListenersFor(type, false))
            dispatchToMirror(mirror, event);
        if (event->isImmediatePropagationStopped())
            break;
    }
    // The regions the pointer left, then those it entered, each told by an
    // event of its own that names the line as its target.
    for (const auto& [crossed, name] : {std::pair{&outs, "mouseOut"}, std::pair{&overs, "mouseOver"}}) {
        Nerith::String* crossing = core->internCString(name);
        for (TextLineMirrorRegionObject* region : *crossed) {
            EventDispatcherObject* mirror = mirrorOf(core, region);
            if (mirror == nullptr || !mirror->hasListenersFor(crossing, false))
                continue;
            EventObject* made = createMouseEvent(this, crossing, false, false, stageX, stageY, this, 0, 0);
            if (made == nullptr)
                continue;
            made->setTarget(this);
            made->setCurrentTarget(this);
            made->setPhase(EventObject::kAtTarget);
            dispatchToMirror(mirror, made);
        }
    }
    Nerith::units::keepAlive(held);
}

}  // namespace PlayerScript
