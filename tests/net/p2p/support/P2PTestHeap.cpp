// The library's memory comes from the collector's fixed-size allocator: one
// page heap serves the whole test binary. The leak checker does not see that
// memory, so the environment checks that every test gave back what it took.
#include <gtest/gtest.h>

#include "memory/FixedAllocHeap.h"
#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"

namespace {

class P2PHeapEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
        m_inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    }
    void TearDown() override {
        EXPECT_EQ(TXgc::FixedAllocHeap::instance()->bytesInUse(), m_inUse) << "library memory left allocated";
        TXgc::GCHeap::destroy();
    }

private:
    size_t m_inUse = 0;
};

const ::testing::Environment* const kP2PHeap = ::testing::AddGlobalTestEnvironment(new P2PHeapEnvironment);

}  // namespace
