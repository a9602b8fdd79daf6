#include "player/script/system/BoundEventDispatcherObject.h"

#include "content/ScriptPlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/core/AvmCore.h"

namespace PlayerScript {

BoundEventDispatcherObject::BoundEventDispatcherObject(Nerith::DispatchTable* vtable,
                                                       Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    PlayerCodeContext* context = PlayerCodeContext::from(core()->currentCodeContext());
    if (ScriptPlayer* content = context != nullptr ? context->content() : nullptr) {
        m_contentHandle = content->getScriptPlayerHandle();
        m_contentHandle->count++;
    }
}

// The handle is plain memory, not collected: releasing it here touches no
// object the sweep may have finalized.
BoundEventDispatcherObject::~BoundEventDispatcherObject() {
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = nullptr;
}

ScriptPlayer* BoundEventDispatcherObject::content() const {
    return m_contentHandle != nullptr ? m_contentHandle->content : nullptr;
}

}  // namespace PlayerScript
