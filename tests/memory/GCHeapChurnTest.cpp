// A collector whose workload allocates and drops the same amount each round
// finds its heap size in the first rounds and then maps nothing more: the
// heap's own count of its address-space calls stops growing.
#include <gtest/gtest.h>

#include <cstring>

#include "memory/CollectorSettings.h"
#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::GCTest;
using testing::Node;
using testing::runWithGC;
using testing::TestRoot;

struct Workload {
    const char* name;
    int smallObjects;      // a chain of nodes, dropped at the end of the round
    size_t largeBytes[3];  // large objects, dropped too
};

// One round: what a frame of text work leaves behind, many small records
// and a few buffers of some hundred kilobytes.
void runRound(GC& gc, TestRoot<4>& root, const Workload& w) {
    for (int i = 0; i < w.smallObjects; ++i) {
        Node* node = Node::make(gc, i);
        node->next = static_cast<Node*>(root.slots[0]);
        root.slots[0] = node;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (w.largeBytes[i] == 0)
            continue;
        void* buffer = gc.alloc(w.largeBytes[i], 0);
        memset(buffer, int(i + 1), w.largeBytes[i]);
        root.slots[1 + i] = buffer;
    }
    for (void*& slot : root.slots)
        slot = nullptr;
    gc.collect(false);
}

class GCHeapChurn : public GCTest, public ::testing::WithParamInterface<Workload> {};

TEST_P(GCHeapChurn, ASteadyWorkloadStopsMappingOnceWarm) {
    const Workload& w = GetParam();
    // Cycles that start where the allocation counts say, not where the time
    // slices fall, and no stress collections: the same rounds every run.
    CollectorSettings settings;
    settings.mode = collectorModeNonIncremental;
    settings.stress = false;
    runWithGC(settings, [&](GC& gc) {
        TestRoot<4> root(&gc);
        GCHeap& heap = *GCHeap::instance();
        for (int round = 0; round < 8; ++round)
            runRound(gc, root, w);
        const GCHeap::MappingCalls warm = heap.mappingCalls();
        for (int round = 0; round < 12; ++round)
            runRound(gc, root, w);
        const GCHeap::MappingCalls after = heap.mappingCalls();
        EXPECT_EQ(after.reserves, warm.reserves);
        EXPECT_EQ(after.commits, warm.commits);
        EXPECT_EQ(after.decommits, warm.decommits);
        EXPECT_EQ(after.releases, warm.releases);
        EXPECT_EQ(heap.checkInvariants(), nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Workloads, GCHeapChurn,
    ::testing::Values(Workload{"SmallRecords", 60000, {0, 0, 0}},
                      Workload{"Buffers", 0, {96 * 1024, 300 * 1024, 900 * 1024}},
                      Workload{"RecordsAndBuffers", 30000, {20 * 1024, 200 * 1024, 700 * 1024}},
                      // Results of a megabyte and more get regions of their own.
                      Workload{"LargeResults", 30000, {1200 * 1024, 2500 * 1024, 600 * 1024}}),
    [](const ::testing::TestParamInfo<Workload>& info) { return info.param.name; });

// Counting: every kind of call the heap makes shows in its statistics.
TEST_F(GCTest, MappingCallsCountTheHeapsAddressSpaceCalls) {
    GCHeap& heap = *GCHeap::instance();
    const GCHeap::MappingCalls before = heap.mappingCalls();
    // Larger than any free run: a direct region of its own, reserved,
    // committed, kept when freed and released by a decommit.
    void* big = heap.alloc(2048);
    ASSERT_NE(big, nullptr);
    const GCHeap::MappingCalls held = heap.mappingCalls();
    EXPECT_EQ(held.reserves, before.reserves + 1);
    EXPECT_EQ(held.commits, before.commits + 1);
    heap.freeNoOOM(big);
    EXPECT_EQ(heap.mappingCalls().total(), held.total());
    heap.decommit();
    const GCHeap::MappingCalls released = heap.mappingCalls();
    EXPECT_EQ(released.releases, held.releases + 1);
    EXPECT_EQ(released.reserves, held.reserves);
    EXPECT_EQ(released.commits, held.commits);
}

}  // namespace
}  // namespace TXgc
