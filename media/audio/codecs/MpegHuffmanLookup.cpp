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
}
