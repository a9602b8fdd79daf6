// RCMember<T>: a counted reference field of a collected object (or of a
// non-collected holder that is itself a root). Every assignment is a counted
// store: the incremental barrier, then the old value's count down and the
// new value's count up.
#pragma once

#include <type_traits>

#include "memory/GCBase.h"
#include "memory/RCObject.h"

namespace TXgc {

// The barrier takes untyped pointers, so nothing else would stop a field from
// "counting" an object that keeps no count: its stores would write into the
// referent's own fields. Checked where the type is complete.
template <class T>
concept UncountedWhenComplete = requires { sizeof(T); } && !std::is_base_of_v<RCObject, T>;

template <class T>
class RCMember {
public:
    // Counted allocations are not zeroed: the field starts null explicitly.
    RCMember() : m_value(nullptr) {}
    explicit RCMember(T* value) : m_value(nullptr) { set(value); }
    RCMember(const RCMember& other) : m_value(nullptr) { set(other.m_value); }
    // Dropping the count without a barrier: the holder is dying.
    // A field already released (releaseLiveReferent) or never set, the
    // usual case in a dying script object, needs no call.
    ~RCMember() {
        if (m_value != nullptr)
            GCBase::clearRCField(&m_value);
    }
    // The same, early, for a dying holder whose referent is known to live
    // (GCBase::referentsMayBeFinalized): the field is left null.
    void releaseLiveReferent() {
        T* value = m_value;
        m_value = nullptr;
        if (value != nullptr)
            value->decrementRef();
    }

    RCMember& operator=(T* value) {
        set(value);
        return *this;
    }
    RCMember& operator=(const RCMember& other) {
        set(other.m_value);
        return *this;
    }

    // The store when the container's address is at hand (cheaper than
    // finding it from the field's address).
    void set(const void* container, T* value) {
        static_assert(!UncountedWhenComplete<T>, "an uncounted object is held through GCMember");
        GCBase::of(container)->writeBarrierRC(container, &m_value, value);
    }
    // The first store into the field of an object under construction, whose
    // field still holds null: no old count to drop, and while the collector
    // is not marking no barrier is due. Marking takes the general store, so
    // the colour a new object gets then does not matter here.
    void setFirst(GCBase* gc, const void* container, T* value) {
        static_assert(!UncountedWhenComplete<T>, "an uncounted object is held through GCMember");
        if (gc->isMarking() || m_value != nullptr) [[unlikely]] {
            gc->writeBarrierRC(container, &m_value, value);
            return;
        }
        m_value = value;
        RCObject::incrementValue(reinterpret_cast<uintptr_t>(value));
    }
    void set(T* value) {
        static_assert(!UncountedWhenComplete<T>, "an uncounted object is held through GCMember");
        GCBase::writeBarrierRCFindContainer(&m_value, value);
    }

    T* value() const { return m_value; }
    operator T*() const { return m_value; }
    T* operator->() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }

private:
    T* m_value;
};

}  // namespace TXgc
