#include "net/p2p/support/P2PSha256.h"

#include <cstring>

namespace {

constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotateRight(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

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
            compress(in);
            in += kBlockSize;
            count -= kBlockSize;
            continue;
        }
        const size_t piece = count < kBlockSize - m_blockLength ? count : kBlockSize - m_blockLength;
        std::memcpy(m_block + m_blockLength, in, piece);
        m_blockLength += uint32_t(piece);
        in += piece;
        count -= piece;
        if (m_blockLength == kBlockSize) {
            compress(m_block);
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
            compress(m_block);
            m_blockLength = 0;
        }
        std::memset(m_block + m_blockLength, 0, 56 - m_blockLength);
        storeBigEndian(m_block + 56, m_bitCountHigh);
        storeBigEndian(m_block + 60, m_bitCountLow);
        compress(m_block);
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

void P2PSha256::compress(const uint8_t* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; i++) {
        const uint8_t* word = block + 4 * i;
        w[i] = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    // The schedule is extended sixteen words at a time in place, and eight
    // rounds a step rename the working words instead of moving them.
    auto round = [&w](uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e, uint32_t f, uint32_t g,
                      uint32_t& h, int i, int j) {
        const uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25)) +
                            (g ^ (e & (f ^ g))) + kRoundConstants[i + j] + w[j];
        const uint32_t t2 =
            (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22)) + ((a & b) | (c & (a | b)));
        d += t1;
        h = t1 + t2;
    };
    for (int i = 0; i < 64; i += 16) {
        if (i > 0) {
            for (int j = 0; j < 16; j++) {
                const uint32_t x = w[(j + 1) & 15];
                const uint32_t y = w[(j + 14) & 15];
                const uint32_t s0 = rotateRight(x, 7) ^ rotateRight(x, 18) ^ (x >> 3);
                const uint32_t s1 = rotateRight(y, 17) ^ rotateRight(y, 19) ^ (y >> 10);
                w[j] += s0 + w[(j + 9) & 15] + s1;
            }
        }
        for (int j = 0; j < 16; j += 8) {
            round(a, b, c, d, e, f, g, h, i, j);
            round(h, a, b, c, d, e, f, g, i, j + 1);
            round(g, h, a, b, c, d, e, f, i, j + 2);
            round(f, g, h, a, b, c, d, e, i, j + 3);
            round(e, f, g, h, a, b, c, d, i, j + 4);
            round(d, e, f, g, h, a, b, c, i, j + 5);
            round(c, d, e, f, g, h, a, b, i, j + 6);
            round(b, c, d, e, f, g, h, a, i, j + 7);
        }
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}
