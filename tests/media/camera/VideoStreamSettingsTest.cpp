// The stream settings as content code has them: values brought into range
// by setMode, setQuality and setKeyFrameInterval, and the H.264 profile and
// level checks.
#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class VideoStreamSettingsTest : public SoundClassesTest {
protected:
    static std::string textOf(SoundScene& scene, Nerith::TaggedValue value) {
        return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
    }
    // As withSounds, with a debugger attached: error messages name their
    // arguments.
    template <class Body>
    void withMessages(Body&& body) {
        withContentBlock(Debugger::kAttached, kSoundTestBlockTable, SoundsBlock::aotAbcDescriptor,
                         [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                             SoundScene scene(player, core, loaded);
                             body(scene);
                         });
    }
};

TEST_F(VideoStreamSettingsTest, ValuesStartAtMinusOneAndAreBroughtIntoRange) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* settings = scene.constructPlayerClass(Library::VideoStreamSettings::kClassId);
        for (const char* name : {"width", "height", "fps", "bandwidth", "quality", "keyFrameInterval"})
            EXPECT_EQ(scene.numberOf(settings, name), -1) << name;
        EXPECT_EQ(textOf(scene, scene.get(settings, "codec")), "Sorenson");

        struct Mode {
            double width, height, fps;
            double wantWidth, wantHeight, wantFps;
        };
        for (const Mode& mode : {Mode{4000, 0, 100, 1920, 1, 60}, Mode{-1, -1, -1, -1, -1, -1},
                                 Mode{-7, 320, -3, 1, 320, 0}, Mode{640, 480, NAN, 640, 480, 0},
                                 Mode{640, 480, 29.97, 640, 480, 29.97}}) {
            scene.call(settings, "setMode", {scene.number(mode.width), scene.number(mode.height), scene.number(mode.fps)});
            EXPECT_EQ(scene.numberOf(settings, "width"), mode.wantWidth) << mode.width;
            EXPECT_EQ(scene.numberOf(settings, "height"), mode.wantHeight) << mode.height;
            EXPECT_EQ(scene.numberOf(settings, "fps"), mode.wantFps) << mode.fps;
        }

        scene.call(settings, "setQuality", {scene.number(-5), scene.number(150)});
        EXPECT_EQ(scene.numberOf(settings, "bandwidth"), 0);
        EXPECT_EQ(scene.numberOf(settings, "quality"), 100);
        scene.call(settings, "setQuality", {scene.number(-1), scene.number(-9)});
        EXPECT_EQ(scene.numberOf(settings, "bandwidth"), -1);
        EXPECT_EQ(scene.numberOf(settings, "quality"), 0);

        for (const auto& [given, kept] : {std::pair{0.0, 1.0}, {-1.0, -1.0}, {500.0, 300.0}, {15.0, 15.0}}) {
            scene.call(settings, "setKeyFrameInterval", {scene.number(given)});
            EXPECT_EQ(scene.numberOf(settings, "keyFrameInterval"), kept) << given;
        }
    });
}

TEST_F(VideoStreamSettingsTest, H264SettingsCheckTheProfileAndLevel) {
    withMessages([&](SoundScene& scene) {
        Nerith::ScriptInstance* settings = scene.constructPlayerClass(Library::H264VideoStreamSettings::kClassId);
        EXPECT_EQ(textOf(scene, scene.get(settings, "profile")), "baseline");
        EXPECT_EQ(textOf(scene, scene.get(settings, "level")), "2.1");
        EXPECT_EQ(textOf(scene, scene.get(settings, "codec")), "H264Avc");
        EXPECT_EQ(scene.numberOf(settings, "width"), -1) << "the base constructor ran";

        const Raised passed =
            raised(scene.core, [&] { scene.call(settings, "setProfileLevel", {scene.string("MAIN"), scene.string("1B")}); });
        EXPECT_EQ(passed.name, "") << passed.id << " " << passed.message;
        EXPECT_EQ(textOf(scene, scene.get(settings, "profile")), "MAIN") << "kept as given";
        EXPECT_EQ(textOf(scene, scene.get(settings, "level")), "1B");

        struct Refused {
            Nerith::TaggedValue profile, level;
            const char* name;
            int32_t id;
            const char* argument;
        };
        for (const Refused& refused :
             {Refused{scene.string("main"), scene.string("6"), "ArgumentError", 2008, "level"},
              Refused{scene.string("high"), scene.string("3"), "ArgumentError", 2008, "profile"},
              Refused{scene.string("main"), scene.string("5.1B"), "ArgumentError", 2008, "level"},
              Refused{Nerith::kNullObjectValue, scene.string("3"), "TypeError", 1009, ""}}) {
            const Raised error =
                raised(scene.core, [&] { scene.call(settings, "setProfileLevel", {refused.profile, refused.level}); });
            EXPECT_EQ(error.name, refused.name) << refused.argument;
            EXPECT_EQ(error.id, refused.id) << error.message;
            EXPECT_NE(error.message.find(refused.argument), std::string::npos) << error.message;
        }
        EXPECT_EQ(textOf(scene, scene.get(settings, "level")), "1B") << "a refused call changes nothing";
    });
}

TEST_F(VideoStreamSettingsTest, TheNameClassesHoldTheirValues) {
    withSounds([&](SoundScene& scene) {
        auto constant = [&](uint32_t classId, const char* name) {
            return textOf(scene, scene.get(scene.block.toplevel->playerClass(classId)->toValue(), name));
        };
        EXPECT_EQ(constant(Library::H264Profile::kClassId, "MAIN"), "main");
        EXPECT_EQ(constant(Library::H264Level::kClassId, "LEVEL_1B"), "1b");
        EXPECT_EQ(constant(Library::H264Level::kClassId, "LEVEL_5_1"), "5.1");
        EXPECT_EQ(constant(Library::MediaType::kClassId, "IMAGE"), "image");
        EXPECT_EQ(constant(Library::MediaType::kClassId, "VIDEO"), "video");
    });
}

}  // namespace
}  // namespace player_script_testing
