// The library's memory comes from the collector's fixed-size allocator: one
// page heap serves the whole test binary.
#include <gtest/gtest.h>

#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"

namespace {

class P2PHeapEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
    }
    void TearDown() override { TXgc::GCHeap::destroy(); }
};

const ::testing::Environment* const kP2PHeap = ::testing::AddGlobalTestEnvironment(new P2PHeapEnvironment);

}  // namespace
