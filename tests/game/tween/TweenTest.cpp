// Tweens, their timelines and callbacks, and the overwrite modes, run as
// the game runs them: made through FullTween's statics, moved by frames.
#include <cmath>

#include "tests/game/tween/TweenTestSupport.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace tween_testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(TweenTest, ToWritesTheDefaultEaseAndCompletesOnce) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.object({{"x", scene.num(0)}});
        ScriptInstance* log = scene.recorder();
        scene.to(target, 1,
                 scene.object({{"x", scene.num(100)},
                               {"onComplete", scene.note(log)},
                               {"onCompleteParams", scene.array({scene.num(7)})->toValue()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 75);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100);
        scene.frames(3, 500);
        EXPECT_EQ(scene.calls(log), Strings{"7"});
    });
}

TEST_F(TweenTest, TweensMadeInOneHandlerShareTheirStartAndRenderInCreationOrder) {
    withTweens([&](TweenScene& scene) {
        scene.to(scene.box(), 0, scene.object());
        scene.frame(300);
        scene.clock.advanceMilliseconds(100);
        ScriptInstance* log = scene.recorder();
        ScriptInstance* first =
            scene.to(scene.box(), 2,
                     scene.object({{"x", scene.num(1)},
                                   {"onUpdate", scene.note(log)},
                                   {"onUpdateParams", scene.array({scene.str("a")})->toValue()}}));
        scene.clock.advanceMilliseconds(100);
        ScriptInstance* second =
            scene.to(scene.box(), 2,
                     scene.object({{"x", scene.num(1)},
                                   {"onUpdate", scene.note(log)},
                                   {"onUpdateParams", scene.array({scene.str("b")})->toValue()}}));
        EXPECT_DOUBLE_EQ(scene.number(first, "startTime"), 0.3) << "the root's time at the last frame";
        EXPECT_DOUBLE_EQ(scene.number(second, "startTime"), 0.3);
        scene.frame(100);
        EXPECT_EQ(scene.calls(log), (Strings{"a", "b"}));
    });
}

TEST_F(TweenTest, AStringEndIsRelative) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* relative = scene.object({{"x", scene.num(10)}});
        ScriptInstance* absolute = scene.object({{"x", scene.num(10)}});
        scene.to(relative, 1, scene.object({{"x", scene.str("50")}}));
        scene.to(absolute, 1, scene.object({{"x", scene.num(50)}}));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(relative, "x"), 60);
        EXPECT_DOUBLE_EQ(scene.number(absolute, "x"), 50);
    });
}

TEST_F(TweenTest, FromRendersTheGivenValuesFirstUnlessToldNot) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.call("from",
                   {target->toValue(), scene.num(1), scene.object({{"x", scene.num(100)}})->toValue()});
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100) << "written in the constructor";
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 0);

        ScriptInstance* later = scene.box();
        scene.call(
            "from",
            {later->toValue(), scene.num(1),
             scene.object({{"x", scene.num(100)}, {"immediateRender", Nerith::kFalseValue}})->toValue()});
        EXPECT_DOUBLE_EQ(scene.number(later, "x"), 0) << "nothing before the first frame";
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(later, "x"), 25);
    });
}

TEST_F(TweenTest, AZeroLengthTweenEndsInItsConstructor) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* log = scene.recorder();
        scene.to(target, 0, scene.object({{"x", scene.num(5)}, {"onComplete", scene.note(log)}}));
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 5);
        EXPECT_EQ(scene.calls(log), Strings{""});
        scene.frames(2, 100);
        EXPECT_EQ(scene.calls(log).size(), 1u);
    });
}

TEST_F(TweenTest, ANullTargetIsRefusedBeforeTheTweenJoinsItsTimeline) {
    withTweens([&](TweenScene& scene) {
        for (TaggedValue target : {Nerith::kNullObjectValue, Nerith::kUndefinedValue}) {
            const Raised error = raised(scene.core, [&] {
                scene.call("to", {target, scene.num(1), scene.object()->toValue()});
            });
            EXPECT_EQ(error.name, "Error");
            EXPECT_NE(error.message.find("Cannot tween a null object."), std::string::npos) << error.message;
        }
        EXPECT_EQ(Nerith::scriptObjectOf(scene.call("getAllTweens", {}))->asArrayObject()->getLength(), 0u);
        scene.frames(2, 500);
    });
}

TEST_F(TweenTest, DelayedCallsRunOnceOrAreKilled) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* log = scene.recorder();
        scene.call("delayedCall", {scene.num(1), scene.note(log), scene.array({scene.str("a")})->toValue()});
        ScriptInstance* killed = scene.recorder();
        const TaggedValue cancelled = scene.note(killed);
        scene.call("delayedCall", {scene.num(1), cancelled, scene.array({scene.str("k")})->toValue()});
        scene.frame(500);
        scene.call("killDelayedCallsTo", {cancelled});
        scene.frames(4, 500);
        EXPECT_EQ(scene.calls(log), Strings{"a"});
        EXPECT_EQ(scene.calls(killed), Strings{});
    });
}

TEST_F(TweenTest, KillTweensOfWithVarsRemovesOnlyThoseChannels) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 1, scene.object({{"x", scene.num(100)}, {"y", scene.num(100)}}));
        scene.frame(500);
        scene.call("killTweensOf", {target->toValue(), Nerith::kFalseValue,
                                    scene.object({{"x", Nerith::kTrueValue}})->toValue()});
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 75);
        EXPECT_DOUBLE_EQ(scene.number(target, "y"), 100);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.call("isTweening", {target->toValue()})) ||
                    scene.number(target, "y") == 100);
    });
}

TEST_F(TweenTest, PausingMovesTheStartByThePause) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* tween = scene.to(target, 4, scene.object({{"x", scene.num(100)}}));
        scene.frame(1000);
        scene.set(tween, "paused", Nerith::kTrueValue);
        scene.frames(3, 500);
        scene.set(tween, "paused", Nerith::kFalseValue);
        EXPECT_DOUBLE_EQ(scene.number(tween, "startTime"), 1.5);
        EXPECT_DOUBLE_EQ(scene.number(tween, "totalTime"), 1);
    });
}

TEST_F(TweenTest, TheMasterListIsPurgedEverySixtyFrames) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 100, scene.object({{"x", scene.num(1)}}))->toValue();
        const TaggedValue masterList = scene.get(scene.simpleTween(), "masterList");
        auto entries = [&] {
            const TaggedValue list = Nerith::scriptObjectOf(masterList)->getNamedProperty(target->toValue());
            return Nerith::isObjectValue(list) ? Nerith::scriptObjectOf(list)->asArrayObject()->getLength()
                                               : 0u;
        };
        scene.frames(2, 10);
        scene.call("killAll", {});
        // A tween killed on frame 2 stays listed until frame 60; one made
        // on frame 60 (120) and killed on the next stays until 120 (180).
        for (int frame = 3; frame <= 185; frame++) {
            scene.frame(10);
            const bool purge = frame == 60 || frame == 120 || frame == 180;
            EXPECT_EQ(entries(), purge || frame > 180 ? 0u : 1u) << "frame " << frame;
            if (frame == 60 || frame == 120)
                scene.to(target, 100, scene.object({{"x", scene.num(1)}}));
            if (frame == 61 || frame == 121)
                scene.call("killAll", {});
        }
    });
}

TEST_F(TweenTest, OverwriteModesBetweenTweensOfOneTarget) {
    withTweens([&](TweenScene& scene) {
        // Mode 2 (the start-up's): a later tween of x takes x only.
        ScriptInstance* target = scene.box();
        ScriptInstance* a = scene.to(target, 2, scene.object({{"x", scene.num(100)}, {"y", scene.num(100)}}));
        scene.frame(1000);
        scene.to(target, 1, scene.object({{"x", scene.num(-50)}}));
        scene.frame(500);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(a, "gc")));
        EXPECT_DOUBLE_EQ(scene.number(target, "y"), 100 * (1 - 0.25 * 0.25));
        // A renders first on that frame (93.75), then B starts from there.
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 93.75 + (-50 - 93.75) * 0.75);

        // Two of one property made in one handler: the later one wins.
        ScriptInstance* both = scene.box();
        ScriptInstance* earlier = scene.to(both, 1, scene.object({{"x", scene.num(100)}}));
        scene.to(both, 1, scene.object({{"x", scene.num(-100)}}));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(both, "x"), -100);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(earlier, "gc")));

        // Mode 3 disables an overlapping tween whole; mode 0 removes nothing.
        ScriptInstance* whole = scene.box();
        ScriptInstance* first = scene.to(whole, 2, scene.object({{"y", scene.num(100)}}));
        scene.frame(500);
        scene.to(whole, 1, scene.object({{"x", scene.num(10)}, {"overwrite", scene.num(3)}}));
        scene.frame(500);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(first, "gc")));
        ScriptInstance* none = scene.box();
        ScriptInstance* kept = scene.to(none, 2, scene.object({{"x", scene.num(100)}}));
        scene.frame(500);
        scene.to(none, 1, scene.object({{"x", scene.num(10)}, {"overwrite", scene.num(0)}}));
        scene.frame(500);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(kept, "gc")));
    });
}

}  // namespace
}  // namespace tween_testing
