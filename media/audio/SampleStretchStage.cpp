#include "media/audio/SampleStretchStage.h"

#include <algorithm>

#include "media/audio/SoundFormat.h"

int32_t SampleStretchStage::streamRate(uint32_t format) {
    switch (soundformat::codec(format)) {
        case soundformat::kNellymoser16k:
        case soundformat::kSpeex:
            return 16000;
        case soundformat::kNellymoser8k:
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            return 8000;
        default:
            return soundformat::rateHz(format);
    }
}

int32_t SampleStretchStage::drain(int16_t* destination, int32_t maximum) {
    if (m_first == nullptr)
        return 0;
    if (destination == nullptr)
        return m_first->heldCount();
    return m_first->takeHeld(destination, maximum);
}

int32_t SampleStretchStage::processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                                           uint32_t format) {
    const int32_t rate = streamRate(format);
    if (factor == 0 && m_first == nullptr)
        return frames;
    const double ratio = factor == 0 || factor == 1 ? 1.0 : double(factor) / double(factor - 1);
    const bool stereo = soundformat::isStereo(format);
    if (m_first != nullptr && (m_first->rate() != rate || stereo != (m_side != nullptr))) {
        m_first.reset();
        m_side.reset();
    }
    if (m_first == nullptr) {
        m_first = std::make_unique<SampleRateConverter>(ratio, rate);
        if (stereo)
            m_side = std::make_unique<SampleRateConverter>(ratio, rate);
        m_ratio = ratio;
    } else if (m_ratio != ratio) {
        m_first->setRatio(ratio);
        if (m_side != nullptr)
            m_side->setRatio(ratio);
        m_ratio = ratio;
    }
    if (frames > kBufferSamples)
        return 0;
    if (!stereo) {
        std::copy(samples, samples + frames, m_input);
        return m_first->convert(m_input, frames, samples, std::max(capacityBytes / 2, 0));
    }
    // The converted signals go through buffers of their own: output is
    // bounded by them as well as by the block.
    const int32_t room = std::clamp(capacityBytes / 4, 0, kBufferSamples);
    for (int32_t i = 0; i < frames; i++)
        m_input[i] = int16_t((int32_t(samples[2 * i]) + samples[2 * i + 1]) / 2);
    const int32_t mid = m_first->convert(m_input, frames, m_mid, room);
    if (mid <= 0)
        return 0;
    for (int32_t i = 0; i < frames; i++)
        m_input[i] = int16_t((int32_t(samples[2 * i]) - samples[2 * i + 1]) / 2);
    const int32_t side = m_side->convert(m_input, frames, m_sideOut, room);
    const int32_t produced = std::min(mid, side);
    for (int32_t i = 0; i < produced; i++) {
        samples[2 * i] = int16_t(std::clamp(int32_t(m_mid[i]) + m_sideOut[i], -32767, 32767));
        samples[2 * i + 1] = int16_t(std::clamp(int32_t(m_mid[i]) - m_sideOut[i], -32767, 32767));
    }
    return produced;
}
