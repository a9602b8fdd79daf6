// Thread-safe reference counting for shared objects outside the collected
// heap, and the smart pointer that holds such objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace TXgc {

// The count starts at 0; the first FixedHeapRef (or addRef) takes it to 1.
// Whichever thread's release takes it back to 0 calls destroy, once.
class FixedHeapRefCounted {
public:
    FixedHeapRefCounted() = default;
    FixedHeapRefCounted(const FixedHeapRefCounted&) = delete;
    FixedHeapRefCounted& operator=(const FixedHeapRefCounted&) = delete;

    void addRef();
    void release();
    int32_t refCount() const;

protected:
    // Disposes of the object (typically `delete this`, or a destructor call
    // and a free to the allocator it came from).
    virtual void destroy() = 0;
    virtual ~FixedHeapRefCounted();

private:
    std::atomic<int32_t> m_refCount{0};
};

// A counted reference. Assignment adds a reference to the new object before
// releasing the old one, so assigning an object to a reference that already
// holds it never drops the count to 0.
template <class T>
class FixedHeapRef {
public:
    FixedHeapRef() = default;
    explicit FixedHeapRef(T* object) { assign(object); }
    FixedHeapRef(const FixedHeapRef& other) { assign(other.m_object); }
    FixedHeapRef(FixedHeapRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~FixedHeapRef() { assign(nullptr); }

    FixedHeapRef& operator=(T* object) {
        assign(object);
        return *this;
    }
    FixedHeapRef& operator=(const FixedHeapRef& other) {
        assign(other.m_object);
        return *this;
    }
    FixedHeapRef& operator=(FixedHeapRef&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old != nullptr)
                old->release();
        }
        return *this;
    }

    void reset() { assign(nullptr); }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void assign(T* object) {
        if (object != nullptr)
            object->addRef();
        T* old = std::exchange(m_object, object);
        if (old != nullptr)
            old->release();
    }

    T* m_object = nullptr;
};

}  // namespace TXgc
