#include "platform/ioskit/ClockedAudioOutput.h"

#include <algorithm>

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/Clock.h"

namespace ioskit {

namespace {

// The largest piece played at once; a longer buffer plays in pieces.
constexpr uint32_t kMaxPieceBytes = 16384;

}  // namespace

ClockedAudioOutput::ClockedAudioOutput(const AudioStreamDescription& format, Sink* sink)
    : m_sampleRate(format.sampleRate), m_bytesPerFrame(format.bytesPerFrame), m_sink(sink) {
    // Allocated here, so that the playing thread never allocates.
    m_blockCapacity = kMaxPieceBytes;
    m_block = new uint8_t[m_blockCapacity];
}

ClockedAudioOutput::~ClockedAudioOutput() {
    stopWorker();
    delete[] m_block;
}

int32_t ClockedAudioOutput::start(AudioQueue* queue) {
    stopWorker();
    m_queue = queue;
    return startWorker() ? kAudioStatusOk : kAudioQueueCannotStart;
}

void ClockedAudioOutput::stop() {
    stopWorker();
}

void ClockedAudioOutput::wake() {
    pthread_mutex_lock(&m_lock);
    m_woken = true;
    m_wake.broadcast();
    pthread_mutex_unlock(&m_lock);
}

void ClockedAudioOutput::settle() {
    settleWorker();
}

void ClockedAudioOutput::run() {
    Clock& clock = currentClock();
    // Playing time is counted in frames from an anchor, so that it never
    // drifts; the anchor moves whenever the queue ran dry.
    bool playing = false;
    uint64_t anchor = 0;
    uint64_t framesSinceAnchor = 0;
    pthread_mutex_lock(&m_lock);
    while (!m_stopRequested) {
        m_woken = false;
        pthread_mutex_unlock(&m_lock);
        const uint32_t bytes = std::min(m_queue->playableBytes(), m_blockCapacity);
        pthread_mutex_lock(&m_lock);
        if (m_stopRequested)
            break;
        // The time is read under the lock that a move of the clock takes to
        // wake this thread: a move between this reading and the wait below
        // would otherwise wake no one, and settle() would wait for a thread
        // that waits for the clock.
        const uint64_t now = clock.monotonicMicroseconds();
        if (bytes == 0) {
            playing = false;
            waitAt(clock, now, 0);
            continue;
        }
        if (!playing) {
            playing = true;
            anchor = now;
            framesSinceAnchor = 0;
        }
        const uint64_t frames = bytes / m_bytesPerFrame;
        const uint64_t end = anchor + uint64_t(double(framesSinceAnchor + frames) * 1e6 / m_sampleRate);
        if (now < end) {
            waitAt(clock, now, end);
            continue;
        }
        pthread_mutex_unlock(&m_lock);
        m_queue->render(m_block, bytes);
        if (m_sink != nullptr)
            m_sink->played(m_block, bytes);
        framesSinceAnchor += frames;
        pthread_mutex_lock(&m_lock);
    }
    pthread_mutex_unlock(&m_lock);
}

}  // namespace ioskit
