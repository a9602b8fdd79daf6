// The primitive encodings shared by the generator and the VM's reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vm/abc/AbcEncoding.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct VarIntCase {
    uint32_t value;
    Bytes bytes;
};

TEST(AbcEncoding, VariableLengthIntegersUseSevenBitsPerByte) {
    const VarIntCase cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {0x3FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const VarIntCase& c : cases) {
        Bytes out;
        Nerith::appendAbcVarU32(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        Nerith::AbcDecoder decoder(out);
        EXPECT_EQ(decoder.readVarU32(), c.value);
        EXPECT_TRUE(decoder.atEnd());
    }
}

TEST(AbcEncoding, NegativeS32TakesFiveBytesWithItsSignFromBit31) {
    Bytes out;
    Nerith::appendAbcS32(out, -1);
    EXPECT_EQ(out, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    out.clear();
    Nerith::appendAbcS32(out, INT32_MIN);
    EXPECT_EQ(out, (Bytes{0x80, 0x80, 0x80, 0x80, 0x08}));
    Nerith::AbcDecoder decoder(out);
    EXPECT_EQ(decoder.readS32(), INT32_MIN);
}

TEST(AbcEncoding, TheFifthByteGivesOnlyItsLowFourBits) {
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Nerith::AbcDecoder decoder(bytes);
    EXPECT_EQ(decoder.readVarU32(), 0xFFFFFFFFu);
    EXPECT_EQ(decoder.position(), 5u);
}

TEST(AbcEncoding, U30RefusesTwoToTheThirtiethAndShortData) {
    Bytes limit;
    Nerith::appendAbcVarU32(limit, 1u << 30);
    Nerith::AbcDecoder atLimit(limit);
    EXPECT_FALSE(atLimit.readU30().has_value());
    EXPECT_EQ(atLimit.position(), 0u);

    Bytes truncated = {0x80, 0x80};
    Nerith::AbcDecoder shortData(truncated);
    EXPECT_FALSE(shortData.readVarU32().has_value());
    EXPECT_EQ(shortData.position(), 0u);
    EXPECT_FALSE(Nerith::isAbcU30(1u << 30));
    EXPECT_TRUE(Nerith::isAbcU30((1u << 30) - 1));
}

TEST(AbcEncoding, DoublesAreLittleEndianIeee) {
    Bytes out;
    Nerith::appendAbcD64(out, 1.0);
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    Nerith::appendAbcD64(out, -0.0);
    Nerith::AbcDecoder decoder(out);
    EXPECT_EQ(decoder.readD64(), 1.0);
    std::optional<double> negativeZero = decoder.readD64();
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_TRUE(std::signbit(*negativeZero));
    EXPECT_FALSE(decoder.readD64().has_value());
}

TEST(AbcEncoding, FixedWidthWordsAreLittleEndian) {
    Bytes out;
    Nerith::appendAbcU16(out, Nerith::kAbcMinorVersion);
    Nerith::appendAbcU16(out, Nerith::kAbcMajorVersion);
    Nerith::appendAbcU32(out, 0x01020304);
    EXPECT_EQ(out, (Bytes{16, 0, 46, 0, 4, 3, 2, 1}));
    Nerith::AbcDecoder decoder(out);
    EXPECT_EQ(decoder.readU16(), 16);
    EXPECT_EQ(decoder.readU16(), 46);
    EXPECT_EQ(decoder.readU32(), 0x01020304u);
    EXPECT_FALSE(decoder.readU8().has_value());
}

TEST(AbcEncoding, ReadBytesGivesAViewOnlyWhenEnoughRemain) {
    Bytes data = {1, 2, 3};
    Nerith::AbcDecoder decoder(data);
    EXPECT_FALSE(decoder.readBytes(4).has_value());
    std::optional<std::span<const uint8_t>> view = decoder.readBytes(2);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ((*view)[1], 2);
    EXPECT_EQ(decoder.remaining(), 1u);
}

}  // namespace
