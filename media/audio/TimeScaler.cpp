#include "media/audio/TimeScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A pitch below this (Hz) is no pitch: its repetitions would be too long.
constexpr double kLowestPitch = 60.0;

// Cross-fade weight of the first signal at step j of n: from 1 down to 0.
double fadeWeight(int j, int n) {
    return (std::cos(M_PI * double(j) / double(n)) + 1.0) / 2.0;
}

}  // namespace

int TimeScaler::processBlock(const int16_t* input, int16_t* output, int hint) {
    for (int i = 0; i < m_inBlock; i++)
        m_inputFrame[i] = input[i];
    int offset = 0;
    if (m_inBlock == m_outBlock)
        passThrough();
    else if (m_inBlock > m_outBlock)
        offset = shorten(hint);
    else
        lengthen();
    writeOutput(output);
    return offset;
}

void TimeScaler::passThrough() {
    if (m_carry != 0)
        dropOutputBlock();
    std::copy(m_inputFrame, m_inputFrame + m_inBlock, m_outputHistory + m_carry);
}

int TimeScaler::shorten(int hint) {
    if (2 * m_outBlock >= m_inBlock + m_carry) {
        // Not enough output held for an overlap yet: the block is appended.
        dropOutputBlock();
        std::copy(m_inputFrame, m_inputFrame + m_inBlock, m_outputHistory + m_carry);
        m_carry += m_inBlock - m_outBlock;
        return 0;
    }
    const double* tail = m_outputHistory + m_outBlock;
    int offset = hint;
    if (offset < 0) {
        offset = 0;
        double best = -1e37;
        for (int a = 0; a < m_inBlock - m_outBlock; a++) {
            // Past the input's end nothing correlates (reached only above
            // speed 2, where the carry may be longer than the output block).
            const int span = std::min(m_carry, m_inBlock - a);
            double sum = 0;
            for (int j = 0; j < span; j++)
                sum += tail[j] * m_inputFrame[a + j];
            if (sum > best) {
                best = sum;
                offset = a;
            }
        }
    }
    offset = std::min(offset, m_inBlock - m_outBlock - 1);
    const int fade = std::min(m_carry, m_inBlock - offset);
    for (int j = 0; j < fade; j++) {
        const double w = fadeWeight(j, m_carry);
        m_outputHistory[j] = w * tail[j] + (1.0 - w) * m_inputFrame[offset + j];
    }
    for (int k = fade + offset; k < m_inBlock; k++)
        m_outputHistory[k - offset] = m_inputFrame[k];
    m_carry = m_inBlock - offset - m_outBlock;
    return offset;
}

void TimeScaler::lengthen() {
    if (m_carry != 0)
        dropOutputBlock();
    const int shortfall = m_outBlock - m_inBlock - m_carry;
    if (shortfall <= 0) {
        std::copy(m_inputFrame, m_inputFrame + m_inBlock, m_outputHistory + m_carry);
        m_carry += m_inBlock - m_outBlock;
        return;
    }
    const double q = double(m_inBlock) / double(m_outBlock);
    int first;
    if (q >= 0.66)
        first = shortfall;
    else if (q >= 0.61)
        first = int((2.0 * m_inBlock - m_outBlock) / 2.0);
    else if (q >= 0.55)
        first = int((2.3 * m_inBlock - m_outBlock) / 3.0);
    else
        first = int((2.8 * m_inBlock - m_outBlock) / 3.3);
    first = std::clamp(first, 1, m_inBlock - 1);

    int period = bestPeriod(first, m_inBlock);
    if (m_sampleRate / double(period) < kLowestPitch)
        period = first;
    int end = m_carry;
    std::copy(m_inputFrame, m_inputFrame + period, m_outputHistory + end);
    end = appendRepetition(end + period, period);

    // Later repetitions look for their period further out.
    const double step = q >= 0.55 ? first / 2.2 : first * 0.3;
    int from = int(first + step);
    for (int repetition = 0; end < m_outBlock; repetition++) {
        if (repetition == 1)
            from = q >= 0.55 ? from * 2 : int(from * 1.9);
        from = std::clamp(from, 1, m_inBlock - 1);
        int again = bestPeriod(from, m_inBlock);
        if (m_sampleRate / double(again) < kLowestPitch)
            again = bestPeriod(from, std::min(m_inBlock, from + m_inBlock / 2));
        end = appendRepetition(end, again);
    }
    m_carry = end - m_outBlock;
}

void TimeScaler::dropOutputBlock() {
    std::memmove(m_outputHistory, m_outputHistory + m_outBlock, sizeof(double) * size_t(m_carry));
}

int TimeScaler::appendRepetition(int at, int period) const {
    const int fade = m_inBlock - period;
    for (int i = 0; i < m_inBlock; i++) {
        double value = m_inputFrame[i];
        if (fade == 1 && i == 0) {
            value = (m_inputFrame[period] + m_inputFrame[0]) / 2.0;
        } else if (i < fade) {
            const double w = fadeWeight(i, fade);
            value = m_inputFrame[period + i] * w + m_inputFrame[i] * (1.0 - w);
        }
        m_outputHistory[at + i] = value;
    }
    return at + m_inBlock;
}

int TimeScaler::bestPeriod(int from, int to) const {
    int period = from;
    double best = -1e300;
    for (int lag = from; lag < to; lag++) {
        double sum = 0;
        for (int k = 0; lag + k < m_inBlock; k++)
            sum += m_inputFrame[lag + k] * m_inputFrame[k];
        if (sum > best) {
            best = sum;
            period = lag;
        }
    }
    return period;
}

void TimeScaler::writeOutput(int16_t* output) const {
    for (int i = 0; i < m_outBlock; i++) {
        const double v = m_outputHistory[i];
        output[i] = v > 32767.0 ? int16_t(32767) : v < -32767.0 ? int16_t(-32767) : int16_t(v);
    }
}
