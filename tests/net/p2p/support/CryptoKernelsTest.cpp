// The AES and SHA-256 kernels on the processor's instructions against the
// portable loops, byte for byte: random keys, data and chain lengths around
// every group size the AES kernels take (eight blocks on 128-bit registers,
// four and thirty-two on 512-bit ones), random states and runs of blocks
// for SHA-256; and the switch that turns the instructions off.
#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "net/p2p/support/Sha256Compress.h"
#include "net/p2p/support/aes/AesBlock.h"
#include "net/p2p/support/aes/AesKernels.h"
#include "net/p2p/support/aes/CpuCrypto.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::hexOf;

bool narrowSwitchSet() {
    const char* narrow = std::getenv("TILERUNNER_NARROW_KERNELS");
    return narrow != nullptr && narrow[0] != '\0' && std::strcmp(narrow, "0") != 0;
}

TEST(AesKernels, TheNarrowSwitchLeavesOnlyThePortableLoops) {
    if (narrowSwitchSet()) {
        EXPECT_FALSE(cpucrypto::aesAvailable());
        EXPECT_FALSE(cpucrypto::wideAesAvailable());
        EXPECT_FALSE(cpucrypto::shaAvailable());
        EXPECT_FALSE(cpucrypto::wideMultiplyAvailable());
        EXPECT_FALSE(cpucrypto::wideSumAvailable());
        return;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    EXPECT_EQ(cpucrypto::aesAvailable(), bool(__builtin_cpu_supports("aes")));
    // Every processor with the SHA instructions has SSE4.1.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx);
    EXPECT_EQ(cpucrypto::shaAvailable(), bool(ebx & (1u << 29)));
#endif
    if (cpucrypto::wideAesAvailable()) {
        EXPECT_TRUE(cpucrypto::aesAvailable());
    }
}

std::vector<uint8_t> randomBytes(std::mt19937& random, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

using CbcKernel = void (*)(const uint32_t*, int, uint8_t*, const uint8_t*, size_t, uint8_t*);

// The kernel's output and final chain block for one chain.
std::string runChain(CbcKernel kernel, const uint32_t* schedule, int rounds, const std::vector<uint8_t>& iv,
                     const std::vector<uint8_t>& in) {
    std::vector<uint8_t> chain = iv;
    std::vector<uint8_t> out(in.size());
    kernel(schedule, rounds, chain.data(), in.data(), in.size() / 16, out.data());
    return hexOf(out) + "/" + hexOf(chain);
}

TEST(AesKernels, EveryHardwareFormGivesThePortableBytes) {
    if (!cpucrypto::aesAvailable())
        GTEST_SKIP() << "no AES instructions here (or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(2024);
    const size_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 36, 63, 64, 65, 75, 97, 130};
    for (size_t keyBytes : {16, 24, 32}) {
        for (size_t blocks : lengths) {
            SCOPED_TRACE(testing::Message() << keyBytes << "-byte key, " << blocks << " blocks");
            const std::vector<uint8_t> key = randomBytes(random, keyBytes);
            const std::vector<uint8_t> iv = randomBytes(random, 16);
            const std::vector<uint8_t> data = randomBytes(random, 16 * blocks);
            uint32_t encryption[aes::kScheduleWords];
            uint32_t decryption[aes::kScheduleWords];
            const int rounds = aes::expandEncryptionKey(key.data(), keyBytes, encryption);
            ASSERT_EQ(aes::expandDecryptionKey(key.data(), keyBytes, decryption), rounds);

            const std::string encrypted = runChain(aes::portable::cbcEncrypt, encryption, rounds, iv, data);
            EXPECT_EQ(runChain(aes::hardware::cbcEncrypt, encryption, rounds, iv, data), encrypted);
            // In place.
            std::vector<uint8_t> inPlace = data;
            std::vector<uint8_t> chain = iv;
            aes::hardware::cbcEncrypt(encryption, rounds, chain.data(), inPlace.data(), blocks, inPlace.data());
            EXPECT_EQ(hexOf(inPlace) + "/" + hexOf(chain), encrypted);

            const std::string decrypted = runChain(aes::portable::cbcDecrypt, decryption, rounds, iv, data);
            EXPECT_EQ(runChain(aes::hardware::cbcDecrypt, decryption, rounds, iv, data), decrypted);
            if (cpucrypto::wideAesAvailable()) {
                EXPECT_EQ(runChain(aes::hardware::wideCbcDecrypt, decryption, rounds, iv, data), decrypted);
            }

            for (size_t block = 0; block < blocks; ++block) {
                uint8_t portable[16];
                uint8_t hardware[16];
                aes::portable::encryptBlock(encryption, rounds, data.data() + 16 * block, portable);
                aes::hardware::encryptBlock(encryption, rounds, data.data() + 16 * block, hardware);
                EXPECT_EQ(hexOf(hardware, 16), hexOf(portable, 16));
                aes::portable::decryptBlock(decryption, rounds, data.data() + 16 * block, portable);
                aes::hardware::decryptBlock(decryption, rounds, data.data() + 16 * block, hardware);
                EXPECT_EQ(hexOf(hardware, 16), hexOf(portable, 16));
            }
        }
    }
}

// Bursts of one to sixteen chains of random lengths, equal ones among them,
// side by side (on 128-bit and on 512-bit registers) against one at a time.
TEST(AesKernels, ChainsSideBySideGiveTheirBytesOneByOne) {
    if (!cpucrypto::aesAvailable())
        GTEST_SKIP() << "no AES instructions here (or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(7016);
    for (int round = 0; round < 200; ++round) {
        const size_t keyBytes = 16 + 8 * size_t(round % 3);
        const std::vector<uint8_t> key = randomBytes(random, keyBytes);
        uint32_t schedule[aes::kScheduleWords];
        const int rounds = aes::expandEncryptionKey(key.data(), keyBytes, schedule);
        const size_t chainCount = 1 + size_t(round % int(aes::kMaxChains));
        std::vector<std::vector<uint8_t>> hardware(chainCount);
        std::vector<std::vector<uint8_t>> portable(chainCount);
        aes::CbcChain hardwareChains[aes::kMaxChains];
        aes::CbcChain portableChains[aes::kMaxChains];
        for (size_t c = 0; c < chainCount; ++c) {
            const size_t blocks = round % 5 == 0 ? 75 : random() % 90;
            hardware[c] = randomBytes(random, 16 * blocks);
            portable[c] = hardware[c];
            hardwareChains[c] = {hardware[c].data(), blocks};
            portableChains[c] = {portable[c].data(), blocks};
        }
        std::vector<std::vector<uint8_t>> wide = hardware;
        aes::CbcChain wideChains[aes::kMaxChains];
        for (size_t c = 0; c < chainCount; ++c)
            wideChains[c] = {wide[c].data(), wide[c].size() / 16};
        aes::hardware::cbcEncryptChains(schedule, rounds, hardwareChains, chainCount);
        aes::portable::cbcEncryptChains(schedule, rounds, portableChains, chainCount);
        if (cpucrypto::wideAesAvailable())
            aes::hardware::wideCbcEncryptChains(schedule, rounds, wideChains, chainCount);
        for (size_t c = 0; c < chainCount; ++c) {
            EXPECT_EQ(hexOf(hardware[c]), hexOf(portable[c])) << "round " << round << ", chain " << c;
            if (cpucrypto::wideAesAvailable()) {
                EXPECT_EQ(hexOf(wide[c]), hexOf(portable[c])) << "round " << round << ", chain " << c;
            }
        }
    }
}

TEST(Sha256Kernels, TheHardwareRoundsGiveThePortableState) {
    if (!cpucrypto::shaAvailable())
        GTEST_SKIP() << "no SHA instructions here (or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(256);
    for (size_t blocks = 1; blocks <= 40; ++blocks) {
        SCOPED_TRACE(testing::Message() << blocks << " blocks");
        const std::vector<uint8_t> data = randomBytes(random, 64 * blocks);
        uint32_t portable[8];
        for (uint32_t& word : portable)
            word = uint32_t(random());
        uint32_t hardware[8];
        std::memcpy(hardware, portable, sizeof hardware);
        sha256::portable::compress(portable, data.data(), blocks);
        sha256::hardware::compress(hardware, data.data(), blocks);
        EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>(hardware), sizeof hardware),
                  hexOf(reinterpret_cast<const uint8_t*>(portable), sizeof portable));
    }
}

}  // namespace
