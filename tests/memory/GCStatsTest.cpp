// The collector's diagnostic lines.
#include <gtest/gtest.h>

#include <string>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

std::string g_log;

class GCStatsTest : public testing::GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        g_log.clear();
        m_previousHook = vmpiGetLogHook();
        vmpiSetLogHook([](const char* text) { g_log += text; });
    }
    void TearDown() override {
        vmpiSetLogHook(m_previousHook);
        GCTest::TearDown();
    }
    VmpiLogHook m_previousHook = nullptr;
};

TEST_F(GCStatsTest, CollectionsLogTheirPhasesInStatsMode) {
    GCHeap::instance()->settings().gcStats = true;
    CollectorSettings settings;
    settings.stress = false;
    runWithGC(settings, [&](GC& gc) {
        testing::TestRoot<2> root(&gc);
        // Marking the root leaves the second node for the first slice.
        testing::Node* node = testing::Node::make(gc);
        node->next = testing::Node::make(gc);
        root.slots[0] = node;
        // A live object of the 64-byte pointer class, for the allocator lines.
        root.slots[1] = gc.alloc(64, gcFlagHasPointers);
        g_log.clear();
        gc.startIncrementalMark();
        gc.finishIncrementalMark(false, true);
        EXPECT_NE(g_log.find("[mem] mark(1) "), std::string::npos) << g_log;
        EXPECT_NE(g_log.find("[mem] sweep-start\n"), std::string::npos);
        EXPECT_NE(g_log.find("[mem] sweep(1) reclaimed "), std::string::npos);
        // Every collector line is followed by the gross statistics, which
        // include this collector's own lines.
        EXPECT_NE(g_log.find("gross stats"), std::string::npos);

        g_log.clear();
        gc.dumpCollectorStats();
        EXPECT_EQ(g_log.rfind("[mem] GC 0x", 0), 0u) << g_log;
        EXPECT_EQ(g_log.find("0x0x"), std::string::npos);
        EXPECT_NE(g_log.find("[mem] \tmanaged overhead "), std::string::npos);
        EXPECT_NE(g_log.find("[mem] \tmark increments 1\n"), std::string::npos);
        EXPECT_NE(g_log.find("[mem] \tsweeps 1 \n"), std::string::npos);
        EXPECT_EQ(g_log.find("allocator:"), std::string::npos);

        GCHeap::instance()->settings().verbose = true;
        g_log.clear();
        gc.printStats();
        GCHeap::instance()->settings().verbose = false;
        EXPECT_NE(g_log.find("[mem] gc[64] gc allocator:   "), std::string::npos) << g_log;
        EXPECT_NE(g_log.find("[mem] gc[8] opaque allocator:   "), std::string::npos);
        EXPECT_NE(g_log.find("\nOverhead "), std::string::npos);
        g_log.clear();
    });
    // The final sweep of a collector being destroyed is logged alone.
    EXPECT_NE(g_log.find("[mem] sweep-start\n"), std::string::npos);
    EXPECT_EQ(g_log.find("gross stats"), std::string::npos);
    GCHeap::instance()->settings().gcStats = false;
}

}  // namespace
}  // namespace TXgc
