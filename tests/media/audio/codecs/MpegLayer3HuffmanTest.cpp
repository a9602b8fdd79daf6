// Layer III Huffman decoding against the code words themselves: every code
// word of every pair table, with every combination of its sign bits and
// other bits after it, decodes to its value, its signs and its length,
// whether its first-step entry holds the signed pair or the walk goes on;
// big values with escapes and signs decode to what was coded; and count1
// data, runs of all-zero quadruples included, decodes as one quadruple
// after the other would, up to the granule's last bit or line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegHuffmanCodes.h"
#include "media/audio/codecs/MpegHuffmanLookup.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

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

// Bits written most significant first.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int64_t count = 0;
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (count % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (7 - count % 8));
            ++count;
        }
    }
};

// The code of count1 pattern v w x y (one bit per non-zero value).
void putQuadCode(BitWriter& out, bool tableB, uint32_t pattern) {
    if (tableB) {
        out.put(15 - pattern, 4);
        return;
    }
    const MpegHuffmanCodeTable& a = kMpegHuffmanCodeTables[MpegHuffmanLookup::kCount1TableA];
    out.put(a.codes[pattern], a.lengths[pattern]);
}

// What reading a granule's lines from `out` gave: the result, the end of
// the non-zero lines, the lines (each started at 7) and the bits read.
struct ReadLines {
    int32_t result;
    int32_t nonzeroEnd = -1;
    std::vector<int32_t> lines = std::vector<int32_t>(kMpegGranuleLines, 7);
    int64_t bitsRead;
};
ReadLines readLines(const BitWriter& out, int64_t endBit, const MpegGranuleChannel& g,
                    const MpegScaleFactorBands& bands) {
    ReadLines read;
    MpegBitReader reader;
    reader.start(out.bytes.data(), out.bytes.data() + out.bytes.size());
    read.result =
        readMpegHuffmanLines(reader, out.bytes.data(), endBit, g, bands, read.lines.data(), read.nonzeroEnd);
    read.bitsRead = reader.bitsFrom(out.bytes.data());
    return read;
}

TEST(MpegLayer3Huffman, Count1QuadruplesDecodeOneAfterTheOtherUpToTheGranulesEnd) {
    MpegAudioHeader header{};
    header.sampleRate = 44100;
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(header);
    std::mt19937 rng(1380);
    for (int round = 0; round < 400; ++round) {
        const bool tableB = round % 4 == 3;
        // Mostly all-zero quadruples, in runs long and short, more of them
        // than the granule's 144 sometimes; the data may end anywhere.
        BitWriter out;
        std::vector<int32_t> values;
        std::vector<int64_t> ends;  // bit after each quadruple
        const int quads = 1 + static_cast<int>(rng() % 200);
        const int zeroPercent = round % 3 == 0 ? 98 : 80;
        for (int q = 0; q < quads; ++q) {
            const uint32_t pattern = static_cast<int>(rng() % 100) < zeroPercent ? 0 : 1 + rng() % 15;
            putQuadCode(out, tableB, pattern);
            for (int i = 0; i < 4; ++i) {
                int32_t v = 0;
                if ((pattern >> (3 - i)) & 1) {
                    v = rng() % 2 ? -1 : 1;
                    out.put(v < 0, 1);
                }
                values.push_back(v);
            }
            ends.push_back(out.count);
        }
        const int64_t endBit = round % 5 == 0 ? static_cast<int64_t>(rng() % (out.count + 1)) : out.count;
        out.put(static_cast<uint32_t>(rng()), 32);

        // One quadruple after the other, while the data lasts and lines
        // remain; one that ends past the data is not taken.
        std::vector<int32_t> expected(kMpegGranuleLines, 0);
        int32_t expectedEnd = 0;
        int32_t expectedResult = mpegerror::kNone;
        int64_t position = 0;
        for (int q = 0; q < quads && expectedEnd + 4 <= kMpegGranuleLines && position < endBit; ++q) {
            if (ends[q] > endBit) {
                expectedResult = mpegerror::kHuffmanOverrun;
                position = ends[q];
                break;
            }
            std::copy(values.begin() + 4 * q, values.begin() + 4 * q + 4, expected.begin() + expectedEnd);
            expectedEnd += 4;
            position = ends[q];
        }

        MpegGranuleChannel g{};
        g.count1Table = tableB;
        const ReadLines read = readLines(out, endBit, g, bands);
        ASSERT_EQ(read.result, expectedResult) << "round " << round;
        ASSERT_EQ(read.nonzeroEnd, expectedEnd) << "round " << round;
        ASSERT_EQ(read.lines, expected) << "round " << round;
        ASSERT_EQ(read.bitsRead, position) << "round " << round;
    }
}

// Bits past the data read as zeros: a granule decodes the same whether the
// data ends in memory or zeros follow it, wherever its end falls against
// the bit cache's refills. Count1 data here is a run of all-zero
// quadruples, one quadruple with a value, then ones to the data's end, so
// that some end leaves a run of ones filling the whole register.
TEST(MpegLayer3Huffman, DataThatEndsAnywhereDecodesAsIfZerosFollowed) {
    MpegAudioHeader header{};
    header.sampleRate = 44100;
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(header);
    MpegGranuleChannel g{};
    for (int run = 0; run < 56; ++run) {
        for (int bytes = 8; bytes <= 16; ++bytes) {
            BitWriter ended;
            for (int i = 0; i < run; ++i)
                ended.put(1, 1);
            putQuadCode(ended, false, 1);
            ended.put(0, 1);
            if (ended.count > bytes * 8)
                continue;
            while (ended.count < bytes * 8)
                ended.put(1, 1);
            BitWriter followed = ended;
            followed.bytes.resize(followed.bytes.size() + 16, 0);
            for (const int past : {0, 8, 20}) {
                const int64_t endBit = bytes * 8 + past;
                const ReadLines a = readLines(ended, endBit, g, bands);
                const ReadLines b = readLines(followed, endBit, g, bands);
                const auto where = [&] {
                    return testing::Message()
                           << "run " << run << ", " << bytes << " bytes, " << past << " past";
                };
                ASSERT_EQ(a.result, b.result) << where();
                ASSERT_EQ(a.nonzeroEnd, b.nonzeroEnd) << where();
                ASSERT_EQ(a.lines, b.lines) << where();
                ASSERT_EQ(a.bitsRead, b.bitsRead) << where();
            }
        }
    }
}

TEST(MpegLayer3Huffman, BigValuesDecodeWithTheirEscapesAndSigns) {
    // Side-information table numbers, the code table and linbits of each.
    struct Table {
        uint8_t number;
        int32_t codeTable;
        int linbits;
    };
    const Table tables[] = {{1, 0, 0},   {2, 1, 0},   {3, 2, 0},   {5, 3, 0},   {6, 4, 0},   {7, 5, 0},
                            {8, 6, 0},   {9, 7, 0},   {10, 8, 0},  {11, 9, 0},  {12, 10, 0}, {13, 11, 0},
                            {15, 12, 0}, {16, 13, 1}, {19, 13, 4}, {23, 13, 13}, {24, 14, 4}, {31, 14, 13}};
    MpegAudioHeader header{};
    header.sampleRate = 44100;
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(header);
    std::mt19937 rng(2380);
    for (int round = 0; round < 200; ++round) {
        const Table& t = tables[round % (sizeof tables / sizeof tables[0])];
        const MpegHuffmanCodeTable& code = kMpegHuffmanCodeTables[t.codeTable];
        const int32_t largest = t.linbits ? 15 + (1 << t.linbits) - 1 : code.dimension - 1;
        BitWriter out;
        std::vector<int32_t> expected(kMpegGranuleLines, 0);
        const int pairs = 1 + static_cast<int>(rng() % 288);
        for (int p = 0; p < pairs; ++p) {
            int32_t values[2];
            for (int32_t& v : values) {
                // Zeros, small values, escapes and the largest of them.
                const uint32_t kind = rng() % 4;
                v = kind == 0 ? 0 : kind == 3 ? largest - static_cast<int32_t>(rng() % 2)
                                              : static_cast<int32_t>(rng() % (largest + 1));
            }
            const int32_t cx = std::min(values[0], code.dimension - 1);
            const int32_t cy = std::min(values[1], code.dimension - 1);
            out.put(code.codes[cx * code.dimension + cy], code.lengths[cx * code.dimension + cy]);
            for (int i = 0; i < 2; ++i) {
                if (t.linbits && values[i] >= 15)
                    out.put(static_cast<uint32_t>(values[i] - 15), t.linbits);
                int32_t v = values[i];
                if (v != 0) {
                    const bool negative = rng() % 2;
                    out.put(negative, 1);
                    v = negative ? -v : v;
                }
                expected[2 * p + i] = v;
            }
        }
        const int64_t endBit = out.count;
        out.put(static_cast<uint32_t>(rng()), 32);

        MpegGranuleChannel g{};
        g.bigValues = static_cast<uint16_t>(pairs);
        for (uint8_t& select : g.tableSelect)
            select = t.number;
        const ReadLines read = readLines(out, endBit, g, bands);
        ASSERT_EQ(read.result, mpegerror::kNone) << "table " << int{t.number} << " round " << round;
        ASSERT_EQ(read.nonzeroEnd, 2 * pairs) << "table " << int{t.number} << " round " << round;
        ASSERT_EQ(read.lines, expected) << "table " << int{t.number} << " round " << round;
        ASSERT_EQ(read.bitsRead, endBit) << "table " << int{t.number} << " round " << round;
    }
}

}  // namespace
