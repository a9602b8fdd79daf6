// Which of the processor's instructions the project's own ciphers, digests
// and big-integer arithmetic may use, decided once per process: the instructions
// are present (and, for the 512-bit forms, the system saves their
// registers), and TILERUNNER_NARROW_KERNELS is unset, "" or "0". With the
// switch set, as in the tests' narrow runs, every caller takes the portable
// loops the 32-bit phone runs, which the tests hold to the same bytes.
#pragma once

namespace cpucrypto {

// AES-NI with the SSSE3 byte shuffles its key loads need.
bool aesAvailable();
// AES on 512-bit registers (VAES with AVX-512), four blocks an instruction.
bool wideAesAvailable();
// The SHA-256 instructions with the SSE4.1 blends their rounds need.
bool shaAvailable();
// 52-bit multiply-adds on 512-bit registers (AVX-512 IFMA), eight limb
// products an instruction: the big integers' Montgomery arithmetic.
bool wideMultiplyAvailable();
// Integer lanes of 256-bit registers (AVX2): the packet checksum's sums.
bool wideSumAvailable();

}  // namespace cpucrypto
