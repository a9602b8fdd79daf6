// TimeScaler: changes the duration of mono 16-bit sound block by block
// without changing its pitch. Each input block of inBlock samples becomes
// an output block of outBlock samples: shortening overlaps the new block
// with the tail of the previous output where they correlate best and
// cross-fades them; lengthening repeats pitch periods found by
// autocorrelation, cross-fading each repetition. TimeScaleModifier sizes
// the blocks and feeds it a stream.
#pragma once

#include <cstdint>

class TimeScaler {
public:
    // The work buffers: one input block, and the output being built (the
    // next output block followed by finished output beyond it).
    static constexpr int kInputCapacity = 3000;
    static constexpr int kHistoryCapacity = 6000;

    // Turns inBlock samples of `input` into outBlock samples of `output`.
    // A hint of 0 or more is the shortening overlap offset to use instead of
    // searching one; the offset used is returned (0 when none was needed).
    int processBlock(const int16_t* input, int16_t* output, int hint);

protected:
    TimeScaler() = default;

    int m_sampleRate = 8000;
    int m_outBlock = 0;
    int m_inBlock = 0;
    // Finished output past the current output block in m_outputHistory.
    int m_carry = 0;

private:
    void passThrough();
    int shorten(int hint);
    void lengthen();
    // Drops the output block just written, keeping the carry at the front.
    void dropOutputBlock();
    // Appends the input once more, its first inBlock - period values
    // cross-faded from the input at `period` into the input's start.
    int appendRepetition(int at, int period) const;
    // The lag in [from, to) whose autocorrelation over the input is highest.
    int bestPeriod(int from, int to) const;
    void writeOutput(int16_t* output) const;

    double m_inputFrame[kInputCapacity] = {};
    mutable double m_outputHistory[kHistoryCapacity] = {};
};
