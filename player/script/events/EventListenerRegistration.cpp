// Adding and removing listeners, and what their coming and going registers
// with the player and the stage.
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/ListenerLists.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventSecurity.h"
#include "player/script/events/EventTypes.h"
#include "player/script/events/ListenerList.h"
#include "player/script/events/ListenerRecord.h"
#include "player/script/events/ListenerTables.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/BuiltinTraits.h"

namespace PlayerScript {

namespace {

// Where each registration goes, in Registration order: a list of the stage
// (the dispatcher's, else the main one) or of the player; and the broadcast
// type that counts it.
struct RegistrationList {
    EventTypeKind kind;
    bool onStage;
    uint32_t list;
};
constexpr RegistrationList kRegistrationLists[kRegistrationCount] = {
    {EventTypeKind::kEnterFrame, true, DisplayList::kEnterFrameListeners},
    {EventTypeKind::kFrameConstructed, true, DisplayList::kFrameConstructedListeners},
    {EventTypeKind::kExitFrame, true, DisplayList::kExitFrameListeners},
    {EventTypeKind::kActivate, false, CorePlayer::kActivateListeners},
    {EventTypeKind::kDeactivate, false, CorePlayer::kDeactivateListeners},
    {EventTypeKind::kThrottle, false, CorePlayer::kThrottleListeners},
    {EventTypeKind::kFrameLabel, true, DisplayList::kFrameLabelListeners},
};

// The counted registration of a broadcast type, if it has one.
bool registrationOf(EventTypeKind kind, Registration& out) {
    for (uint32_t i = 0; i < kRegistrationCount; i++) {
        if (kRegistrationLists[i].kind == kind) {
            out = Registration(i);
            return true;
        }
    }
    return false;
}

bool isFrameRegistration(Registration which) {
    return which == Registration::kEnterFrame || which == Registration::kFrameConstructed ||
           which == Registration::kExitFrame;
}

}  // namespace

// ---- Finding lists ----

ListenerList* EventDispatcherObject::prunedList(ListenerList* list) {
    if (list == nullptr)
        return nullptr;
    Nerith::String* type = list->type();
    list->prune(playerCore()->player()->sweepCount(),
                [&](ListenerRecord* record) { undoRegistrations(type, record->securityContext()); });
    return list;
}

ListenerList* EventDispatcherObject::listenerListFor(Nerith::String* type, bool useCapture, int32_t priority,
                                                     bool create) {
    if (!m_tables)
        return nullptr;
    PriorityBucket* bucket = m_tables->bucketFor(useCapture, priority, create);
    if (bucket == nullptr)
        return nullptr;
    if (ListenerList* list = bucket->listFor(type))
        return prunedList(list);
    if (!create)
        return nullptr;
    ListenerList* list = ListenerList::create(TXgc::GCBase::gcOf(this), type, 1);
    bucket->addList(list);
    return list;
}

// ---- Adding and removing ----

void EventDispatcherObject::addEventListener(Nerith::String* type, Nerith::ScriptInstance* listener,
                                             bool useCapture, int32_t priority, bool useWeakReference) {
    Nerith::Toplevel* toplevel = this->toplevel();
    if (type == nullptr)
        toplevel->throwNullParameterError("type");
    if (listener == nullptr)
        toplevel->throwNullParameterError("listener");
    PlayerAvmCore* core = playerCore();
    type = core->internString(type);
    if (!core->isOfType(listener->toValue(), core->builtinTraits().functionType)) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType,
            {core->internCString("1"), core->internCString("Function")});
    }
    if (classifyEventType(core, type) == EventTypeKind::kFrameLabel &&
        !isPlayerClassInstance(core, effectiveTarget(), PlayerLibraryAbc::FrameLabel::kClassId))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          kErrorFrameLabelListener);

    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    if (m_tables) {
        // A listener keeps the priority of its first registration in a phase.
        TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(useCapture);
        for (uint32_t i = 0; i < buckets.length(); i++) {
            PriorityBucket* bucket = buckets.get(i);
            if (bucket->priority() == priority)
                continue;
            ListenerList* list = prunedList(bucket->listFor(type));
            if (list != nullptr && list->find(listener) != nullptr)
                return;
        }
    } else {
        m_tables.set(TXgc::GCBase::of(this), this, ListenerTables::create(gc));
    }

    ListenerList* list = listenerListFor(type, useCapture, priority, true);
    SecurityContext* context = currentSecurityContext();
    ListenerRecord* record = ListenerRecord::create(gc, listener, useWeakReference, context,
                                                    PlayerToplevel::of(this)->getCurrentScriptPlayer());
    if (list->holdsListenerOf(record))
        return;
    list->append(record);
    countRegistrations(type, context, true);
    listenerAdded(type);
}

void EventDispatcherObject::removeEventListener(Nerith::String* type, Nerith::ScriptInstance* listener,
                                                bool useCapture) {
    Nerith::Toplevel* toplevel = this->toplevel();
    if (type == nullptr)
        toplevel->throwNullParameterError("type");
    if (listener == nullptr)
        toplevel->throwNullParameterError("listener");
    if (!m_tables)
        return;
    type = core()->internString(type);
    TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(useCapture);
    for (uint32_t i = 0; i < buckets.length(); i++) {
        ListenerList* list = prunedList(buckets.get(i)->listFor(type));
        ListenerRecord* record = list != nullptr ? list->find(listener) : nullptr;
        if (record == nullptr)
            continue;
        list->remove(record);
        undoRegistrations(type, currentSecurityContext());
        return;
    }
}

// ---- Registrations ----

DisplayList* EventDispatcherObject::listOwner() {
    DisplayList* list = displayListOf();
    return list != nullptr ? list : playerCore()->player()->displayList();
}

void EventDispatcherObject::undoRegistrations(Nerith::String* type, SecurityContext* context) {
    countRegistrations(type, context, false);
    listenerRemoved(type);
}

// What a listener registers as it comes is what it undoes as it goes.
void EventDispatcherObject::countRegistrations(Nerith::String* type, SecurityContext* context, bool adding) {
    PlayerAvmCore* core = playerCore();
    const EventTypeKind kind = classifyEventType(core, type);
    const bool displayObject = asDisplayObject(core, effectiveTarget()) != nullptr;
    const int32_t step = adding ? 1 : -1;
    Registration registration;
    switch (kind) {
        case EventTypeKind::kUncaughtError:
            if (adding)
                core->incrementUncaughtErrorListeners();
            else
                core->decrementUncaughtErrorListeners();
            break;
        case EventTypeKind::kTouch:
        case EventTypeKind::kGesture: {
            const bool touch = kind == EventTypeKind::kTouch;
            if (DisplayList* list = displayListOf())
                (touch ? list->touchListenerCount() : list->gestureListenerCount()) += step;
            (touch ? m_tables->touchCount() : m_tables->gestureCount()) += step;
            break;
        }
        case EventTypeKind::kRender:
            if (!displayObject)
                break;
            if (DisplayList* list = displayListOf()) {
                if (adding)
                    list->addRenderListener(this, context);
                else
                    list->removeRenderListener(this, context);
            } else {
                TXgc::GCList<SecurityContext>& pending = m_tables->pendingRenderContexts();
                const int32_t index = pending.indexOf(context);
                if (adding && index < 0)
                    pending.add(context);
                else if (!adding && index >= 0)
                    pending.removeAt(uint32_t(index));
            }
            break;
        default:
            if (!registrationOf(kind, registration) || (!displayObject && isFrameRegistration(registration)))
                break;
            if (adding)
                addRegistration(registration);
            else
                removeRegistration(registration);
            break;
    }
}

void EventDispatcherObject::addRegistration(Registration which) {
    if (m_tables->registrationCount(which)++ != 0)
        return;
    const RegistrationList& target = kRegistrationLists[uint32_t(which)];
    if (target.onStage)
        listOwner()->addFrameListener(DisplayList::FrameListeners(target.list), this);
    else
        playerCore()->player()->broadcastListeners(CorePlayer::BroadcastListeners(target.list)).add(this);
}

void EventDispatcherObject::removeRegistration(Registration which) {
    int32_t& count = m_tables->registrationCount(which);
    if (count != 0 && --count == 0)
        unlistRegistration(which);
}

void EventDispatcherObject::unlistRegistration(Registration which) {
    const RegistrationList& target = kRegistrationLists[uint32_t(which)];
    if (target.onStage) {
        listOwner()->removeFrameListener(DisplayList::FrameListeners(target.list), this);
        return;
    }
    CorePlayer* player = playerCore()->player();
    removeFromWeakList(player->broadcastListeners(CorePlayer::BroadcastListeners(target.list)),
                       static_cast<EventDispatcherObject*>(this));
}

// ---- Whole tables ----

void EventDispatcherObject::removeAllListeners() {
    if (m_tables) {
        for (uint32_t i = 0; i < kRegistrationCount; i++) {
            const auto which = Registration(i);
            if (m_tables->registrationCount(which) != 0)
                unlistRegistration(which);
        }
        if (DisplayList* list = displayListOf())
            list->removeRenderListener(this, runningSecurityContext());
        m_tables = nullptr;
    }
    m_creationStack = nullptr;
}

void EventDispatcherObject::transferRenderRegistrations(SObject* node) {
    PlayerAvmCore* core = playerCore();
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (DisplayObject* object = asDisplayObject(core, child->scriptObject()))
            object->transferRenderRegistrations(child);
    }
    DisplayList* list = displayListOf();
    if (!m_tables || list == nullptr)
        return;
    TXgc::GCList<SecurityContext>& pending = m_tables->pendingRenderContexts();
    for (uint32_t i = 0; i < pending.length(); i++)
        list->addRenderListener(this, pending.get(i));
    pending.clear();
}

void EventDispatcherObject::removeListenersOfContent(ScriptPlayer* content) {
    if (!m_tables)
        return;
    const uint32_t sweepCount = playerCore()->player()->sweepCount();
    for (bool capture : {true, false}) {
        TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(capture);
        for (uint32_t i = 0; i < buckets.length(); i++) {
            PriorityBucket* bucket = buckets.get(i);
            for (uint32_t j = 0; j < bucket->listCount(); j++) {
                ListenerList* list = bucket->listAt(j);
                Nerith::String* type = list->type();
                list->removeOfContent(sweepCount, content, [&](ListenerRecord* record) {
                    undoRegistrations(type, record->securityContext());
                });
            }
        }
    }
}

// ---- Questions ----

bool EventDispatcherObject::anyListenerOf(Nerith::String* type, bool capture, bool securityFilter) {
    TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(capture);
    // A LoaderInfo's non-capture listeners count only for code that may
    // reach the code that added them.
    const bool filtered = securityFilter && !capture && isLoaderInfo();
    SecurityContext* current = filtered ? currentSecurityContext() : nullptr;
    for (uint32_t i = 0; i < buckets.length(); i++) {
        ListenerList* list = prunedList(buckets.get(i)->listFor(type));
        if (list == nullptr || list->length() == 0)
            continue;
        if (!filtered)
            return true;
        for (uint32_t j = 0; j < list->length(); j++) {
            if (mayReach(current, list->at(j)->securityContext(), kAccessListeners))
                return true;
        }
    }
    return false;
}

bool EventDispatcherObject::isLoaderInfo() {
    return isPlayerClassInstance(playerCore(), effectiveTarget(), PlayerLibraryAbc::LoaderInfo::kClassId);
}

bool EventDispatcherObject::hasListenersFor(Nerith::String* type, bool securityFilter) {
    if (!m_tables)
        return false;
    return anyListenerOf(type, true, securityFilter) || anyListenerOf(type, false, securityFilter);
}

}  // namespace PlayerScript
