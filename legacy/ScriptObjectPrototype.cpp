// ScriptObject: the prototype chain and the event-handler mask.
#include "legacy/LegacyHost.h"
#include "legacy/PrototypeWalk.h"

namespace {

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

void reportPrototypeChainOverflow(LegacyHost* host) {
    if (host != nullptr)
        host->stopScripts();
}

ScriptMember* ScriptObject::getProto() {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return nullptr;
    ScriptMember* slot =
        lookupSlot(owner->modelName(LegacyHost::ModelName::kProto).stringRecord(), caseSensitiveNames());
    if (slot == nullptr || !slot->value.atom().isObject())
        return nullptr;
    return prototypeVisibleTo(slot->getFlags(), owner->contentVersion()) ? slot : nullptr;
}

ScriptObject* ScriptObject::visiblePrototypeOf(ScriptObject* object) {
    ScriptMember* slot = object->getProto();
    return slot != nullptr ? slot->value.atom().objectValue() : nullptr;
}

uint32_t ScriptObject::computeEventMask() {
    if (!takesEventHandlers())
        return 0;
    uint32_t mask = m_eventMask;
    int steps = 0;
    for (ScriptObject* prototype = m_prototype; prototype != nullptr; prototype = prototype->m_prototype) {
        if (steps++ == kMaxPrototypeWalk) {
            reportPrototypeChainOverflow(host());
            break;
        }
        mask |= prototype->m_eventMask;
    }
    return keptEventBits(mask);
}

bool ScriptObject::takesEventHandlers() const {
    return true;
}

uint32_t ScriptObject::keptEventBits(uint32_t mask) const {
    return mask;
}
