#include "platform/ioskit/Aes128.h"

#include <cstring>

namespace ioskit {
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

struct SubstitutionBoxes {
    uint8_t forward[256];
    uint8_t inverse[256];
};

constexpr SubstitutionBoxes makeSubstitutionBoxes() {
    SubstitutionBoxes boxes{};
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
        const uint8_t affine =
            uint8_t(q ^ rotateLeft8(q, 1) ^ rotateLeft8(q, 2) ^ rotateLeft8(q, 3) ^ rotateLeft8(q, 4) ^ 0x63);
        boxes.forward[p] = affine;
    } while (p != 1);
    boxes.forward[0] = 0x63;
    for (int i = 0; i < 256; ++i)
        boxes.inverse[boxes.forward[i]] = uint8_t(i);
    return boxes;
}

constexpr SubstitutionBoxes kBoxes = makeSubstitutionBoxes();

constexpr uint32_t packWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

constexpr uint32_t rotateRight32(uint32_t word, int shift) {
    return (word >> shift) | (word << (32 - shift));
}

// Table 0 of each direction; tables 1 to 3 are its byte rotations, taken at
// use so only two 1 KiB tables stay in cache.
struct RoundTables {
    uint32_t encrypt[256];
    uint32_t decrypt[256];
};

constexpr RoundTables makeRoundTables() {
    RoundTables tables{};
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = kBoxes.forward[i];
        tables.encrypt[i] = packWord(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
        const uint8_t v = kBoxes.inverse[i];
        tables.decrypt[i] =
            packWord(gfMultiply(v, 14), gfMultiply(v, 9), gfMultiply(v, 13), gfMultiply(v, 11));
    }
    return tables;
}

constexpr RoundTables kTables = makeRoundTables();

uint32_t loadBigEndian(const uint8_t* bytes) {
    return packWord(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void storeBigEndian(uint32_t word, uint8_t* bytes) {
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}

uint32_t substituteWord(uint32_t word) {
    return packWord(kBoxes.forward[word >> 24], kBoxes.forward[(word >> 16) & 0xFF],
                    kBoxes.forward[(word >> 8) & 0xFF], kBoxes.forward[word & 0xFF]);
}

uint32_t encryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return kTables.encrypt[a >> 24] ^ rotateRight32(kTables.encrypt[(b >> 16) & 0xFF], 8) ^
           rotateRight32(kTables.encrypt[(c >> 8) & 0xFF], 16) ^ rotateRight32(kTables.encrypt[d & 0xFF], 24);
}

uint32_t decryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return kTables.decrypt[a >> 24] ^ rotateRight32(kTables.decrypt[(b >> 16) & 0xFF], 8) ^
           rotateRight32(kTables.decrypt[(c >> 8) & 0xFF], 16) ^ rotateRight32(kTables.decrypt[d & 0xFF], 24);
}

// InvMixColumns of one word, through the decryption table of the byte whose
// inverse substitution is the byte itself.
uint32_t inverseMixWord(uint32_t word) {
    auto mix = [](uint8_t byte) { return kTables.decrypt[kBoxes.forward[byte]]; };
    return mix(uint8_t(word >> 24)) ^ rotateRight32(mix(uint8_t(word >> 16)), 8) ^
           rotateRight32(mix(uint8_t(word >> 8)), 16) ^ rotateRight32(mix(uint8_t(word)), 24);
}

}  // namespace

Aes128::Aes128(const Key& key) {
    constexpr uint8_t roundConstants[kRounds] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};
    for (int i = 0; i < 4; ++i)
        m_encryptionKeys[i] = loadBigEndian(key.data() + 4 * i);
    for (int i = 4; i < 4 * (kRounds + 1); ++i) {
        uint32_t word = m_encryptionKeys[i - 1];
        if (i % 4 == 0)
            word = substituteWord((word << 8) | (word >> 24)) ^ (uint32_t(roundConstants[i / 4 - 1]) << 24);
        m_encryptionKeys[i] = m_encryptionKeys[i - 4] ^ word;
    }
    for (int round = 0; round <= kRounds; ++round) {
        for (int column = 0; column < 4; ++column) {
            const uint32_t word = m_encryptionKeys[4 * (kRounds - round) + column];
            const bool outerRound = round == 0 || round == kRounds;
            m_decryptionKeys[4 * round + column] = outerRound ? word : inverseMixWord(word);
        }
    }
}

Aes128::~Aes128() {
    // The schedule is the key in another form: leave no copy in freed memory.
    volatile uint32_t* words = m_encryptionKeys;
    for (size_t i = 0; i < sizeof(m_encryptionKeys) / sizeof(uint32_t); ++i)
        words[i] = 0;
    words = m_decryptionKeys;
    for (size_t i = 0; i < sizeof(m_decryptionKeys) / sizeof(uint32_t); ++i)
        words[i] = 0;
}

void Aes128::encryptBlock(const uint8_t* in, uint8_t* out) const {
    const uint32_t* keys = m_encryptionKeys;
    uint32_t s0 = loadBigEndian(in) ^ keys[0], s1 = loadBigEndian(in + 4) ^ keys[1],
             s2 = loadBigEndian(in + 8) ^ keys[2], s3 = loadBigEndian(in + 12) ^ keys[3];
    for (int round = 1; round < kRounds; ++round) {
        keys += 4;
        const uint32_t t0 = encryptColumn(s0, s1, s2, s3) ^ keys[0];
        const uint32_t t1 = encryptColumn(s1, s2, s3, s0) ^ keys[1];
        const uint32_t t2 = encryptColumn(s2, s3, s0, s1) ^ keys[2];
        const uint32_t t3 = encryptColumn(s3, s0, s1, s2) ^ keys[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    keys += 4;
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return packWord(kBoxes.forward[a >> 24], kBoxes.forward[(b >> 16) & 0xFF],
                        kBoxes.forward[(c >> 8) & 0xFF], kBoxes.forward[d & 0xFF]);
    };
    storeBigEndian(last(s0, s1, s2, s3) ^ keys[0], out);
    storeBigEndian(last(s1, s2, s3, s0) ^ keys[1], out + 4);
    storeBigEndian(last(s2, s3, s0, s1) ^ keys[2], out + 8);
    storeBigEndian(last(s3, s0, s1, s2) ^ keys[3], out + 12);
}

void Aes128::decryptBlock(const uint8_t* in, uint8_t* out) const {
    const uint32_t* keys = m_decryptionKeys;
    uint32_t s0 = loadBigEndian(in) ^ keys[0], s1 = loadBigEndian(in + 4) ^ keys[1],
             s2 = loadBigEndian(in + 8) ^ keys[2], s3 = loadBigEndian(in + 12) ^ keys[3];
    for (int round = 1; round < kRounds; ++round) {
        keys += 4;
        const uint32_t t0 = decryptColumn(s0, s3, s2, s1) ^ keys[0];
        const uint32_t t1 = decryptColumn(s1, s0, s3, s2) ^ keys[1];
        const uint32_t t2 = decryptColumn(s2, s1, s0, s3) ^ keys[2];
        const uint32_t t3 = decryptColumn(s3, s2, s1, s0) ^ keys[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    keys += 4;
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return packWord(kBoxes.inverse[a >> 24], kBoxes.inverse[(b >> 16) & 0xFF],
                        kBoxes.inverse[(c >> 8) & 0xFF], kBoxes.inverse[d & 0xFF]);
    };
    storeBigEndian(last(s0, s3, s2, s1) ^ keys[0], out);
    storeBigEndian(last(s1, s0, s3, s2) ^ keys[1], out + 4);
    storeBigEndian(last(s2, s1, s0, s3) ^ keys[2], out + 8);
    storeBigEndian(last(s3, s2, s1, s0) ^ keys[3], out + 12);
}

Aes128::Block Aes128::encrypt(const Block& in) const {
    Block out;
    encryptBlock(in.data(), out.data());
    return out;
}

Aes128::Block Aes128::decrypt(const Block& in) const {
    Block out;
    decryptBlock(in.data(), out.data());
    return out;
}

}  // namespace ioskit
