// Load completion of a content: once its first frame is complete, the root
// content starts (its first frame runs and the frame's script work with it).
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"

void ScriptPlayer::checkLoadedFrames() {
    if (status() != 0 || !m_headerTailRead || m_rootStarted)
        return;
    CorePlayer* owner = player();
    if (owner->rootPlayer() != this || owner->isClosing())
        return;
    // A compressed body is only sought into once its frames are counted.
    if (m_decompressor != nullptr && m_framesLoaded <= 0 && loadedLength() < m_declaredLength)
        return;
    const int result = seekFrame(0, false);
    if (result != kStepDone && result != kStepEnd)
        return;
    m_rootStarted = true;
    becomePlayable();
    if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(owner->avmCore()))
        PlayerScript::executeQueuedActions(core);
}
