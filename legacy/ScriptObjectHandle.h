// The handles through which movie-clip values and network code refer to
// legacy objects without keeping them alive.
//
// ScriptObjectPathHandle: a weak reference to the object and, for an object
// of a timeline, its target path ("." separators). When the object dies, a
// handle that resolves by path finds the object now at that path, so a
// clip value keeps designating a clip that was removed and made again.
//
// ScriptObjectHandle: the handle a movie-clip value (tag 3) points at. It
// reaches its object only through the weak reference, which the object's
// destructor cuts, so no handle keeps its object alive.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class ScriptObject;

namespace TXgc {
class GCWeakRef;
}

class ScriptObjectPathHandle : public TXgc::GCObject {
public:
    // Zeroed, with pointers, finalized (it owns its path text).
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    static ScriptObjectPathHandle* create(ScriptObject* object);
    ~ScriptObjectPathHandle() override;

    // The live object when the running code may access it (or the check is
    // skipped); when the object is gone and the handle resolves by path, the
    // object now at its path under the same check; else null.
    ScriptObject* getScriptObject(bool skipAccessCheck = false) const;
    // The object while it lives, without checks.
    ScriptObject* object() const;
    const char* path() const { return m_path; }
    bool resolvesByPath() const { return m_resolveByPath != 0; }
    // Cut loose from a dying object.
    void detach();

protected:
    explicit ScriptObjectPathHandle(ScriptObject* object);

private:
    TXgc::GCMember<TXgc::GCWeakRef> m_weakRef;
    char* m_path = nullptr;
    uint8_t m_resolveByPath = 1;
};

class ScriptObjectHandle : public ScriptObjectPathHandle {
public:
    static ScriptObjectHandle* create(ScriptObject* object);

private:
    explicit ScriptObjectHandle(ScriptObject* object) : ScriptObjectPathHandle(object) {}
};
