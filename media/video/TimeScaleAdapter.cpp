#include "media/video/TimeScaleAdapter.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

namespace {

constexpr int kRates[4] = {5512, 11025, 22050, 44100};

}  // namespace

double TimeScaleAdapter::speedFor(int32_t factor) {
    return factor >= 2 ? double(factor) / double(factor - 1) : 1.0;
}

void TimeScaleAdapter::prepare(double speed, int rate) {
    if (m_configured && speed == m_modifier.speed())
        return;
    if (m_configured && m_modifier.pendingCount() > 0) {
        int room = kBufferSamples;
        int hint = -1;
        if (m_modifier.process(m_input, 0, m_output, room, true, hint) != 0)
            hold(m_output, room);
    }
    m_modifier.configure(speed, rate);
    m_configured = true;
}

void TimeScaleAdapter::hold(const int16_t* samples, int32_t count) {
    if (count > kBufferSamples) {
        samples += count - kBufferSamples;
        count = kBufferSamples;
    }
    const int32_t overflow = std::max(0, m_heldCount + count - kBufferSamples);
    if (overflow > 0) {
        std::memmove(m_held, m_held + overflow, sizeof(int16_t) * size_t(m_heldCount - overflow));
        m_heldCount -= overflow;
    }
    std::memcpy(m_held + m_heldCount, samples, sizeof(int16_t) * size_t(count));
    m_heldCount += count;
}

int32_t TimeScaleAdapter::process(uint8_t* frames, int32_t decoded, int32_t factor, int32_t capacityBytes,
                                  const SoundRecord& sound) {
    const uint32_t format = uint32_t(sound.format);
    const bool wide = soundformat::is16Bit(format);
    prepare(speedFor(factor), kRates[soundformat::rateCode(format)]);
    // The input in pieces the buffers hold; a piece gives at most
    // speed-scaled blocks, which always fit a buffer of the same size.
    const int32_t piece = kBufferSamples / 2;
    for (int32_t done = 0; done < decoded;) {
        const int32_t n = std::min(piece, decoded - done);
        for (int32_t i = 0; i < n; i++) {
            m_input[i] = wide ? reinterpret_cast<const int16_t*>(frames)[done + i]
                              : int16_t((int32_t(frames[done + i]) - 128) * 256);
        }
        int room = kBufferSamples;
        int hint = -1;
        if (m_modifier.process(m_input, n, m_output, room, false, hint) != 0)
            hold(m_output, room);
        done += n;
    }
    const int32_t out = std::min(m_heldCount, capacityBytes / (wide ? 2 : 1));
    for (int32_t i = 0; i < out; i++) {
        if (wide)
            reinterpret_cast<int16_t*>(frames)[i] = m_held[i];
        else
            frames[i] = uint8_t((m_held[i] >> 8) + 128);
    }
    std::memmove(m_held, m_held + out, sizeof(int16_t) * size_t(m_heldCount - out));
    m_heldCount -= out;
    return out;
}
