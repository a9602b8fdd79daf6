#include "net/p2p/support/aes/AesBlock.h"

#include <cstring>

#include "net/p2p/support/aes/AesKernels.h"
#include "net/p2p/support/aes/CpuCrypto.h"

namespace aes {
namespace {

// The tables are derived at compile time from GF(2^8) arithmetic rather than
// typed in, so a mistyped constant cannot hide in them.
constexpr uint8_t gfTimes2(uint8_t value) {
    return uint8_t((value << 1) ^ ((value & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t gfMultiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = gfTimes2(a);
        b >>= 1;
    }
    return product;
}

constexpr uint8_t rotateLeft8(uint8_t value, int shift) {
    return uint8_t((value << shift) | (value >> (8 - shift)));
}

constexpr uint32_t packWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

constexpr uint32_t rotateRight32(uint32_t word, int shift) {
    return (word >> shift) | (word << (32 - shift));
}

// One direction's tables: round[k] is one column of the round function
// (table k is table 0 rotated right by 8k bits); last holds the (inverse)
// S-box byte in all four positions for the last round.
struct DirectionTables {
    uint32_t round[4][256];
    uint32_t last[256];
};

struct Tables {
    DirectionTables forward;
    DirectionTables inverse;
    uint8_t sbox[256];
};

constexpr Tables makeTables() {
    Tables tables{};
    uint8_t forward[256] = {};
    uint8_t inverse[256] = {};
    // Walk the multiplicative group with generator 3, so p runs over every
    // non-zero element while q = p^-1 runs over its inverses.
    uint8_t p = 1, q = 1;
    do {
        p = uint8_t(p ^ gfTimes2(p));  // p * 3
        q ^= uint8_t(q << 1);          // q / 3
        q ^= uint8_t(q << 2);
        q ^= uint8_t(q << 4);
        if (q & 0x80)
            q ^= 0x09;
        forward[p] =
            uint8_t(q ^ rotateLeft8(q, 1) ^ rotateLeft8(q, 2) ^ rotateLeft8(q, 3) ^ rotateLeft8(q, 4) ^ 0x63);
    } while (p != 1);
    forward[0] = 0x63;
    for (int i = 0; i < 256; ++i)
        inverse[forward[i]] = uint8_t(i);
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = forward[i];
        const uint8_t v = inverse[i];
        const uint32_t te0 = packWord(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
        const uint32_t td0 =
            packWord(gfMultiply(v, 14), gfMultiply(v, 9), gfMultiply(v, 13), gfMultiply(v, 11));
        for (int k = 0; k < 4; ++k) {
            tables.forward.round[k][i] = k == 0 ? te0 : rotateRight32(te0, 8 * k);
            tables.inverse.round[k][i] = k == 0 ? td0 : rotateRight32(td0, 8 * k);
        }
        tables.forward.last[i] = packWord(s, s, s, s);
        tables.inverse.last[i] = packWord(v, v, v, v);
        tables.sbox[i] = s;
    }
    return tables;
}

constexpr Tables kTables = makeTables();
static_assert(kTables.forward.round[0][0] == 0xC66363A5);

inline uint32_t loadBigEndian(const uint8_t* bytes) {
    return packWord(bytes[0], bytes[1], bytes[2], bytes[3]);
}

inline void storeBigEndian(uint32_t word, uint8_t* bytes) {
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}

uint32_t substituteWord(uint32_t word) {
    const uint32_t* s = kTables.forward.last;
    return (s[word >> 24] & 0xFF000000) ^ (s[(word >> 16) & 0xFF] & 0x00FF0000) ^
           (s[(word >> 8) & 0xFF] & 0x0000FF00) ^ (s[word & 0xFF] & 0x000000FF);
}

// InvMixColumns of one word: the decryption table of S[b] undoes the
// inverse S-box its entries were built over.
uint32_t inverseMixWord(uint32_t word) {
    const auto& td = kTables.inverse.round;
    const uint8_t* s = kTables.sbox;
    return td[0][s[word >> 24]] ^ td[1][s[(word >> 16) & 0xFF]] ^ td[2][s[(word >> 8) & 0xFF]] ^
           td[3][s[word & 0xFF]];
}

// One block through the cipher (kInverse false) or the equivalent inverse
// cipher (true). The two differ only in their tables and in the ShiftRows
// pattern: output column c takes its second byte from state word c + 1 and
// its fourth from c + 3 going forward, the other way round going back.
template <bool kInverse>
void cipherBlock(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out) {
    constexpr const DirectionTables& t = kInverse ? kTables.inverse : kTables.forward;
    constexpr int second = kInverse ? 3 : 1;
    constexpr int fourth = kInverse ? 1 : 3;
    uint32_t s[4];
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c)
        s[c] = loadBigEndian(in + 4 * c) ^ rk[c];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        uint32_t next[4];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            next[c] = t.round[0][s[c] >> 24] ^ t.round[1][(s[(c + second) & 3] >> 16) & 0xFF] ^
                      t.round[2][(s[(c + 2) & 3] >> 8) & 0xFF] ^ t.round[3][s[(c + fourth) & 3] & 0xFF] ^ rk[c];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            s[c] = next[c];
    }
    rk += 4;
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        const uint32_t word = (t.last[s[c] >> 24] & 0xFF000000) ^
                              (t.last[(s[(c + second) & 3] >> 16) & 0xFF] & 0x00FF0000) ^
                              (t.last[(s[(c + 2) & 3] >> 8) & 0xFF] & 0x0000FF00) ^
                              (t.last[s[(c + fourth) & 3] & 0xFF] & 0x000000FF);
        storeBigEndian(word ^ rk[c], out + 4 * c);
    }
}

}  // namespace

int roundsForKeyLength(size_t keyBytes) {
    switch (keyBytes) {
        case 16:
            return 10;
        case 24:
            return 12;
        case 32:
            return 14;
        default:
            return 0;
    }
}

int expandEncryptionKey(const uint8_t* key, size_t keyBytes, uint32_t* roundKeys) {
    static constexpr uint32_t kRoundConstants[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000,
                                                     0x10000000, 0x20000000, 0x40000000, 0x80000000,
                                                     0x1B000000, 0x36000000};
    const int rounds = roundsForKeyLength(keyBytes);
    if (rounds == 0)
        return 0;
    const int keyWords = int(keyBytes / 4);
    for (int i = 0; i < keyWords; ++i)
        roundKeys[i] = loadBigEndian(key + 4 * i);
    for (int i = keyWords; i < 4 * (rounds + 1); ++i) {
        uint32_t word = roundKeys[i - 1];
        if (i % keyWords == 0)
            word = substituteWord((word << 8) | (word >> 24)) ^ kRoundConstants[i / keyWords - 1];
        else if (keyWords > 6 && i % keyWords == 4)
            word = substituteWord(word);
        roundKeys[i] = roundKeys[i - keyWords] ^ word;
    }
    return rounds;
}

int expandDecryptionKey(const uint8_t* key, size_t keyBytes, uint32_t* roundKeys) {
    const int rounds = expandEncryptionKey(key, keyBytes, roundKeys);
    for (int low = 0, high = 4 * rounds; low < high; low += 4, high -= 4) {
        for (int column = 0; column < 4; ++column) {
            const uint32_t word = roundKeys[low + column];
            roundKeys[low + column] = roundKeys[high + column];
            roundKeys[high + column] = word;
        }
    }
    for (int i = 4; i < 4 * rounds; ++i)
        roundKeys[i] = inverseMixWord(roundKeys[i]);
    return rounds;
}

namespace portable {

void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    cipherBlock<false>(roundKeys, rounds, in, out);
}

void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    cipherBlock<true>(roundKeys, rounds, in, out);
}

void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    uint8_t chain[kBlockSize];
    std::memcpy(chain, iv, kBlockSize);
    for (size_t block = 0; block < count; block++) {
        for (size_t i = 0; i < kBlockSize; i++)
            chain[i] ^= in[i];
        cipherBlock<false>(roundKeys, rounds, chain, chain);
        std::memcpy(out, chain, kBlockSize);
        in += kBlockSize;
        out += kBlockSize;
    }
    std::memcpy(iv, chain, kBlockSize);
}

void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    if (count == 0)
        return;
    const uint8_t* previous = iv;
    for (size_t block = 0; block < count; block++) {
        cipherBlock<true>(roundKeys, rounds, in, out);
        for (size_t i = 0; i < kBlockSize; i++)
            out[i] ^= previous[i];
        previous = in;
        in += kBlockSize;
        out += kBlockSize;
    }
    std::memcpy(iv, previous, kBlockSize);
}

void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    for (size_t i = 0; i < chainCount; ++i) {
        uint8_t iv[kBlockSize] = {};
        cbcEncrypt(roundKeys, rounds, iv, chains[i].blocks, chains[i].count, chains[i].blocks);
    }
}

}  // namespace portable

void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    if (cpucrypto::aesAvailable())
        hardware::encryptBlock(roundKeys, rounds, in, out);
    else
        portable::encryptBlock(roundKeys, rounds, in, out);
}

void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    if (cpucrypto::aesAvailable())
        hardware::decryptBlock(roundKeys, rounds, in, out);
    else
        portable::decryptBlock(roundKeys, rounds, in, out);
}

void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    if (cpucrypto::aesAvailable())
        hardware::cbcEncrypt(roundKeys, rounds, iv, in, count, out);
    else
        portable::cbcEncrypt(roundKeys, rounds, iv, in, count, out);
}

void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    if (cpucrypto::wideAesAvailable())
        hardware::wideCbcEncryptChains(roundKeys, rounds, chains, chainCount);
    else if (cpucrypto::aesAvailable())
        hardware::cbcEncryptChains(roundKeys, rounds, chains, chainCount);
    else
        portable::cbcEncryptChains(roundKeys, rounds, chains, chainCount);
}

void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    if (cpucrypto::wideAesAvailable())
        hardware::wideCbcDecrypt(roundKeys, rounds, iv, in, count, out);
    else if (cpucrypto::aesAvailable())
        hardware::cbcDecrypt(roundKeys, rounds, iv, in, count, out);
    else
        portable::cbcDecrypt(roundKeys, rounds, iv, in, count, out);
}

}  // namespace aes
