#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/threads/ScriptSafepointScope.h"

namespace PlayerScript {

void PlayerAvmCore::executeQueuedActions() {
    Nerith::ScriptSafepointScope safepoints(this);
    PlayerScript::executeQueuedActions(this);
}

void PlayerAvmCore::reportFrameStepException(Nerith::Exception* exception) {
    reportUncaughtException(this, exception, nullptr, nullptr);
}

void PlayerAvmCore::dispatchSoundComplete(TXgc::RCObject* channelObject) {
    // Channel objects are the script's SoundChannels.
    dispatchSimpleEvent(static_cast<EventDispatcherObject*>(channelObject),
                        playerString(kPlayerStringSoundComplete), false, false);
}

}  // namespace PlayerScript
