#include "net/p2p/support/P2PSha256.h"

#include <cstring>

#include "net/p2p/support/Sha256Compress.h"

namespace {

constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

void storeBigEndian(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

}  // namespace

P2PSha256::~P2PSha256() {
    // The block may hold key material of a keyed digest.
    volatile uint8_t* block = m_block;
    for (size_t i = 0; i < kBlockSize; i++)
        block[i] = 0;
}

void P2PSha256::reset() {
    std::memcpy(m_state, kInitialState, sizeof m_state);
    m_bitCountLow = 0;
    m_bitCountHigh = 0;
    m_blockLength = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_finished = false;
    m_corrupted = false;
}

int P2PSha256::update(const void* bytes, size_t count) {
    if (count == 0)
        return 1;
    if (bytes == nullptr || m_corrupted)
        return 0;
    if (m_finished) {
        m_corrupted = true;
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(bytes);
    const uint64_t bits = (uint64_t(m_bitCountHigh) << 32 | m_bitCountLow) + uint64_t(count) * 8;
    m_bitCountLow = uint32_t(bits);
    m_bitCountHigh = uint32_t(bits >> 32);
    // Whole blocks are compressed where they lie; only the pieces around
    // them pass through the block buffer.
    while (count > 0) {
        if (m_blockLength == 0 && count >= kBlockSize) {
            const size_t blocks = count / kBlockSize;
            sha256::compress(m_state, in, blocks);
            in += blocks * kBlockSize;
            count -= blocks * kBlockSize;
            continue;
        }
        const size_t piece = count < kBlockSize - m_blockLength ? count : kBlockSize - m_blockLength;
        std::memcpy(m_block + m_blockLength, in, piece);
        m_blockLength += uint32_t(piece);
        in += piece;
        count -= piece;
        if (m_blockLength == kBlockSize) {
            sha256::compress(m_state, m_block, 1);
            m_blockLength = 0;
        }
    }
    return 1;
}

int P2PSha256::final(uint8_t* out) {
    if (out == nullptr || m_corrupted)
        return 0;
    if (!m_finished) {
        const bool lengthFits = m_blockLength < 56;
        m_block[m_blockLength++] = 0x80;
        if (!lengthFits) {
            std::memset(m_block + m_blockLength, 0, kBlockSize - m_blockLength);
            sha256::compress(m_state, m_block, 1);
            m_blockLength = 0;
        }
        std::memset(m_block + m_blockLength, 0, 56 - m_blockLength);
        storeBigEndian(m_block + 56, m_bitCountHigh);
        storeBigEndian(m_block + 60, m_bitCountLow);
        sha256::compress(m_state, m_block, 1);
        m_blockLength = 0;
        std::memset(m_block, 0, sizeof m_block);
        m_bitCountLow = 0;
        m_bitCountHigh = 0;
        m_finished = true;
    }
    for (int i = 0; i < 8; i++)
        storeBigEndian(out + 4 * i, m_state[i]);
    return 1;
}

int P2PSha256::copyFrom(const P2PSha256* other) {
    if (other == nullptr || other->m_corrupted)
        return 0;
    std::memcpy(m_state, other->m_state, sizeof m_state);
    m_bitCountLow = other->m_bitCountLow;
    m_bitCountHigh = other->m_bitCountHigh;
    m_blockLength = other->m_blockLength;
    std::memcpy(m_block, other->m_block, sizeof m_block);
    m_finished = other->m_finished;
    m_corrupted = false;
    return 1;
}

int P2PSha256::digest(const void* bytes, size_t count, uint8_t* out) {
    P2PSha256 context;
    return context.update(bytes, count) && context.final(out);
}
