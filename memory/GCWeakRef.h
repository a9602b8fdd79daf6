// GCWeakRef: a reference that does not keep its referent alive.
//
// A small pointer-free collected object; at most one exists per referent
// (GC::getWeakRef returns the same one every time), and the collector sets
// it to null when the referent dies. Fields hold the GCWeakRef itself, which
// is an ordinary collected object.
#pragma once

namespace TXgc {

class GC;

class GCWeakRef {
public:
    // The referent, or null once it has died. Read while presweep hooks run,
    // it keeps an unmarked referent alive for that collection.
    void* get() const;
    template <class T>
    T* getAs() const {
        return static_cast<T*>(get());
    }
    bool isNull() const { return m_referent == nullptr; }

    GCWeakRef(const GCWeakRef&) = delete;
    GCWeakRef& operator=(const GCWeakRef&) = delete;

private:
    friend class GC;
    explicit GCWeakRef(const void* referent) : m_referent(const_cast<void*>(referent)) {}
    ~GCWeakRef() = default;
    // The referent as the collector sees it, without the presweep rule.
    void* peek() const { return m_referent; }
    void clear() { m_referent = nullptr; }

    void* m_referent;
};

}  // namespace TXgc
