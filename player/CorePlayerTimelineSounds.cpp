// Timeline sounds in the frame step: a playing stream sound, not the frame
// clock, decides when its timeline's next frame is due, so that pictures
// keep up with the sound (frames are skipped, never the sound); and the
// sounds of timelines take the transforms of their clips.
#include <algorithm>
#include <cmath>

#include "content/ScriptThread.h"
#include "content/StreamSound.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/TimelineStreamAudio.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/FrameClock.h"

namespace {

// Frames that keep coming later than this in all (ms over the last few,
// less the latest) are caught up; beyond the upper bound the player was
// stalled rather than slow, and nothing is caught up.
constexpr int32_t kLeastCatchUpLatenessMs = 44;
constexpr int32_t kMostCatchUpLatenessMs = 3999;

}  // namespace

int CorePlayer::syncToStreamSound() {
    SoundMix* mix = m_globals->soundMixIfMade();
    if (mix == nullptr || m_paused || !mix->isOpen())
        return -1;
    int32_t soundFrame = 0;
    ScriptThread* timeline = mix->firstPlayingStream(this, &soundFrame);
    if (timeline == nullptr)
        return -1;
    m_framesDue = soundFrame - timeline->currentFrame();
    if (getContentVersion() >= 6) {
        m_frameLateness[m_frameLatenessIndex] = frameclock::difference(m_tickTimeMs, m_nextFrameDueMs);
        m_frameLatenessIndex = (m_frameLatenessIndex + 1) % kFrameLatenessSlots;
        int32_t sum = 0;
        int32_t latest = 0;
        for (int32_t lateness : m_frameLateness) {
            sum += lateness;
            latest = std::max(latest, lateness);
        }
        const int32_t steady = sum - latest;
        const StreamSound* stream = timeline->streamSound();
        const int32_t frameMs =
            stream != nullptr
                ? (stream->samplesPerBlock << soundformat::rateShift(uint32_t(stream->record.format))) * 10 /
                      441
                : 0;
        if (steady >= kLeastCatchUpLatenessMs && steady <= kMostCatchUpLatenessMs) {
            const double period = framePeriodMs();
            if (frameMs > 0)
                m_framesDue += (int32_t(period) + steady / 4 + int32_t(std::lrint(period * 0.5))) / frameMs;
        } else if (latest >= 1) {
            std::fill(std::begin(m_frameLateness), std::end(m_frameLateness), 0);
        }
    }
    return m_framesDue > 0 ? 1 : 0;
}

bool CorePlayer::isHeldBackByStreamSound(ScriptThread* timeline) {
    SoundMix* mix = m_globals->soundMixIfMade();
    if (mix == nullptr || !isApplicationActive())
        return false;
    int32_t soundFrame = 0;
    if (!mix->streamFrameOf(timeline, &soundFrame))
        return false;
    int32_t paceFrame = 0;
    if (mix->firstPlayingStream(this, &paceFrame) == timeline)
        return false;
    return soundFrame < timeline->currentFrame();
}

void CorePlayer::refreshClipSoundTransforms() {
    if (SoundMix* mix = m_globals->soundMixIfMade())
        mix->refreshClipTransforms(
            this, [](const ScriptThread* timeline) { return timeline->clipSoundTransform(); });
    // The streams' sounds attached to timelines play on other threads,
    // from a copy of their clips' transforms.
    TimelineTableIterator walk;
    walk.start(m_timelines);
    while (ScriptThread* timeline = walk.next())
        if (TimelineStreamAudio* audio = timeline->streamAudio())
            audio->refreshClipTransform();
}

void CorePlayer::startStreamEventSounds() {
    SoundMix* mix = m_globals->soundMixIfMade();
    if (mix == nullptr)
        return;
    // On the stack, where the collector sees them while the sounds start.
    ScriptThread* timelines[SoundMix::kMaxLiveChannels];
    const int32_t count = mix->streamTimelinesOf(this, timelines, SoundMix::kMaxLiveChannels);
    for (int32_t i = 0; i < count; i++)
        timelines[i]->startFeederSounds();
}
