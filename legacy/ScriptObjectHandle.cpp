#include "legacy/ScriptObjectHandle.h"

#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "memory/SystemMalloc.h"

namespace {

// The target path of an object that belongs to a timeline, else null.
char* targetPathOf(LegacyHost* host, ScriptObject* object) {
    ScriptThread* timeline = object->getScriptThread();
    if (timeline == nullptr || host == nullptr)
        return nullptr;
    return host->targetPathCopy(timeline);
}

}  // namespace

ScriptObjectPathHandle::ScriptObjectPathHandle(ScriptObject* object) {
    m_weakRef = TXgc::GCBase::of(object)->getWeakRef(object);
    m_path = targetPathOf(object->host(), object);
}

ScriptObjectPathHandle* ScriptObjectPathHandle::create(ScriptObject* object) {
    return new (TXgc::GCBase::gcOf(object), kAllocFlags) ScriptObjectPathHandle(object);
}

ScriptObjectHandle* ScriptObjectHandle::create(ScriptObject* object) {
    return new (TXgc::GCBase::gcOf(object), kAllocFlags) ScriptObjectHandle(object);
}

ScriptObjectPathHandle::~ScriptObjectPathHandle() {
    TXgc::systemFree(m_path);
    m_path = nullptr;
}

ScriptObject* ScriptObjectPathHandle::object() const {
    return m_weakRef.get() != nullptr ? m_weakRef->getAs<ScriptObject>() : nullptr;
}

void ScriptObjectPathHandle::detach() {
    m_weakRef = nullptr;
}

ScriptObject* ScriptObjectPathHandle::getScriptObject(bool skipAccessCheck) const {
    LegacyHost* host = hostOf(this);
    ScriptObject* found = object();
    if (found == nullptr && resolvesByPath() && m_path != nullptr && host != nullptr) {
        // The object at the path now (a clip removed and made again); it
        // passes the same access check as a live object would.
        ScriptThread* timeline = host->timelineAtPath(m_path);
        found = timeline != nullptr ? host->clipObjectOf(timeline) : nullptr;
    }
    if (found == nullptr)
        return nullptr;
    if (!skipAccessCheck && !found->mayBeAccessed())
        return nullptr;
    return found;
}
