#include "media/audio/CSoundChannel.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleTimeScaleStage.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/SoundXform.h"
#include "memory/GCBase.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"

namespace {

// How far streamFrame extrapolates past the last consumed buffer.
constexpr int32_t kExtrapolationLimitMs = 64;
constexpr int32_t kSamplesPerMs = 44;
constexpr int32_t kExtrapolationCapSamples = 2772;

}  // namespace

CSoundChannel::CSoundChannel(CorePlayer* player, SecurityContext* creatorContext)
    : GCRoot(player->gc(), ExactRoot{}), player(player), m_creatorContext(creatorContext) {}

CSoundChannel::~CSoundChannel() {
    if (mix != nullptr) {
        // Held meanwhile, so that the purge's release does not delete it again.
        addRef();
        stop();
        refCount--;
    }
    delete decoder;
    delete transform;
    delete rateAdapter;
}

void CSoundChannel::ensureRateAdapter() {
    if (rateAdapter != nullptr || sound == nullptr)
        return;
    // The time scaling reads 16-bit mono samples: stereo and 8-bit sound
    // drop frames instead.
    const uint32_t format = uint32_t(sound->format);
    if (soundformat::isStereo(format) || !soundformat::is16Bit(format))
        rateAdapter = new SampleDropStage();
    else
        rateAdapter = new SampleTimeScaleStage();
}

int32_t CSoundChannel::runRateAdapter(uint8_t* frames, int32_t capacityBytes, int32_t decoded, int32_t factor) {
    if (decoded <= 0)
        return 0;
    if (rateAdapter == nullptr)
        return decoded;
    const uint32_t format = uint32_t(sound->format);
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    // The stage's output may outgrow the room left in the block: it then
    // works in the channel's own buffer and the surplus waits there.
    if (capacityBytes >= kAdapterBufferBytes)
        return rateAdapter->process(frames, decoded, factor, capacityBytes, format);
    std::memcpy(adapterBuffer, frames, size_t(decoded * frameBytes));
    return runCatchUp(frames, capacityBytes / frameBytes, decoded, factor);
}

int32_t CSoundChannel::catchUpDecodeCount(int32_t room, int32_t available, int32_t factor) const {
    if (rateAdapter == nullptr || factor < 2 || room <= 0 || available <= 0)
        return 0;
    // The dropper takes one frame of each run of `factor` it is given,
    // counted from the run's start: fed the frames that fit the room, it
    // would take one frame of every short tail too, and a tail of one frame
    // is all dropped. Whole runs keep the rate even (the time scaling keeps
    // its own blocks across calls, and any count serves it); the buffer,
    // and the time scaling's own buffers, bound the runs.
    const int32_t frameBytes = soundformat::bytesPerFrame(uint32_t(sound->format));
    const int32_t most = std::min(kAdapterBufferBytes / frameBytes, SampleTimeScaleStage::kBufferSamples);
    const int32_t run = std::min(factor, most);
    const int32_t runs = std::min((room + run - 2) / (run - 1), most / run);
    return std::min(std::max(runs, 1) * run, available);
}

int32_t CSoundChannel::runCatchUp(uint8_t* destination, int32_t room, int32_t decoded, int32_t factor) {
    if (decoded <= 0)
        return 0;
    const uint32_t format = uint32_t(sound->format);
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    const int32_t produced = rateAdapter->process(adapterBuffer, decoded, factor, kAdapterBufferBytes, format);
    const int32_t fits = std::min(produced, room);
    std::memcpy(destination, adapterBuffer, size_t(fits * frameBytes));
    adapterReadPos = adapterBuffer + fits * frameBytes;
    adapterFrames = produced - fits;
    return fits;
}

int32_t CSoundChannel::drainRateAdapter(uint8_t* destination, int32_t bytes) {
    if (adapterFrames <= 0)
        return 0;
    const int32_t frameBytes = soundformat::bytesPerFrame(uint32_t(sound->format));
    const int32_t count = std::min(adapterFrames, bytes / frameBytes);
    if (destination != nullptr)
        std::memcpy(destination, adapterReadPos, size_t(count * frameBytes));
    adapterReadPos += count * frameBytes;
    adapterFrames -= count;
    return count;
}

int32_t CSoundChannel::catchUpFactor() const {
    return mediaStream != nullptr ? mediaStream->catchUpFactor() : 0;
}

bool CSoundChannel::traceExact(TXgc::GCBase* gc, size_t cursor) {
    switch (cursor) {
        case 0:
            gc->markReachable(m_channelObject.value());
            return true;
        case 1:
            gc->markReachable(m_creatorContext);
            return true;
        case 2:
            gc->markReachable(m_character);
            return true;
        case 3:
            gc->markReachable(m_streamTimeline);
            return true;
        case 4:
            gc->markReachable(m_startedBy);
            return true;
        case 5:
            gc->markReachable(m_legacySound);
            return true;
        default:
            gc->markReachable(m_contentContext);
            return false;
    }
}

void CSoundChannel::release() {
    if (--refCount <= 0)
        delete this;
}

void CSoundChannel::stop() {
    if (mix == nullptr)
        return;
    SoundMix* listedIn = mix;
    listedIn->markStopping(this);
    listedIn->purgeStopped();
}

void CSoundChannel::setTransform(const SoundXform& xform) {
    if (transform == nullptr)
        transform = new SoundXform();
    *transform = xform;
}

void CSoundChannel::bufferConsumed(int i, int32_t time) {
    playedSamples += bufferSamples[i];
    lastBufferSamples = bufferSamples[i];
    if (bufferSamples[i] != 0)
        lastBufferTime = time;
    else if (ended)
        drained = 1;
    bufferSamples[i] = 0;
}

int32_t CSoundChannel::streamFrame() const {
    if (mix == nullptr || sound == nullptr || sound->samplesPerFrame == 0)
        return 0;
    const int32_t elapsed = elapsedMillisecondsSince(lastBufferTime, getMillisecondsSinceStart());
    int32_t extra = 0;
    if (!ended)
        extra =
            elapsed < kExtrapolationLimitMs ? std::max(elapsed, 0) * kSamplesPerMs : kExtrapolationCapSamples;
    const int shift = soundformat::rateShift(uint32_t(sound->format));
    return ((extra >> shift) + (playedSamples >> shift) + sound->samplesPerFrame / 2) /
           sound->samplesPerFrame;
}
