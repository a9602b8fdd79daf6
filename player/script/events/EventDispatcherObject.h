// EventDispatcherClass and EventDispatcherObject: the class object of
// zarvo.events.EventDispatcher and the engine side of every object that
// dispatches events (display objects, loaders, timers, sockets...). The
// object keeps its listeners (ListenerTables), runs the capture, target and
// bubbling phases over the display list, answers whether anything listens
// for a type, and registers itself with the player and its display list for
// the broadcast types it listens to ("enterFrame", "activate"...).
//
// Files: EventDispatcherObject.cpp (construction, natives, queries),
// EventListenerRegistration.cpp (adding and removing listeners and their
// registrations), EventDispatch.cpp (paths and the three phases).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/WeakRefList.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class DisplayList;
class ScriptPlayer;
class SecurityContext;
class SObject;

namespace Nerith {
class CodeContext;
class StackTrace;
}  // namespace Nerith

namespace PlayerScript {

class EventObject;
class ListenerList;
class ListenerRecord;
class ListenerTables;
class PlayerAvmCore;
enum class Registration : uint8_t;

// The display nodes an event travels through: the target's node first,
// then its ancestors outwards. Held weakly: a node that goes away meanwhile
// is skipped.
using PropagationPath = TXgc::WeakRefList<SObject>;

class EventDispatcherClass final : public Nerith::ClassClosure {
public:
    explicit EventDispatcherClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class EventDispatcherObject : public Nerith::ScriptInstance {
public:
    EventDispatcherObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~EventDispatcherObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    size_t memorySize() const override;

    PlayerAvmCore* playerCore() const;

    // ---- Virtual operations ----
    // Whether this object itself has a listener for `type` (interned), in
    // either phase. With the security filter, the non-capture listeners of
    // a LoaderInfo count only when the running code can reach them.
    virtual bool hasListenersFor(Nerith::String* type, bool securityFilter);
    // Runs this object's listeners of the event's phase for the event;
    // what a listener throws is reported, and the next one runs.
    virtual void invokeListeners(EventObject* event, bool securityFilter);
    // Dispatches the event with this object as its target along `path`.
    virtual void dispatchEventImpl(EventObject* event, PropagationPath& path);
    // The first listener of a type came, or the last one went: subclasses
    // start or stop a service.
    virtual void listenerAdded(Nerith::String* type);
    virtual void listenerRemoved(Nerith::String* type);
    // The display list of the stage this object belongs to (display
    // objects only).
    virtual DisplayList* displayListOf();

    // ---- What engine code asks ----
    // The object events dispatched through this one name as their target.
    Nerith::ScriptInstance* effectiveTarget() { return m_targetOverride ? m_targetOverride.value() : this; }
    // Whether events may be dispatched now: the core is alive and the
    // player's current one, the player is not closing, quitting or stopped
    // by a content error, and no collection is running.
    bool canDispatch();
    // Whether an object on the propagation path of this object listens for
    // `type`; the path is filled for the dispatch that follows.
    bool hasListenersOnPath(Nerith::String* type, bool securityFilter, PropagationPath& path);
    bool willTriggerType(Nerith::String* type, bool securityFilter);
    void buildPropagationPath(PropagationPath& path);
    // Dispatches the event along the path; its default-prevented flag.
    // The event is left to the collector, whoever holds it.
    bool dispatchOnPath(EventObject* event, PropagationPath& path);
    // Whether the effective target is a display object on a stage.
    bool isOnStage();
    int32_t touchListenerCount() const;
    int32_t gestureListenerCount() const;
    // Undoes every registration and drops every listener.
    void removeAllListeners();
    // The pending "render" registrations of the subtree of `node` (this
    // object's node) go to the display list it now belongs to.
    void transferRenderRegistrations(SObject* node);
    // Drops the listeners that code of an unloaded content added.
    void removeListenersOfContent(ScriptPlayer* content);
    Nerith::CodeContext* getCreatorCodeContext() const { return m_creatorCodeContext; }
    SecurityContext* getCreatorSecurityContext() const;
    // Keeps the script stack of the construction when a debugger is
    // attached; unhandled-error reports print it.
    void recordCreationStack();
    Nerith::StackTrace* creationStack() const { return m_creationStack; }
    // invokeListeners for the uncaught-error dispatchers: no security
    // filter, and what a listener throws is dropped (a report of it could
    // only come back here).
    void invokeUncaughtErrorListeners(EventObject* event);

    // ---- Natives ----
    void ctor(Nerith::ScriptInstance* target);
    void addEventListener(Nerith::String* type, Nerith::ScriptInstance* listener, bool useCapture,
                          int32_t priority, bool useWeakReference);
    void removeEventListener(Nerith::String* type, Nerith::ScriptInstance* listener, bool useCapture);
    bool hasEventListener(Nerith::String* type);
    bool willTrigger(Nerith::String* type);
    bool dispatchEventFunction(Nerith::ScriptInstance* event);

protected:
    // The security context of the running code: SecurityError 2000 when
    // no content code runs; or none (the running variant).
    SecurityContext* currentSecurityContext();
    SecurityContext* runningSecurityContext();

private:
    // The list of `type` at `priority` in a phase (pruned), made when
    // `create` is set; null otherwise when there is none.
    ListenerList* listenerListFor(Nerith::String* type, bool useCapture, int32_t priority, bool create);
    // The list found through a bucket, pruned of dead weak listeners.
    ListenerList* prunedList(ListenerList* list);
    // What a record's end undoes, for a record of `type`.
    void undoRegistrations(Nerith::String* type, SecurityContext* context);
    // What a record of `type` added by code of `context` registers
    // (`adding`), or the same undone.
    void countRegistrations(Nerith::String* type, SecurityContext* context, bool adding);
    // The dispatcher's display list, else the player's main one.
    DisplayList* listOwner();
    void addRegistration(Registration which);
    void removeRegistration(Registration which);
    enum class ListenerErrors : uint8_t { kReport, kDrop };
    void runListeners(EventObject* event, bool securityFilter, ListenerErrors errors);
    // Calls one listener with the event, under the listener's code context.
    void callListener(Nerith::ScriptInstance* function, EventObject* event, ListenerErrors errors);
    bool anyListenerOf(Nerith::String* type, bool capture, bool securityFilter);
    // Whether the effective target is a zarvo.display.LoaderInfo, whose
    // listeners only code that may reach them hears of.
    bool isLoaderInfo();
    // Takes the dispatcher off the list of a registration.
    void unlistRegistration(Registration which);

    TXgc::RCMember<Nerith::ScriptInstance> m_targetOverride;
    TXgc::GCMember<ListenerTables> m_tables;
    TXgc::GCMember<Nerith::CodeContext> m_creatorCodeContext;
    TXgc::GCMember<Nerith::StackTrace> m_creationStack;
    uint16_t m_dispatchDepth = 0;
    bool m_overflowReported = false;
};

}  // namespace PlayerScript
