#include "media/audio/StreamSoundSource.h"

#include "media/audio/CSoundChannel.h"
#include "media/audio/ClipStreamAudio.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

namespace {

// What a streaming channel has left to play while its stream streams: more
// than any block, so only the source's drain ends it.
constexpr int32_t kStreamingRemaining = 0x100000;
// The low bits of the FLV audio flags: rate, size and channels.
constexpr int32_t kLayoutBits = 0x0F;

}  // namespace

StreamSoundSource::StreamSoundSource(NetStreamEngine* engine, MixerStreamSound* owner, CSoundChannel* channel)
    : m_engine(engine), m_owner(owner), m_channel(channel) {}

int32_t StreamSoundSource::decompress(uint8_t* destination, int32_t samples) {
    // The mixer counted what the output consumed before this block.
    m_owner->notePlayed(m_channel->playedSamples);
    if (destination == nullptr) {
        m_scratch.resize(size_t(samples) * size_t(soundformat::bytesPerFrame(uint32_t(record.format))));
        destination = m_scratch.data();
    }
    return m_engine->readStreamAudio(destination, samples);
}

MixerStreamSound::MixerStreamSound(CorePlayer* player, SecurityContext* context, NetStreamEngine* engine)
    : m_player(player), m_context(context), m_engine(engine) {}

MixerStreamSound::~MixerStreamSound() {
    stopChannel();
}

StreamAudioChannel* MixerStreamSound::startChannel(int32_t formatFlags, const SoundXform& transform) {
    stopChannel();
    if (m_player == nullptr)
        return nullptr;
    m_flags.store(formatFlags);
    m_played.store(0);
    m_starved.store(false);
    m_drained.store(false);
    auto* channel = new CSoundChannel(m_player, m_context);
    channel->addRef();
    channel->setContentContext(m_context);
    auto* source = new StreamSoundSource(m_engine, this, channel);
    source->record.format = int32_t(soundformat::kPcmLittleEndian | uint32_t(formatFlags & kLayoutBits));
    channel->decoder = source;
    channel->sound = &source->record;
    channel->supplier = &MixerStreamSound::restart;
    channel->blockRemaining = kStreamingRemaining;
    channel->mediaStream = m_engine;
    channel->setTransform(transform);
    if (!m_player->globals()->getSoundMix()->addChannel(channel, m_player->getContentVersion())) {
        channel->release();
        return nullptr;
    }
    m_channel = channel;
    return this;
}

void MixerStreamSound::stopChannel() {
    CSoundChannel* channel = m_channel;
    if (channel == nullptr)
        return;
    m_channel = nullptr;
    channel->stop();
    channel->release();
}

void MixerStreamSound::setTransform(const SoundXform& transform) {
    if (m_channel == nullptr)
        return;
    // The mixer reads the transform as it mixes.
    CriticalSectionHolder hold(&m_player->globals()->soundLock);
    m_channel->setTransform(transform);
}

std::unique_ptr<StreamLiveSound> MixerStreamSound::makeLiveSound() {
    return std::make_unique<ClipStreamAudio>(m_player, nullptr, m_engine);
}

int MixerStreamSound::restart(CSoundChannel* channel) {
    MixerStreamSound* self = static_cast<StreamSoundSource*>(channel->decoder)->owner();
    if (self->m_drained.load())
        return 0;
    self->m_starved.store(false);
    channel->blockRemaining = kStreamingRemaining;
    return 1;
}

void MixerStreamSound::subtractPlayedSamples(int64_t samples) {
    m_played.fetch_sub(samples);
    if (m_channel != nullptr)
        m_channel->playedSamples -= int32_t(samples);
}

void MixerStreamSound::markDrained() {
    m_drained.store(true);
    if (m_channel != nullptr)
        m_channel->blockRemaining = 0;
}

void MixerStreamSound::enableCatchUp() {
    if (m_channel == nullptr)
        return;
    // The mixer reads the stage as it mixes; the stream's catch-up rate
    // drives it from then on.
    CriticalSectionHolder hold(&m_player->globals()->soundLock);
    m_channel->ensureRateAdapter();
}
