// Range sets and counted range sets.
#include <gtest/gtest.h>

#include <string>

#include "net/p2p/support/P2PRangeSet.h"

namespace {

std::string textOf(const P2PList& ranges) {
    std::string text;
    for (int index = ranges.next(0); index > 0; index = ranges.next(index)) {
        const auto* range = static_cast<P2PRange*>(ranges.objectAt(index));
        text += "[" + std::to_string(range->start) + "," + std::to_string(range->end) + "]";
    }
    return text;
}

std::string countedTextOf(const P2PList& ranges) {
    std::string text;
    for (int index = ranges.next(0); index > 0; index = ranges.next(index)) {
        const auto* range = static_cast<P2PCountedRange*>(ranges.objectAt(index));
        text += "[" + std::to_string(range->start) + "," + std::to_string(range->end) + "]x" +
                std::to_string(range->count);
    }
    return text;
}

TEST(P2PRangeSet, AddingMergesAndRemovingSplits) {
    P2PRangeSet set;
    set.addValue(5);
    set.addValue(7);
    EXPECT_EQ(textOf(set.ranges()), "[5,5][7,7]");
    set.addValue(6);
    EXPECT_EQ(textOf(set.ranges()), "[5,7]");

    P2PRangeSet joined;
    joined.addRange(5, 9);
    joined.addRange(1, 3);
    joined.addRange(20, 20);
    EXPECT_EQ(textOf(joined.ranges()), "[1,3][5,9][20,20]");
    joined.addValue(4);
    EXPECT_EQ(textOf(joined.ranges()), "[1,9][20,20]");
    joined.removeValue(5);
    EXPECT_EQ(textOf(joined.ranges()), "[1,4][6,9][20,20]");
    joined.removeRange(4, 20);
    EXPECT_EQ(textOf(joined.ranges()), "[1,3]");
    EXPECT_EQ(joined.contains(3), 1);
    EXPECT_EQ(joined.contains(4), 0);
    joined.addRange(10, 2);  // empty: nothing
    EXPECT_EQ(joined.rangeCount(), 1);
}

TEST(P2PRangeSet, CountsComplementsAndTheEdgesOf64Bits) {
    P2PRangeSet full;
    full.addRange(0, UINT64_MAX);
    EXPECT_EQ(full.valueCount(), UINT64_MAX);
    full.removeValue(0);
    full.removeValue(UINT64_MAX);
    EXPECT_EQ(full.lowest(), 1u);
    EXPECT_EQ(full.highest(), UINT64_MAX - 1);

    P2PRangeSet small;
    small.addRange(10, 19);
    small.addValue(30);
    EXPECT_EQ(small.valueCount(), 11u);
    P2PRangeSet complement;
    complement.addComplementOf(&small);
    EXPECT_EQ(complement.rangeCount(), 3);
    EXPECT_EQ(complement.valueCount(), UINT64_MAX - 10);

    P2PRangeSet a;
    P2PRangeSet b;
    a.addRange(1, 10);
    b.addRange(5, 20);
    a.intersectWith(&b);
    EXPECT_EQ(textOf(a.ranges()), "[5,10]");
    a.subtractSet(&a);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.lowest(), 0u);

    std::string values;
    small.forEachValue(
        [](uint64_t v, void* context) {
            *static_cast<std::string*>(context) += std::to_string(v) + " ";
            return v < 12 ? 1 : 0;
        },
        &values);
    EXPECT_EQ(values, "10 11 12 ");
}

TEST(P2PCountedRangeSet, CountsOverlapsAndAnswersPieceByPiece) {
    P2PCountedRangeSet counted;
    counted.addCounted(1, 10);
    counted.addCounted(5, 15);
    EXPECT_EQ(countedTextOf(counted.ranges()), "[1,4]x1[5,10]x2[11,15]x1");
    counted.addCounted(0, 20);
    EXPECT_EQ(countedTextOf(counted.ranges()), "[0,0]x1[1,4]x2[5,10]x3[11,15]x2[16,20]x1");

    P2PCountedRangeSet single;
    single.addCounted(5, 20);
    single.addCounted(5, 20);
    single.addCounted(5, 20);
    P2PRangeSet query;
    query.addValue(1);
    query.addRange(10, 12);
    P2PList out(retainIfNotNull, release);
    single.countsOver(&query, &out);
    EXPECT_EQ(countedTextOf(out), "[1,1]x0[10,12]x3");

    P2PCountedRangeSet wide;
    wide.addCounted(1, 100);
    wide.addCounted(1, 100);
    P2PRangeSet twoQueries;
    twoQueries.addRange(50, 60);
    twoQueries.addRange(70, 80);
    P2PList pieces(retainIfNotNull, release);
    wide.countsOver(&twoQueries, &pieces);
    EXPECT_EQ(countedTextOf(pieces), "[50,60]x2[70,80]x2");

    P2PRangeSet spanning;
    spanning.addRange(0, 30);
    P2PList gaps(retainIfNotNull, release);
    counted.countsOver(&spanning, &gaps);
    EXPECT_EQ(countedTextOf(gaps), "[0,0]x1[1,4]x2[5,10]x3[11,15]x2[16,20]x1[21,30]x0");
}

}  // namespace
