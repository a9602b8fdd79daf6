#include "media/audio/codecs/MpegHuffmanLookup.h"

#include <algorithm>

#include "media/audio/codecs/MpegHuffmanCodes.h"

namespace {

// Bits looked at in a step after the first: longer codes take further steps.
constexpr int kStepBits = 6;

struct Code {
    uint32_t bits;
    int length;
    uint32_t value;
};

// `count` bits of `code` after its first `depth` bits.
uint32_t codeBitsAfter(const Code& code, int depth, int count) {
    return (code.bits >> (code.length - depth - count)) & ((1u << count) - 1);
}

// Builds the level for the codes that share their first `depth` bits;
// returns its offset and lookahead bits. A code no longer than the level's
// bits fills every slot that begins with it; the longer ones go, grouped by
// their slot, into further levels.
std::pair<uint32_t, int> buildLevel(std::vector<uint32_t>& entries, const std::vector<Code>& codes,
                                    int depth, int stepBits) {
    int longest = 0;
    for (const Code& code : codes)
        longest = std::max(longest, code.length - depth);
    const int bits = std::min(longest, stepBits);
    const uint32_t offset = static_cast<uint32_t>(entries.size());
    entries.resize(offset + (1u << bits), 0);
    std::vector<std::vector<Code>> longer(1u << bits);
    for (const Code& code : codes) {
        const int rest = code.length - depth;
        if (rest <= bits) {
            const uint32_t first = codeBitsAfter(code, depth, rest) << (bits - rest);
            for (uint32_t slot = first; slot < first + (1u << (bits - rest)); ++slot)
                entries[offset + slot] = 0x80000000u | (static_cast<uint32_t>(rest) << 16) | code.value;
        } else {
            longer[codeBitsAfter(code, depth, bits)].push_back(code);
        }
    }
    for (uint32_t slot = 0; slot < (1u << bits); ++slot) {
        if (!longer[slot].empty()) {
            const auto [next, nextBits] = buildLevel(entries, longer[slot], depth + bits, kStepBits);
            entries[offset + slot] = (static_cast<uint32_t>(nextBits) << 16) | next;
        }
    }
    return {offset, bits};
}

// The quadruple coded by bits v w x y (of `quad`) at the top of the `width`
// bits of `index` after a code of `codeLength` bits, with its sign bits.
MpegCount1Quad signedQuad(uint32_t quad, int codeLength, uint32_t index, int width) {
    MpegCount1Quad q{};
    int used = codeLength;
    for (int i = 0; i < 4; ++i) {
        if ((quad >> (3 - i)) & 1) {
            const uint32_t sign = (index >> (width - 1 - used)) & 1;
            q.value[i] = static_cast<int8_t>(sign ? -1 : 1);
            ++used;
        }
    }
    q.length = static_cast<uint8_t>(used);
    return q;
}

}  // namespace

const MpegHuffmanLookup& MpegHuffmanLookup::instance() {
    static const MpegHuffmanLookup lookup;
    return lookup;
}

MpegHuffmanLookup::MpegHuffmanLookup() {
    for (int32_t t = 0; t < kMpegHuffmanCodeTableCount; ++t) {
        const MpegHuffmanCodeTable& table = kMpegHuffmanCodeTables[t];
        std::vector<Code> codes;
        for (int32_t i = 0; i < table.count; ++i) {
            const uint32_t value = t == kCount1TableA ? static_cast<uint32_t>(i)
                                                      : static_cast<uint32_t>(i / table.dimension) << 4 |
                                                            static_cast<uint32_t>(i % table.dimension);
            codes.push_back({table.codes[i], table.lengths[i], value});
        }
        const auto [offset, bits] = buildLevel(entries_, codes, 0, t == kCount1TableA ? kStepBits : kRootBits);
        rootOffset_[t] = offset;
        rootBits_[t] = static_cast<uint8_t>(bits);
        if (t != kCount1TableA)
            addSignedPairs(t);
    }
    for (uint32_t index = 0; index < (1u << kCount1ABits); ++index) {
        int length;
        const uint64_t bits = static_cast<uint64_t>(index) << (64 - kCount1ABits);
        const uint32_t quad = decodeFrom(kCount1TableA, root(kCount1TableA)[bits >> (64 - rootBits(kCount1TableA))],
                                         bits, length);
        count1A_[index] = signedQuad(quad, length, index, kCount1ABits);
    }
    // Table B codes v w x y inverted in four bits.
    for (uint32_t index = 0; index < (1u << kCount1BBits); ++index)
        count1B_[index] = signedQuad(15 - (index >> (kCount1BBits - 4)), 4, index, kCount1BBits);
}

void MpegHuffmanLookup::addSignedPairs(int32_t table) {
    const int width = rootBits_[table];
    uint32_t* first = entries_.data() + rootOffset_[table];
    for (uint32_t slot = 0; slot < (1u << width); ++slot) {
        const uint32_t entry = first[slot];
        if (!(entry & kLeaf))
            continue;
        const int32_t x = static_cast<int32_t>((entry >> 4) & 15);
        const int32_t y = static_cast<int32_t>(entry & 15);
        if (table >= kFirstEscapedTable && (x == 15 || y == 15))
            continue;
        // The sign bits follow the code: x's first, each only for a
        // non-zero value.
        int used = static_cast<int>((entry >> 16) & 0x1F);
        const auto signedValue = [&](int32_t value) {
            if (value == 0 || used >= width)
                return value;
            const bool negative = (slot >> (width - 1 - used)) & 1;
            ++used;
            return negative ? -value : value;
        };
        const int signs = (x != 0) + (y != 0);
        if (used + signs > width)
            continue;
        const int32_t sx = signedValue(x);
        const int32_t sy = signedValue(y);
        first[slot] = kLeaf | kSignedPair | static_cast<uint32_t>(used) << 16 |
                      (static_cast<uint32_t>(sx) & 0xFF) << 8 | (static_cast<uint32_t>(sy) & 0xFF);
    }
}
