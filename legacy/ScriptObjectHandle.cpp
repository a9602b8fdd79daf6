#include "legacy/ScriptObjectHandle.h"

#include "content/ScriptThread.h"
#include "legacy/ClipScriptObject.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoString.h"

namespace {

CorePlayer* playerOfHandle(const void* handle) {
    return static_cast<CorePlayer*>(TXgc::GCBase::of(handle)->embedder());
}

// The target path of an object that belongs to a timeline, else null.
char* targetPathOf(CorePlayer* player, ScriptObject* object) {
    ScriptThread* timeline = object->getScriptThread();
    if (timeline == nullptr || player == nullptr)
        return nullptr;
    ZarvoString path;
    player->getTargetPath(&path, timeline, '.', 0);
    return path.c_str() != nullptr ? playerStrDup(path.c_str()) : nullptr;
}

}  // namespace

ScriptObjectPathHandle::ScriptObjectPathHandle(ScriptObject* object) {
    m_weakRef = TXgc::GCBase::of(object)->getWeakRef(object);
    m_path = targetPathOf(object->player(), object);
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
    CorePlayer* player = playerOfHandle(this);
    ScriptObject* found = object();
    if (found == nullptr && resolvesByPath() && m_path != nullptr && player != nullptr) {
        // The object at the path now (a clip removed and made again); it
        // passes the same access check as a live object would.
        ScriptThread* timeline = player->findClipForTarget(nullptr, m_path, nullptr);
        found = timeline != nullptr ? ClipScriptObject::forTimeline(timeline) : nullptr;
    }
    if (found == nullptr)
        return nullptr;
    if (!skipAccessCheck && !found->mayBeAccessed())
        return nullptr;
    return found;
}
