// Context3DResource: what every GPU-side object of a Context3D shares: its
// identifier, a reference count, the device that owns it (null once the
// device has gone) and a pending-use count that holds its destruction back
// while the GPU still uses it (it then waits on the device's
// deferred-release list until the next present).
#pragma once

#include <cstdint>

class Context3DDevice;

enum Context3DResourceKind : int32_t {
    kContext3DTexture = 1,
    kContext3DCubeTexture = 2,
    kContext3DProgram = 4,
    kContext3DIndexBuffer = 5,
    kContext3DVertexBuffer = 6,
    kContext3DRectangleTexture = 7,
};

class Context3DResource {
public:
    explicit Context3DResource(Context3DDevice* owner);
    virtual void detachOwner() { m_owner = nullptr; }
    // Leaves the owner's live list.
    virtual ~Context3DResource();
    Context3DResource(const Context3DResource&) = delete;
    Context3DResource& operator=(const Context3DResource&) = delete;
    virtual int32_t kind() const { return 0; }
    virtual bool isValid() const { return true; }

    uint32_t id() const { return m_id; }
    int32_t referenceCount() const { return m_references; }
    Context3DDevice* owner() const { return m_owner; }
    int32_t pendingUse() const { return m_pendingUse; }
    void addPendingUse() { ++m_pendingUse; }
    void removePendingUse() { --m_pendingUse; }

    void renewResourceId();
    void retain() { ++m_references; }
    // At the last reference the resource is deleted, or deferred to the
    // owner's next present while its pending-use count is not 0.
    void release();
    // Deletes the resource when nothing uses it any more or `force`;
    // answers whether it was deleted.
    bool sweepOne(bool force);

private:
    uint32_t m_id;
    int32_t m_references = 1;
    Context3DDevice* m_owner;
    int32_t m_pendingUse = 0;
};

// A reference that holds a count on its resource: replacing it retains the
// new one and releases the old one.
template <typename T>
class Context3DRef {
public:
    Context3DRef() = default;
    Context3DRef(T* p) : m_p(p) {
        if (m_p)
            m_p->retain();
    }
    Context3DRef(const Context3DRef& other) : Context3DRef(other.m_p) {}
    Context3DRef& operator=(const Context3DRef& other) {
        reset(other.m_p);
        return *this;
    }
    ~Context3DRef() { reset(nullptr); }
    void reset(T* p) {
        if (p)
            p->retain();
        T* old = m_p;
        m_p = p;
        if (old)
            old->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
