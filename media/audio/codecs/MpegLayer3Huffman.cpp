#include <algorithm>
#include <bit>
#include <cstring>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegBitCache.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegHuffmanLookup.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

namespace {

struct BigValueTable {
    int8_t codeTable;  // index into the code tables; -1 all zero; -2 no such table
    uint8_t linbits;
};

// Table numbers 0..31 of the side information.
constexpr BigValueTable kBigValueTables[32] = {
    {-1, 0},  {0, 0},   {1, 0},  {2, 0},  {-2, 0}, {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},
    {9, 0},   {10, 0},  {11, 0}, {-2, 0}, {12, 0}, {13, 1}, {13, 2}, {13, 3}, {13, 4},  {13, 6},  {13, 8},
    {13, 10}, {13, 13}, {14, 4}, {14, 5}, {14, 6}, {14, 7}, {14, 8}, {14, 9}, {14, 11}, {14, 13},
};

}  // namespace

int32_t readMpegHuffmanLines(MpegBitReader& reader, const uint8_t* origin, int64_t endBit,
                             const MpegGranuleChannel& g, const MpegScaleFactorBands& bands, int32_t* lines,
                             int32_t& nonzeroEnd) {
    // Every line not coded is zero: runs of zero quadruples and zero
    // regions are then skipped.
    std::memset(lines, 0, kMpegGranuleLines * sizeof(int32_t));
    nonzeroEnd = 0;
    const MpegHuffmanLookup& lookup = MpegHuffmanLookup::instance();

    int32_t region1, region2;
    if (g.windowSwitching) {
        region1 = g.shortBlocks() && !g.mixedBlock ? bands.shortBands[3] * 3 : bands.longBands[8];
        region2 = kMpegGranuleLines;
    } else {
        region1 = bands.longBands[std::min(g.region0Count + 1, 22)];
        region2 = bands.longBands[std::min(g.region0Count + g.region1Count + 2, 22)];
    }
    const int32_t bigEnd = std::min<int32_t>(g.bigValues * 2, kMpegGranuleLines);

    // Big values, region by region: a pair belongs to the region its first
    // line is in.
    MpegBitCache bits(reader, origin);
    const auto finish = [&](int32_t end, int32_t result) {
        nonzeroEnd = end;
        reader.seek(origin, bits.position());
        return result;
    };
    const int32_t regionEnds[3] = {region1, region2, kMpegGranuleLines};
    int32_t line = 0;
    for (int region = 0; region < 3; ++region) {
        const int32_t stop = std::min(regionEnds[region], bigEnd);
        if (line >= stop)
            continue;
        const BigValueTable table = kBigValueTables[g.tableSelect[region]];
        if (table.codeTable == -2)
            return finish(line, mpegerror::kHuffmanTable);
        if (table.codeTable == -1) {
            line += (stop - line + 1) / 2 * 2;
            continue;
        }
        const uint32_t* root = lookup.root(table.codeTable);
        const int rootShift = 64 - lookup.rootBits(table.codeTable);
        for (; line < stop; line += 2) {
            // A whole pair from the first lookup takes at most its bits; any
            // other pair at most 19 code bits, two escapes of 13 and two
            // signs: 47 bits, within one refill. Refilling only when the
            // bits run short keeps the refill's load out of most codes'
            // chain of dependent steps.
            bits.ensure(MpegHuffmanLookup::kRootBits);
            const uint32_t entry = root[bits.bits() >> rootShift];
            if (MpegHuffmanLookup::isSignedPair(entry)) {
                bits.consume(MpegHuffmanLookup::pairLength(entry));
                lines[line] = MpegHuffmanLookup::pairX(entry);
                lines[line + 1] = MpegHuffmanLookup::pairY(entry);
                if (bits.position() > endBit)
                    return finish(line + 2, mpegerror::kHuffmanOverrun);
                continue;
            }
            bits.ensure(47);
            int length;
            const uint32_t value = lookup.decodeFrom(table.codeTable, entry, bits.bits(), length);
            // The escapes and signs after the code, x's then y's, read from
            // one copy of the bits and consumed together: the register is
            // shifted once, not once for each of them.
            const uint64_t after = bits.bits() << length;
            int32_t x = static_cast<int32_t>(value >> 4);
            int32_t y = static_cast<int32_t>(value & 15);
            int used = 0;
            if (table.linbits && x == 15) {
                x += static_cast<int32_t>(after >> (64 - table.linbits));
                used = table.linbits;
            }
            const bool xNegative = x != 0 && ((after << used) >> 63);
            used += x != 0;
            if (table.linbits && y == 15) {
                y += static_cast<int32_t>((after << used) >> (64 - table.linbits));
                used += table.linbits;
            }
            const bool yNegative = y != 0 && ((after << used) >> 63);
            used += y != 0;
            bits.consume(length + used);
            lines[line] = xNegative ? -x : x;
            lines[line + 1] = yNegative ? -y : y;
            if (bits.position() > endBit)
                return finish(line + 2, mpegerror::kHuffmanOverrun);
        }
    }

    // Count1 quadruples until the granule's bits are used up: each takes
    // at most 10 bits.
    const bool tableB = g.count1Table != 0;
    while (line + 4 <= kMpegGranuleLines && bits.position() < endBit) {
        bits.ensure(10);
        if (!tableB && bits.bits() >> 63) {
            // Table A codes the all-zero quadruple, the commonest, as one
            // 1 bit: a run of them is taken at once, within the valid bits.
            // A code of one bit that starts before the end ends at the
            // latest there.
            const int64_t run = std::min<int64_t>({std::countl_one(bits.bits()), bits.available(),
                                                   (kMpegGranuleLines - line) / 4, endBit - bits.position()});
            bits.consume(static_cast<int>(run));
            line += static_cast<int32_t>(run) * 4;
            continue;
        }
        const MpegCount1Quad& quad = lookup.count1Quad(tableB, bits.bits());
        bits.consume(quad.length);
        for (int i = 0; i < 4; ++i)
            lines[line + i] = quad.value[i];
        if (bits.position() > endBit) {
            // The last quadruple ran past the granule's data: it is not part of it.
            std::memset(lines + line, 0, 4 * sizeof(int32_t));
            return finish(line, mpegerror::kHuffmanOverrun);
        }
        line += 4;
    }
    return finish(line, mpegerror::kNone);
}
