#include "legacy/ClipScriptObject.h"

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"

ScriptObject* ClipScriptObject::forTimeline(ScriptThread* timeline) {
    if (ScriptObject* existing = timeline->legacyObject())
        return existing;
    CorePlayer* player = timeline->player();
    auto* object = new (player->gc(), kAllocFlags) ClipScriptObject(timeline, player);
    ScriptObject* root = timeline->scriptPlayer()->legacyObject();
    object->setSecurityContext(root != nullptr ? root->securityContext() : player->currentSecurityContext());
    timeline->setLegacyObject(object);
    return object;
}

ClipScriptObject::ClipScriptObject(ScriptThread* timeline, CorePlayer* player)
    : ScriptObject(player, kMinimumCapacity) {
    m_timeline = timeline;
}

ClipScriptObject::~ClipScriptObject() {
    // A timeline that dies in the same sweep has been finalized already.
    ScriptThread* timeline = m_timeline;
    if (timeline != nullptr && TXgc::GC::isFinalized(timeline))
        timeline->forgetLegacyObject(this);
    m_timeline = nullptr;
}
