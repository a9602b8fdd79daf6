#include "net/p2p/support/Sha256Compress.h"

#include "net/p2p/support/aes/CpuCrypto.h"

namespace sha256 {

const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

namespace {

constexpr uint32_t rotateRight(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

void compressOne(uint32_t* state, const uint8_t* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; i++) {
        const uint8_t* word = block + 4 * i;
        w[i] = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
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
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

namespace portable {

void compress(uint32_t* state, const uint8_t* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i)
        compressOne(state, blocks + 64 * i);
}

}  // namespace portable

void compress(uint32_t* state, const uint8_t* blocks, size_t count) {
    if (cpucrypto::shaAvailable())
        hardware::compress(state, blocks, count);
    else
        portable::compress(state, blocks, count);
}

}  // namespace sha256
