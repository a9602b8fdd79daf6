// Reference counts, byte buffers, bit arrays and the internet checksum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "net/p2p/support/P2PBitArray.h"
#include "net/p2p/support/ChecksumPairSums.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/aes/CpuCrypto.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::hexOf;

class Counted : public P2PObject {
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(P2PObject, CountsReferencesAndDestroysAtTheStepToZero) {
    int destroyed = 0;
    release(new Counted(&destroyed));
    EXPECT_EQ(destroyed, 1);

    auto* object = new Counted(&destroyed);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(retain(object), object);
    EXPECT_EQ(releaseChecked(object), object);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(releaseChecked(object), nullptr);
    EXPECT_EQ(destroyed, 2);

    EXPECT_EQ(retainIfNotNull(nullptr), nullptr);
    release(nullptr);
}

TEST(P2PBuffer, LengthsOwnershipAndBounds) {
    P2PBuffer empty;
    ASSERT_EQ(empty.setLength(5), 1);
    EXPECT_EQ(hexOf(empty.data(), empty.length()), "0000000000");
    ASSERT_EQ(empty.append("\x01\x02", 2), 1);
    EXPECT_EQ(hexOf(empty.data(), empty.length()), "00000000000102");
    EXPECT_EQ(empty.append(nullptr, 1), 1);
    EXPECT_EQ(empty.length(), 8u);

    uint8_t datagram[4] = {1, 2, 3, 4};
    {
        P2PBuffer wrapped(datagram, 4, P2PBuffer::kWrap);
        EXPECT_EQ(wrapped.data(), datagram);
        EXPECT_EQ(wrapped.init(datagram, 4, P2PBuffer::kWrap), 0);
        EXPECT_EQ(wrapped.setLength(2), 1);
        EXPECT_EQ(wrapped.setLength(4), 1);
        // Neither growable nor bounded: never past the memory behind it.
        EXPECT_EQ(wrapped.setLength(5), 0);
        EXPECT_EQ(wrapped.length(), 4u);
    }
    EXPECT_EQ(datagram[3], 4);  // not freed, not changed

    P2PBuffer bounded(nullptr, 3, P2PBuffer::kBounded);
    EXPECT_EQ(bounded.setLength(4), 0);
    EXPECT_EQ(bounded.length(), 3u);
    P2PBuffer refused;
    EXPECT_EQ(refused.init(nullptr, 3, P2PBuffer::kWrap), 0);
    // A count that would wrap the 32-bit length past zero is refused.
    EXPECT_EQ(bounded.append(nullptr, UINT32_MAX), 0);
    EXPECT_EQ(bounded.length(), 3u);
}

TEST(P2PBuffer, HexTextInAndOut) {
    struct Case {
        const char* text;
        int result;
        const char* bytes;
    };
    const Case cases[] = {
        {"0aFf", 1, "ee0aff"}, {"0a0", 0, "ee"}, {"0g", 0, "ee"}, {"", 1, "ee"}, {nullptr, 1, "ee"},
    };
    for (const Case& c : cases) {
        P2PBuffer buffer("\xee", 1, 0);
        EXPECT_EQ(buffer.appendHexText(c.text), c.result) << (c.text ? c.text : "null");
        EXPECT_EQ(hexOf(buffer.data(), buffer.length()), c.bytes);
    }
    P2PBuffer hex;
    ASSERT_EQ(hex.appendHex("\x0a\xff", 2), 1);
    ASSERT_EQ(hex.appendHex(nullptr, 1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hex.data()), hex.length()), "0aff00");
}

TEST(P2PBuffer, HashAndComparison) {
    EXPECT_EQ(P2PBuffer("\x80", 1, 0).hash(), 0xFFFFFF80u);
    EXPECT_EQ(P2PBuffer("\x01\x02", 2, 0).hash(), 65589u);
    EXPECT_EQ(P2PBuffer().hash(), 0u);
    P2PBuffer ab("ab", 2, 0);
    EXPECT_EQ(ab.compareBytes("abc", 3), -1);
    EXPECT_EQ(ab.compareBytes("aa", 2), 1);
    EXPECT_EQ(ab.compareBytes("ab", 2), 0);
    EXPECT_EQ(ab.compareBytes(nullptr, 1), 1);
    EXPECT_EQ(ab.compareBuffer(nullptr), -1);
    EXPECT_FALSE(ab.equalsBuffer(nullptr));
}

TEST(P2PBitArray, LengthMaskingAndBits) {
    P2PBitArray bits;
    ASSERT_EQ(bits.setBitLength(9), 1);
    EXPECT_EQ(hexOf(bits.bytes(), bits.byteLength()), "0000");
    EXPECT_EQ(bits.setBit(1, 9), 0);
    EXPECT_EQ(bits.setBit(1, 8), 1);
    EXPECT_EQ(bits.setBit(1, 0), 1);
    EXPECT_TRUE(bits.testBit(8));
    EXPECT_FALSE(bits.testBit(9));
    P2PBitArray full(reinterpret_cast<const uint8_t*>("\xff\xff"), 2);
    ASSERT_EQ(full.setBitLength(11), 1);
    EXPECT_EQ(hexOf(full.bytes(), full.byteLength()), "ff07");
    ASSERT_EQ(full.setBitLength(20), 1);
    EXPECT_EQ(hexOf(full.bytes(), full.byteLength()), "ff0700");
}

TEST(InternetChecksum, FoldsPairsAndAnOddTail) {
    EXPECT_EQ(internetChecksum("\x01\x02\x03", 3), 0xFEFA);
    EXPECT_EQ(internetChecksum("", 0), 0xFFFF);
    EXPECT_EQ(internetChecksum("\xff\xff\xff\xff", 4), 0x0000);
}

// The sum as the byte pairs define it, one pair at a time.
uint16_t checksumByPairs(const uint8_t* in, uint32_t count) {
    uint32_t sum = 0;
    uint32_t i = 0;
    for (; i + 1 < count; i += 2)
        sum += uint32_t(in[i]) << 8 | in[i + 1];
    if (i < count)
        sum += in[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return uint16_t(~sum);
}

// The word-wide sum against the pairs: every length up to a packet and
// past, random bytes, all zeros, all ones, and runs whose sum is a
// multiple of 0xFFFF without being 0.
TEST(InternetChecksum, TheWordSumGivesThePairSum) {
    std::mt19937 random(1071);
    std::vector<uint8_t> bytes(8200);
    for (uint32_t length = 0; length <= 1300; ++length) {
        for (int fill = 0; fill < 4; ++fill) {
            for (uint32_t i = 0; i < length; ++i)
                bytes[i] = fill == 0 ? uint8_t(random()) : fill == 1 ? 0 : fill == 2 ? 0xFF : uint8_t(i & 1 ? 0x01 : 0xFE);
            ASSERT_EQ(internetChecksum(bytes.data(), length), checksumByPairs(bytes.data(), length))
                << length << " bytes, fill " << fill;
        }
    }
    // 0xFFFF pairs of 0x0001 sum to 0xFFFF: folded, not zero.
    std::vector<uint8_t> ones(2 * 0xFFF, 0);
    for (size_t i = 1; i < ones.size(); i += 2)
        ones[i] = 0x10;
    EXPECT_EQ(internetChecksum(ones.data(), uint32_t(ones.size())), checksumByPairs(ones.data(), uint32_t(ones.size())));
    for (uint32_t length : {4096u, 8191u, 8192u}) {
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = uint8_t(random());
        EXPECT_EQ(internetChecksum(bytes.data(), length), checksumByPairs(bytes.data(), length)) << length;
    }
}

// The 256-bit sums against the portable ones, over every even length up to
// a packet and past, and runs of several MiB that empty the lanes.
TEST(InternetChecksum, TheWideSumsGiveThePortableSum) {
    if (!cpucrypto::wideSumAvailable())
        GTEST_SKIP() << "no 256-bit integer lanes here (or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(6556);
    std::vector<uint8_t> bytes(3 << 20);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    for (uint32_t length = 0; length <= 1300; length += 2)
        ASSERT_EQ(checksum::widePairSum(bytes.data() + 1, length), checksum::portablePairSum(bytes.data() + 1, length))
            << length;
    std::fill(bytes.begin(), bytes.end(), 0xFF);
    for (uint32_t length : {uint32_t(1) << 20, (uint32_t(3) << 20) - 64})
        EXPECT_EQ(checksum::widePairSum(bytes.data(), length), checksum::portablePairSum(bytes.data(), length))
            << length;
}

}  // namespace
