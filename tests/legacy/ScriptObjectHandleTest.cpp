#include "legacy/ScriptObjectHandle.h"

#include <gtest/gtest.h>

#include "memory/GC.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::TestLegacyHost;

class ScriptObjectHandleTest : public LegacyHostTest {
protected:
    // Collects without scanning the stack, where stale copies of pointers
    // would keep the dropped objects; the handle stays in `root`.
    static void collectKeeping(TestLegacyHost& host, TXgc::testing::TestRoot<1>& root,
                               ScriptObjectHandle* handle) {
        root.slots[0] = handle;
        host.gc()->collect(false);
    }

    // Out of line, so that no pointer to the object stays in the caller's
    // frame.
    static __attribute__((noinline)) ScriptObjectHandle* handleOfNewObject(TestLegacyHost& host) {
        return host.newScriptObject(0)->getScriptObjectHandle();
    }
};

TEST_F(ScriptObjectHandleTest, AHandleReachesItsObjectWhileItLives) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        ScriptObjectHandle* handle = object->getScriptObjectHandle();
        EXPECT_EQ(object->getScriptObjectHandle(), handle) << "made once";
        EXPECT_EQ(handle->getScriptObject(), object);
        EXPECT_EQ(handle->path(), nullptr) << "only timeline objects have a path";
        EXPECT_NE(object->getPathHandle(), nullptr);
        EXPECT_EQ(object->getPathHandle()->getScriptObject(), object);
    });
}

TEST_F(ScriptObjectHandleTest, AHandleDoesNotKeepItsObjectAlive) {
    withContent(7, [&](TestLegacyHost& host) {
        TXgc::testing::TestRoot<1> root(host.gc());
        ScriptObjectHandle* handle = handleOfNewObject(host);
        collectKeeping(host, root, handle);
        EXPECT_EQ(handle->object(), nullptr);
        EXPECT_EQ(handle->getScriptObject(), nullptr);
    });
}

}  // namespace
