#include "player/script/PlayerAvmCoreEntryScope.h"

#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

PlayerAvmCoreEntryScope::PlayerAvmCoreEntryScope(PlayerAvmCore* core)
    : m_core(core), m_callStackHead(core->callStackHead()) {}

void PlayerAvmCoreEntryScope::unwind() {
    m_core->setCallStackHead(m_callStackHead);
}

}  // namespace PlayerScript
