#include "storage/buffer/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "legacy/ScriptAtom.h"
#include "tests/legacy/LegacyTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"

namespace {

std::vector<uint8_t> growableBytes(const GrowableBuffer& buffer) {
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.length());
}

void fillGrowable(GrowableBuffer& buffer, size_t n) {
    for (size_t i = 0; i < n; i++)
        buffer.putU8(uint8_t(i));
}

struct GrowthCase {
    size_t held;
    size_t added;
    size_t capacity;
};

}  // namespace

TEST(GrowableBufferTest, GrowsOnlyWhenFullToTheAddedSizePlusTwiceTheLengthAndSlack) {
    const GrowthCase cases[] = {
        {0, 1024, 1024},                 // exactly fits: no growth
        {1024, 1, 1 + 2048 + 8192},      // one byte onto a full buffer
        {1000, 100, 100 + 2000 + 8192},  // bytes that straddle the end
        {0, 5000, 5000 + 0 + 8192},      // an empty buffer asked for more than it has
    };
    for (const GrowthCase& c : cases) {
        GrowableBuffer buffer;
        fillGrowable(buffer, c.held);
        std::vector<uint8_t> added(c.added, 0xA5);
        buffer.putBytes(added.data(), added.size());
        EXPECT_EQ(buffer.capacity(), c.capacity) << c.held << " + " << c.added;
        ASSERT_EQ(buffer.length(), c.held + c.added);
        for (size_t i = 0; i < c.held; i++)
            ASSERT_EQ(buffer.data()[i], uint8_t(i)) << "held byte " << i << " kept through the growth";
    }
}

TEST(GrowableBufferTest, IntegersAndTextsAreWrittenLowByteFirstWithTheirNul) {
    GrowableBuffer buffer;
    buffer.putU8(0xFE);
    buffer.putU16(0x1234);
    buffer.putU32(0x89ABCDEF);
    buffer.putCString("ab");
    buffer.putCString(nullptr);
    buffer.putCString("");
    const std::vector<uint8_t> expected = {0xFE, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 'a', 'b', 0, 0, 0};
    EXPECT_EQ(growableBytes(buffer), expected);
}

TEST(GrowableBufferTest, ErasingFromTheFrontKeepsTheRestInOrder) {
    struct EraseCase {
        size_t erased;
        std::vector<uint8_t> left;
    };
    const EraseCase cases[] = {
        {0, {0, 1, 2, 3, 4}},
        {2, {2, 3, 4}},
        {5, {}},
        {6, {}},  // past the length: empty, never a negative length
        {size_t(-1), {}},
    };
    for (const EraseCase& c : cases) {
        GrowableBuffer buffer;
        fillGrowable(buffer, 5);
        buffer.eraseFront(c.erased);
        EXPECT_EQ(growableBytes(buffer), c.left) << "erasing " << c.erased;
        buffer.putU8(9);
        EXPECT_EQ(buffer.length(), c.left.size() + 1) << "appending after erasing " << c.erased;
    }
}

TEST(GrowableBufferTest, ClearZeroesTheWholeBlockAndKeepsItsCapacity) {
    GrowableBuffer buffer;
    fillGrowable(buffer, 1025);
    const size_t capacity = buffer.capacity();
    buffer.clear();
    EXPECT_EQ(buffer.length(), 0u);
    EXPECT_EQ(buffer.capacity(), capacity);
    const std::vector<uint8_t> zeros(capacity, 0);
    EXPECT_EQ(std::memcmp(buffer.data(), zeros.data(), capacity), 0);
}

class GrowableBufferVmTest : public Nerith::testing::CoreTest {};

TEST_F(GrowableBufferVmTest, VmStringsAreUtf8WithANulAndAbsentOnesASingleZero) {
    run([&](Nerith::AvmCore& core) {
        GrowableBuffer buffer;
        buffer.putVmString(core.newStringUTF8("x\xC3\xA9"));
        buffer.putVmString(nullptr);
        buffer.putVmString(core.internCString(""));
        const std::vector<uint8_t> expected = {'x', 0xC3, 0xA9, 0, 0, 0};
        EXPECT_EQ(growableBytes(buffer), expected);
    });
}

class GrowableBufferLegacyTest : public legacy_testing::LegacyTest {};

TEST_F(GrowableBufferLegacyTest, OnlyLegacyStringsPutTheirText) {
    withContent(10, [&](CorePlayer& player) {
        GrowableBuffer buffer;
        buffer.putAtomString(legacy_testing::stringOf(player, "hi"));
        buffer.putAtomString(ScriptAtom::integer(7));
        buffer.putAtomString(ScriptAtom::undefined());
        buffer.putAtomString(ScriptAtom::null());
        const std::vector<uint8_t> expected = {'h', 'i', 0, 0, 0, 0};
        EXPECT_EQ(growableBytes(buffer), expected);
    });
}
