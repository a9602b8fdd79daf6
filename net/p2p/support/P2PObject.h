// P2PObject: the base of every object of the peer-to-peer engine, with an
// intrusive reference count. The creator holds the first reference; a
// container takes its own and drops it when it lets go.
//
// The count is a plain integer: one protocol instance is used by one thread
// at a time, and callers that share objects serialise access themselves.
// Objects live in the library's own memory (P2PAlloc.h).
#pragma once

#include <cstddef>
#include <cstdint>

class P2PObject {
public:
    P2PObject();
    virtual ~P2PObject() = default;
    P2PObject(const P2PObject&) = delete;
    P2PObject& operator=(const P2PObject&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    int32_t refCount() const { return m_refCount; }
    // The order objects were made in, across all instances: containers
    // keyed by object sort by it (InCreationOrder), so what they do in turn
    // never depends on where the objects happen to live in memory, and a
    // seeded run repeats exactly.
    uint64_t creationOrder() const { return m_creationOrder; }

private:
    friend P2PObject* retain(P2PObject* object);
    friend void release(P2PObject* object);
    friend P2PObject* releaseChecked(P2PObject* object);

    int32_t m_refCount = 1;
    uint64_t m_creationOrder;
};

// The comparator of the sets and maps keyed by object.
struct InCreationOrder {
    template <typename Object>
    bool operator()(const Object* a, const Object* b) const {
        return a->creationOrder() < b->creationOrder();
    }
};

// Adds a reference; the object must not be null.
P2PObject* retain(P2PObject* object);
// As retain, and harmless for null: the form containers store.
P2PObject* retainIfNotNull(P2PObject* object);
// Drops a reference and destroys the object at the exact step to 0; null is
// ignored. A release too many leaves the count negative and destroys
// nothing again.
void release(P2PObject* object);
// Drops a reference; the object while it still has one, else null
// (destroyed at the step to 0, untouched when the count went negative).
P2PObject* releaseChecked(P2PObject* object);

// The element functions containers are built with.
using P2PRetainFn = P2PObject* (*)(P2PObject*);
using P2PReleaseFn = void (*)(P2PObject*);
// The pair that holds no references: containers given no functions use it.
inline P2PObject* retainNothing(P2PObject* object) {
    return object;
}
inline void releaseNothing(P2PObject*) {}
