// Weakly registered listeners: once the collector has taken the function
// (or a method closure's receiver), the listener is not called, and the
// list that held it drops it and undoes what its registration did.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/StageObject.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using PlayerScript::EventDispatcherObject;
using Strings = std::vector<std::string>;

class WeakListenerTest : public EventTest {
protected:
    // `listen()` runs in a frame of its own, so that no stale word on the
    // stack keeps what it made; then the collector runs without the stack,
    // the content's toplevel and global object held by a root.
    template <class Listen>
    static void listenThenCollect(EventScene& scene, Listen&& listen) {
        auto* root = new TXgc::testing::TestRoot<2>(scene.core.gc());
        root->slots[0] = scene.toplevel;
        root->slots[1] = scene.block.global;
        [&]() __attribute__((noinline)) {
            listen();
        }
        ();
        TXgc::testing::scrubStack();
        scene.core.gc()->collect(false);
        delete root;
    }
};

TEST_F(WeakListenerTest, ACollectedWeakListenerIsNotCalled) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(dispatcher, "ping", scene.method(scene.newRecorder("strong", log), "record"), false, 0,
                     true);
        // The pool keeps the environment of the first function each inner
        // method makes, and with it that function: the weak one is a later
        // one.
        scene.keep(scene.newLogger(scene.newLog()));
        listenThenCollect(scene, [&] {
            Nerith::ScriptInstance* receiver = scene.newRecorder("collected", log, false);
            scene.listen(dispatcher, "ping", scene.method(receiver, "record"), false, 0, true);
            Nerith::ScriptInstance* function = scene.newLogger(log);
            scene.listen(dispatcher, "ping", function, false, 0, true);
        });
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"strong@2"}));
    });
}

TEST_F(WeakListenerTest, AWeakListenerThatIsStillReferencedIsCalled) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        EventDispatcherObject* dispatcher = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* logger = scene.newLogger(log);
        scene.keep(logger);
        listenThenCollect(scene, [&] { scene.listen(dispatcher, "ping", logger, false, 0, true); });
        scene.send(dispatcher, scene.newEvent("ping"));
        EXPECT_EQ(scene.entries(log), (Strings{"function@2"}));
    });
}

// Pruning a dead weak listener undoes its registrations as removing it
// does: the stage's enter-frame list and the uncaught-error count.
TEST_F(WeakListenerTest, PruningADeadWeakListenerUndoesItsRegistrations) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* object = scene.newContainer(scene.stage()->node());
        EventDispatcherObject* errors = scene.newDispatcher();
        Nerith::ScriptInstance* log = scene.newLog();
        DisplayList::DispatcherList& enterFrame =
            scene.core.player()->displayList()->frameListeners(DisplayList::kEnterFrameListeners);
        listenThenCollect(scene, [&] {
            Nerith::ScriptInstance* receiver = scene.newRecorder("collected", log, false);
            scene.listen(object, "enterFrame", scene.method(receiver, "record"), false, 0, true);
            scene.listen(object, "touchBegin", scene.method(receiver, "record"), false, 0, true);
            scene.listen(errors, "uncaughtError", scene.method(receiver, "record"), false, 0, true);
            EXPECT_EQ(enterFrame.length(), 1u);
            EXPECT_TRUE(scene.core.hasUncaughtErrorListeners());
        });
        EXPECT_FALSE(object->hasEventListener(scene.core.internCString("enterFrame")));
        EXPECT_FALSE(object->hasEventListener(scene.core.internCString("touchBegin")));
        EXPECT_FALSE(errors->hasEventListener(scene.core.internCString("uncaughtError")));
        EXPECT_EQ(enterFrame.length(), 0u);
        EXPECT_EQ(scene.core.player()->displayList()->touchListenerCount(), 0);
        EXPECT_FALSE(scene.core.hasUncaughtErrorListeners());
    });
}

}  // namespace
}  // namespace player_script_testing
