// The propagation path of an event and its capture, target and bubbling
// phases.
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ScriptTimeoutWatchdog.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/EventSecurity.h"
#include "player/script/events/ListenerList.h"
#include "player/script/events/ListenerRecord.h"
#include "player/script/events/ListenerTables.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/script/events/UnhandledEventReports.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/threads/ScriptSafepointScope.h"

namespace PlayerScript {

namespace {

constexpr uint32_t kPathCapacity = 32;

bool isStage(PlayerAvmCore* core, Nerith::ScriptInstance* object) {
    return isPlayerClassInstance(core, object, PlayerLibraryAbc::Stage::kClassId);
}

// The security context of the object an event was sent to: the maker's
// context of a display object or dispatcher; none for other objects.
SecurityContext* securityContextOfTarget(PlayerAvmCore* core, Nerith::ScriptInstance* target) {
    if (DisplayObject* object = asDisplayObject(core, target))
        return object->creatorContext();
    if (isPlayerClassInstance(core, target, PlayerLibraryAbc::EventDispatcher::kClassId))
        return static_cast<EventDispatcherObject*>(target)->getCreatorSecurityContext();
    return nullptr;
}

}  // namespace

// ---- Paths ----

bool EventDispatcherObject::isOnStage() {
    DisplayObject* object = asDisplayObject(playerCore(), effectiveTarget());
    return object != nullptr && object->stageObject() != nullptr;
}

void EventDispatcherObject::buildPropagationPath(PropagationPath& path) {
    PlayerAvmCore* core = playerCore();
    DisplayObject* target = asDisplayObject(core, effectiveTarget());
    SObject* node = target != nullptr ? target->node() : nullptr;
    if (node == nullptr)
        return;
    SecurityContext* context = target->creatorContext();

    // The boundary: the stage's root node, else the highest ancestor the
    // target's maker and each parent's maker may reach both ways.
    SObject* boundary = nullptr;
    DisplayList* list = target->stageObject() != nullptr ? node->getDisplayList() : nullptr;
    if (list != nullptr && list->root() != nullptr) {
        boundary = list->root();
    } else {
        boundary = node;
        while (SObject* parent = boundary->parent()) {
            DisplayObject* parentObject = asDisplayObject(core, parent->scriptObject());
            if (parentObject == nullptr ||
                !mayReachBothWays(parentObject->creatorContext(), context, kAccessPathBoundary))
                break;
            boundary = parent;
        }
    }

    path.reserve(kPathCapacity);
    for (SObject* current = node; current != nullptr; current = current->parent()) {
        DisplayObject* object = asDisplayObject(core, current->scriptObject());
        if (object == nullptr || !mayReachBothWays(object->creatorContext(), context, kAccessListeners))
            break;
        path.add(current);
        if (object->isNativeViewStageRoot() || current == boundary)
            break;
    }
}

bool EventDispatcherObject::hasListenersOnPath(Nerith::String* type, bool securityFilter,
                                               PropagationPath& path) {
    PlayerAvmCore* core = playerCore();
    if (asDisplayObject(core, effectiveTarget()) == nullptr)
        return hasListenersFor(type, securityFilter);
    buildPropagationPath(path);
    // A display object without a node yet (a Shape script made) is its
    // own whole path: it hears its own listeners, as enterFrame needs.
    if (path.length() == 0)
        return hasListenersFor(type, securityFilter);
    // The application object hears keyboard events sent anywhere.
    Nerith::ScriptInstance* application = core->getApplicationObject();
    if (isPlayerClassInstance(core, application, PlayerLibraryAbc::EventDispatcher::kClassId) &&
        static_cast<EventDispatcherObject*>(application)->hasListenersFor(type, securityFilter))
        return true;
    for (uint32_t i = 0; i < path.length(); i++) {
        SObject* node = path.get(i);
        Nerith::ScriptInstance* object = node != nullptr ? node->scriptObject() : nullptr;
        if (object != nullptr &&
            static_cast<EventDispatcherObject*>(object)->hasListenersFor(type, securityFilter))
            return true;
    }
    return false;
}

// ---- The three phases ----

bool EventDispatcherObject::dispatchOnPath(EventObject* event, PropagationPath& path) {
    if (event == nullptr)
        return false;
    dispatchEventImpl(event, path);
    return event->defaultPrevented();
}

void EventDispatcherObject::dispatchEventImpl(EventObject* event, PropagationPath& path) {
    PlayerAvmCore* core = playerCore();
    Nerith::ScriptSafepointScope safepoints(core);
    Nerith::ScriptInstance* target = effectiveTarget();
    event->setTarget(target);
    if (asDisplayObject(core, target) == nullptr) {
        event->setPhase(EventObject::kAtTarget);
        event->setCurrentTarget(target);
        invokeListeners(event, false);
        return;
    }
    if (path.length() == 0)
        return;
    if (m_dispatchDepth >= core->player()->maxRecursionDepth()) {
        if (m_overflowReported)
            return;
        m_overflowReported = true;
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError,
                                                          kErrorEventDispatchRecursion);
    }
    m_dispatchDepth++;

    // Each node's object whose listeners run, from the outermost inwards
    // for the capture phase and outwards for the bubbling phase (the
    // target's own node is the first of the path and visited at the
    // target phase only).
    auto visit = [&](uint32_t index) {
        SObject* node = path.get(index);
        Nerith::ScriptInstance* object = node != nullptr ? node->scriptObject() : nullptr;
        if (object == nullptr)
            return false;
        event->setCurrentTarget(object);
        static_cast<EventDispatcherObject*>(object)->invokeListeners(event, isStage(core, object));
        return event->isStopped();
    };
    [&] {
        event->setPhase(EventObject::kCapturingPhase);
        Nerith::ScriptInstance* stage = asDisplayObject(core, target)->stageObject();
        if (path.length() == 1 && stage != nullptr && path.get(0) != nullptr &&
            path.get(0)->scriptObject() == stage) {
            event->setCurrentTarget(stage);
            static_cast<EventDispatcherObject*>(stage)->invokeListeners(event, true);
            if (event->isStopped())
                return;
        }
        for (uint32_t i = path.length() - 1; i > 0; i--) {
            if (visit(i))
                return;
        }
        event->setPhase(EventObject::kAtTarget);
        event->setCurrentTarget(target);
        invokeListeners(event, isStage(core, target));
        if (event->isStopped() || !event->bubbles())
            return;
        event->setPhase(EventObject::kBubblingPhase);
        for (uint32_t i = 1; i < path.length(); i++) {
            if (visit(i))
                return;
        }
    }();
    m_dispatchDepth--;
    m_overflowReported = false;
}

void EventDispatcherObject::invokeListeners(EventObject* event, bool securityFilter) {
    runListeners(event, securityFilter, ListenerErrors::kReport);
}

void EventDispatcherObject::invokeUncaughtErrorListeners(EventObject* event) {
    runListeners(event, false, ListenerErrors::kDrop);
}

void EventDispatcherObject::runListeners(EventObject* event, bool securityFilter, ListenerErrors errors) {
    Nerith::String* type = event->type();
    if (type == nullptr || !m_tables)
        return;
    const bool capture = event->phase() == EventObject::kCapturingPhase;
    TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(capture);
    PlayerAvmCore* core = playerCore();
    SecurityContext* targetContext = nullptr;
    if (securityFilter)
        targetContext = securityContextOfTarget(core, event->target());
    // Listeners may add buckets meanwhile: the list is read by position
    // from the highest downwards.
    for (uint32_t position = buckets.length(); position > 0; position--) {
        if (position > buckets.length())
            continue;
        ListenerList* list = prunedList(buckets.get(position - 1)->listFor(type));
        if (list == nullptr || list->length() == 0)
            continue;
        ListenerList* snapshot = list->length() > 1 ? list->snapshot() : list;
        const uint32_t length = snapshot->length();
        for (uint32_t i = 0; i < length; i++) {
            ListenerRecord* record = snapshot->at(i);
            if (securityFilter && event->target() != event->currentTarget() &&
                !mayReach(record->securityContext(), targetContext, kAccessListeners))
                continue;
            Nerith::ScriptInstance* function = record->resolve();
            if (function == nullptr)
                continue;
            callListener(function, event, errors);
            if (event->isImmediatePropagationStopped())
                return;
        }
    }
}

void EventDispatcherObject::callListener(Nerith::ScriptInstance* function, EventObject* event,
                                         ListenerErrors errors) {
    PlayerAvmCore* core = playerCore();
    Nerith::Toplevel* toplevel = this->toplevel();
    Nerith::CodeContext* context = function->codeContextOfFunction();
    // The script time-out counts from each listener.
    core->watchdog().restartIfArmed(uint32_t(core->player()->getScriptTimeout()));
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            Nerith::TaggedValue argv[] = {toplevel->builtinEnvironment()->global()->toValue(),
                                          event->toValue()};
            if (context != nullptr) {
                Nerith::CallFrameScope scope(core, context);
                toplevel->callValue(function->toValue(), 1, argv);
            } else {
                toplevel->callValue(function->toValue(), 1, argv);
            }
        },
        [&](Nerith::Exception* exception) {
            if (errors == ListenerErrors::kReport)
                reportDispatchException(core, exception, PlayerToplevel::of(this),
                                        getCreatorSecurityContext());
        });
}

// ---- The native ----

bool EventDispatcherObject::dispatchEventFunction(Nerith::ScriptInstance* object) {
    if (object == nullptr)
        toplevel()->throwNullParameterError("event");
    auto* event = static_cast<EventObject*>(object);
    if (event->target() != nullptr || !canDispatch())
        return true;
    if (Nerith::String* type = event->type()) {
        type = core()->internString(type);
        PropagationPath path(TXgc::GCBase::gcOf(this), 0);
        if (hasListenersOnPath(type, true, path)) {
            dispatchEventImpl(event, path);
            return !event->defaultPrevented();
        }
    }
    reportUnheardEvent(this, event);
    return true;
}

}  // namespace PlayerScript
