#include "media/audio/TimeScaleModifier.h"

#include <algorithm>
#include <cstring>

namespace {

// Room kept in the pending block beyond one input block.
constexpr int kPendingSlack = 512;

}  // namespace

TimeScaleModifier::TimeScaleModifier(double speed, int rate) {
    configure(speed, rate);
}

int TimeScaleModifier::blockLengthForRate(int rate) {
    switch (rate) {
    case 8000:
    case 10000:
        return 270;
    case 11000:
    case 11025:
        return 360;
    case 12000:
        return 370;
    case 16000:
        return 510;
    case 22000:
    case 22050:
        return 730;
    case 44000:
        return 1200;
    case 44100:
        return 1480;
    default:
        return int(rate / 30.625);
    }
}

void TimeScaleModifier::configure(double speed, int rate) {
    m_pendingCount = 0;
    m_speed = speed;
    m_sampleRate = rate;
    const int outBlock = blockLengthForRate(rate);
    const double inBlock = double(outBlock) * speed;
    // Blocks that do not fit the scaler's buffers are refused rather than
    // overrun them; so is a speed that leaves no input block.
    m_refused = !(inBlock >= 1.0) || inBlock > kInputCapacity || outBlock < 1 || outBlock > kInputCapacity;
    m_outBlock = m_ownOutBlock = outBlock;
    m_carry = 0;
    m_inBlock = m_ownInBlock = m_refused ? 0 : int(inBlock);
    if (!m_refused && m_pendingCapacity < m_ownInBlock + kPendingSlack) {
        m_pendingCapacity = m_ownInBlock + kPendingSlack;
        m_pending.assign(size_t(m_pendingCapacity), 0);
    }
}

void TimeScaleModifier::setSpeed(double speed) {
    configure(speed, m_sampleRate);
}

int TimeScaleModifier::process(const int16_t* input, int count, int16_t* output, int& capacity, bool flush,
                               int& hint) {
    if (m_refused) {
        if (capacity < count) {
            capacity = count;
            return 0;
        }
        std::memmove(output, input, sizeof(int16_t) * size_t(std::max(count, 0)));
        capacity = count;
        hint = -1;
        return 1;
    }
    const int total = count + m_pendingCount;
    const int blocks = total / m_ownInBlock;
    const int rest = flush ? int((total - blocks * m_ownInBlock) / m_speed) : 0;
    const int need = blocks * m_ownOutBlock + rest;
    if (capacity < need) {
        capacity = need;
        return 0;
    }
    const int given = hint;
    hint = -1;
    int produced = 0;
    int used = 0;
    if (m_pendingCount > 0) {
        const int take = std::min(count, m_ownInBlock - m_pendingCount);
        std::memcpy(m_pending.data() + m_pendingCount, input, sizeof(int16_t) * size_t(take));
        m_pendingCount += take;
        used = take;
        if (m_pendingCount == m_ownInBlock) {
            hint = processBlock(m_pending.data(), output, given);
            produced += m_ownOutBlock;
            m_pendingCount = 0;
        }
    }
    while (count - used >= m_ownInBlock) {
        hint = processBlock(input + used, output + produced, given);
        used += m_ownInBlock;
        produced += m_ownOutBlock;
    }
    if (used < count) {
        std::memcpy(m_pending.data() + m_pendingCount, input + used, sizeof(int16_t) * size_t(count - used));
        m_pendingCount += count - used;
    }
    if (flush && m_pendingCount > 0) {
        std::fill(m_pending.begin() + m_pendingCount, m_pending.begin() + m_ownInBlock, int16_t(0));
        int16_t block[kInputCapacity];
        hint = processBlock(m_pending.data(), block, given);
        std::copy(block, block + rest, output + produced);
        produced += rest;
        m_pendingCount = 0;
    }
    capacity = produced;
    return 1;
}
