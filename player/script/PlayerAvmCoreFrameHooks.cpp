#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/UncaughtErrors.h"

namespace PlayerScript {

void PlayerAvmCore::executeQueuedActions() {
    PlayerScript::executeQueuedActions(this);
}

void PlayerAvmCore::reportFrameStepException(Nerith::Exception* exception) {
    reportUncaughtException(this, exception, nullptr, nullptr);
}

}  // namespace PlayerScript
