// The AES block cipher (FIPS 197): key schedules, single 16-byte blocks and
// CBC chains over whole blocks. The schedule is the table-driven form's:
// words formed from bytes big-endian. Where the processor has AES
// instructions (CpuCrypto.h) the blocks and chains run on them, from the
// same schedule and to the same bytes; elsewhere, and with the narrow
// switch set, the 32-bit table loops run. Other modes of operation and any
// padding belong to the callers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aes {

constexpr size_t kBlockSize = 16;
// Room for the longest schedule: 14 rounds of 4 words, plus one.
constexpr int kScheduleWords = 60;

// The round count for a key of 16, 24 or 32 bytes; 0 for any other length.
int roundsForKeyLength(size_t keyBytes);
// The schedule of the cipher (4 × (rounds + 1) words); the round count, or 0
// (nothing written) for a key of another length.
int expandEncryptionKey(const uint8_t* key, size_t keyBytes, uint32_t* roundKeys);
// The equivalent inverse cipher's schedule: the encryption schedule in
// reverse round order with InvMixColumns applied to the middle rounds.
int expandDecryptionKey(const uint8_t* key, size_t keyBytes, uint32_t* roundKeys);

// `in` and `out` may be the same block.
void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);

// `count` blocks of CBC; `iv` then holds the last ciphertext block, so
// calls continue one chain. `out` may be `in`.
void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);
// `count` blocks of CBC with the decryption schedule; `iv` then holds the
// last input block. `out` must not overlap `in`.
void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);

// Several CBC chains under one schedule, each from an all-zero IV and in
// place: independent messages (a burst of packets) whose blocks do not wait
// on each other's, so the instructions' latency is shared among them.
struct CbcChain {
    uint8_t* blocks;
    size_t count;
};
constexpr size_t kMaxChains = 16;
// At most kMaxChains chains.
void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount);

}  // namespace aes
