#include "media/video/MediaPacketQueue.h"

#include <iterator>

#include "net/stream/MediaSample.h"

MediaPacketQueue::~MediaPacketQueue() {
    clear(false);
}

void MediaPacketQueue::push(MediaSample* sample) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_spare.empty()) {
        m_samples.push_back(sample);
    } else {
        m_spare.back() = sample;
        m_samples.splice(m_samples.end(), m_spare, std::prev(m_spare.end()));
    }
    m_totalBytes.fetch_add(sample->length, std::memory_order_relaxed);
}

// Under the lock: the front node goes to the spare list, its sample with it
// (the caller has taken or released it).
void MediaPacketQueue::dropFront() {
    m_totalBytes.fetch_sub(m_samples.front()->length, std::memory_order_relaxed);
    m_samples.front() = nullptr;
    m_spare.splice(m_spare.end(), m_samples, m_samples.begin());
}

MediaSample* MediaPacketQueue::popFront() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_samples.empty())
        return nullptr;
    MediaSample* sample = m_samples.front();
    dropFront();
    return sample;
}

MediaSample* MediaPacketQueue::popDue(int32_t timeMs, int32_t& dropped) {
    dropped = 0;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_samples.empty())
        return nullptr;
    const auto due = [timeMs](const MediaSample* sample) { return int64_t(sample->timestamp) <= timeMs; };
    auto stop = m_samples.begin();
    while (std::next(stop) != m_samples.end() && (*stop)->sampleClass != MediaSample::kConfiguration &&
           int64_t((*stop)->timestamp) < timeMs)
        ++stop;
    auto chosen = stop;
    if (!due(*stop) && stop != m_samples.begin())
        --chosen;
    if ((*chosen)->sampleClass != MediaSample::kConfiguration)
        while (chosen != m_samples.begin() && (*chosen)->sampleClass != MediaSample::kKeyframe)
            --chosen;
    while (m_samples.begin() != chosen) {
        MediaSample* late = m_samples.front();
        dropFront();
        late->release();
        ++dropped;
    }
    MediaSample* sample = m_samples.front();
    dropFront();
    return sample;
}

void MediaPacketQueue::clear(bool keepFormat) {
    std::lock_guard<std::mutex> hold(m_lock);
    MediaSample* kept = nullptr;
    while (!m_samples.empty()) {
        MediaSample* sample = m_samples.back();
        m_totalBytes.fetch_sub(sample->length, std::memory_order_relaxed);
        m_samples.back() = nullptr;
        m_spare.splice(m_spare.end(), m_samples, std::prev(m_samples.end()));
        const bool format =
            sample->kind == MediaSample::kAudioFormatChange || sample->kind == MediaSample::kVideoFormatChange;
        if (keepFormat && kept == nullptr && format)
            kept = sample;
        else
            sample->release();
    }
    if (kept != nullptr) {
        m_spare.back() = kept;
        m_samples.splice(m_samples.end(), m_spare, std::prev(m_spare.end()));
        m_totalBytes.fetch_add(kept->length, std::memory_order_relaxed);
    }
}

int32_t MediaPacketQueue::duration() const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_samples.empty())
        return 0;
    return int32_t(m_samples.back()->timestamp - m_samples.front()->timestamp);
}

size_t MediaPacketQueue::count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_samples.size();
}
