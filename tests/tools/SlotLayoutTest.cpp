// The shared slot layout rule: three runs in declaration order, host-word
// references, 8-byte aligned Numbers.
#include <gtest/gtest.h>

#include <vector>

#include "vm/types/SlotLayout.h"

namespace {

using Nerith::SlotStorage;

struct LayoutCase {
    const char* name;
    uint32_t start;
    std::vector<SlotStorage> slots;
    std::vector<uint32_t> offsets;
    uint32_t end;
};

void PrintTo(const LayoutCase& layoutCase, std::ostream* out) {
    *out << layoutCase.name;
}

class SlotLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(SlotLayoutTest, PlacesSlotsInThreeRuns) {
    const LayoutCase& layoutCase = GetParam();
    std::vector<uint32_t> offsets(layoutCase.slots.size(), 0xFFFFFFFF);
    uint32_t end = Nerith::layoutSlots(layoutCase.start, layoutCase.slots, offsets);
    EXPECT_EQ(offsets, layoutCase.offsets);
    EXPECT_EQ(end, layoutCase.end);
}

static_assert(Nerith::kSlotReferenceSize == 8, "these cases are written for a 64-bit host");

const LayoutCase kLayoutCases[] = {
    {"Empty", 16, {}, {}, 16},
    // int, String, Number, Boolean in that order: the Boolean joins the int's
    // run, the String follows on a word boundary, the Number after it.
    {"MixedDeclarationOrder",
     0,
     {SlotStorage::Int, SlotStorage::String, SlotStorage::Number, SlotStorage::Boolean},
     {0, 8, 16, 4},
     24},
    {"OneWord32PadsBeforeReferences", 0, {SlotStorage::Int, SlotStorage::Object}, {0, 8}, 16},
    {"NumberAlignedAfterOddWord32s", 0, {SlotStorage::Number, SlotStorage::UInt}, {8, 0}, 16},
    {"ReferencesOnly",
     32,
     {SlotStorage::Value, SlotStorage::Namespace, SlotStorage::Object},
     {32, 40, 48},
     56},
    {"Word32sKeepDeclarationOrder",
     0,
     {SlotStorage::Boolean, SlotStorage::Int, SlotStorage::UInt},
     {0, 4, 8},
     16},
    {"NumbersOnly", 8, {SlotStorage::Number, SlotStorage::Number}, {8, 16}, 24},
    {"UnalignedStartIsRoundedUp", 12, {SlotStorage::Int, SlotStorage::Number}, {16, 24}, 32},
    {"EveryRun",
     0,
     {SlotStorage::Object, SlotStorage::Number, SlotStorage::Int, SlotStorage::String, SlotStorage::Boolean,
      SlotStorage::Number, SlotStorage::UInt},
     {16, 32, 0, 24, 4, 40, 8},
     48},
};
INSTANTIATE_TEST_SUITE_P(Cases, SlotLayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlotLayout, AreaStartFollowsTheFixedOffsetThenTheBaseTableThenTheBase) {
    EXPECT_EQ(Nerith::slotAreaStart({.fixedSlotOffset = 48, .baseTotalSize = 64, .baseHashTableOffset = 56}),
              48u);
    EXPECT_EQ(Nerith::slotAreaStart({.fixedSlotOffset = 0, .baseTotalSize = 72, .baseHashTableOffset = 56}),
              56u);
    EXPECT_EQ(Nerith::slotAreaStart({.fixedSlotOffset = 0, .baseTotalSize = 40, .baseHashTableOffset = 0}),
              40u);
    EXPECT_EQ(Nerith::slotAreaStart({.fixedSlotOffset = 0, .baseTotalSize = 36, .baseHashTableOffset = 0}),
              40u);
}

TEST(SlotLayout, OffsetsRelativeToTheStartDoNotDependOnWhereTheAreaLies) {
    std::vector<SlotStorage> slots = {SlotStorage::Boolean, SlotStorage::Value, SlotStorage::Number};
    std::vector<uint32_t> atZero(3);
    std::vector<uint32_t> atForty(3);
    uint32_t endAtZero = Nerith::layoutSlots(0, slots, atZero);
    uint32_t endAtForty = Nerith::layoutSlots(40, slots, atForty);
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(atForty[i] - 40, atZero[i]);
    }
    EXPECT_EQ(endAtForty - 40, endAtZero);
}

}  // namespace
