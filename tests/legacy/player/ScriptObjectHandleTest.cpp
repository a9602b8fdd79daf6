#include "legacy/ScriptObjectHandle.h"

#include <gtest/gtest.h>

#include "content/ScriptPlayer.h"
#include "memory/GC.h"
#include "net/SecurityContext.h"
#include "player/legacy/ClipScriptObject.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;

class ScriptObjectHandleTest : public LegacyTest {
protected:
    // Collects without scanning the stack, where stale copies of pointers
    // would keep the dropped objects; the handle stays in `root`.
    static void collectKeeping(CorePlayer& player, TXgc::testing::TestRoot<1>& root,
                               ScriptObjectHandle* handle) {
        root.slots[0] = handle;
        player.gc()->collect(false);
    }

    // The root clip's handle after its object was dropped and collected.
    static ScriptObjectHandle* handleOfDroppedRootClip(CorePlayer& player, TXgc::testing::TestRoot<1>& root) {
        ScriptObjectHandle* handle = dropRootClip(player);
        collectKeeping(player, root, handle);
        return handle;
    }

    static __attribute__((noinline)) ScriptObjectHandle* dropRootClip(CorePlayer& player) {
        ScriptObject* clip = ClipScriptObject::forTimeline(player.rootPlayer());
        ScriptObjectHandle* handle = clip->getScriptObjectHandle();
        player.rootPlayer()->setLegacyObject(nullptr);
        return handle;
    }
};

TEST_F(ScriptObjectHandleTest, AClipMadeAgainAtTheSamePathIsFoundByPath) {
    withContent(7, [&](CorePlayer& player) {
        TXgc::testing::TestRoot<1> root(player.gc());
        ScriptObjectHandle* handle = handleOfDroppedRootClip(player, root);
        ASSERT_NE(handle->path(), nullptr);
        EXPECT_STREQ(handle->path(), "_level0");
        EXPECT_EQ(handle->object(), nullptr) << "the first clip object was collected";
        ScriptObject* again = handle->getScriptObject();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again, player.rootPlayer()->legacyObject());
        EXPECT_EQ(again->getScriptThread(), player.rootPlayer());
    });
}

TEST_F(ScriptObjectHandleTest, AClipFoundByPathPassesTheAccessCheck) {
    // The clip made again at the path lives in another security context
    // than the running code; the handle gives it only when that context
    // lets the code in, as it would give a live clip.
    for (const int32_t override : {1, 2}) {
        withContent(7, [&](CorePlayer& player) {
            TXgc::testing::TestRoot<1> root(player.gc());
            ScriptObjectHandle* handle = handleOfDroppedRootClip(player, root);
            ScriptObject* again = ClipScriptObject::forTimeline(player.rootPlayer());
            SecurityContext* clipContext = SecurityContext::createApplicationContext(player.gc());
            clipContext->setAccessOverride(override);
            again->setSecurityContext(clipContext);
            player.setCurrentSecurityContext(SecurityContext::createApplicationContext(player.gc()));
            EXPECT_EQ(handle->getScriptObject(), override == 1 ? again : nullptr) << "override " << override;
        });
    }
}

}  // namespace
