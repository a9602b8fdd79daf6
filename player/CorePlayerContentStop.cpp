// What the player stops for a content that a Loader unloads and stops.
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"

void CorePlayer::stopWorkOfContent(ScriptPlayer* content) {
    if (content == nullptr)
        return;
    if (m_intervalMgr != nullptr)
        m_intervalMgr->clearOwner(content);
    if (SoundMix* mix = globals()->soundMixIfMade())
        mix->stopChannelsOfContent(content);
    closeNetConnectionsOf(content);
}
