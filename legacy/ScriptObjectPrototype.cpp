// ScriptObject: the prototype chain and the event-handler mask.
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/PrototypeWalk.h"
#include "player/CorePlayer.h"
#include "player/legacy/InternedNames.h"

namespace {

// Character kinds of sprites: their clips take every event handler.
bool isSpriteKind(int kind) {
    return kind == 6 || kind == 97 || kind == 98;
}

constexpr int kButtonKind = 9;
constexpr uint32_t kButtonEventMask = 0xFFFBFCC0u;
constexpr uint32_t kShapeEventMask = 0xFFFBFC00u;

// Whether a "__proto__" member with these version flags is visible to code
// of `version`.
bool prototypeVisibleTo(uint32_t flags, int version) {
    if ((flags & kMemberVersionFlags) == 0 || version >= 10)
        return true;
    switch (version) {
        case 6:
            return (flags & kMemberSwf7) == 0;
        case 7:
            return (flags & kMemberSwf8) == 0;
        case 8:
            return (flags & kMemberSwf9) == 0;
        case 9:
            return (flags & kMemberSwf10) == 0;
        default:
            return false;
    }
}

}  // namespace

void reportPrototypeChainOverflow(CorePlayer* player) {
    if (player != nullptr)
        player->setAbortScripts(true);
}

ScriptMember* ScriptObject::getProto() {
    CorePlayer* owner = player();
    if (owner == nullptr)
        return nullptr;
    ScriptMember* slot = lookupSlot(owner->internedName(kNameProto).stringRecord(), caseSensitiveNames());
    if (slot == nullptr || !slot->value.atom().isObject())
        return nullptr;
    return prototypeVisibleTo(slot->getFlags(), owner->getContentVersion()) ? slot : nullptr;
}

ScriptObject* ScriptObject::visiblePrototypeOf(ScriptObject* object) {
    ScriptMember* slot = object->getProto();
    return slot != nullptr ? slot->value.atom().objectValue() : nullptr;
}

uint32_t ScriptObject::computeEventMask() {
    ScriptThread* timeline = getScriptThread();
    if (timeline != nullptr &&
        (securityContext() == nullptr || timeline->scriptPlayer()->getSwfVersion() < 6))
        return 0;
    uint32_t mask = m_eventMask;
    int steps = 0;
    for (ScriptObject* prototype = m_prototype; prototype != nullptr; prototype = prototype->m_prototype) {
        if (steps++ == kMaxPrototypeWalk) {
            reportPrototypeChainOverflow(player());
            break;
        }
        mask |= prototype->m_eventMask;
    }
    if (timeline != nullptr) {
        SObject* node = timeline->rootNode();
        const int kind = node != nullptr && node->character() != nullptr ? node->character()->kind() : 0;
        if (!isSpriteKind(kind))
            mask &= kind == kButtonKind ? kButtonEventMask : kShapeEventMask;
    }
    return mask;
}
