// The plugins that run on plain objects: the base's sub-tweens, rounding,
// priorities, short rotation, packed colours, the colour-matrix functions
// and the bezier curves; and those of display objects' colour transforms
// and filters.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "TweenTestsConstants.h"
#include "content/ScriptPlayer.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "tests/game/tween/TweenTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace tween_testing {
namespace {

using Strings = std::vector<std::string>;

std::vector<double> numbers(TweenScene& scene, TaggedValue array) {
    std::vector<double> result;
    Nerith::ArrayObject* list = Nerith::scriptObjectOf(array)->asArrayObject();
    for (uint32_t i = 0; i < list->getLength(); i++)
        result.push_back(Nerith::aotToNumber(list->getIndexedProperty(i)));
    (void)scene;
    return result;
}

TEST_F(TweenTest, AStringEndOfASubTweenIsRelative) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.set(target, "alpha", scene.num(2));
        scene.to(target, 1, scene.object({{"autoAlpha", scene.str("5")}}));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "alpha"), 7);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(target, "visible")));
        scene.to(target, 1, scene.object({{"autoAlpha", scene.num(0)}}));
        scene.frame(1000);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(target, "visible"))) << "hidden at alpha 0";
    });
}

TEST_F(TweenTest, VisibleChangesOnlyAtTheEnd) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 1, scene.object({{"visible", Nerith::kFalseValue}, {"x", scene.num(1)}}));
        scene.frame(999);
        EXPECT_TRUE(Nerith::aotToBoolean(scene.get(target, "visible")));
        scene.frame(1);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(target, "visible")));
    });
}

TEST_F(TweenTest, VolumeTweensAndAssignsTheSoundTransform) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* transform =
            scene.playerObject(PlayerScript::PlayerLibraryAbc::SoundTransform::kClassId);
        ScriptInstance* target = scene.object({{"soundTransform", transform->toValue()}});
        scene.to(target, 1, scene.object({{"volume", scene.num(0)}, {"ease", scene.linearEase()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(transform, "volume"), 0.5);
        EXPECT_EQ(scene.get(target, "soundTransform"), transform->toValue());
        // A target with its own volume declines: volume is a property.
        ScriptInstance* own = scene.object({{"volume", scene.num(1)}});
        scene.to(own, 1, scene.object({{"volume", scene.num(0)}, {"ease", scene.linearEase()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(own, "volume"), 0.5);
    });
}

// The plugin holds its transform as a SoundTransform: any other object there
// reads as null, and its volume is a null reference.
TEST_F(TweenTest, VolumeOfATransformThatIsNoSoundTransformIsANullReference) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target =
            scene.object({{"soundTransform", scene.object({{"volume", scene.num(1)}})->toValue()}});
        const Raised error = raised(scene.core, [&] {
            scene.to(target, 1,
                     scene.object({{"volume", scene.num(0)}, {"immediateRender", Nerith::kTrueValue}}));
        });
        EXPECT_EQ(error.id, 1009);
    });
}

// The root timeline of a script-3 content on ten empty frames, as a movie
// clip.
ScriptInstance* tenFrameClip(TweenScene& scene) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    for (int frame = 0; frame < 10; frame++)
        timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameCount = 10;
    const std::vector<uint8_t> file =
        SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    ScriptPlayer* root = scene.player.rootPlayer();
    root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
    root->checkLoadedFrames();
    return root->rootNode() != nullptr ? PlayerScript::MovieClipObject::ofNode(&scene.core, root->rootNode())
                                       : nullptr;
}

TEST_F(TweenTest, FramePluginStepsAMovieClip) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* clip = tenFrameClip(scene);
        ASSERT_NE(clip, nullptr);
        scene.callOn(clip->toValue(), "gotoAndStop", {scene.num(2)});
        scene.to(clip, 1, scene.object({{"frame", scene.str("3")}, {"ease", scene.linearEase()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(clip, "currentFrame"), 4) << "2 + 3 x 0.5, rounded";
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(clip, "currentFrame"), 5);
    });
}

// The frame plugins take movie clips only: on anything else "frame" is a
// property, here a relative one.
TEST_F(TweenTest, FramePluginsDeclineWhatIsNoMovieClip) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.object({{"frame", scene.num(2)}});
        scene.to(target, 1, scene.object({{"frame", scene.str("3")}}));
        scene.frame(1000);
        EXPECT_DOUBLE_EQ(scene.number(target, "frame"), 5);
    });
}

TEST_F(TweenTest, RoundPropsWritesHalvesAwayFromZero) {
    const struct {
        double end;
        double half;
    } cases[] = {{5, 3}, {-5, -3}, {0.98, 0}, {-0.98, 0}};
    for (const auto& each : cases) {
        withTweens([&](TweenScene& scene) {
            ScriptInstance* target = scene.box();
            scene.to(target, 1,
                     scene.object({{"x", scene.num(each.end)},
                                   {"ease", scene.linearEase()},
                                   {"roundProps", scene.array({scene.str("x")})->toValue()}}));
            scene.frame(500);
            EXPECT_EQ(scene.number(target, "x"), each.half) << each.end;
        });
    }
}

TEST_F(TweenTest, PluginChannelsRenderByPriority) {
    withTweens([&](TweenScene& scene) {
        scene.set(Nerith::scriptObjectOf(scene.get(scene.simpleTween(), "plugins")), "first",
                  scene.firstPlugin());
        ScriptInstance* target =
            scene.object({{"first", scene.num(0)}, {"x", scene.num(0)}, {"y", scene.num(0)}});
        ScriptInstance* tween =
            scene.to(target, 1,
                     scene.object({{"x", scene.num(10)},
                                   {"y", scene.num(10)},
                                   {"first", scene.num(10)},
                                   {"roundProps", scene.array({scene.str("y")})->toValue()}}));
        scene.frame(100);
        Strings order;
        for (TaggedValue pt = scene.get(tween, "cachedPT1"); !Nerith::isNull(pt);
             pt = scene.get(pt, "nextNode"))
            order.push_back(text(scene.core.valueToString(scene.get(pt, "priority"))));
        EXPECT_EQ(order, (Strings{"5", "0", "-1"}));
        scene.frame(900);
        EXPECT_DOUBLE_EQ(scene.number(target, "first"), 10);
        EXPECT_DOUBLE_EQ(scene.number(target, "y"), 10);
    });
}

TEST_F(TweenTest, ShortRotationTurnsTheShortWay) {
    const struct {
        double from;
        double to;
        double end;
    } cases[] = {{10, 350, -10}, {350, 10, 370}, {0, 180, -180}, {180, 0, 360}};
    for (const auto& each : cases) {
        withTweens([&](TweenScene& scene) {
            ScriptInstance* target = scene.box();
            scene.set(target, "rotation", scene.num(each.from));
            scene.to(target, 1,
                     scene.object(
                         {{"shortRotation", scene.object({{"rotation", scene.num(each.to)}})->toValue()}}));
            scene.frame(1000);
            EXPECT_DOUBLE_EQ(scene.number(target, "rotation"), each.end) << each.from << " to " << each.to;
        });
    }
}

TEST_F(TweenTest, HexColorsTweensEachChannelTruncated) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 1,
                 scene.object({{"ease", scene.linearEase()},
                               {"hexColors", scene.object({{"color", scene.num(0xFF8040)}})->toValue()}}));
        scene.frame(500);
        EXPECT_EQ(uint32_t(scene.number(target, "color")), 0x7F4020u);
    });
}

TEST_F(TweenTest, EndArrayTweensOnlyDifferingNumbers) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* values = scene.array({scene.num(0), scene.num(5), Nerith::kNullObjectValue});
        scene.to(values, 1,
                 scene.object(
                     {{"ease", scene.linearEase()},
                      {"endArray", scene.array({scene.num(10), scene.num(5), scene.num(3)})->toValue()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(Nerith::aotToNumber(values->getIndexedProperty(0)), 5);
        EXPECT_DOUBLE_EQ(Nerith::aotToNumber(values->getIndexedProperty(1)), 5);
        EXPECT_TRUE(Nerith::isNull(values->getIndexedProperty(2)));
    });
}

TEST_F(TweenTest, TheColourMatrixFunctions) {
    withTweens([&](TweenScene& scene) {
        const TaggedValue plugin = scene.get(scene.get(scene.simpleTween(), "plugins"), "colorMatrixFilter");
        auto identity = [&] {
            return scene.array({scene.num(1), scene.num(0), scene.num(0), scene.num(0), scene.num(0),
                                scene.num(0), scene.num(1), scene.num(0), scene.num(0), scene.num(0),
                                scene.num(0), scene.num(0), scene.num(1), scene.num(0), scene.num(0),
                                scene.num(0), scene.num(0), scene.num(0), scene.num(1), scene.num(0)});
        };
        const std::vector<double> threshold =
            numbers(scene, scene.callOn(plugin, "setThreshold", {identity()->toValue(), scene.num(128)}));
        const double row[] = {54.443776, 183.08096, 18.475264, 0, -32768};
        for (uint32_t r = 0; r < 3; r++) {
            for (uint32_t c = 0; c < 5; c++)
                EXPECT_NEAR(threshold[r * 5 + c], row[c], 1e-9) << r << "," << c;
        }
        const std::vector<double> brightness =
            numbers(scene, scene.callOn(plugin, "setBrightness", {identity()->toValue(), scene.num(1.5)}));
        EXPECT_EQ(brightness[4], 50);
        EXPECT_EQ(brightness[14], 50);
        const std::vector<double> grey =
            numbers(scene, scene.callOn(plugin, "setSaturation", {identity()->toValue(), scene.num(0)}));
        EXPECT_NEAR(grey[5], 0.212671, 1e-12);
        ScriptInstance* offset = identity();
        offset->setIndexedProperty(4, scene.num(12.7));
        EXPECT_EQ(numbers(scene,
                          scene.callOn(plugin, "applyMatrix", {offset->toValue(), identity()->toValue()}))[4],
                  12);
        ScriptInstance* second = identity();
        EXPECT_EQ(scene.callOn(plugin, "applyMatrix", {Nerith::kNullObjectValue, second->toValue()}),
                  second->toValue());
    });
}

TEST_F(TweenTest, BezierFollowsItsControlPoints) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        ScriptInstance* vars = scene.object(
            {{"x", scene.num(200)},
             {"ease", scene.linearEase()},
             {"bezier", scene.array({scene.object({{"x", scene.num(100)}})->toValue()})->toValue()}});
        scene.to(target, 1, vars);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100);
        EXPECT_EQ(scene.get(vars, "x"), Nerith::kUndefinedValue) << "x left the vars";
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 200);

        const TaggedValue bezier = scene.get(scene.get(scene.simpleTween(), "plugins"), "bezier");
        ScriptInstance* props = scene.object(
            {{"x", scene.array({scene.num(0), scene.num(10), scene.num(20), scene.num(30), scene.num(40)})
                       ->toValue()}});
        const TaggedValue all = scene.callOn(bezier, "parseBeziers", {props->toValue()});
        Nerith::ArrayObject* segments = Nerith::scriptObjectOf(scene.get(all, "x"))->asArrayObject();
        ASSERT_EQ(segments->getLength(), 3u);
        const std::vector<double> expected[] = {{0, 10, 15}, {15, 20, 25}, {25, 30, 40}};
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(numbers(scene, segments->getIndexedProperty(i)), expected[i]) << i;
        EXPECT_EQ(console().text(), "0,10,15\n15,20,25\n25,30,40\n");
        console().clear();
    });
}

TEST_F(TweenTest, BezierThroughPassesThroughItsPoints) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* target = scene.box();
        scene.to(target, 1,
                 scene.object(
                     {{"ease", scene.linearEase()},
                      {"bezierThrough",
                       scene
                           .array({scene.object({{"x", scene.num(100)}, {"y", scene.num(100)}})->toValue(),
                                   scene.object({{"x", scene.num(200)}, {"y", scene.num(0)}})->toValue()})
                           ->toValue()}}));
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 100);
        EXPECT_DOUBLE_EQ(scene.number(target, "y"), 100);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(target, "x"), 200);
        EXPECT_DOUBLE_EQ(scene.number(target, "y"), 0);
    });
}

// A sprite's colour transform as script reads it back: the node keeps
// multipliers in 1/256 and offsets in whole units.
std::string tintOf(TweenScene& scene, ScriptInstance* sprite) {
    const TaggedValue colours = scene.get(scene.get(sprite, "transform"), "colorTransform");
    std::string text;
    for (const char* name : {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                             "redOffset", "greenOffset", "blueOffset", "alphaOffset"}) {
        if (!text.empty())
            text += " ";
        text += Nerith::testing::text(scene.core.valueToString(scene.get(colours, name)));
    }
    return text;
}

TEST_F(TweenTest, TintAndBrightnessTweenTheColourTransform) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* sprite = Nerith::scriptObjectOf(scene.tests.call(
            TweenTests::Script_TweenTests::Global::Name::newSprite, {Nerith::kNullObjectValue}));
        scene.to(sprite, 1, scene.object({{"tint", scene.num(0xFF0000)}, {"ease", scene.linearEase()}}));
        scene.frame(500);
        // Pure red half way: multipliers 0.5, red offset 127.5 kept as 127;
        // alpha untouched.
        EXPECT_EQ(tintOf(scene, sprite), "0.5 0.5 0.5 1 127 0 0 0");
        scene.frame(500);
        EXPECT_EQ(tintOf(scene, sprite), "0 0 0 1 255 0 0 0");
        scene.to(sprite, 1, scene.object({{"removeTint", Nerith::kTrueValue}}));
        scene.frame(1000);
        EXPECT_EQ(tintOf(scene, sprite), "1 1 1 1 0 0 0 0");

        scene.to(
            sprite, 1,
            scene.object({{"colorTransform", scene.object({{"brightness", scene.num(1.5)}})->toValue()}}));
        scene.frame(1000);
        EXPECT_EQ(tintOf(scene, sprite), "0.5 0.5 0.5 1 127 127 127 0");

        // On anything but a display object the names are properties.
        ScriptInstance* plain = scene.object({{"tint", scene.num(0)}});
        scene.to(plain, 0, scene.object({{"tint", scene.num(4)}}));
        EXPECT_DOUBLE_EQ(scene.number(plain, "tint"), 4);
    });
}

TEST_F(TweenTest, ABlurIsAppendedTweenedAndRemoved) {
    withTweens([&](TweenScene& scene) {
        ScriptInstance* sprite = Nerith::scriptObjectOf(scene.tests.call(
            TweenTests::Script_TweenTests::Global::Name::newSprite, {Nerith::kNullObjectValue}));
        scene.to(sprite, 1,
                 scene.object({{"blurFilter", scene
                                                  .object({{"blurX", scene.num(10)},
                                                           {"blurY", scene.num(20)},
                                                           {"quality", scene.num(2)},
                                                           {"remove", Nerith::kTrueValue}})
                                                  ->toValue()},
                               {"ease", scene.linearEase()}}));
        auto blur = [&](const char* name) {
            return scene.number(Nerith::scriptObjectOf(scene.get(scene.get(sprite, "filters"), "0")), name);
        };
        // Appended as (0, 0, quality 2) when the tween starts: half way it
        // is half of the end.
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(Nerith::scriptObjectOf(scene.get(sprite, "filters")), "length"), 1);
        EXPECT_DOUBLE_EQ(blur("blurX"), 5);
        EXPECT_DOUBLE_EQ(blur("blurY"), 10);
        EXPECT_DOUBLE_EQ(blur("quality"), 2);
        scene.frame(500);
        EXPECT_DOUBLE_EQ(scene.number(Nerith::scriptObjectOf(scene.get(sprite, "filters")), "length"), 0);

        // The other filter kinds install theirs as well.
        for (const char* name : {"glowFilter", "dropShadowFilter", "bevelFilter"}) {
            scene.to(sprite, 1, scene.object({{name, scene.object({{"blurX", scene.num(5)}})->toValue()}}));
            scene.frame(1000);
        }
        EXPECT_DOUBLE_EQ(scene.number(Nerith::scriptObjectOf(scene.get(sprite, "filters")), "length"), 3);
    });
}

}  // namespace
}  // namespace tween_testing
