// The timeline's sound tags: StartSound and StartSound2 start an event sound
// of a sound character through the process's mixer, with the sync flags,
// points, loops and envelope of their start record; SoundStreamHead declares
// the timeline's stream sound and its first SoundStreamBlock reached while
// playing starts the stream's channel, which feeds itself from then on.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "content/StreamSound.h"
#include "content/parsing/SwfRecords.h"
#include "content/SwfTagCodes.h"
#include "display/SObject.h"
#include "legacy/ScriptObject.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/TimelineStreamAudio.h"
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"

namespace {

// A start record's sample points, which the tag stores unsigned.
int32_t samplePoint(uint32_t samples) {
    return int32_t(std::min<uint32_t>(samples, CSoundChannel::kNoOutPoint));
}

// A SoundStreamBlock's long tag header, before its body.
constexpr int32_t kLongTagHeaderBytes = 6;
// A waiting stream of a content without a frame rate lets this many frames
// load ahead.
constexpr int32_t kWaitFramesWithoutRate = 100;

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

bool ScriptThread::startEventSound(SCharacter* character, const SoundInfo& info, ScriptObject* legacySound,
                                   std::shared_ptr<std::atomic<int64_t>> legacyPosition) {
    SoundRecord* sound = CharacterSound::of(character);
    if (sound == nullptr || m_scriptPlayer->soundsDisabled())
        return false;
    CSoundChannel* channel = new CSoundChannel(m_player, m_scriptPlayer->securityContext());
    channel->addRef();
    channel->setContentContext(m_scriptPlayer->securityContext());
    channel->setCharacter(character);
    channel->setStartedBy(this);
    channel->clipTransform = clipSoundTransform();
    channel->sound = sound;
    channel->syncFlags = info.startFlags & (CSoundChannel::kSyncNoMultiple | CSoundChannel::kSyncStop);
    if (info.inPoint != 0)
        channel->inPoint = samplePoint(info.inPoint);
    if (info.outPoint != 0)
        channel->outPoint = samplePoint(info.outPoint);
    channel->loops = info.loopCount;
    channel->legacyPosition = std::move(legacyPosition);
    if (legacySound != nullptr)
        channel->setLegacySound(legacySound->getScriptObjectHandle());
    channel->envelope.count = std::min<int32_t>(info.envelopeCount, SoundEnvelope::kMaxPoints);
    std::copy_n(info.envelope, channel->envelope.count, channel->envelope.points);
    const bool added = m_player->globals()->getSoundMix()->addChannel(channel, m_player->getContentVersion());
    channel->release();
    return added;
}

void ScriptThread::soundStreamHead() {
    const uint8_t playback = m_parser.getUI8();
    const uint8_t format = m_parser.getUI8();
    const uint16_t samples = m_parser.getUI16();
    int16_t latency = 0;
    if (soundformat::codec(format) == soundformat::kMp3)
        latency = m_parser.getSI16();
    stopStreamSound();
    getStreamSound()->readHead(playback, format, samples, latency);
}

StreamSound* ScriptThread::getStreamSound() {
    if (m_streamSound == nullptr)
        m_streamSound = new StreamSound();
    return m_streamSound;
}

void ScriptThread::attachStreamAudio(NetStreamEngine* engine) {
    if (m_streamAudio != nullptr && m_streamAudio->engine() == engine && engine != nullptr)
        return;
    delete std::exchange(m_streamAudio, nullptr);
    if (engine != nullptr)
        m_streamAudio = new TimelineStreamAudio(m_player, this, engine);
}

SoundXform ScriptThread::clipSoundTransform() const {
    const SObject* contentRoot = m_scriptPlayer != nullptr ? m_scriptPlayer->rootNode() : nullptr;
    if (m_rootNode == nullptr)
        return m_streamSound != nullptr ? m_streamSound->transform : SoundXform();
    SoundXform chain;
    for (const SObject* node = m_rootNode; node != nullptr; node = node->parent()) {
        // Only a node with a timeline of its own has a transform; the
        // others share their parent's timeline.
        const ScriptThread* own = node->thread();
        if (own != nullptr && own->rootNode() == node && own->m_streamSound != nullptr)
            chain = SoundXform::concat(chain, own->m_streamSound->transform);
        if (node == contentRoot)
            break;
    }
    return chain;
}

void ScriptThread::soundStreamBlock() {
    StreamSound* stream = m_streamSound;
    if (stream == nullptr || !stream->declared || !isPlaying() || isSeeking() ||
        m_scriptPlayer->soundsDisabled() || m_player->soundState().isOutputOff() ||
        soundformat::codec(uint32_t(stream->record.format)) > soundformat::kLastStreamCodec)
        return;
    refreshStreamLoading();
    SoundMix* mix = m_player->globals()->getSoundMix();
    if (mix->isStreamPlaying(this))
        return;
    stream->shareBytes(m_parser.buffer());
    stream->ended = 0;
    // A root timeline's stream lets its buffer fill before it plays.
    stream->waiting = m_scriptPlayer == this ? 1 : 0;
    stream->skipPending = 1;
    // What the feeder of an earlier start met and nobody took is stale.
    stream->feederTagCount = 0;
    stream->framesFed = m_currentFrame;
    stream->nextPosition = m_parser.position - kLongTagHeaderBytes;
    CSoundChannel* channel = new CSoundChannel(m_player, m_scriptPlayer->securityContext());
    channel->addRef();
    channel->setContentContext(m_scriptPlayer->securityContext());
    channel->sound = &stream->record;
    channel->supplier = &StreamSound::feed;
    // A Sound's streamed file counts the Sound's position block by block,
    // and tells the Sound when it played to its end.
    if (m_scriptPlayer == this) {
        channel->legacyPosition = m_scriptPlayer->soundFilePosition();
        if (ScriptObject* sound = m_scriptPlayer->legacySound())
            channel->setLegacySound(sound->getScriptObjectHandle());
    }
    channel->setStreamTimeline(this);
    channel->clipTransform = clipSoundTransform();
    // The stream's place in 44.1 kHz samples, which keeps the timeline's
    // frame and the sound in step.
    if (m_currentFrame > 0)
        channel->playedSamples =
            int32_t(std::min<int64_t>(int64_t(m_currentFrame) * stream->samplesPerBlock
                                          << soundformat::rateShift(uint32_t(stream->record.format)),
                                      CSoundChannel::kNoOutPoint));
    mix->addChannel(channel, m_scriptPlayer->getSwfVersion());
    channel->release();
}

void ScriptThread::stopStreamSound() {
    if (m_streamSound == nullptr)
        return;
    if (SoundMix* mix = m_player->globals()->soundMixIfMade())
        mix->stopStream(this);
}

bool ScriptThread::streamSoundPlays() const {
    if (m_streamSound == nullptr)
        return false;
    SoundMix* mix = m_player->globals()->soundMixIfMade();
    return mix != nullptr && mix->isStreamPlaying(this);
}

void ScriptThread::startFeederSounds() {
    if (m_streamSound == nullptr)
        return;
    StreamSound::FeederTag tags[StreamSound::kMaxFeederTags];
    int32_t count = 0;
    {
        CriticalSectionHolder hold(&m_player->globals()->soundLock);
        count = m_streamSound->feederTagCount;
        std::copy_n(m_streamSound->feederTags, count, tags);
        m_streamSound->feederTagCount = 0;
    }
    // The tags are read where the feeder found them, then the timeline's
    // own reading goes on where it stood.
    const int32_t position = m_parser.position;
    const int32_t end = m_parser.end;
    for (int32_t i = 0; i < count; i++) {
        m_parser.position = tags[i].body;
        m_parser.end = tags[i].end;
        m_parser.initBits();
        if (tags[i].code == SwfTag::kStartSound)
            startSound();
        else if (tags[i].code == SwfTag::kStartSound2)
            startSound2();
        else
            runDefinitionTag(tags[i].code);
    }
    resumeParserAt(position, end);
}

void ScriptThread::refreshStreamLoading() {
    if (m_streamSound == nullptr)
        return;
    const ScriptPlayer* content = m_scriptPlayer;
    const double frameRate = content->frameRate();
    const int32_t bufferTime = m_player->soundState().streamBufferTime();
    const int32_t bufferFrames =
        frameRate > 0 ? int32_t(std::min<double>(std::round(bufferTime * frameRate), INT32_MAX))
                      : kWaitFramesWithoutRate;
    const bool allLoaded =
        content->declaredLength() > 0 && content->loadedLength() >= content->declaredLength();
    m_streamSound->noteLoading(m_streamLength, content->framesLoaded(), allLoaded, bufferFrames);
}
