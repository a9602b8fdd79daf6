#include "player/script/InvokeReplayRecord.h"

#include <optional>

#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

void InvokeReplayRecord::schedule(NativeApplicationObject* application, const Listener& listener,
                                  Nerith::ArrayObject* events) {
    auto* core = static_cast<PlayerAvmCore*>(application->core());
    CorePlayer* player = core->player();
    PlayerToplevel* toplevel = PlayerToplevel::of(application);
    auto* record = new (player->gc(), kAllocFlags) InvokeReplayRecord(
        player, toplevel->getCurrentScriptPlayer(), application->getCreatorSecurityContext());
    record->m_application.set(record, application);
    record->m_type.set(record, listener.type);
    record->m_function.set(record, listener.function);
    record->m_useCapture = listener.useCapture;
    record->m_priority = listener.priority;
    record->m_useWeakReference = listener.useWeakReference;
    // The events as they are now: later ones reach the listener directly.
    Nerith::ArrayObject* copy = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    for (uint32_t i = 0; i < events->getLength(); i++) {
        const Nerith::TaggedValue event = events->getIndexedProperty(i);
        copy->push(&event, 1);
    }
    record->m_events.set(record, copy);
    double id = 0;
    player->intervalMgr()->addTimer(record, &id);
}

bool InvokeReplayRecord::traceExact(TXgc::GCBase* gc, size_t cursor) {
    TimerRecord::traceExact(gc, cursor);
    gc->markReachable(m_application.value());
    gc->markReachable(m_type.value());
    gc->markReachable(m_function.value());
    gc->markReachable(m_events.value());
    return false;
}

void InvokeReplayRecord::fire() {
    clear();
    // Held on the stack: the links are dropped before the listener runs.
    NativeApplicationObject* application = m_application;
    Nerith::String* type = m_type;
    Nerith::ScriptInstance* function = m_function;
    Nerith::ArrayObject* events = m_events;
    m_application.set(this, nullptr);
    m_type.set(this, nullptr);
    m_function.set(this, nullptr);
    m_events.set(this, nullptr);
    if (application == nullptr || function == nullptr || events == nullptr)
        return;
    auto* core = static_cast<PlayerAvmCore*>(application->core());
    PlayerToplevel* toplevel = PlayerToplevel::of(application);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            // The replay runs as the listener's own code: that code's
            // security context makes the dispatcher and hears the events.
            std::optional<Nerith::CallFrameScope> scope;
            if (Nerith::CodeContext* context = function->codeContextOfFunction())
                scope.emplace(core, context);
            Nerith::ClassClosure* dispatcherClass =
                toplevel->playerClass(PlayerLibraryAbc::EventDispatcher::kClassId);
            Nerith::TaggedValue args[] = {dispatcherClass->toValue(), application->toValue()};
            auto* dispatcher = static_cast<EventDispatcherObject*>(
                Nerith::scriptObjectOf(dispatcherClass->construct(1, args)));
            dispatcher->addEventListener(type, function, m_useCapture, m_priority, m_useWeakReference);
            // Each event was dispatched before: a clone of it goes out, as
            // a second dispatch of one event does.
            Nerith::String* clone = core->internCString("clone");
            for (uint32_t i = 0; i < events->getLength(); i++) {
                const Nerith::TaggedValue event = events->getIndexedProperty(i);
                if (!Nerith::isObjectValue(event))
                    continue;
                Nerith::TaggedValue receiver[] = {event};
                const Nerith::TaggedValue copy =
                    toplevel->callValue(toplevel->getPublicProperty(event, clone), 0, receiver);
                if (Nerith::isObjectValue(copy))
                    dispatcher->dispatchEventFunction(Nerith::scriptObjectOf(copy));
            }
            dispatcher->removeEventListener(type, function, m_useCapture);
        },
        [&](Nerith::Exception* exception) {
            reportDispatchException(core, exception, toplevel, application->getCreatorSecurityContext());
        });
}

}  // namespace PlayerScript
