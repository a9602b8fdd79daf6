#include "media/audio/script/SampleDataSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vm/library/data/ByteArray.h"

namespace {

constexpr int32_t kBytesPerWrittenFrame = 8;
// The ring's margin grows a little faster than the block script delivers.
constexpr double kMarginExponent = 1.1727;

int16_t sampleOfFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const double scaled = std::nearbyint(double(value) * 32768.0);
    // NaN gives silence; values past the range saturate.
    if (std::isnan(scaled))
        return 0;
    return int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace

SampleDataSource::SampleDataSource(int32_t mixerFrames) : m_mixerFrames(mixerFrames) {}

int32_t SampleDataSource::availableLocked() const {
    const int32_t frames = m_writeIndex - m_readIndex;
    return frames < 0 ? frames + m_capacity : frames;
}

int32_t SampleDataSource::available() {
    CriticalSectionHolder hold(&m_lock);
    return availableLocked();
}

void SampleDataSource::resize(int32_t frames) {
    if (m_capacity == kUnsizedCapacity) {
        m_capacity = frames;
        m_writeIndex = m_readIndex = 0;
        return;
    }
    // A wrapped ring would read stale frames at its new end: what it holds
    // moves to the front, in order.
    const int32_t held = availableLocked();
    std::vector<int16_t> kept(size_t(held) * 2);
    for (int32_t i = 0; i < held; i++) {
        const int32_t from = (m_readIndex + i) % m_capacity;
        kept[2 * i] = m_ring[2 * from];
        kept[2 * i + 1] = m_ring[2 * from + 1];
    }
    std::copy(kept.begin(), kept.end(), m_ring);
    m_readIndex = 0;
    m_writeIndex = held;
    m_capacity = frames;
}

int32_t SampleDataSource::write(Nerith::ByteArray& bytes) {
    const int32_t frames = int32_t(std::min<uint32_t>(bytes.position() / kBytesPerWrittenFrame, kRingFrames));
    if (frames < 1)
        return 0;
    CriticalSectionHolder hold(&m_lock);
    m_largestBlock = std::max(m_largestBlock, frames);
    const double margin =
        std::round(std::pow(double(std::max(m_largestBlock - kMinBlockFrames, 0)), kMarginExponent)) +
        2.0 * m_largestBlock;
    const int32_t wanted =
        int32_t(std::clamp(std::max(double(m_mixerFrames), margin), 0.0, double(kRingFrames)));
    if (m_capacity == kUnsizedCapacity || m_capacity < wanted)
        resize(wanted);
    bytes.setPosition(0);
    // A full ring could not be told from an empty one: frames past its room
    // are read and dropped.
    const int32_t room = m_capacity - 1 - availableLocked();
    for (int32_t i = 0; i < frames; i++) {
        const int16_t left = sampleOfFloat(bytes.readFloatBits());
        const int16_t right = sampleOfFloat(bytes.readFloatBits());
        m_resetBalance--;
        if (i >= room)
            continue;
        m_ring[2 * m_writeIndex] = left;
        m_ring[2 * m_writeIndex + 1] = right;
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
    }
    return frames;
}

int32_t SampleDataSource::decompress(uint8_t* destination, int32_t samples) {
    CriticalSectionHolder hold(&m_lock);
    const int32_t held = availableLocked();
    if (m_ended && held == 0)
        return 0;
    int32_t delivered = samples;
    if (destination != nullptr) {
        auto* out = reinterpret_cast<int16_t*>(destination);
        const int32_t copied = std::min(held, samples);
        for (int32_t i = 0; i < copied; i++) {
            out[2 * i] = m_ring[2 * m_readIndex];
            out[2 * i + 1] = m_ring[2 * m_readIndex + 1];
            m_readIndex = (m_readIndex + 1) % m_capacity;
        }
        // Script is behind: silence, never what the buffer held before.
        if (copied == 0)
            std::memset(destination, 0, size_t(samples) * 4);
        else
            delivered = copied;
    }
    m_framesRead += delivered;
    return delivered;
}

void SampleDataSource::init(SoundRecord*, bool) {
    CriticalSectionHolder hold(&m_lock);
    m_framesRead = 0;
    m_resetBalance = availableLocked();
    m_ended = false;
}

double SampleDataSource::position() {
    CriticalSectionHolder hold(&m_lock);
    return double(m_framesRead + availableLocked() - std::max<int64_t>(m_resetBalance, 0));
}

void SampleDataSource::setEnded() {
    CriticalSectionHolder hold(&m_lock);
    m_ended = true;
}

bool SampleDataSource::isEnded() {
    CriticalSectionHolder hold(&m_lock);
    return m_ended;
}

bool SampleDataSource::wantsMore() {
    CriticalSectionHolder hold(&m_lock);
    return availableLocked() < m_capacity - m_largestBlock;
}

int32_t SampleDataSource::capacity() {
    CriticalSectionHolder hold(&m_lock);
    return m_capacity;
}
