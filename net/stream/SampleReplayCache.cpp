#include "net/stream/SampleReplayCache.h"

#include <algorithm>
#include <limits>

#include "net/stream/MediaSample.h"

namespace {

bool isAudioSample(const MediaSample& sample) {
    return sample.kind == MediaSample::kAudio || sample.kind == MediaSample::kEndOfAudio;
}

}  // namespace

void SampleReplayCache::add(MediaSample* sample) {
    if (m_totalBytes > kSoftLimitBytes) {
        dropDisposable(std::numeric_limits<int64_t>::max());
        if (m_totalBytes > kSoftLimitBytes) {
            if (m_keyframes.size() >= 2) {
                dropBeforeSecondKeyframe();
            } else if (sample->sampleClass == MediaSample::kKeyframe) {
                if (m_video.empty())
                    clear();
                else
                    clearVideo();
            } else if (sample->kind == MediaSample::kVideo || m_totalBytes > kHardLimitBytes) {
                return;
            }
        }
    }
    sample->addRef();
    if (isAudioSample(*sample)) {
        m_audio.push_back(sample);
    } else {
        if (sample->sampleClass == MediaSample::kKeyframe)
            m_keyframes.push_back(m_video.size());
        m_video.push_back(sample);
    }
    m_totalBytes += sample->length;
}

void SampleReplayCache::trim(uint32_t time) {
    size_t keep = m_audio.size();
    for (size_t i = 0; i < m_audio.size(); i++)
        if (m_audio[i]->timestamp <= time)
            keep = i;
    if (keep != m_audio.size() && keep > 0) {
        for (size_t i = 0; i < keep; i++) {
            m_totalBytes -= m_audio[i]->length;
            m_audio[i]->release();
        }
        m_audio.erase(m_audio.begin(), m_audio.begin() + std::ptrdiff_t(keep));
    }
    if (m_keyframes.size() >= 2 && time >= m_video[m_keyframes[1]]->timestamp)
        dropBeforeSecondKeyframe();
    dropDisposable(time);
}

int64_t SampleReplayCache::earliestTime() const {
    if (m_totalBytes == 0)
        return -1;
    if (!m_audio.empty())
        return m_audio.front()->timestamp;
    if (!m_video.empty())
        return m_video.front()->timestamp;
    return -1;
}

void SampleReplayCache::requeue(std::vector<MediaSample*>& pending) const {
    if (m_heldConfig != nullptr) {
        m_heldConfig->addRef();
        pending.push_back(m_heldConfig);
    }
    for (const std::vector<MediaSample*>* list : {&m_video, &m_audio})
        for (MediaSample* sample : *list) {
            sample->addRef();
            pending.push_back(sample);
        }
}

void SampleReplayCache::clear() {
    clearVideo();
    for (MediaSample* sample : m_audio)
        sample->release();
    m_audio.clear();
    m_totalBytes = 0;
}

void SampleReplayCache::clearVideo() {
    for (MediaSample* sample : m_video) {
        m_totalBytes -= sample->length;
        sample->release();
    }
    m_video.clear();
    m_keyframes.clear();
    if (m_heldConfig != nullptr) {
        m_heldConfig->release();
        m_heldConfig = nullptr;
    }
}

void SampleReplayCache::dropDisposable(int64_t time) {
    for (size_t i = m_video.size(); i-- > 0;) {
        MediaSample* sample = m_video[i];
        if (sample->sampleClass != MediaSample::kDisposableFrame || int64_t(sample->presentationTime()) >= time)
            continue;
        m_totalBytes -= sample->length;
        sample->release();
        m_video.erase(m_video.begin() + std::ptrdiff_t(i));
        for (size_t& position : m_keyframes)
            if (position > i)
                position--;
    }
}

void SampleReplayCache::dropBeforeSecondKeyframe() {
    const size_t count = m_keyframes[1];
    dropVideoFront(count);
    m_keyframes.erase(m_keyframes.begin());
    for (size_t& position : m_keyframes)
        position -= count;
}

void SampleReplayCache::dropVideoFront(size_t count) {
    for (size_t i = 0; i < count; i++) {
        MediaSample* sample = m_video[i];
        m_totalBytes -= sample->length;
        if (sample->sampleClass == MediaSample::kConfiguration) {
            if (m_heldConfig != nullptr)
                m_heldConfig->release();
            m_heldConfig = sample;
            continue;
        }
        sample->release();
    }
    m_video.erase(m_video.begin(), m_video.begin() + std::ptrdiff_t(count));
}
