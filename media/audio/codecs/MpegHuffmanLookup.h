// Decodes layer III Huffman code words through lookahead tables built from
// the standard's code words at first use: each step looks at several bits
// and finds either the value with the bits it used or a further table.
#pragma once

#include <cstdint>
#include <vector>

// A count1 quadruple with its sign bits: the four values (-1, 0 or 1) and
// the bits of code and signs together.
struct MpegCount1Quad {
    int8_t value[4];
    uint8_t length;
};

class MpegHuffmanLookup {
public:
    // Code table indexes of MpegHuffmanCodes.h.
    static constexpr int32_t kCount1TableA = 15;

    static const MpegHuffmanLookup& instance();

    // The value coded with code table `table` at the top of `bits` (most
    // significant bit first, at least the longest code's 19 bits valid): for
    // a pair table x << 4 | y (both below 16, split when the tables are
    // built, so the decoder divides nothing); for count1 table A the bits
    // v w x y. `length` receives the code's bit count.
    uint32_t decodeTop(int32_t table, uint64_t bits, int& length) const {
        uint32_t offset = rootOffset_[table];
        int width = rootBits_[table];
        int used = 0;
        for (;;) {
            const uint32_t entry = entries_[offset + ((bits << used) >> (64 - width))];
            if (entry & kLeaf) {
                length = used + static_cast<int>((entry >> 16) & 0x1F);
                return entry & 0xFFFF;
            }
            used += width;
            offset = entry & 0xFFFF;
            width = static_cast<int>((entry >> 16) & 0x1F);
        }
    }

    // The count1 quadruple of table A (or B) at the top of `bits`, signs
    // included: one lookup of the next 10 bits (8 for table B).
    const MpegCount1Quad& count1Quad(bool tableB, uint64_t bits) const {
        return tableB ? count1B_[bits >> (64 - kCount1BBits)] : count1A_[bits >> (64 - kCount1ABits)];
    }

private:
    MpegHuffmanLookup();

    // The longest quadruple: its code (6 bits in table A, 4 in table B)
    // and four sign bits.
    static constexpr int kCount1ABits = 10;
    static constexpr int kCount1BBits = 8;

    // Entries: a leaf holds kLeaf, its bit count within its level and the
    // value; a link holds the next level's lookahead bits and offset.
    static constexpr uint32_t kLeaf = 0x80000000u;

    std::vector<uint32_t> entries_;
    uint32_t rootOffset_[16];
    uint8_t rootBits_[16];
    MpegCount1Quad count1A_[1 << kCount1ABits];
    MpegCount1Quad count1B_[1 << kCount1BBits];
};
