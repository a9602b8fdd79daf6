#include "media/audio/SampleTimeScaleStage.h"

#include <algorithm>

#include "media/audio/SoundFormat.h"

int32_t SampleTimeScaleStage::drain(int16_t* destination, int32_t maximum) {
    if (destination == nullptr)
        return m_heldCount;
    Output out{destination, std::max(maximum, 0), 0};
    takeHeld(out);
    return out.written;
}

int32_t SampleTimeScaleStage::processSamples(int16_t* samples, int32_t frames, int32_t factor,
                                             int32_t capacityBytes, uint32_t format) {
    const int32_t room = std::max(capacityBytes / 2, 0);
    const bool catchingUp = factor >= 2;
    if (frames > kBufferSamples || (!catchingUp && m_modifier == nullptr && m_heldCount == 0))
        return std::min(frames, room);
    // The block is read from the copy: output overwrites it in place.
    std::copy(samples, samples + frames, m_input);
    Output out{samples, room, 0};
    takeHeld(out);
    const int32_t rate = soundformat::rateHz(format);
    if (!catchingUp) {
        flush(out);
        m_modifier.reset();
        put(out, m_input, frames);
        return out.written;
    }
    // About one frame in n less: n input frames in the time of n - 1.
    const double speed = double(factor) / double(factor - 1);
    if (m_modifier == nullptr) {
        m_modifier = std::make_unique<TimeScaleModifier>(speed, rate);
    } else if (m_rate != rate) {
        flush(out);
        m_modifier->configure(speed, rate);
    } else if (m_modifier->speed() != speed) {
        flush(out);
        m_modifier->setSpeed(speed);
    }
    m_rate = rate;
    scale(out, m_input, frames);
    return out.written;
}

void SampleTimeScaleStage::put(Output& out, const int16_t* samples, int32_t count) {
    const int32_t direct = std::clamp(out.room - out.written, 0, count);
    std::copy(samples, samples + direct, out.block + out.written);
    out.written += direct;
    // Held output is bounded by its buffer; the callers give the room for
    // what they decode, so that output, shorter than its input, never
    // piles up to it.
    const int32_t kept = std::min(count - direct, kBufferSamples - m_heldCount);
    std::copy(samples + direct, samples + direct + kept, m_held + m_heldCount);
    m_heldCount += kept;
}

void SampleTimeScaleStage::takeHeld(Output& out) {
    const int32_t count = std::clamp(out.room - out.written, 0, m_heldCount);
    std::copy(m_held, m_held + count, out.block + out.written);
    out.written += count;
    std::copy(m_held + count, m_held + m_heldCount, m_held);
    m_heldCount -= count;
}

void SampleTimeScaleStage::scale(Output& out, const int16_t* samples, int32_t count) {
    // With less than a block pending, one more block of input completes at
    // most one output block; a modifier whose blocks do not fit its buffers
    // passes pieces through as they are.
    const int32_t piece = m_modifier->inBlock() > 0 ? m_modifier->inBlock() : kBufferSamples;
    for (int32_t at = 0; at < count; at += piece) {
        int capacity = kBufferSamples;
        int hint = -1;
        if (m_modifier->process(samples + at, std::min(piece, count - at), m_piece, capacity, false, hint))
            put(out, m_piece, capacity);
    }
}

void SampleTimeScaleStage::flush(Output& out) {
    if (m_modifier == nullptr || m_modifier->pendingCount() == 0)
        return;
    int capacity = kBufferSamples;
    int hint = -1;
    if (m_modifier->process(m_input, 0, m_piece, capacity, true, hint))
        put(out, m_piece, capacity);
}
