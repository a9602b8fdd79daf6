// Decodes layer III Huffman code words through lookahead tables built from
// the standard's code words at first use: each step looks at several bits
// and finds either the value with the bits it used or a further table.
//
// The first step of a pair table looks at up to kRootBits bits, so that the
// common short codes take one lookup; where a pair's code and its sign bits
// fit in those bits, the entry holds the signed pair itself.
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
    // The first of the pair tables whose value 15 is an escape (table
    // numbers 16 and up, which all have linbits).
    static constexpr int32_t kFirstEscapedTable = 13;
    // Lookahead bits of the first step of a table at most.
    static constexpr int kRootBits = 9;

    static const MpegHuffmanLookup& instance();

    // The first-step entries of code table `table` and the bits they look
    // at: the entry for `bits` (most significant bit first) is
    // root[bits >> (64 - rootBits)].
    const uint32_t* root(int32_t table) const { return entries_.data() + rootOffset_[table]; }
    int rootBits(int32_t table) const { return rootBits_[table]; }

    // A first-step entry that holds a whole signed pair (code and signs,
    // neither value an escape).
    static bool isSignedPair(uint32_t entry) { return (entry & kSignedPair) != 0; }
    static int32_t pairX(uint32_t entry) { return static_cast<int8_t>(entry >> 8); }
    static int32_t pairY(uint32_t entry) { return static_cast<int8_t>(entry); }
    static int pairLength(uint32_t entry) { return static_cast<int>((entry >> 16) & 0x1F); }

    // The value coded with code table `table` at the top of `bits`, from its
    // first-step entry `entry` (not a signed pair; at least the longest
    // code's 19 bits valid): for a pair table x << 4 | y (both below 16,
    // split when the tables are built, so the decoder divides nothing); for
    // count1 table A the bits v w x y. `length` receives the code's bit
    // count.
    uint32_t decodeFrom(int32_t table, uint32_t entry, uint64_t bits, int& length) const {
        int used = 0;
        int width = rootBits_[table];
        while (!(entry & kLeaf)) {
            used += width;
            width = static_cast<int>((entry >> 16) & 0x1F);
            entry = entries_[(entry & 0xFFFF) + ((bits << used) >> (64 - width))];
        }
        length = used + static_cast<int>((entry >> 16) & 0x1F);
        return entry & 0xFFFF;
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
    // value; a link holds the next level's lookahead bits and offset. A
    // signed pair is a first-step leaf that also holds kSignedPair, the
    // bits of code and signs, and x and y as signed bytes.
    static constexpr uint32_t kLeaf = 0x80000000u;
    static constexpr uint32_t kSignedPair = 0x40000000u;

    void addSignedPairs(int32_t table);

    std::vector<uint32_t> entries_;
    uint32_t rootOffset_[16];
    uint8_t rootBits_[16];
    MpegCount1Quad count1A_[1 << kCount1ABits];
    MpegCount1Quad count1B_[1 << kCount1BBits];
};
