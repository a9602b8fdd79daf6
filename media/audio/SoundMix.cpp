// The mixer's life cycle, its channel list and its buffers; the mixing
// itself is in SoundMixMixing.cpp.
#include "media/audio/SoundMix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "content/SCharacter.h"
#include "content/ScriptThread.h"
#include "media/audio/AacSilenceDecoder.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kDefaultBufferBytes = 4096;
constexpr int32_t kDefaultBufferCount = 4;
// Content before SWF 8 is limited to eight channels of its own.
constexpr int32_t kOldContentVersion = 8;

}  // namespace

SoundMix::~SoundMix() = default;

PlatformCriticalSection& SoundMix::soundLock() const {
    return m_globals->soundLock;
}

// ---- Life cycle --------------------------------------------------------------------

void SoundMix::init(CTGlobals* globals) {
    m_globals = globals;
    m_channels = nullptr;
    m_ready = true;
    m_idleBlocks = 0;
    m_bufferCount = kDefaultBufferCount;
    m_bufferBytes = kDefaultBufferBytes;
    uint32_t format = soundformat::make(soundformat::kPcmNative, soundformat::kRate44100, true, true);
    getFormat(&format, &m_bufferCount, &m_bufferBytes);
    m_outputFormat = format;
    // Channels are only ever converted up to the output: every device here
    // plays 16-bit stereo at 44.1 kHz.
    if (format != soundformat::make(soundformat::codec(format), soundformat::kRate44100, true, true)) {
        std::fprintf(stderr, "SoundMix: output format %#x is not built (only 16-bit stereo at 44.1 kHz)\n",
                     unsigned(format));
        std::abort();
    }
    m_bufferCount = std::clamp(m_bufferCount, 1, kMaxBuffers);
    m_blockSamples44 = (m_bufferBytes / soundformat::bytesPerFrame(format)) << soundformat::rateShift(format);
    m_nextScratch = 0;
    m_captureSpectrum = false;
    m_playbackMode = kPlaybackMedia;
    m_useSpeakerphone = false;
}

void SoundMix::destroy() {
    stopAll();
    close(false);
    freeBuffers();
    for (uint8_t*& scratch : m_scratch) {
        TXgc::systemFree(scratch);
        scratch = nullptr;
    }
    destroyDevice();
}

void SoundMix::open() {
    if (isOpen())
        return;
    m_opening = true;
    {
        CriticalSectionHolder hold(&soundLock());
        m_idleBlocks = 0;
    }
    allocateBuffers();
    std::fill(std::begin(m_bufferStartTime), std::end(m_bufferStartTime), 0);
    if (m_buffers[0] != nullptr)
        openDevice(m_outputFormat);
    m_ready = true;
    m_opening = false;
    if (m_channels != nullptr)
        m_channels->player->setSoundActive(true);
}

void SoundMix::close(bool flag) {
    if (!isOpen())
        return;
    if (m_channels != nullptr)
        m_channels->player->setSoundActive(false);
    closeDevice(flag);
    CriticalSectionHolder hold(&soundLock());
    for (BufferRecord& record : m_bufferRecords)
        record.filled = 0;
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next)
        channel->lastBufferTime = 0;
}

void SoundMix::pausePlayer(CorePlayer* player) {
    bool onlyThisPlayer = true;
    {
        CriticalSectionHolder hold(&soundLock());
        for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next)
            onlyThisPlayer = onlyThisPlayer && channel->player == player;
    }
    if (onlyThisPlayer)
        close(false);
}

void SoundMix::resumePlayer(CorePlayer* player) {
    bool hasChannel = false;
    {
        CriticalSectionHolder hold(&soundLock());
        for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
            if (channel->player == player) {
                channel->fadeIn = 1;
                hasChannel = true;
            }
        }
    }
    if (hasChannel)
        open();
}

void SoundMix::idleCheck() {
    int64_t idle;
    {
        CriticalSectionHolder hold(&soundLock());
        idle = int64_t(m_idleBlocks) * m_blockSamples44;
    }
    if (idle > kIdleCloseSamples && canCloseWhenIdle())
        close(false);
}

void SoundMix::setPlaybackMode(int32_t mode) {
    if (mode == m_playbackMode)
        return;
    m_playbackMode = mode;
    applyPlaybackMode();
}

// ---- Channels ----------------------------------------------------------------------

bool SoundMix::addChannel(CSoundChannel* channel, int32_t contentVersion) {
    channel->inPoint = std::max(channel->inPoint, 0);
    channel->outPoint = std::max(channel->outPoint, 0);
    int32_t live = 0;
    int32_t oldContent = 0;
    {
        CriticalSectionHolder hold(&soundLock());
        for (CSoundChannel* listed = m_channels; listed != nullptr; listed = listed->next) {
            if (listed->stopping)
                continue;
            live++;
            if (listed->contentVersion < kOldContentVersion)
                oldContent++;
        }
    }
    if (live >= kMaxLiveChannels ||
        (oldContent >= kMaxOldContentChannels && contentVersion < kOldContentVersion)) {
        if (channel->supplier == nullptr && (channel->syncFlags & CSoundChannel::kSyncStop))
            stopSound(channel->sound);
        return false;
    }
    if (isOpen()) {
        CriticalSectionHolder hold(&soundLock());
        m_idleBlocks = 0;
    } else {
        open();
        if (!isOpen()) {
            stopAll();
            return false;
        }
    }
    if (channel->channelObject() != nullptr)
        m_captureSpectrum = true;
    if (!channel->deferredStart && !startChannel(channel))
        return false;
    channel->haveLastFrame = 0;
    channel->contentVersion = contentVersion;
    {
        CriticalSectionHolder hold(&soundLock());
        purgeStopped();
        channel->addRef();
        channel->mix = this;
        channel->next = nullptr;
        CSoundChannel** tail = &m_channels;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = channel;
    }
    channel->player->setSoundActive(true);
    return true;
}

bool SoundMix::startChannel(CSoundChannel* channel) {
    SoundRecord* sound = channel->sound;
    if (channel->decoder == nullptr) {
        const uint32_t codec = soundformat::codec(sound->format);
        channel->decoder = createSoundDecoder(codec);
        if (channel->decoder == nullptr && codec == soundformat::kAac)
            channel->decoder = new AacSilenceDecoder();
        if (channel->decoder == nullptr)
            return false;
    }
    std::fill(std::begin(channel->bufferSamples), std::end(channel->bufferSamples), 0);
    channel->lastBufferSamples = 0;
    if (channel->supplier != nullptr) {
        channel->lastBufferTime = getMillisecondsSinceStart();
        channel->decoder->setup(sound, true, sound->countOnSetup != 0);
        return true;
    }
    if (channel->syncFlags & CSoundChannel::kSyncStop) {
        markStopping(channel);
        purgeStopped();
        stopSound(sound);
        return false;
    }
    if ((channel->syncFlags & CSoundChannel::kSyncNoMultiple) && isSoundPlaying(sound)) {
        markStopping(channel);
        purgeStopped();
        return false;
    }
    const int shift = soundformat::rateShift(sound->format);
    channel->position = channel->inPoint >> shift;
    channel->endPosition = std::min(channel->outPoint >> shift, sound->sampleCount);
    channel->envelopeClock = 0;
    if (channel->position >= channel->endPosition) {
        markStopping(channel);
        purgeStopped();
        return false;
    }
    channel->decoder->setup(sound, true, false);
    if (channel->requestData != nullptr && channel->channelObject() != nullptr)
        channel->requestData(channel->channelObject());
    if (channel->position > 0)
        channel->decoder->decompress(nullptr, channel->position);
    return true;
}

void SoundMix::markStopping(CSoundChannel* channel) {
    CriticalSectionHolder hold(&soundLock());
    channel->stopping = 1;
    m_channelStopped = true;
}

template <class Pick>
void SoundMix::stopMatching(Pick&& pick) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (pick(channel)) {
            channel->stopping = 1;
            m_channelStopped = true;
        }
    }
    purgeStopped();
}

void SoundMix::stopSound(const SoundRecord* sound) {
    stopMatching([sound](CSoundChannel* channel) { return channel->sound == sound; });
}

void SoundMix::stopAll() {
    stopMatching([](CSoundChannel*) { return true; });
}

void SoundMix::stopChannelsOfPlayer(CorePlayer* player) {
    stopMatching([player](CSoundChannel* channel) { return channel->player == player; });
}

void SoundMix::stopChannelsOfData(const void* dataOwner) {
    stopMatching([dataOwner](CSoundChannel* channel) { return channel->sound->dataOwner == dataOwner; });
}

void SoundMix::stopChannelsOfContent(const ScriptPlayer* content) {
    if (content == nullptr)
        return;
    stopMatching([content](CSoundChannel* channel) {
        const ScriptThread* timeline =
            channel->streamTimeline() != nullptr ? channel->streamTimeline() : channel->startedBy();
        return channel->creatorContent() == content ||
               (timeline != nullptr && timeline->scriptPlayer() == content) ||
               (channel->character() != nullptr && channel->character()->movie() == content);
    });
}

void SoundMix::stopChannelsStartedBy(const ScriptThread* timeline, const char* exportName) {
    stopMatching([timeline, exportName](CSoundChannel* channel) {
        if (channel->startedBy() != timeline)
            return false;
        if (exportName == nullptr)
            return true;
        const char* name = channel->character() != nullptr ? channel->character()->exportName() : nullptr;
        return name != nullptr && std::equal(name, name + std::strlen(name), exportName,
                                             exportName + std::strlen(exportName), [](char a, char b) {
                                                 return (a >= 'A' && a <= 'Z' ? a + 32 : a) ==
                                                        (b >= 'A' && b <= 'Z' ? b + 32 : b);
                                             });
    });
}

void SoundMix::stopAccessibleChannels(CorePlayer* player, const SecurityContext* caller) {
    stopMatching([player, caller](CSoundChannel* channel) {
        return channel->player == player &&
               (caller == nullptr || caller->canAccess(channel->creatorContext(), 0));
    });
}

bool SoundMix::hasInaccessibleChannel(const SecurityContext* caller) {
    if (caller == nullptr)
        return false;
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (!caller->canAccess(channel->creatorContext(), 0))
            return true;
    }
    return false;
}

bool SoundMix::isSoundPlaying(const SoundRecord* sound) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->sound == sound && !channel->stopping)
            return true;
    }
    return false;
}

bool SoundMix::isStreamPlaying(const ScriptThread* timeline) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->streamTimeline() == timeline && !channel->stopping)
            return true;
    }
    return false;
}

void SoundMix::stopStream(const ScriptThread* timeline) {
    stopMatching([timeline](CSoundChannel* channel) { return channel->streamTimeline() == timeline; });
}

namespace {

// A streaming channel whose sound still plays on and tells frames.
bool playsOn(const CSoundChannel* channel) {
    return channel->supplier != nullptr && channel->streamTimeline() != nullptr && !channel->stopping &&
           !channel->deferredStart && !channel->sourceEnded && channel->sound != nullptr &&
           channel->sound->samplesPerFrame != 0;
}

}  // namespace

ScriptThread* SoundMix::firstPlayingStream(const CorePlayer* player, int32_t* frame) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->player == player && playsOn(channel)) {
            *frame = channel->streamFrame();
            return channel->streamTimeline();
        }
    }
    return nullptr;
}

bool SoundMix::streamFrameOf(const ScriptThread* timeline, int32_t* frame) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->streamTimeline() == timeline && playsOn(channel)) {
            *frame = channel->streamFrame();
            return true;
        }
    }
    return false;
}

int32_t SoundMix::streamTimelinesOf(const CorePlayer* player, ScriptThread** timelines, int32_t room) {
    CriticalSectionHolder hold(&soundLock());
    int32_t count = 0;
    for (CSoundChannel* channel = m_channels; channel != nullptr && count < room; channel = channel->next) {
        if (channel->player == player && channel->streamTimeline() != nullptr)
            timelines[count++] = channel->streamTimeline();
    }
    return count;
}

void SoundMix::refreshClipTransforms(const CorePlayer* player,
                                     SoundXform (*chain)(const ScriptThread* timeline)) {
    CriticalSectionHolder hold(&soundLock());
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->player == player && !channel->stopping && channel->clipTimeline() != nullptr)
            channel->clipTransform = chain(channel->clipTimeline());
    }
}

void SoundMix::startDeferredChannels(CorePlayer* player) {
    // The player's sounds that script generates, topped up below, outside
    // the lock: their "sampleData" listeners run script.
    CSoundChannel* generated[kMaxLiveChannels];
    int32_t generatedCount = 0;
    {
        CriticalSectionHolder hold(&soundLock());
        purgeStopped();
        for (CSoundChannel* channel = m_channels; channel != nullptr;) {
            if (!channel->deferredStart || channel->sound->format == 0) {
                channel = channel->next;
                continue;
            }
            if (!startChannel(channel)) {
                // The start purged: the list may have changed.
                channel = m_channels;
                continue;
            }
            channel->deferredStart = 0;
            channel = channel->next;
        }
        for (CSoundChannel* channel = m_channels; channel != nullptr && generatedCount < kMaxLiveChannels;
             channel = channel->next) {
            if (channel->player == player && channel->requestData != nullptr &&
                channel->channelObject() != nullptr &&
                soundformat::codec(uint32_t(channel->sound->format)) == soundformat::kDynamicSamples) {
                channel->addRef();
                generated[generatedCount++] = channel;
            }
        }
    }
    for (int32_t i = 0; i < generatedCount; i++) {
        CSoundChannel* channel = generated[i];
        if (TXgc::RCObject* object = channel->channelObject())
            channel->requestData(object);
        channel->release();
    }
}

void SoundMix::unlinkChannel(CSoundChannel* channel) {
    CSoundChannel** link = &m_channels;
    while (*link != nullptr && *link != channel)
        link = &(*link)->next;
    if (*link == channel)
        *link = channel->next;
    channel->stopping = 0;
    channel->mix = nullptr;
    channel->next = nullptr;
}

void SoundMix::purgeStopped() {
    CriticalSectionHolder hold(&soundLock());
    if (!m_channelStopped)
        return;
    m_channelStopped = false;
    for (CSoundChannel* channel = m_channels; channel != nullptr;) {
        CSoundChannel* next = channel->next;
        if (!channel->stopping) {
            channel = next;
            continue;
        }
        if (channel->contentVersion >= 10) {
            // A stopped channel's position includes what was mixed but not
            // heard yet.
            for (int32_t& samples : channel->bufferSamples) {
                channel->playedSamples += samples;
                samples = 0;
            }
            channel->lastBufferSamples = 0;
        }
        if (isOpen())
            channel->player->setSoundActive(false);
        unlinkChannel(channel);
        if (channel->completed && (channel->channelObject() != nullptr || channel->legacySound() != nullptr)) {
            channel->player->soundState().queueCompletion(channel);
            m_completionQueued = true;
        } else {
            channel->dropChannelObject();
            channel->release();
        }
        channel = next;
    }
}

// ---- Buffers -----------------------------------------------------------------------

void SoundMix::allocateBuffers() {
    const int32_t blockSamples = m_blockSamples44 >> soundformat::rateShift(m_outputFormat);
    if (m_buffers[0] != nullptr && m_blockSamples == blockSamples)
        return;
    freeBuffers();
    m_blockSamples = blockSamples;
    m_bufferBytes = blockSamples * soundformat::bytesPerFrame(m_outputFormat);
    for (int32_t i = 0; i < m_bufferCount; i++)
        addExtraBuffer(i);
    m_scratchBytes = m_blockSamples44 * 4;
}

void SoundMix::freeBuffers() {
    CriticalSectionHolder hold(&soundLock());
    for (int32_t i = 0; i < kMaxBuffers; i++) {
        TXgc::systemFree(m_buffers[i]);
        m_buffers[i] = nullptr;
        m_bufferRecords[i] = BufferRecord{};
    }
}

bool SoundMix::addExtraBuffer(int32_t i) {
    if (i < 0 || i >= kMaxBuffers)
        return false;
    if (m_buffers[i] == nullptr) {
        m_buffers[i] = static_cast<uint8_t*>(TXgc::systemMalloc(m_bufferBytes, TXgc::kSystemMallocZero));
        BufferRecord& record = m_bufferRecords[i];
        record = BufferRecord{0, m_buffers[i], m_bufferBytes, i, 0, nullptr};
        prepareBufferRecord(&record);
    }
    return true;
}

void SoundMix::releaseExtraBuffer(int32_t i) {
    if (i < 0 || i >= kMaxBuffers || m_bufferRecords[i].filled)
        return;
    TXgc::systemFree(m_buffers[i]);
    m_buffers[i] = nullptr;
    m_bufferRecords[i] = BufferRecord{};
}

bool SoundMix::isBufferFree(int32_t i) const {
    return i >= 0 && i < kMaxBuffers && !m_bufferRecords[i].filled;
}

void SoundMix::markBufferQueued(int32_t i, int32_t latencyMs) {
    m_bufferRecords[i].filled = 0;
    m_bufferStartTime[i] = getMillisecondsSinceStart() + latencyMs;
}

uint8_t* SoundMix::nextScratchBuffer() {
    if (m_nextScratch >= kMaxScratchBuffers)
        return nullptr;
    uint8_t*& scratch = m_scratch[m_nextScratch++];
    if (scratch == nullptr)
        scratch = static_cast<uint8_t*>(TXgc::systemMalloc(m_scratchBytes, TXgc::kSystemMallocZero));
    return scratch;
}
