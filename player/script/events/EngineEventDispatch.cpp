#include "player/script/events/EngineEventDispatch.h"

#include <cstdlib>
#include <initializer_list>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/DispatchValues.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/UnhandledEventReports.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
using Nerith::String;
using Nerith::TaggedValue;

constexpr int32_t kErrorUnableToInvokeCallback = 2095;

// new C(type, bubbles, cancelable, extra...) for player class `classId`.
EventObject* newEvent(EventDispatcherObject* dispatcher, uint32_t classId, String* type, bool bubbles,
                      bool cancelable, std::initializer_list<TaggedValue> extra = {}) {
    auto* toplevel = static_cast<PlayerToplevel*>(dispatcher->toplevel());
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    // The receiver, type, bubbles and cancelable, then at most eight more
    // (a GeolocationEvent's Numbers).
    constexpr size_t kMaxExtra = 8;
    if (extra.size() > kMaxExtra)
        std::abort();  // an engine caller's mistake, never content's
    TaggedValue argv[4 + kMaxExtra] = {cls->toValue(), valueOf(type), Nerith::booleanValue(bubbles),
                                       Nerith::booleanValue(cancelable)};
    uint32_t argc = 3;
    for (TaggedValue value : extra)
        argv[++argc] = value;
    return static_cast<EventObject*>(Nerith::scriptObjectOf(cls->construct(argc, argv)));
}

// Makes the event and sends it along the path.
template <class Make>
bool sendOnPath(EventDispatcherObject* dispatcher, PropagationPath& path, Make&& make) {
    return reportingErrors(dispatcher, [&] { return dispatcher->dispatchOnPath(make(), path); });
}

// The "Unhandled" report of an error helper: the event is made only when
// there is someone to offer it to.
template <class Make>
void reportUnhandled(EventDispatcherObject* dispatcher, const char* subject, String* details, Make&& make) {
    PlayerAvmCore* core = dispatcher->playerCore();
    reportingErrors(dispatcher, [&] {
        String* text = unhandledEventText(dispatcher, core->internCString(subject), details);
        EventObject* event = core->hasUncaughtErrorListeners() ? make() : nullptr;
        reportUnhandledEvent(dispatcher, text, event);
        return false;
    });
}

// The checks every helper starts with; the path is filled for the dispatch.
bool heard(EventDispatcherObject* dispatcher, String* type, PropagationPath& path) {
    return dispatcher->hasListenersOnPath(type, false, path);
}

// The weaker test of the file helper: only a closed player or broken
// content stops it.
bool playerAlive(EventDispatcherObject* dispatcher) {
    CorePlayer* player = dispatcher->playerCore()->player();
    return player != nullptr && !player->isTearingDown() && !player->isQuitRequested();
}

// " text=" and the text when there is one.
String* textDetails(PlayerAvmCore* core, String* text) {
    String* details = core->internCString(" text=");
    return text != nullptr ? concat(core, details, text) : details;
}

// The I/O helpers share everything but the precondition and the label of
// the URL or path.
bool dispatchIOError(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                     int32_t errorID, String* where, const char* label) {
    PlayerAvmCore* core = dispatcher->playerCore();
    String* message = core->formatPlayerErrorMessage(errorID);
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!heard(dispatcher, type, path)) {
        reportUnhandled(dispatcher, "IOErrorEvent", textDetails(core, message), [&] {
            return newEvent(dispatcher, Abc::IOErrorEvent::kClassId, type, bubbles, cancelable,
                            {valueOf(message), core->intToValue(errorID)});
        });
        return false;
    }
    String* text = message;
    if (core->hasDebuggerObject() && where != nullptr && where->length() != 0 && text != nullptr)
        text = concat(core, concat(core, text, core->internCString(label)), where);
    return sendOnPath(dispatcher, path, [&] {
        return newEvent(dispatcher, Abc::IOErrorEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(text), core->intToValue(errorID)});
    });
}

}  // namespace

// ---- Plain events ----

bool dispatchSimpleEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable) {
    return dispatchEventOfClass(dispatcher, Abc::Event::kClassId, type, bubbles, cancelable);
}

bool dispatchEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, String* type, bool bubbles,
                          bool cancelable, std::initializer_list<TaggedValue> extra) {
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!dispatcher->canDispatch() || !heard(dispatcher, type, path))
        return false;
    return sendOnPath(dispatcher, path,
                      [&] { return newEvent(dispatcher, classId, type, bubbles, cancelable, extra); });
}

bool dispatchEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, String* type, bool bubbles,
                          bool cancelable, std::initializer_list<TaggedValue> extra,
                          const std::function<void(EventObject*)>& prepare) {
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!dispatcher->canDispatch() || !heard(dispatcher, type, path))
        return false;
    return sendOnPath(dispatcher, path, [&] {
        EventObject* event = newEvent(dispatcher, classId, type, bubbles, cancelable, extra);
        prepare(event);
        return event;
    });
}

bool dispatchSimpleEventToSubtree(EventDispatcherObject* dispatcher, String* type, bool bubbles,
                                  bool cancelable, SObject* node) {
    const bool prevented = dispatchSimpleEvent(dispatcher, type, bubbles, cancelable);
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (Nerith::ScriptInstance* object = child->scriptObject())
            dispatchSimpleEventToSubtree(static_cast<EventDispatcherObject*>(object), type, bubbles,
                                         cancelable, child);
    }
    return prevented;
}

void dispatchBroadcastEvent(EventDispatcherObject* dispatcher, String* type, Nerith::ScriptInstance* target) {
    dispatchBroadcastEventOfClass(dispatcher, Abc::Event::kClassId, type, target);
}

void dispatchBroadcastEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, String* type,
                                   Nerith::ScriptInstance* target, std::initializer_list<TaggedValue> extra) {
    if (!dispatcher->canDispatch() || !dispatcher->willTriggerType(type, false))
        return;
    reportingErrors(dispatcher, [&] {
        EventObject* event = newEvent(dispatcher, classId, type, false, false, extra);
        Nerith::ScriptInstance* named = target != nullptr ? target : dispatcher->effectiveTarget();
        event->setTarget(named);
        event->setCurrentTarget(named);
        event->setPhase(EventObject::kAtTarget);
        dispatcher->invokeListeners(event, false);
        return false;
    });
}

// ---- Status events ----

bool dispatchStatusEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                         String* code, String* level) {
    if (!dispatcher->canDispatch())
        return false;
    PlayerAvmCore* core = dispatcher->playerCore();
    auto make = [&] {
        return newEvent(dispatcher, Abc::StatusEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(code), valueOf(level)});
    };
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (heard(dispatcher, type, path))
        return sendOnPath(dispatcher, path, make);
    if (level != nullptr && level->equals(core->playerString(kPlayerStringError))) {
        String* details = core->internCString(" level=error, code=");
        reportUnhandled(dispatcher, "StatusEvent", code != nullptr ? concat(core, details, code) : details,
                        make);
    }
    return false;
}

bool dispatchNetStatusEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                            Nerith::ScriptInstance* info) {
    if (!dispatcher->canDispatch())
        return false;
    auto make = [&] {
        return newEvent(dispatcher, Abc::NetStatusEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(info)});
    };
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (heard(dispatcher, type, path))
        return sendOnPath(dispatcher, path, make);
    if (info == nullptr)
        return false;
    // The info's members are script properties: reading them may throw,
    // which ends the report silently.
    PlayerAvmCore* core = dispatcher->playerCore();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::Toplevel* toplevel = info->toplevel();
            const TaggedValue level =
                toplevel->getPublicProperty(info->toValue(), core->internCString("level"));
            if (!Nerith::isStringValue(level) ||
                !Nerith::stringOf(level)->equals(core->playerString(kPlayerStringError)))
                return;
            const TaggedValue code =
                toplevel->getPublicProperty(info->toValue(), core->internCString("code"));
            String* details = core->internCString(" level=error, code=");
            if (Nerith::isStringValue(code))
                details = concat(core, details, Nerith::stringOf(code));
            reportUnhandled(dispatcher, "NetStatusEvent", details, make);
        },
        [](Nerith::Exception*) {});
    return false;
}

bool dispatchSyncEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                       Nerith::ScriptInstance* changeList) {
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!dispatcher->canDispatch() || !heard(dispatcher, type, path))
        return false;
    return sendOnPath(dispatcher, path, [&] {
        return newEvent(dispatcher, Abc::SyncEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(changeList)});
    });
}

// ---- Error events ----

bool dispatchErrorEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                        String* text, int32_t errorID) {
    if (!dispatcher->canDispatch())
        return false;
    PlayerAvmCore* core = dispatcher->playerCore();
    auto make = [&] {
        return newEvent(dispatcher, Abc::ErrorEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(text), core->intToValue(errorID)});
    };
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (!heard(dispatcher, type, path)) {
        reportUnhandled(dispatcher, "ErrorEvent", textDetails(core, text), make);
        return false;
    }
    return text != nullptr && sendOnPath(dispatcher, path, make);
}

bool dispatchErrorEventWithId(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                              int32_t errorID) {
    return dispatchErrorEvent(dispatcher, type, bubbles, cancelable,
                              dispatcher->playerCore()->getErrorMessage(errorID), errorID);
}

bool dispatchIOErrorEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                          int32_t errorID, String* url) {
    if (!dispatcher->canDispatch())
        return false;
    return dispatchIOError(dispatcher, type, bubbles, cancelable, errorID, url, " URL: ");
}

bool dispatchFileIOErrorEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                              int32_t errorID, String* path) {
    if (!playerAlive(dispatcher))
        return false;
    return dispatchIOError(dispatcher, type, bubbles, cancelable, errorID, path, " file: ");
}

bool dispatchSecurityErrorEvent(EventDispatcherObject* dispatcher, int32_t errorID, String* arg1,
                                String* arg2, String* arg3) {
    if (!dispatcher->canDispatch())
        return false;
    PlayerAvmCore* core = dispatcher->playerCore();
    String* type = core->playerString(kPlayerStringSecurityError);
    String* text = core->formatPlayerErrorMessage(errorID, {arg1, arg2, arg3});
    auto make = [&] {
        return newEvent(dispatcher, Abc::SecurityErrorEvent::kClassId, type, false, false,
                        {valueOf(text), core->intToValue(errorID)});
    };
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    if (heard(dispatcher, type, path))
        return sendOnPath(dispatcher, path, make);
    reportUnhandled(dispatcher, "SecurityErrorEvent", textDetails(core, text), make);
    return false;
}

bool dispatchAsyncErrorEvent(EventDispatcherObject* dispatcher, String* type, bool bubbles, bool cancelable,
                             int32_t errorID, String* argument, Nerith::Exception* error) {
    if (!dispatcher->canDispatch())
        return false;
    PlayerAvmCore* core = dispatcher->playerCore();
    String* text = errorID == kErrorUnableToInvokeCallback
                       ? core->formatPlayerErrorMessage(
                             errorID, {core->errorArgFromTraits(dispatcher->traits()), argument})
                       : core->formatPlayerErrorMessage(errorID, {argument});
    PropagationPath path(TXgc::GCBase::gcOf(dispatcher), 0);
    const bool listened = heard(dispatcher, type, path);
    if (error == nullptr)
        return false;
    const TaggedValue thrown = error->value();
    // A thrown value that is no object has no place in the event: the
    // content is stopped instead.
    if (!Nerith::isObjectValue(thrown)) {
        core->player()->setContentError();
        return false;
    }
    auto make = [&] {
        return newEvent(dispatcher, Abc::AsyncErrorEvent::kClassId, type, bubbles, cancelable,
                        {valueOf(text), thrown});
    };
    if (listened)
        return sendOnPath(dispatcher, path, make);
    String* details = concat(core, concat(core, textDetails(core, text), core->internCString(" error=")),
                             core->valueToString(thrown));
    reportUnhandled(dispatcher, "AsyncErrorEvent", details, make);
    return false;
}

}  // namespace PlayerScript
