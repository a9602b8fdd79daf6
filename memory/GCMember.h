// GCMember<T>: a field of a collected object that points to another
// collected object. Every store goes through the collector's write barrier,
// so incremental marking never misses the new pointer; a plain store into
// such a field is a bug.
#pragma once

#include <type_traits>

#include "memory/GCBase.h"
#include "memory/RCObject.h"

namespace TXgc {

// Counted objects live only as long as counted references name them: held
// in a GCMember one would be freed by the next reap while the field still
// names it, so such fields are RCMember. Checked where the type is complete.
template <class T>
concept CountedWhenComplete = requires { sizeof(T); } && std::is_base_of_v<RCObject, T>;

template <class T>
class GCMember {
public:
    GCMember() = default;
    GCMember(T* value) { store(value); }  // NOLINT: converts like the pointer it holds
    GCMember(const GCMember& other) { store(other.m_value); }
    GCMember& operator=(T* value) {
        store(value);
        return *this;
    }
    GCMember& operator=(const GCMember& other) {
        store(other.m_value);
        return *this;
    }

    // The faster store when the containing object and its collector are
    // known.
    void set(GCBase* gc, const void* container, T* value) {
        static_assert(!CountedWhenComplete<T>, "a counted object is held through RCMember");
        gc->writeBarrier(container, &m_value, value);
    }

    T* get() const { return m_value; }
    operator T*() const { return m_value; }  // NOLINT
    T* operator->() const { return m_value; }
    T& operator*() const { return *m_value; }
    explicit operator bool() const { return m_value != nullptr; }

private:
    void store(T* value) {
        static_assert(!CountedWhenComplete<T>, "a counted object is held through RCMember");
        GCBase::writeBarrierFindContainer(&m_value, value);
    }

    T* m_value = nullptr;
};

}  // namespace TXgc
