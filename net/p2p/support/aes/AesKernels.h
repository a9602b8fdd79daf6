// The two implementations behind AesBlock.h, side by side so the tests can
// hold one to the other's bytes: the portable 32-bit table loops, and the
// processor's AES instructions (AES-NI, and VAES on 512-bit registers for
// the chains that allow it). Call the hardware forms only where
// cpucrypto::aesAvailable() says so; elsewhere they forward to the portable
// loops. The arguments are AesBlock.h's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/aes/AesBlock.h"

namespace aes {

namespace portable {
void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);
void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);
void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount);
}  // namespace portable

namespace hardware {
void encryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void decryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void cbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);
// The chains' blocks side by side on 128-bit registers, eight at a time.
void cbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount);
// Four chains a 512-bit register: only where cpucrypto::wideAesAvailable()
// says so (elsewhere the 128-bit form runs).
void wideCbcEncryptChains(const uint32_t* roundKeys, int rounds, const CbcChain* chains, size_t chainCount);
// Eight blocks at a time on 128-bit registers.
void cbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                uint8_t* out);
// Thirty-two blocks at a time on 512-bit registers: only where
// cpucrypto::wideAesAvailable() says so (elsewhere the 128-bit form runs).
void wideCbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t* iv, const uint8_t* in, size_t count,
                    uint8_t* out);
}  // namespace hardware

}  // namespace aes
