// Sound completions: the mixer hands every channel that played to its end
// to its player's completion list (from the main thread's purge, never from
// the output thread); the idle pass takes the list here and tells the
// channel's owners: the legacy Sound that started it ("onSoundComplete",
// a legacy call whose queued actions run at once) and the script channel
// object ("soundComplete").
#include "diagnostics/Telemetry.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "media/audio/CSoundChannel.h"
#include "legacy/ActionScriptStack.h"
#include "player/CorePlayer.h"
#include "player/PlayerScriptHooks.h"
#include "player/PlayerSoundState.h"

namespace {

void callOnSoundComplete(CorePlayer* player, ScriptObject* sound) {
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    const ScriptAtom name = player->cStringToStringAtom("onSoundComplete", player->getContentVersion());
    if (player->callFunction(sound, nullptr, name, 0, false, nullptr, 0, false) == 1)
        player->processActionQueues(1);
    // The call's result goes.
    stack.popTo(top);
}

}  // namespace

void CorePlayer::processSoundCompletions() {
    TelemetrySpan span(&m_telemetry, ".player.soundcompletioncallback");
    for (CSoundChannel* channel : m_soundState.takeCompletions()) {
        ScriptObjectHandle* handle = channel->legacySound();
        if (ScriptObject* sound = handle != nullptr ? handle->getScriptObject(true) : nullptr)
            callOnSoundComplete(this, sound);
        if (channel->channelObject() != nullptr && m_scriptHooks != nullptr)
            m_scriptHooks->dispatchSoundComplete(channel->channelObject());
        channel->dropChannelObject();
        channel->setLegacySound(nullptr);
        channel->release();
    }
}

void CorePlayer::dropSoundCompletions() {
    for (CSoundChannel* channel : m_soundState.takeCompletions()) {
        channel->dropChannelObject();
        channel->setLegacySound(nullptr);
        channel->release();
    }
}
