#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "memory/RCObject.h"
#include "memory/ZeroCountTable.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::runWithGC;

class HookedCounted : public RCObject {
public:
    explicit HookedCounted(const int* serial) : m_serial(serial) {}
    const int* m_serial;
};

// Appends "<name>.<event>" to a shared log; objects are logged by the
// number stored in them.
class Recorder : public GCEventHooks {
public:
    Recorder(GC* gc, const char* name, std::vector<std::string>* log, ReapedObjects reaped)
        : GCEventHooks(gc, reaped), m_name(name), m_log(log) {}
    void presweep() override {
        add(std::string("presweep") + (gc()->isPresweepRunning() && gc()->isSweeping() ? "" : "?"));
    }
    void postsweep() override { add(std::string("postsweep") + (gc()->isSweeping() ? "?" : "")); }
    void prereap() override { add("prereap"); }
    void prereapObject(RCObject* object) override {
        add("object" + std::to_string(*static_cast<HookedCounted*>(object)->m_serial));
    }
    void postreap() override { add("postreap"); }

private:
    void add(const std::string& event) { m_log->push_back(m_name + "." + event); }
    std::string m_name;
    std::vector<std::string>* m_log;
};

class GCEventHooksTest : public TXgc::testing::GCTest {};

// Only a hook that watches reaped objects hears of each one.
TEST_F(GCEventHooksTest, HooksHearEveryPhaseNewestHookFirst) {
    const int serials[] = {1, 2};
    std::vector<std::string> log;
    runWithGC([&](GC& gc) {
        Recorder older(&gc, "A", &log, GCEventHooks::ReapedObjects::unwatched);
        Recorder newer(&gc, "B", &log, GCEventHooks::ReapedObjects::watched);
        EXPECT_EQ(gc.firstHook(), &newer);
        HookedCounted* first = new (&gc) HookedCounted(&serials[0]);
        HookedCounted* second = new (&gc) HookedCounted(&serials[1]);
        EXPECT_TRUE(first->isInZeroCountTable() && second->isInZeroCountTable());

        // The stack does not pin without the stack scan.
        log.clear();
        gc.zct().reap(false);
        // Entries are taken from the top: the newest object first.
        const std::vector<std::string> reap = {"B.prereap", "A.prereap",  "B.object2",
                                               "B.object1", "B.postreap", "A.postreap"};
        EXPECT_EQ(log, reap);

        log.clear();
        gc.collect(false);
        const std::vector<std::string> sweep = {"B.presweep", "A.presweep", "B.postsweep", "A.postsweep"};
        EXPECT_EQ(log, sweep);

        { Recorder removed(&gc, "C", &log, GCEventHooks::ReapedObjects::watched); }
        log.clear();
        gc.collect(false);
        EXPECT_EQ(log, sweep);
    });
}

}  // namespace
}  // namespace TXgc
