// FullTween: repeats, yoyo, the time scale, re-aiming, start values, events,
// its static API and the library's start-up.
#include <cmath>

#include "TweenTestsConstants.h"
#include "tests/game/tween/TweenTestSupport.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace tween_testing {
namespace {

using Strings = std::vector<std::string>;

double easeOutAt(double ratio) {
    return 1 - (1 - ratio) * (1 - ratio);
}

TEST_F(TweenTest, YoyoRunsTheSecondCycleBackwardsAndRepeatsOnce) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* log = scene.recorder();
        scene.to(target, 1,
                 scene.object({{"x", scene.num(100)},
                               {"repeat", scene.num(1)},
                               {"yoyo", Nerith::kTrueValue},
                               {"onRepeatListener", scene.note(log)}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100 * easeOutAt(0.5));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100 * easeOutAt(0.5)) << "backwards at 1.5";
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 0);
        EXPECT_EQ(scene.calls(log).size(), 1u) << "one repeat, though 1.5 mirrors 0.5";
    });
}

TEST_F(TweenTest, EventsReachTheirListeners) {
    withTweens([&](TweenScene& scene) {
        // A zero-length tween ended before its listeners existed: its
        // constructor dispatches "change" and "complete" once each.
        ScriptInstance* log = scene.recorder();
        scene.to(scene.box(), 0,
                 scene.object({{"x", scene.num(1)},
                               {"onUpdateListener", scene.note(log)},
                               {"onCompleteListener", scene.note(log)}}));
        EXPECT_EQ(scene.calls(log).size(), 2u);
        // complete() on a running tween dispatches "complete" once.
        ScriptInstance* completes = scene.recorder();
        ScriptInstance* tween =
            scene.to(scene.box(), 1,
                     scene.object({{"x", scene.num(1)}, {"onCompleteListener", scene.note(completes)}}));
        scene.frame(100);
        scene.callOn(tween->toValue(), "complete", {});
        scene.frames(2, 500);
        EXPECT_EQ(scene.calls(completes).size(), 1u);
    });
}

TEST_F(TweenTest, ARepeatDelayHoldsTheEnd) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* tween = scene.to(
            target, 1,
            scene.object({{"x", scene.num(100)}, {"repeat", scene.num(2)}, {"repeatDelay", scene.num(0.5)}}));
        EXPECT_DOUBLE_EQ(scene.number(tween, "totalDuration"), 4);
        scene.frame(1250);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(tween, "currentTime"), 0.25);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100 * easeOutAt(0.25));
    });
}

TEST_F(TweenTest, AnEndlessRepeatNeverCompletes) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* log = scene.recorder();
        ScriptInstance* tween = scene.to(
            scene.box(), 1,
            scene.object(
                {{"x", scene.num(100)}, {"repeat", scene.num(-1)}, {"onCompleteListener", scene.note(log)}}));
        EXPECT_DOUBLE_EQ(scene.number(tween, "totalDuration"), 999999999999);
        scene.frames(10, 500);
        EXPECT_EQ(scene.calls(log).size(), 0u);
    });
}

TEST_F(TweenTest, ATimeScaleOfZeroActsAsATenThousandth) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* tween = scene.to(scene.box(), 1, scene.object({{"x", scene.num(100)}}));
        scene.frame(500);
        scene.set(tween, "timeScale", scene.num(0));
        EXPECT_DOUBLE_EQ(scene.number(tween, "timeScale"), 0.0001);
        scene.frame(1000);
        EXPECT_NEAR(scene.number(tween, "currentTime"), 0.5001, 1e-9) << "the local time kept its place";
    });
}

TEST_F(TweenTest, UpdateToLeadsFromTheCurrentValueToTheNewEnd) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* tween =
            scene.to(target, 1, scene.object({{"x", scene.num(100)}, {"ease", scene.linearEase()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 50);
        scene.callOn(tween->toValue(), "updateTo", {scene.object({{"x", scene.num(200)}})->toValue()});
        scene.frame(250);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 125);
        scene.frame(250);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 200);
    });
}

TEST_F(TweenTest, StartAtWritesTheStartValues) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.set(target, "x", scene.num(70));
        scene.to(target, 1,
                 scene.object({{"x", scene.num(100)},
                               {"ease", scene.linearEase()},
                               {"startAt", scene.object({{"x", scene.num(10)}})->toValue()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 55);
    });
}

TEST_F(TweenTest, AllToStaggersTheDelaysAndCallsOnCompleteAllOnce) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* log = scene.recorder();
        ScriptInstance* targets =
            scene.array({scene.box()->toValue(), scene.box()->toValue(), scene.box()->toValue()});
        ScriptInstance* tweens = Nerith::scriptObjectOf(
            scene.call("allTo", {targets->toValue(), scene.num(1),
                                 scene.object({{"x", scene.num(10)}, {"delay", scene.num(0.5)}})->toValue(),
                                 scene.num(0.2), scene.note(log), scene.array({scene.str("p")})->toValue()}));
        Nerith::ArrayObject* list = tweens->asArrayObject();
        ASSERT_EQ(list->getLength(), 3u);
        const double delays[] = {0.5, 0.7, 0.9};
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_NEAR(scene.number(Nerith::scriptObjectOf(list->getIndexedProperty(i)), "delay"), delays[i],
                        1e-12);
        scene.frames(6, 500);
        EXPECT_EQ(scene.calls(log), Strings{"p"});
        EXPECT_EQ(Nerith::scriptObjectOf(scene.call("allTo", {scene.array()->toValue(), scene.num(1),
                                                              scene.object()->toValue()}))
                      ->asArrayObject()
                      ->getLength(),
                  0u);
    });
}

TEST_F(TweenTest, KillAllChoosesTweensAndDelayedCallsByItsFlags) {
    struct Case {
        bool tweens;
        bool delayedCalls;
        bool tweenKilled;
        bool callKilled;
    };
    const Case cases[] = {{true, true, true, true},
                          {true, false, true, false},
                          {false, true, false, true},
                          {false, false, true, true}};
    for (const Case& each : cases) {
        withTweens([&](TweenScene& scene) {
            ScriptInstance* tween = scene.to(scene.box(), 1, scene.object({{"x", scene.num(1)}}));
            ScriptInstance* call = Nerith::scriptObjectOf(
                scene.call("delayedCall", {scene.num(1), scene.note(scene.recorder())}));
            scene.call("killAll", {Nerith::kFalseValue, Nerith::booleanValue(each.tweens),
                                   Nerith::booleanValue(each.delayedCalls)});
            EXPECT_EQ(Nerith::aotToBoolean(scene.get(tween, "gc")), each.tweenKilled)
                << each.tweens << each.delayedCalls;
            EXPECT_EQ(Nerith::aotToBoolean(scene.get(call, "gc")), each.callKilled)
                << each.tweens << each.delayedCalls;
        });
    }
}

// Tweens of the container's descendants end, at any depth; the container's
// own tween and a stranger's run on. With `complete` they jump to their end.
TEST_F(TweenTest, KillChildTweensOfEndsTheTweensOfEveryDescendant) {
    for (const bool complete : {false, true}) {
        withTweens([&](TweenScene& scene) {
            auto newSprite = [&](ScriptInstance* parent) {
                return Nerith::scriptObjectOf(
                    scene.tests.call(TweenTests::Script_TweenTests::Global::Name::newSprite,
                                     {parent ? parent->toValue() : Nerith::kNullObjectValue}));
            };
            ScriptInstance* container = newSprite(nullptr);
            ScriptInstance* child = newSprite(container);
            ScriptInstance* grandchild = newSprite(child);
            ScriptInstance* stranger = newSprite(nullptr);
            ScriptInstance* tweens[] = {container, child, grandchild, stranger};
            for (ScriptInstance* target : tweens)
                scene.to(target, 1, scene.object({{"x", scene.num(100)}}));
            scene.call("killChildTweensOf", {container->toValue(), Nerith::booleanValue(complete)});
            scene.frame(500);
            EXPECT_EQ(scene.number(child, "x"), complete ? 100 : 0) << complete;
            EXPECT_EQ(scene.number(grandchild, "x"), complete ? 100 : 0) << complete;
            EXPECT_GT(scene.number(container, "x"), 0) << complete;
            EXPECT_LT(scene.number(container, "x"), 100) << complete;
            EXPECT_EQ(scene.number(stranger, "x"), scene.number(container, "x")) << complete;
        });
    }
}

TEST_F(TweenTest, AGlobalTimeScaleHalvesEverySpeedWithoutAJump) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 2, scene.object({{"x", scene.num(100)}, {"ease", scene.linearEase()}}));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 50);
        scene.set(Nerith::scriptObjectOf(scene.fullTween()), "globalTimeScale", scene.num(0.5));
        scene.frame(0);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 50);
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 75);
    });
}

TEST_F(TweenTest, TheStartUpSetsModeTwoAndRegistersTheNineteenPlugins) {
    withTweens([&](TweenScene& scene) {
        const TaggedValue simpleTween = scene.simpleTween();
        const TaggedValue manager = scene.get(simpleTween, "overwriteManager");
        EXPECT_EQ(Nerith::aotToInt(scene.get(manager, "mode")), 2);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(manager, "enabled")));
        const TaggedValue plugins = scene.get(simpleTween, "plugins");
        Strings names;
        for (const char* name :
             {"autoAlpha", "endArray", "frame", "removeTint", "tint", "visible", "volume", "bevelFilter",
              "bezier", "bezierThrough", "blurFilter", "colorMatrixFilter", "colorTransform",
              "dropShadowFilter", "frameLabel", "glowFilter", "hexColors", "roundProps", "shortRotation"}) {
            if (Nerith::isObjectValue(scene.get(plugins, name)))
                names.push_back(name);
        }
        EXPECT_EQ(names.size(), 19u);
    });
}

}  // namespace
}  // namespace tween_testing
