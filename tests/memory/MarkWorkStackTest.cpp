#include "memory/MarkWorkStack.h"

#include <gtest/gtest.h>

#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

constexpr uintptr_t kFiller = 0x1000;

class MarkWorkStackTest : public testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        m_stack.init(GCHeap::instance(), kFiller);
        m_other.init(GCHeap::instance(), kFiller);
    }
    void TearDown() override {
        m_stack.destroy();
        m_other.destroy();
        GCTest::TearDown();
    }
    MarkWorkStack m_stack;
    MarkWorkStack m_other;
};

TEST_F(MarkWorkStackTest, LastInFirstOutAcrossSegments) {
    const size_t words = 3 * MarkWorkStack::kSegmentItems + 7;
    for (uintptr_t i = 1; i <= words; i++)
        ASSERT_TRUE(m_stack.push(i * 8));
    EXPECT_EQ(m_stack.count(), words);
    EXPECT_EQ(m_stack.fullSegmentsBelowTop(), 3u);
    for (uintptr_t i = words; i >= 1; i--) {
        ASSERT_EQ(m_stack.peek(), i * 8);
        ASSERT_EQ(m_stack.pop(), i * 8);
    }
    EXPECT_TRUE(m_stack.isEmpty());
}

TEST_F(MarkWorkStackTest, AnItemNeverSpansTwoSegments) {
    for (size_t i = 0; i < MarkWorkStack::kSegmentItems - 2; i++)
        m_stack.push(8);
    const uintptr_t range[] = {1, 8 + 3, 0x2000 + 3, 10};
    ASSERT_TRUE(m_stack.push(range, 4));
    const uintptr_t sentinel[] = {0x3001, 22};
    ASSERT_TRUE(m_stack.push(sentinel, 2));
    size_t items = 0;
    size_t words = 0;
    m_stack.forEachItemFromTop([&](uintptr_t* item, size_t length) {
        if (items == 0) {
            EXPECT_EQ(item[0], 0x3001u);
        } else if (items == 1) {
            EXPECT_EQ(item[3], 10u);
        }
        items++;
        words += length;
        return true;
    });
    EXPECT_EQ(items, MarkWorkStack::kSegmentItems - 2 + 2);
    EXPECT_EQ(words, m_stack.count());
    EXPECT_EQ(m_stack.pop(), 22u);
    EXPECT_EQ(m_stack.pop(), 0x3001u);
    EXPECT_EQ(m_stack.pop(), 10u);
}

TEST_F(MarkWorkStackTest, ASegmentLimitMakesPushesFail) {
    m_stack.setSegmentLimitForTesting(1);
    size_t pushed = 0;
    while (m_stack.push(8))
        pushed++;
    EXPECT_EQ(pushed, MarkWorkStack::kSegmentItems);
    const uintptr_t pair[] = {1, 22};
    EXPECT_FALSE(m_stack.push(pair, 2));
    EXPECT_EQ(m_stack.count(), pushed);
    m_stack.clear();
    EXPECT_TRUE(m_stack.isEmpty());
    EXPECT_TRUE(m_stack.push(8));
}

TEST_F(MarkWorkStackTest, ErasedItemsBecomeTheFiller) {
    const uintptr_t continuation[] = {5, 0x4003, 6};
    m_stack.push(continuation, 3);
    m_stack.erase(m_stack.topAddress() - 2, 3);
    EXPECT_EQ(m_stack.count(), 3u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m_stack.pop(), kFiller);
}

TEST_F(MarkWorkStackTest, MovingSegmentsAndItems) {
    const size_t words = 2 * MarkWorkStack::kSegmentItems + 3;
    for (uintptr_t i = 1; i <= words; i++)
        m_stack.push(i * 8);
    m_other.push(0x8000);
    // The oldest segment goes under the other stack's bottom.
    ASSERT_TRUE(m_stack.moveOldestSegmentTo(m_other));
    EXPECT_EQ(m_other.count(), MarkWorkStack::kSegmentItems + 1);
    EXPECT_EQ(m_stack.count(), words - MarkWorkStack::kSegmentItems);
    EXPECT_EQ(m_other.pop(), 0x8000u);
    EXPECT_EQ(m_other.pop(), MarkWorkStack::kSegmentItems * 8);

    int dropped = 0;
    m_other.setSegmentLimitForTesting(1);
    m_stack.moveAllTo(m_other, [&](uintptr_t) { dropped++; });
    EXPECT_TRUE(m_stack.isEmpty());
    EXPECT_EQ(m_other.count() + size_t(dropped), words - 1);
}

}  // namespace
}  // namespace TXgc
