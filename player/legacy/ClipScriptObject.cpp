#include "player/legacy/ClipScriptObject.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"

namespace {

// Character kinds of sprites: their clips take every event handler.
bool isSpriteKind(int kind) {
    return kind == 6 || kind == 97 || kind == 98;
}

constexpr int kButtonKind = 9;
constexpr uint32_t kButtonEventMask = 0xFFFBFCC0u;
constexpr uint32_t kShapeEventMask = 0xFFFBFC00u;

}  // namespace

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

bool ClipScriptObject::takesEventHandlers() const {
    ScriptThread* timeline = m_timeline;
    return timeline == nullptr ||
           (securityContext() != nullptr && timeline->scriptPlayer()->getSwfVersion() >= 6);
}

uint32_t ClipScriptObject::keptEventBits(uint32_t mask) const {
    ScriptThread* timeline = m_timeline;
    if (timeline == nullptr)
        return mask;
    SObject* node = timeline->rootNode();
    const int kind = node != nullptr && node->character() != nullptr ? node->character()->kind() : 0;
    if (!isSpriteKind(kind))
        mask &= kind == kButtonKind ? kButtonEventMask : kShapeEventMask;
    return mask;
}
