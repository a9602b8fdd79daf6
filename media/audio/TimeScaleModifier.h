// TimeScaleModifier: plays a stream of mono 16-bit samples faster (speed
// above 1) or slower (below 1) without changing its pitch. It sizes the
// blocks of its TimeScaler for the sample rate (an output block is about
// 33 ms), gathers input into whole blocks and can flush a partial one.
#pragma once

#include <cstdint>
#include <vector>

#include "media/audio/TimeScaler.h"

class TimeScaleModifier final : private TimeScaler {
public:
    TimeScaleModifier(double speed, int rate);

    // The output block length (samples) for a sample rate.
    static int blockLengthForRate(int rate);

    void configure(double speed, int rate);
    void setSpeed(double speed);

    // Turns `count` samples of `input` into output. `capacity` holds the
    // room in `output` (samples) and comes back as the samples written;
    // when the room is too small nothing is consumed, `capacity` comes back
    // as the room needed and the result is 0. With `flush` a partial block
    // is padded with silence and its share of output written. `hint` is a
    // shortening overlap offset to use (-1: search one) and comes back as
    // the offset of the last block processed, or -1.
    int process(const int16_t* input, int count, int16_t* output, int& capacity, bool flush, int& hint);

    double speed() const { return m_speed; }
    int pendingCount() const { return m_pendingCount; }
    int outBlock() const { return m_ownOutBlock; }
    int inBlock() const { return m_ownInBlock; }
    // The blocks of the speed and rate do not fit the work buffers: samples
    // pass unchanged.
    bool refused() const { return m_refused; }

private:
    std::vector<int16_t> m_pending;
    int m_pendingCapacity = 0;
    double m_speed = 1.0;
    int m_pendingCount = 0;
    int m_ownOutBlock = 0;
    int m_ownInBlock = 0;
    bool m_refused = false;
};
