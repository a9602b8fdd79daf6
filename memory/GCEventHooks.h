// GCEventHooks: how the VM and the player learn about collection phases.
// Derive and override what is needed; the base operations do nothing.
#pragma once

namespace TXgc {

class GC;
class RCObject;

class GCEventHooks {
public:
    // Whether the hook hears of each object a reap destroys
    // (prereapObject): a reap visits no hook per object unless one watches.
    enum class ReapedObjects : bool { unwatched, watched };

    // Links the hook at the head of the collector's hook list.
    explicit GCEventHooks(GC* gc, ReapedObjects reaped = ReapedObjects::unwatched);
    // Unlinks it (unless the collector was destroyed first and detached it).
    virtual ~GCEventHooks();
    GCEventHooks(const GCEventHooks&) = delete;
    GCEventHooks& operator=(const GCEventHooks&) = delete;

    // Before finalization; weak references read here keep their referents.
    virtual void presweep() {}
    // After the sweep.
    virtual void postsweep() {}
    // Before a reap destroys its first object.
    virtual void prereap() {}
    // For each object a reap is about to destroy, to a hook made with
    // ReapedObjects::watched.
    virtual void prereapObject(RCObject* object) { (void)object; }
    // After a reap.
    virtual void postreap() {}

    GC* gc() const { return m_gc; }
    GCEventHooks* next() const { return m_next; }
    bool watchesReapedObjects() const { return m_watchesReapedObjects; }

private:
    // The collector keeps the list (GC::addHook, GC::removeHook) and detaches
    // the remaining hooks when it is destroyed.
    friend class GC;
    GC* m_gc;
    bool m_watchesReapedObjects;
    GCEventHooks* m_next = nullptr;
    GCEventHooks* m_prev = nullptr;
};

}  // namespace TXgc
