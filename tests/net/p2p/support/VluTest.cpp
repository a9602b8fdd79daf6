// VLU integers and options.
#include <gtest/gtest.h>

#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/Vlu.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::bytesOf;
using p2ptest::hexOf;

TEST(Vlu, WritesTheMinimalEncoding) {
    struct Case {
        uint64_t value;
        const char* bytes;
    };
    const Case cases[] = {{0, "00"},       {127, "7f"},       {128, "8100"},
                          {16383, "ff7f"}, {16384, "818000"}, {UINT64_MAX, "81ffffffffffffffff7f"}};
    for (const Case& c : cases) {
        uint8_t out[10];
        const int count = vluWrite(c.value, out);
        EXPECT_EQ(hexOf(out, size_t(count)), c.bytes) << c.value;
        EXPECT_EQ(vluWrite(c.value, nullptr), count);
        uint64_t back = 1;
        EXPECT_EQ(vluRead(out, &back, out + count), count);
        EXPECT_EQ(back, c.value);
    }
}

TEST(Vlu, ReadsWithinTheLimit) {
    struct Case {
        const char* bytes;
        int count;
        uint64_t value;
    };
    const Case cases[] = {
        {"808005", 3, 5},
        {"81", 0, 0},
        {"82ffffffffffffffffff7f", 11, UINT64_MAX},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = bytesOf(c.bytes);
        uint64_t value = 77;
        EXPECT_EQ(vluRead(bytes.data(), &value, bytes.data() + bytes.size()), c.count) << c.bytes;
        EXPECT_EQ(value, c.count ? c.value : 77) << c.bytes;
    }
    EXPECT_EQ(vluRead(nullptr, nullptr, nullptr), 0);

    uint8_t two32[10];
    const int n = vluWrite(uint64_t(1) << 32, two32);
    uint32_t narrow = 0;
    EXPECT_EQ(vluRead32(two32, &narrow, two32 + n), n);
    EXPECT_EQ(narrow, 0xFFFFFFFFu);
}

TEST(Vlu, LengthPrefixesMustFitTheRemainingBytes) {
    const uint8_t bytes[] = {0x03, 0xaa, 0xbb, 0xcc};
    uint32_t length = 0;
    EXPECT_EQ(vluReadLength(bytes, &length, bytes + 3), 0);
    EXPECT_EQ(vluReadLength(bytes, &length, bytes + 4), 1);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(vluReadLength(bytes, &length, nullptr), 0);
    EXPECT_EQ(vluReadLength(bytes + 2, &length, bytes + 1), 0);
}

TEST(Vlu, OptionsAreLengthTypeAndValue) {
    P2PBuffer buffer;
    ASSERT_EQ(vluAppendOption(0x0D, "\x01\x02\x03\x04", 4, &buffer), 1);
    EXPECT_EQ(hexOf(buffer.data(), buffer.length()), "050d01020304");
    ASSERT_EQ(vluAppend(300, &buffer), 1);
    EXPECT_EQ(hexOf(buffer.data(), buffer.length()), "050d01020304822c");
    EXPECT_EQ(vluAppend(1, nullptr), 0);

    // A bounded buffer without room keeps no partial option.
    P2PBuffer bounded(nullptr, 0, P2PBuffer::kBounded);
    EXPECT_EQ(vluAppendOption(1, "xyz", 3, &bounded), 0);
    EXPECT_EQ(bounded.length(), 0u);
}

}  // namespace
