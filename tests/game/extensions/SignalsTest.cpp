// The game-service signals: listeners called in the order of adding, once
// each, and lists that stay consistent when listeners change them during a
// dispatch.
#include "tests/game/extensions/GameExtensionTestSupport.h"

namespace game_extension_testing {
namespace {

using Strings = std::vector<std::string>;
using SignalsTest = LibraryTest;

constexpr const char* kSignal0 = "com.courtside.nativeExtensions.gameService.signals.GCSignal0";
constexpr const char* kSignal1 = "com.courtside.nativeExtensions.gameService.signals.GCSignal1";

struct SignalScene {
    LibraryScene& scene;
    ScriptInstance* signal;
    ScriptInstance* probe;

    explicit SignalScene(LibraryScene& scene)
        : scene(scene),
          signal(scene.construct(kSignal0)),
          probe(scene.construct("SignalProbe", {signal->toValue()})) {}

    void add(const char* listener, const char* how = "add") {
        scene.call(signal, how, {scene.property(probe->toValue(), listener)});
    }
    void remove(const char* listener) {
        scene.call(signal, "remove", {scene.property(probe->toValue(), listener)});
    }
    // The listeners one dispatch calls.
    Strings dispatch() {
        scene.call(scene.property(probe->toValue(), "log"), "splice", {scene.core.intToValue(0)});
        scene.call(signal, "dispatch");
        return scene.texts(scene.property(probe->toValue(), "log"));
    }
};

TEST_F(SignalsTest, AListenerAddedTwiceIsCalledOnceAndAddOnceOnlyOnce) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        SignalScene s(scene);
        EXPECT_EQ(s.dispatch(), Strings{});
        s.add("a");
        s.add("a");
        s.add("b", "addOnce");
        s.add("b");  // stays a once-listener
        EXPECT_EQ(s.dispatch(), (Strings{"a", "b"}));
        EXPECT_EQ(s.dispatch(), (Strings{"a"}));
        s.add("b");
        EXPECT_EQ(s.dispatch(), (Strings{"a", "b"}));
    });
}

TEST_F(SignalsTest, AListenerAddedDuringADispatchWaitsForTheNext) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        SignalScene s(scene);
        s.add("addingC");
        s.add("a");
        EXPECT_EQ(s.dispatch(), (Strings{"addingC", "a"}));
        EXPECT_EQ(s.dispatch(), (Strings{"addingC", "a", "c"}));
    });
}

TEST_F(SignalsTest, RemovingTheFollowingListenerSkipsItAndRemovingItselfGoesOn) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        SignalScene s(scene);
        s.add("removingB");
        s.add("b");
        s.add("removingSelf");
        s.add("a");
        EXPECT_EQ(s.dispatch(), (Strings{"removingB", "removingSelf", "a"}));
        EXPECT_EQ(s.dispatch(), (Strings{"removingB", "a"}));
    });
}

TEST_F(SignalsTest, RemoveAllFromTheFirstOfThreeEndsTheDispatch) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        SignalScene s(scene);
        s.add("removingAll");
        s.add("a");
        s.add("b");
        EXPECT_EQ(s.dispatch(), (Strings{"removingAll"}));
        EXPECT_EQ(s.dispatch(), Strings{});
        s.add("a");
        s.add("b");
        s.add("removingAll");
        EXPECT_EQ(s.dispatch(), (Strings{"a", "b", "removingAll"}));
    });
}

TEST_F(SignalsTest, ASignalOfOneValuePassesAnyValueOnUnchanged) {
    withLibrary(gameServiceLibrary(), [](LibraryScene& scene) {
        ScriptInstance* signal = scene.construct(kSignal1, {scene.definition("Array")});
        ScriptInstance* probe = scene.construct("SignalProbe", {signal->toValue()});
        scene.call(signal, "add", {scene.property(probe->toValue(), "heard")});
        scene.call(signal, "dispatch", {scene.string("text")});
        scene.call(signal, "dispatch", {scene.core.intToValue(7)});
        EXPECT_EQ(scene.texts(scene.property(probe->toValue(), "log")), (Strings{"text", "7"}));
    });
}

}  // namespace
}  // namespace game_extension_testing
