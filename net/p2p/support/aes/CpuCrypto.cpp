#include "net/p2p/support/aes/CpuCrypto.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define CPUCRYPTO_X86 1
#endif

namespace cpucrypto {
namespace {

// TILERUNNER_NARROW_KERNELS set to anything but "" or "0".
bool narrowKernelsAsked() {
    const char* value = std::getenv("TILERUNNER_NARROW_KERNELS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

struct Features {
    bool aes = false;
    bool wideAes = false;
    bool sha = false;
    bool wideMultiply = false;
    bool wideSum = false;
};

// cpuid rather than __builtin_cpu_supports: clang 14 knows neither "sha"
// nor "vaes" by name.
Features probe() {
    Features features;
#if defined(CPUCRYPTO_X86)
    if (narrowKernelsAsked())
        return features;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return features;
    const bool ssse3 = ecx & (1u << 9);
    const bool sse41 = ecx & (1u << 19);
    const bool aesni = ecx & (1u << 25);
    features.aes = aesni && ssse3;
    features.wideSum = __builtin_cpu_supports("avx2");
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return features;
    const bool sha = ebx & (1u << 29);
    const bool ifma = ebx & (1u << 21);
    const bool vaes = ecx & (1u << 9);
    features.sha = sha && sse41 && ssse3;
    // The avx512f probe also asks the system whether it saves the registers.
    const bool wideRegisters = __builtin_cpu_supports("avx512f");
    features.wideAes = features.aes && vaes && wideRegisters;
    features.wideMultiply = ifma && wideRegisters;
#endif
    return features;
}

const Features& features() {
    static const Features probed = probe();
    return probed;
}

}  // namespace

bool aesAvailable() {
    return features().aes;
}

bool wideAesAvailable() {
    return features().wideAes;
}

bool shaAvailable() {
    return features().sha;
}

bool wideMultiplyAvailable() {
    return features().wideMultiply;
}

bool wideSumAvailable() {
    return features().wideSum;
}

}  // namespace cpucrypto
