// The timeline's sound tags: StartSound and StartSound2 start an event sound
// of a sound character through the process's mixer, with the sync flags,
// points, loops and envelope of their start record.
#include <algorithm>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "content/SwfRecords.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"

namespace {

// A start record's sample points, which the tag stores unsigned.
int32_t samplePoint(uint32_t samples) {
    return int32_t(std::min<uint32_t>(samples, CSoundChannel::kNoOutPoint));
}

}  // namespace

void ScriptThread::startSound() {
    SCharacter* character = m_scriptPlayer->findCharacter(m_parser.getUI16());
    SoundInfo info;
    m_parser.getSoundInfo(&info);
    if (!m_parser.overrun)
        startEventSound(character, info);
}

void ScriptThread::startSound2() {
    const char* className = m_parser.getStringPtr();
    SoundInfo info;
    m_parser.getSoundInfo(&info);
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
    if (m_parser.overrun || className == nullptr || core == nullptr ||
        m_scriptPlayer->getToplevel() == nullptr)
        return;
    startEventSound(PlayerScript::characterOfClassName(core, m_scriptPlayer, className), info);
}

bool ScriptThread::startEventSound(SCharacter* character, const SoundInfo& info) {
    SoundRecord* sound = CharacterSound::of(character);
    if (sound == nullptr)
        return false;
    CSoundChannel* channel = new CSoundChannel(m_player, m_scriptPlayer->securityContext());
    channel->addRef();
    channel->setContentContext(m_scriptPlayer->securityContext());
    channel->setCharacter(character);
    channel->sound = sound;
    channel->startedBy = this;
    channel->syncFlags = info.startFlags & (CSoundChannel::kSyncNoMultiple | CSoundChannel::kSyncStop);
    if (info.inPoint != 0)
        channel->inPoint = samplePoint(info.inPoint);
    if (info.outPoint != 0)
        channel->outPoint = samplePoint(info.outPoint);
    channel->loops = info.loopCount;
    channel->envelope.count = std::min<int32_t>(info.envelopeCount, SoundEnvelope::kMaxPoints);
    std::copy_n(info.envelope, channel->envelope.count, channel->envelope.points);
    const bool added = m_player->globals()->getSoundMix()->addChannel(channel, m_player->getContentVersion());
    channel->release();
    return added;
}
