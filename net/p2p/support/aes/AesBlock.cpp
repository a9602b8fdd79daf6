#include "net/p2p/support/aes/AesBlock.h"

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

// Te0..Te3 and Td0..Td3 are one column of the round function each (table k
// is table 0 rotated right by 8k bits); Te4 and Td4 hold the (inverse)
// S-box byte in all four positions for the last round.
struct Tables {
    uint32_t te[4][256];
    uint32_t te4[256];
    uint32_t td[4][256];
    uint32_t td4[256];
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
            tables.te[k][i] = k == 0 ? te0 : rotateRight32(te0, 8 * k);
            tables.td[k][i] = k == 0 ? td0 : rotateRight32(td0, 8 * k);
        }
        tables.te4[i] = packWord(s, s, s, s);
        tables.td4[i] = packWord(v, v, v, v);
        tables.sbox[i] = s;
    }
    return tables;
}

constexpr Tables kTables = makeTables();
static_assert(kTables.te[0][0] == 0xC66363A5);

constexpr const uint32_t* Te0 = kTables.te[0];
constexpr const uint32_t* Te1 = kTables.te[1];
constexpr const uint32_t* Te2 = kTables.te[2];
constexpr const uint32_t* Te3 = kTables.te[3];
constexpr const uint32_t* Te4 = kTables.te4;
constexpr const uint32_t* Td0 = kTables.td[0];
constexpr const uint32_t* Td1 = kTables.td[1];
constexpr const uint32_t* Td2 = kTables.td[2];
constexpr const uint32_t* Td3 = kTables.td[3];
constexpr const uint32_t* Td4 = kTables.td4;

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
    return (Te4[word >> 24] & 0xFF000000) ^ (Te4[(word >> 16) & 0xFF] & 0x00FF0000) ^
           (Te4[(word >> 8) & 0xFF] & 0x0000FF00) ^ (Te4[word & 0xFF] & 0x000000FF);
}

// InvMixColumns of one word: the decryption table of S[b] undoes the
// inverse S-box its entries were built over.
uint32_t inverseMixWord(uint32_t word) {
    return Td0[kTables.sbox[word >> 24]] ^ Td1[kTables.sbox[(word >> 16) & 0xFF]] ^
           Td2[kTables.sbox[(word >> 8) & 0xFF]] ^ Td3[kTables.sbox[word & 0xFF]];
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

void encryptBlock(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out) {
    uint32_t s0 = loadBigEndian(in) ^ rk[0];
    uint32_t s1 = loadBigEndian(in + 4) ^ rk[1];
    uint32_t s2 = loadBigEndian(in + 8) ^ rk[2];
    uint32_t s3 = loadBigEndian(in + 12) ^ rk[3];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        const uint32_t t0 =
            Te0[s0 >> 24] ^ Te1[(s1 >> 16) & 0xFF] ^ Te2[(s2 >> 8) & 0xFF] ^ Te3[s3 & 0xFF] ^ rk[0];
        const uint32_t t1 =
            Te0[s1 >> 24] ^ Te1[(s2 >> 16) & 0xFF] ^ Te2[(s3 >> 8) & 0xFF] ^ Te3[s0 & 0xFF] ^ rk[1];
        const uint32_t t2 =
            Te0[s2 >> 24] ^ Te1[(s3 >> 16) & 0xFF] ^ Te2[(s0 >> 8) & 0xFF] ^ Te3[s1 & 0xFF] ^ rk[2];
        const uint32_t t3 =
            Te0[s3 >> 24] ^ Te1[(s0 >> 16) & 0xFF] ^ Te2[(s1 >> 8) & 0xFF] ^ Te3[s2 & 0xFF] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (Te4[a >> 24] & 0xFF000000) ^ (Te4[(b >> 16) & 0xFF] & 0x00FF0000) ^
               (Te4[(c >> 8) & 0xFF] & 0x0000FF00) ^ (Te4[d & 0xFF] & 0x000000FF);
    };
    storeBigEndian(last(s0, s1, s2, s3) ^ rk[0], out);
    storeBigEndian(last(s1, s2, s3, s0) ^ rk[1], out + 4);
    storeBigEndian(last(s2, s3, s0, s1) ^ rk[2], out + 8);
    storeBigEndian(last(s3, s0, s1, s2) ^ rk[3], out + 12);
}

void decryptBlock(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out) {
    uint32_t s0 = loadBigEndian(in) ^ rk[0];
    uint32_t s1 = loadBigEndian(in + 4) ^ rk[1];
    uint32_t s2 = loadBigEndian(in + 8) ^ rk[2];
    uint32_t s3 = loadBigEndian(in + 12) ^ rk[3];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        const uint32_t t0 =
            Td0[s0 >> 24] ^ Td1[(s3 >> 16) & 0xFF] ^ Td2[(s2 >> 8) & 0xFF] ^ Td3[s1 & 0xFF] ^ rk[0];
        const uint32_t t1 =
            Td0[s1 >> 24] ^ Td1[(s0 >> 16) & 0xFF] ^ Td2[(s3 >> 8) & 0xFF] ^ Td3[s2 & 0xFF] ^ rk[1];
        const uint32_t t2 =
            Td0[s2 >> 24] ^ Td1[(s1 >> 16) & 0xFF] ^ Td2[(s0 >> 8) & 0xFF] ^ Td3[s3 & 0xFF] ^ rk[2];
        const uint32_t t3 =
            Td0[s3 >> 24] ^ Td1[(s2 >> 16) & 0xFF] ^ Td2[(s1 >> 8) & 0xFF] ^ Td3[s0 & 0xFF] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (Td4[a >> 24] & 0xFF000000) ^ (Td4[(b >> 16) & 0xFF] & 0x00FF0000) ^
               (Td4[(c >> 8) & 0xFF] & 0x0000FF00) ^ (Td4[d & 0xFF] & 0x000000FF);
    };
    storeBigEndian(last(s0, s3, s2, s1) ^ rk[0], out);
    storeBigEndian(last(s1, s0, s3, s2) ^ rk[1], out + 4);
    storeBigEndian(last(s2, s1, s0, s3) ^ rk[2], out + 8);
    storeBigEndian(last(s3, s2, s1, s0) ^ rk[3], out + 12);
}

}  // namespace aes
