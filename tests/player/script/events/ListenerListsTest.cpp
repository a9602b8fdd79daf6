// The player's weakly held listener lists and the stage's "render"
// registry: counted registrations by content version, and entries of
// collected dispatchers dropped when the next event takes its snapshot.
#include <cstdint>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "memory/GC.h"
#include "memory/GCList.h"
#include "memory/RCList.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventDispatcherObject.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/vm/support/ClassClosureTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventDispatcherObject;

class ListenerListsTest : public EventTest {
protected:
    // `add(dispatcher)` on a dispatcher nothing else refers to, in a frame
    // of its own; then the collector runs with only the block's globals
    // held.
    template <class Add>
    static void addThenCollect(EventScene& scene, Add&& add) {
        auto* root = new TXgc::testing::TestRoot<2>(scene.core.gc());
        root->slots[0] = scene.toplevel;
        root->slots[1] = scene.block.global;
        [&]() __attribute__((noinline)) {
            add(static_cast<EventDispatcherObject*>(
                Nerith::testing::objectOf(scene.block.call(EventsGlobals::newDispatcher))));
        }
        ();
        TXgc::testing::scrubStack();
        scene.core.gc()->collect(false);
        delete root;
    }
};

// A pair added twice and removed once stays registered for SWF 10 and
// later content; older content drops it at the first removal.
TEST_F(ListenerListsTest, RenderRegistrationsCountForNewerContentOnly) {
    const struct {
        int version;
        int32_t countAfterTwoAdds;
        int32_t countAfterOneRemove;
    } cases[] = {{9, 1, 0}, {10, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            scene.player.rootPlayer()->setSwfVersion(c.version);
            DisplayList* list = scene.stage()->node()->getDisplayList();
            EventDispatcherObject* dispatcher = scene.newContainer(scene.stage()->node());
            SecurityContext* context = scene.player.rootPlayer()->securityContext();
            list->addRenderListener(dispatcher, context);
            list->addRenderListener(dispatcher, context);
            EXPECT_EQ(list->renderListenerCount(dispatcher, context), c.countAfterTwoAdds);
            list->removeRenderListener(dispatcher, context);
            EXPECT_EQ(list->renderListenerCount(dispatcher, context), c.countAfterOneRemove);
        });
    }
}

TEST_F(ListenerListsTest, ACollectedRenderListenerLeavesTheNextSnapshotAndTheRegistry) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList* list = scene.stage()->node()->getDisplayList();
        SecurityContext* context = scene.player.rootPlayer()->securityContext();
        EventDispatcherObject* kept = scene.newContainer(scene.stage()->node());
        list->addRenderListener(kept, context);
        addThenCollect(scene, [&](EventDispatcherObject* loose) { list->addRenderListener(loose, context); });
        EXPECT_EQ(list->renderListenerTotal(), 2u) << "the dead entry waits for the next snapshot";

        TXgc::RCList<EventDispatcherObject> dispatchers(scene.core.gc(), 0);
        TXgc::GCList<SecurityContext> contexts(scene.core.gc(), 0);
        list->snapshotRenderListeners(dispatchers, contexts);
        ASSERT_EQ(dispatchers.length(), 1u);
        EXPECT_EQ(dispatchers.get(0), kept);
        EXPECT_EQ(contexts.get(0), context);
        EXPECT_EQ(list->renderListenerTotal(), 1u);
    });
}

// "activate" goes to a snapshot of the player's list, which first drops
// the entries of collected dispatchers.
TEST_F(ListenerListsTest, ACollectedActivateListenerIsDroppedFromThePlayersList) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        CorePlayer::DispatcherList& listeners =
            scene.core.player()->broadcastListeners(CorePlayer::kActivateListeners);
        EventDispatcherObject* kept = scene.newDispatcher();
        listeners.add(kept);
        addThenCollect(scene, [&](EventDispatcherObject* loose) { listeners.add(loose); });
        ASSERT_EQ(listeners.length(), 2u);
        scene.core.dispatchActivate(true);
        ASSERT_EQ(listeners.length(), 1u);
        EXPECT_EQ(listeners.get(0), kept);
    });
}

}  // namespace
}  // namespace player_script_testing
