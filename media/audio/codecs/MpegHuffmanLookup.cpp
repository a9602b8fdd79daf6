#include "media/audio/codecs/MpegHuffmanLookup.h"

#include <algorithm>

#include "media/audio/codecs/MpegHuffmanCodes.h"

namespace {

// Bits looked at in one step: longer codes take further steps.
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
// returns its offset and lookahead bits.
std::pair<uint32_t, int> buildLevel(std::vector<uint32_t>& entries, const std::vector<Code>& codes,
                                    int depth) {
    int longest = 0;
    for (const Code& code : codes)
        longest = std::max(longest, code.length - depth);
    const int bits = std::min(longest, kStepBits);
    const uint32_t offset = static_cast<uint32_t>(entries.size());
    entries.resize(offset + (1u << bits), 0);
    for (uint32_t slot = 0; slot < (1u << bits); ++slot) {
        std::vector<Code> longer;
        for (const Code& code : codes) {
            const int rest = code.length - depth;
            if (rest <= bits) {
                if (codeBitsAfter(code, depth, rest) == (slot >> (bits - rest))) {
                    entries[offset + slot] = 0x80000000u | (static_cast<uint32_t>(rest) << 16) | code.value;
                }
            } else if (codeBitsAfter(code, depth, bits) == slot) {
                longer.push_back(code);
            }
        }
        if (!longer.empty()) {
            const auto [next, nextBits] = buildLevel(entries, longer, depth + bits);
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
        const auto [offset, bits] = buildLevel(entries_, codes, 0);
        rootOffset_[t] = offset;
        rootBits_[t] = static_cast<uint8_t>(bits);
    }
    for (uint32_t index = 0; index < (1u << kCount1ABits); ++index) {
        int length;
        const uint32_t quad =
            decodeTop(kCount1TableA, static_cast<uint64_t>(index) << (64 - kCount1ABits), length);
        count1A_[index] = signedQuad(quad, length, index, kCount1ABits);
    }
    // Table B codes v w x y inverted in four bits.
    for (uint32_t index = 0; index < (1u << kCount1BBits); ++index)
        count1B_[index] = signedQuad(15 - (index >> (kCount1BBits - 4)), 4, index, kCount1BBits);
}
