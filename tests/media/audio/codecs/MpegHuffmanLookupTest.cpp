// The Huffman lookup against the code words themselves: every code word of
// every pair table, with every combination of its sign bits and other bits
// after it, decodes to its value, its signs and its length, whether its
// first-step entry holds the signed pair or the walk goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "media/audio/codecs/MpegHuffmanCodes.h"
#include "media/audio/codecs/MpegHuffmanLookup.h"

namespace {

struct Decoded {
    int32_t x, y;
    int length;  // code and sign bits
};

// What the decoder takes from `bits`: the signed pair of a first-step
// entry, or the walked value with its sign bits read after the code (an
// escaped value has no sign here: the decoder reads its linbits first).
Decoded decode(const MpegHuffmanLookup& lookup, int32_t table, uint64_t bits) {
    const uint32_t entry = lookup.root(table)[bits >> (64 - lookup.rootBits(table))];
    if (MpegHuffmanLookup::isSignedPair(entry))
        return {MpegHuffmanLookup::pairX(entry), MpegHuffmanLookup::pairY(entry),
                MpegHuffmanLookup::pairLength(entry)};
    int length;
    const uint32_t value = lookup.decodeFrom(table, entry, bits, length);
    const bool escaped = table >= MpegHuffmanLookup::kFirstEscapedTable;
    const auto withSign = [&](int32_t v) {
        if (v == 0 || (escaped && v == 15))
            return v;
        const bool negative = (bits << length) >> 63;
        ++length;
        return negative ? -v : v;
    };
    const int32_t x = withSign(static_cast<int32_t>(value >> 4));
    const int32_t y = withSign(static_cast<int32_t>(value & 15));
    return {x, y, length};
}

TEST(MpegHuffmanLookup, EveryPairCodeDecodesWithItsSignsAndLength) {
    const MpegHuffmanLookup& lookup = MpegHuffmanLookup::instance();
    std::mt19937_64 rng(138);
    int signedPairs = 0;
    for (int32_t t = 0; t < MpegHuffmanLookup::kCount1TableA; ++t) {
        const MpegHuffmanCodeTable& table = kMpegHuffmanCodeTables[t];
        const bool escaped = t >= MpegHuffmanLookup::kFirstEscapedTable;
        for (int32_t i = 0; i < table.count; ++i) {
            const int32_t x = i / table.dimension, y = i % table.dimension;
            const int signs = (x != 0 && !(escaped && x == 15)) + (y != 0 && !(escaped && y == 15));
            const int codeLength = table.lengths[i];
            for (uint32_t signBits = 0; signBits < (1u << signs); ++signBits) {
                for (int tail = 0; tail < 4; ++tail) {
                    // Code, signs, then bits of the next code: all ones,
                    // all zeros, or random.
                    const uint64_t after = tail == 0 ? ~uint64_t{0} : tail == 1 ? 0 : rng();
                    const int used = codeLength + signs;
                    const uint64_t bits = (static_cast<uint64_t>(table.codes[i]) << (64 - codeLength)) |
                                          (signs ? static_cast<uint64_t>(signBits) << (64 - used) : 0) |
                                          (after >> used);
                    int32_t expectX = x, expectY = y;
                    int next = signs - 1;
                    if (signs && x != 0 && !(escaped && x == 15))
                        expectX = (signBits >> next--) & 1 ? -x : x;
                    if (signs && y != 0 && !(escaped && y == 15))
                        expectY = (signBits >> next) & 1 ? -y : y;
                    const Decoded d = decode(lookup, t, bits);
                    ASSERT_EQ(d.x, expectX) << "table " << t << " value " << i << " signs " << signBits;
                    ASSERT_EQ(d.y, expectY) << "table " << t << " value " << i << " signs " << signBits;
                    ASSERT_EQ(d.length, used) << "table " << t << " value " << i << " signs " << signBits;
                    const uint32_t entry = lookup.root(t)[bits >> (64 - lookup.rootBits(t))];
                    signedPairs += MpegHuffmanLookup::isSignedPair(entry);
                }
            }
        }
    }
    // Both paths ran: most short codes come whole from the first step.
    EXPECT_GT(signedPairs, 1000);
}

}  // namespace
