#include "memory/PageKindMap.h"

#include <gtest/gtest.h>

#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

class PageKindMapTest : public testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        m_map = new PageKindMap;
        m_map->init(GCHeap::instance());
    }
    void TearDown() override {
        m_map->destroy();
        delete m_map;
        GCTest::TearDown();
    }
    static const void* at(uintptr_t address) { return reinterpret_cast<const void*>(address); }
    PageKindMap* m_map = nullptr;
};

TEST_F(PageKindMapTest, CoversTheWhole48BitAddressSpace) {
    const uintptr_t low = 0x10000;
    const uintptr_t high = (uintptr_t(1) << 47) - kPageSize;
    EXPECT_EQ(m_map->kindOf(at(low)), kPageNotCollected);
    m_map->setKind(at(low), 1, kPageSmallBlock);
    m_map->setKind(at(high), 1, kPageSmallBlock);
    EXPECT_EQ(m_map->kindOf(at(low)), kPageSmallBlock);
    EXPECT_EQ(m_map->kindOf(at(low + kPageSize - 1)), kPageSmallBlock);
    EXPECT_EQ(m_map->kindOf(at(high + 123)), kPageSmallBlock);
    EXPECT_EQ(m_map->lowest(), low);
    EXPECT_EQ(m_map->highest(), high);
    // Pages around them, and words no pointer can be, are not collected.
    EXPECT_EQ(m_map->kindOf(at(low + kPageSize)), kPageNotCollected);
    EXPECT_EQ(m_map->kindOf(at(high - 1)), kPageNotCollected);
    EXPECT_EQ(m_map->kindOf(at(~uintptr_t(0))), kPageNotCollected);
    EXPECT_EQ(m_map->kindOf(at(uintptr_t(0xFFFF800000001000))), kPageNotCollected);
    m_map->clear(at(high), 1);
    EXPECT_EQ(m_map->kindOf(at(high)), kPageNotCollected);
}

TEST_F(PageKindMapTest, LargeObjectsAcrossALeafBoundary) {
    // The leaf boundary is at every 64 MB.
    const uintptr_t start = (uintptr_t(5) << PageKindMap::kLeafShift) - 2 * kPageSize;
    m_map->setLargeObject(at(start), 5);
    EXPECT_EQ(m_map->kindOf(at(start)), kPageLargeFirst);
    for (uintptr_t page = 1; page < 5; page++)
        EXPECT_EQ(m_map->kindOf(at(start + page * kPageSize)), kPageLargeTail) << page;
    EXPECT_EQ(m_map->kindOf(at(start + 5 * kPageSize)), kPageNotCollected);
    EXPECT_EQ(m_map->kindOf(at(start - 1)), kPageNotCollected);
    m_map->clear(at(start), 5);
    for (uintptr_t page = 0; page < 5; page++)
        EXPECT_EQ(m_map->kindOf(at(start + page * kPageSize)), kPageNotCollected);
}

TEST_F(PageKindMapTest, NeighbouringPagesKeepTheirOwnKinds) {
    const uintptr_t base = uintptr_t(3) << 30;
    const PageKind kinds[] = {kPageSmallBlock, kPageLargeFirst, kPageLargeTail,  kPageNotCollected,
                              kPageLargeTail,  kPageSmallBlock, kPageSmallBlock, kPageLargeFirst};
    for (size_t i = 0; i < 8; i++)
        m_map->setKind(at(base + i * kPageSize), 1, kinds[i]);
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(m_map->kindOf(at(base + i * kPageSize + 17)), kinds[i]) << i;
}

}  // namespace
}  // namespace TXgc
