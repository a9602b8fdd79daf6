// The AES kernels on the processor's AES instructions. Each takes the
// table-driven schedule (big-endian words) and turns it into the
// instructions' byte order as it loads it, so the callers keep one schedule
// for both forms. CBC encryption is one chain, each block waiting for the
// one before (several chains share that wait side by side); decryption has
// no such wait, and runs eight blocks (128-bit registers) or thirty-two
// (512-bit) side by side.
#include <algorithm>
#include <cstring>

#include "net/p2p/support/aes/AesKernels.h"
#include "net/p2p/support/aes/ConstantChoice.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define AES_HARDWARE 1
#endif

#if defined(AES_HARDWARE)

#define AES_TARGET __attribute__((target("aes,ssse3")))
#define WIDE_AES_TARGET __attribute__((target("aes,ssse3,vaes,avx512f")))

namespace aes::hardware {
namespace {

AES_TARGET inline __m128i load(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

AES_TARGET inline void store(uint8_t* bytes, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}

// Four big-endian words as the sixteen bytes they stand for.
AES_TARGET inline __m128i roundKey(const uint32_t* words) {
    const __m128i bigEndianWords = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)), bigEndianWords);
}

template <int kRounds>
struct Schedule {
    __m128i key[kRounds + 1];
};

template <int kRounds>
AES_TARGET inline Schedule<kRounds> loadSchedule(const uint32_t* words) {
    Schedule<kRounds> schedule;
#pragma GCC unroll 15
    for (int i = 0; i <= kRounds; ++i)
        schedule.key[i] = roundKey(words + 4 * i);
    return schedule;
}

// The middle rounds of a block already XORed with the first round key.
template <int kRounds>
AES_TARGET inline __m128i encryptMiddle(const Schedule<kRounds>& s, __m128i x) {
#pragma GCC unroll 14
    for (int r = 1; r < kRounds; ++r)
        x = _mm_aesenc_si128(x, s.key[r]);
    return x;
}

template <int kRounds>
AES_TARGET void encryptOne(const uint32_t* words, const uint8_t* in, uint8_t* out) {
    const Schedule<kRounds> s = loadSchedule<kRounds>(words);
    const __m128i x = encryptMiddle(s, _mm_xor_si128(load(in), s.key[0]));
    store(out, _mm_aesenclast_si128(x, s.key[kRounds]));
}

template <int kRounds>
AES_TARGET void decryptOne(const uint32_t* words, const uint8_t* in, uint8_t* out) {
    const Schedule<kRounds> s = loadSchedule<kRounds>(words);
    __m128i x = _mm_xor_si128(load(in), s.key[0]);
#pragma GCC unroll 14
    for (int r = 1; r < kRounds; ++r)
        x = _mm_aesdec_si128(x, s.key[r]);
    store(out, _mm_aesdeclast_si128(x, s.key[kRounds]));
}

// The last round ends by XORing its key, and the chain XORs the ciphertext
// into the next plaintext, which then takes the first round key: one
// last-round key of all three gives the next block's round-1 input
// directly, so only the AES rounds lie on the chain's path. The ciphertext
// itself comes from a second last round beside it.
template <int kRounds>
AES_TARGET void cbcEncryptWith(const uint32_t* words, uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out) {
    if (count == 0)
        return;
    const Schedule<kRounds> s = loadSchedule<kRounds>(words);
    const __m128i lastAndFirst = _mm_xor_si128(s.key[kRounds], s.key[0]);
    __m128i x = _mm_xor_si128(_mm_xor_si128(load(in), s.key[0]), load(iv));
    __m128i cipher;
    for (size_t i = 0;; ++i) {
        x = encryptMiddle(s, x);
        cipher = _mm_aesenclast_si128(x, s.key[kRounds]);
        if (i + 1 == count) {
            store(out + 16 * i, cipher);
            break;
        }
        // Read before the store: the output may be the input.
        const __m128i next = load(in + 16 * (i + 1));
        store(out + 16 * i, cipher);
        x = _mm_aesenclast_si128(x, _mm_xor_si128(lastAndFirst, next));
    }
    store(iv, cipher);
}

// kChains chains side by side for `steps` blocks each, from `done` blocks
// in; `previous` holds each chain's last ciphertext block.
template <int kRounds, int kChains>
AES_TARGET void encryptChainsFor(const Schedule<kRounds>& s, const CbcChain* chains, size_t done, size_t steps,
                                 __m128i* previous) {
    __m128i chain[kChains];
    uint8_t* at[kChains];
#pragma GCC unroll 8
    for (int c = 0; c < kChains; ++c) {
        chain[c] = previous[c];
        at[c] = chains[c].blocks + 16 * done;
    }
    for (size_t j = 0; j < steps; ++j) {
        __m128i x[kChains];
#pragma GCC unroll 8
        for (int c = 0; c < kChains; ++c)
            x[c] = _mm_xor_si128(_mm_xor_si128(load(at[c] + 16 * j), s.key[0]), chain[c]);
#pragma GCC unroll 14
        for (int r = 1; r < kRounds; ++r) {
#pragma GCC unroll 8
            for (int c = 0; c < kChains; ++c)
                x[c] = _mm_aesenc_si128(x[c], s.key[r]);
        }
#pragma GCC unroll 8
        for (int c = 0; c < kChains; ++c) {
            chain[c] = _mm_aesenclast_si128(x[c], s.key[kRounds]);
            store(at[c] + 16 * j, chain[c]);
        }
    }
#pragma GCC unroll 8
    for (int c = 0; c < kChains; ++c)
        previous[c] = chain[c];
}

// The masked forms of the broadcast and the lane shift: GCC 12 warns that
// the unmasked ones read an uninitialised register (their "undefined"
// operand).
WIDE_AES_TARGET inline __m512i broadcast(__m128i block) {
    return _mm512_maskz_broadcast_i32x4(0xFFFF, block);
}

// Chains longest first, so that the active ones are a prefix that shrinks.
size_t sortChains(const CbcChain* chains, size_t chainCount, CbcChain* sorted) {
    size_t active = 0;
    for (size_t i = 0; i < chainCount && i < kMaxChains; ++i) {
        size_t place = active++;
        while (place > 0 && sorted[place - 1].count < chains[i].count) {
            sorted[place] = sorted[place - 1];
            --place;
        }
        sorted[place] = chains[i];
    }
    return active;
}

// Eight chains at a time, longest first; all of a group run while its
// shortest lasts, then the rest, and so on.
template <int kRounds>
AES_TARGET void cbcEncryptChainsWith(const uint32_t* words, const CbcChain* chains, size_t chainCount) {
    if (chainCount > 8) {
        cbcEncryptChainsWith<kRounds>(words, chains, 8);
        cbcEncryptChainsWith<kRounds>(words, chains + 8, chainCount - 8);
        return;
    }
    const Schedule<kRounds> s = loadSchedule<kRounds>(words);
    CbcChain sorted[kMaxChains];
    size_t active = sortChains(chains, chainCount, sorted);
    __m128i previous[kMaxChains];
    for (size_t i = 0; i < active; ++i)
        previous[i] = _mm_setzero_si128();
    size_t done = 0;
    while (active > 0) {
        const size_t steps = sorted[active - 1].count - done;
        chooseConstant<1, 2, 3, 4, 5, 6, 7, 8>(
            int(active),
            [&](auto chainsNow) AES_TARGET {
                encryptChainsFor<kRounds, decltype(chainsNow)::value>(s, sorted, done, steps, previous);
            },
            [] {});
        done += steps;
        while (active > 0 && sorted[active - 1].count == done)
            --active;
    }
}

// Four chains a register, kRegisters registers, for `steps` blocks from
// `done` blocks in; lanes without a chain work on `spare` and stay there.
template <int kRounds, int kRegisters>
WIDE_AES_TARGET void wideEncryptChainsFor(const __m512i* key, const CbcChain* chains, size_t chainCount, size_t done,
                                          size_t steps, __m512i* previous, uint8_t* spare) {
    uint8_t* at[4 * kRegisters];
    size_t stride[4 * kRegisters];
#pragma GCC unroll 16
    for (int c = 0; c < 4 * kRegisters; ++c) {
        const bool real = size_t(c) < chainCount;
        at[c] = real ? chains[c].blocks + 16 * done : spare;
        stride[c] = real ? 16 : 0;
    }
    __m512i chain[kRegisters];
#pragma GCC unroll 4
    for (int r = 0; r < kRegisters; ++r)
        chain[r] = previous[r];
    for (size_t j = 0; j < steps; ++j) {
        __m512i x[kRegisters];
#pragma GCC unroll 4
        for (int r = 0; r < kRegisters; ++r) {
            uint8_t* const* lane = at + 4 * r;
            __m512i blocks = broadcast(load(lane[0]));
            blocks = _mm512_mask_inserti32x4(blocks, 0xFFFF, blocks, load(lane[1]), 1);
            blocks = _mm512_mask_inserti32x4(blocks, 0xFFFF, blocks, load(lane[2]), 2);
            blocks = _mm512_mask_inserti32x4(blocks, 0xFFFF, blocks, load(lane[3]), 3);
            x[r] = _mm512_xor_si512(_mm512_xor_si512(blocks, key[0]), chain[r]);
        }
#pragma GCC unroll 14
        for (int k = 1; k < kRounds; ++k) {
#pragma GCC unroll 4
            for (int r = 0; r < kRegisters; ++r)
                x[r] = _mm512_aesenc_epi128(x[r], key[k]);
        }
#pragma GCC unroll 4
        for (int r = 0; r < kRegisters; ++r) {
            chain[r] = _mm512_aesenclast_epi128(x[r], key[kRounds]);
            uint8_t* const* lane = at + 4 * r;
            store(lane[0], _mm512_maskz_extracti32x4_epi32(0xF, chain[r], 0));
            store(lane[1], _mm512_maskz_extracti32x4_epi32(0xF, chain[r], 1));
            store(lane[2], _mm512_maskz_extracti32x4_epi32(0xF, chain[r], 2));
            store(lane[3], _mm512_maskz_extracti32x4_epi32(0xF, chain[r], 3));
        }
#pragma GCC unroll 16
        for (int c = 0; c < 4 * kRegisters; ++c)
            at[c] += stride[c];
    }
#pragma GCC unroll 4
    for (int r = 0; r < kRegisters; ++r)
        previous[r] = chain[r];
}

template <int kRounds>
WIDE_AES_TARGET void wideCbcEncryptChainsWith(const uint32_t* words, const CbcChain* chains, size_t chainCount) {
    __m512i key[kRounds + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= kRounds; ++i)
        key[i] = broadcast(roundKey(words + 4 * i));
    CbcChain sorted[kMaxChains];
    size_t active = sortChains(chains, chainCount, sorted);
    __m512i previous[kMaxChains / 4];
    for (__m512i& value : previous)
        value = _mm512_setzero_si512();
    alignas(16) uint8_t spare[16];
    size_t done = 0;
    while (active > 0) {
        const size_t steps = sorted[active - 1].count - done;
        chooseConstant<1, 2, 3, 4>(
            int((active + 3) / 4),
            [&](auto registers) WIDE_AES_TARGET {
                wideEncryptChainsFor<kRounds, decltype(registers)::value>(key, sorted, active, done, steps, previous,
                                                                          spare);
            },
            [] {});
        done += steps;
        while (active > 0 && sorted[active - 1].count == done)
            --active;
    }
}

// kBlocks blocks side by side; `previous` is the ciphertext block before
// them and becomes their last. The chain's XOR rides in the last round key.
template <int kRounds, int kBlocks>
AES_TARGET inline void decryptGroup(const Schedule<kRounds>& s, __m128i& previous, const uint8_t* in, uint8_t* out) {
    __m128i c[kBlocks];
    __m128i x[kBlocks];
#pragma GCC unroll 8
    for (int j = 0; j < kBlocks; ++j) {
        c[j] = load(in + 16 * j);
        x[j] = _mm_xor_si128(c[j], s.key[0]);
    }
#pragma GCC unroll 14
    for (int r = 1; r < kRounds; ++r) {
#pragma GCC unroll 8
        for (int j = 0; j < kBlocks; ++j)
            x[j] = _mm_aesdec_si128(x[j], s.key[r]);
    }
#pragma GCC unroll 8
    for (int j = 0; j < kBlocks; ++j)
        store(out + 16 * j,
              _mm_aesdeclast_si128(x[j], _mm_xor_si128(s.key[kRounds], j == 0 ? previous : c[j - 1])));
    previous = c[kBlocks - 1];
}

template <int kRounds>
AES_TARGET void cbcDecryptWith(const uint32_t* words, uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out) {
    const Schedule<kRounds> s = loadSchedule<kRounds>(words);
    __m128i previous = load(iv);
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        decryptGroup<kRounds, 8>(s, previous, in + 16 * i, out + 16 * i);
    in += 16 * i;
    out += 16 * i;
    chooseConstant<1, 2, 3, 4, 5, 6, 7>(
        int(count - i), [&](auto blocks) AES_TARGET { decryptGroup<kRounds, decltype(blocks)::value>(s, previous, in, out); },
        [] {});
    store(iv, previous);
}


// Up to kRegisters × 4 blocks on 512-bit registers, the last register
// masked to the `blocks` left. Each register's previous blocks are its own
// shifted up one lane, with the block before it (lane 3 of `tail`) below.
template <int kRounds, int kRegisters>
WIDE_AES_TARGET inline void wideDecryptGroup(const __m512i* key, __m512i& tail, const uint8_t* in, uint8_t* out,
                                             size_t blocks) {
    const auto lastLanes = __mmask8((1u << (2 * (blocks - 4 * (kRegisters - 1)))) - 1);
    __m512i c[kRegisters];
    __m512i x[kRegisters];
#pragma GCC unroll 8
    for (int r = 0; r < kRegisters; ++r) {
        c[r] = r + 1 < kRegisters ? _mm512_loadu_si512(in + 64 * r) : _mm512_maskz_loadu_epi64(lastLanes, in + 64 * r);
        x[r] = _mm512_xor_si512(c[r], key[0]);
    }
#pragma GCC unroll 14
    for (int k = 1; k < kRounds; ++k) {
#pragma GCC unroll 8
        for (int r = 0; r < kRegisters; ++r)
            x[r] = _mm512_aesdec_epi128(x[r], key[k]);
    }
#pragma GCC unroll 8
    for (int r = 0; r < kRegisters; ++r) {
        const __m512i previous = _mm512_maskz_alignr_epi64(0xFF, c[r], r == 0 ? tail : c[r - 1], 6);
        const __m512i plain = _mm512_aesdeclast_epi128(x[r], _mm512_xor_si512(key[kRounds], previous));
        if (r + 1 < kRegisters)
            _mm512_storeu_si512(out + 64 * r, plain);
        else
            _mm512_mask_storeu_epi64(out + 64 * r, lastLanes, plain);
    }
    tail = c[kRegisters - 1];
}

template <int kRounds>
WIDE_AES_TARGET void wideCbcDecryptWith(const uint32_t* words, uint8_t* iv, const uint8_t* in, size_t count,
                                        uint8_t* out) {
    if (count == 0)
        return;
    __m512i key[kRounds + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= kRounds; ++i)
        key[i] = broadcast(roundKey(words + 4 * i));
    __m512i tail = broadcast(load(iv));
    // The chain continues from the last input block; read it before any
    // output is written.
    const __m128i last = load(in + 16 * (count - 1));
    for (size_t i = 0; i < count;) {
        const size_t blocks = std::min<size_t>(count - i, 32);
        const uint8_t* from = in + 16 * i;
        uint8_t* to = out + 16 * i;
        chooseConstant<1, 2, 3, 4, 5, 6, 7, 8>(
            int((blocks + 3) / 4),
            [&](auto registers) WIDE_AES_TARGET {
                wideDecryptGroup<kRounds, decltype(registers)::value>(key, tail, from, to, blocks);
            },
            [] {});
        i += blocks;
    }
    store(iv, last);
}

}  // namespace

// Schedules of other lengths than the three standard ones do not occur;
// should one, the table loops read it as they always did.
void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { encryptOne<decltype(r)::value>(roundKeys, in, out); },
        [&] { portable::encryptBlock(roundKeys, rounds, in, out); });
}

void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { decryptOne<decltype(r)::value>(roundKeys, in, out); },
        [&] { portable::decryptBlock(roundKeys, rounds, in, out); });
}

void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { cbcEncryptWith<decltype(r)::value>(roundKeys, iv, in, count, out); },
        [&] { portable::cbcEncrypt(roundKeys, rounds, iv, in, count, out); });
}

void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { cbcEncryptChainsWith<decltype(r)::value>(roundKeys, chains, chainCount); },
        [&] { portable::cbcEncryptChains(roundKeys, rounds, chains, chainCount); });
}

void wideCbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { wideCbcEncryptChainsWith<decltype(r)::value>(roundKeys, chains, chainCount); },
        [&] { portable::cbcEncryptChains(roundKeys, rounds, chains, chainCount); });
}

void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { cbcDecryptWith<decltype(r)::value>(roundKeys, iv, in, count, out); },
        [&] { portable::cbcDecrypt(roundKeys, rounds, iv, in, count, out); });
}

void wideCbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                    uint8_t* out) {
    chooseConstant<10, 12, 14>(
        rounds, [&](auto r) { wideCbcDecryptWith<decltype(r)::value>(roundKeys, iv, in, count, out); },
        [&] { portable::cbcDecrypt(roundKeys, rounds, iv, in, count, out); });
}

}  // namespace aes::hardware

#else

// Without the instructions nothing chooses these; they give the portable
// loops' bytes all the same.
namespace aes::hardware {

void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    portable::encryptBlock(roundKeys, rounds, in, out);
}

void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
    portable::decryptBlock(roundKeys, rounds, in, out);
}

void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    portable::cbcEncrypt(roundKeys, rounds, iv, in, count, out);
}

void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    portable::cbcEncryptChains(roundKeys, rounds, chains, chainCount);
}

void wideCbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount) {
    portable::cbcEncryptChains(roundKeys, rounds, chains, chainCount);
}

void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out) {
    portable::cbcDecrypt(roundKeys, rounds, iv, in, count, out);
}

void wideCbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                    uint8_t* out) {
    portable::cbcDecrypt(roundKeys, rounds, iv, in, count, out);
}

}  // namespace aes::hardware

#endif
