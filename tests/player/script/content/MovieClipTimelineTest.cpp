// MovieClip's timeline natives on a booted document class: frames relative
// to scenes, labels, the scene and label errors, scene objects, and frame
// scripts that addFrameScript registers.
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace {

using namespace player_script_testing;
using PlayerScript::MovieClipObject;

const Nerith::AotAbcDescriptor* const kClipBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kClipBlockTable{kClipBlocks, 1};

// A document class (TestMain, a MovieClip) on 15 frames; with scenes,
// "One" from frame 0 and "Two" from frame 10, labels "start" on 0 and
// "mid" on 12; the FrameLabel tags of both labels either way.
std::vector<uint8_t> clipSwf(bool withScenes) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.symbolClass({{0, "TestMain"}});
    if (withScenes)
        timeline.scenesAndLabels({{0, "One"}, {10, "Two"}}, {{0, "start"}, {12, "mid"}});
    for (int frame = 0; frame < 15; frame++) {
        if (frame == 0 || frame == 12)
            timeline.frameLabel(frame == 0 ? "start" : "mid");
        timeline.showFrame();
    }
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameCount = 15;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

class MovieClipTimelineTest : public PlayerScriptTest {
protected:
    // body(player, core, clip) once the root content's document class is
    // constructed on frame 0.
    template <class Body>
    void withClip(bool withScenes, Body&& body) {
        const std::vector<uint8_t> file = clipSwf(withScenes);
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kClipBlockTable);
            ScriptPlayer* root = loadRootContent(player, core, file);
            ASSERT_NE(root->rootNode(), nullptr);
            auto* clip = MovieClipObject::ofNode(&core, root->rootNode());
            ASSERT_NE(clip, nullptr);
            body(player, core, clip);
            core.setCompiledBlocks(nullptr);
        });
    }

    static std::string text(Nerith::String* string) {
        return string != nullptr ? Nerith::UTF8Text(string).c_str() : "(null)";
    }
};

TEST_F(MovieClipTimelineTest, FramesCountFromTheStartOfTheirScene) {
    withClip(true, [](CTPlayer&, PlayerAvmCore& core, MovieClipObject* clip) {
        ScriptThread* timeline = clip->node()->thread();
        EXPECT_EQ(clip->get_totalFrames(), 15);
        EXPECT_EQ(clip->get_currentFrame(), 1);
        const Raised error = raised(core, [&] {
            clip->gotoAndStop(Nerith::integerValue(1), core.newStringUTF8("Two"));
            EXPECT_EQ(timeline->currentFrame(), 10);
            clip->gotoAndStop(Nerith::integerValue(3), nullptr);
            EXPECT_EQ(timeline->currentFrame(), 12);
            EXPECT_EQ(clip->get_currentFrame(), 3);
            EXPECT_EQ(text(clip->get_currentLabel()), "mid");
            // A text that reads as a number is a frame; any other is a label.
            clip->gotoAndStop(Nerith::stringValue(core.newStringUTF8("5")), nullptr);
            EXPECT_EQ(timeline->currentFrame(), 14);
            clip->gotoAndStop(Nerith::stringValue(core.newStringUTF8("mid")), nullptr);
            EXPECT_EQ(timeline->currentFrame(), 12);
            clip->prevScene();
            EXPECT_EQ(timeline->currentFrame(), 0);
            EXPECT_TRUE(clip->get_isPlaying());
            clip->nextScene();
            clip->nextScene();  // the last scene: its own first frame
            EXPECT_EQ(timeline->currentFrame(), 10);
            clip->stop();
            EXPECT_FALSE(clip->get_isPlaying());
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

TEST_F(MovieClipTimelineTest, MissingScenesAndLabelsRaiseTheirErrors) {
    struct Case {
        bool withScenes;
        const char* frame;
        const char* scene;  // null: none
        bool withCompatibilityFlags;
        int32_t id;  // -1: no error
    };
    const Case cases[] = {
        {true, "1", "Three", false, 2108},
        {true, "start", "Two", false, 2109},  // "start" is in scene One only
        {false, "1", "One", false, 2108},
        {false, "nowhere", nullptr, true, 2109},
        {false, "nowhere", nullptr, false, -1},  // without bit 0x1 it goes to frame 0
    };
    for (const Case& c : cases) {
        withClip(c.withScenes, [&](CTPlayer&, PlayerAvmCore& core, MovieClipObject* clip) {
            clip->node()->thread()->gotoFrame(3);
            const Raised error = raised(core, [&] {
                Nerith::String* scene = c.scene != nullptr ? core.newStringUTF8(c.scene) : nullptr;
                const Nerith::TaggedValue frame = Nerith::stringValue(core.newStringUTF8(c.frame));
                if (c.withCompatibilityFlags) {
                    Nerith::CallFrameScope scope(&core,
                                                 core.newCodeContext(clip->node()->thread()->scriptPlayer()));
                    clip->gotoAndStop(frame, scene);
                } else {
                    clip->gotoAndStop(frame, scene);
                }
            });
            EXPECT_EQ(error.id, c.id) << c.frame << " " << (c.scene ? c.scene : "-");
            if (c.id == -1)
                EXPECT_EQ(clip->node()->thread()->currentFrame(), 0);
            else
                EXPECT_EQ(clip->node()->thread()->currentFrame(), 3);
        });
    }
}

TEST_F(MovieClipTimelineTest, ScenesCarryTheirLabelsWithFramesInTheScene) {
    for (bool withScenes : {true, false}) {
        withClip(withScenes, [&](CTPlayer&, PlayerAvmCore& core, MovieClipObject* clip) {
            const Raised error = raised(core, [&] {
                PlayerToplevel* toplevel = PlayerToplevel::of(clip);
                auto property = [&](Nerith::ScriptInstance* object, const char* name) {
                    return toplevel->getPublicProperty(object->toValue(), core.internCString(name));
                };
                Nerith::ScriptInstance* scenes = clip->get_scenes();
                EXPECT_EQ(core.valueToNumber(property(scenes, "length")), withScenes ? 2 : 1);
                clip->gotoAndStop(Nerith::integerValue(withScenes ? 3 : 13),
                                  withScenes ? core.newStringUTF8("Two") : nullptr);
                Nerith::ScriptInstance* scene = clip->get_currentScene();
                EXPECT_EQ(text(core.valueToString(property(scene, "name"))), withScenes ? "Two" : "");
                EXPECT_EQ(core.valueToNumber(property(scene, "numFrames")), withScenes ? 5 : 15);
                Nerith::ScriptInstance* labels = clip->get_currentLabels();
                const Nerith::TaggedValue last = labels->getIndexedProperty(withScenes ? 0 : 1);
                EXPECT_EQ(text(core.valueToString(property(Nerith::scriptObjectOf(last), "name"))), "mid");
                EXPECT_EQ(core.valueToNumber(property(Nerith::scriptObjectOf(last), "frame")),
                          withScenes ? 3 : 13);
                EXPECT_EQ(text(clip->get_currentFrameLabel()), "mid");
            });
            EXPECT_EQ(error.name, "") << error.message;
        });
    }
}

TEST_F(MovieClipTimelineTest, AddFrameScriptTakesPairsAndAFailingScriptStopsTheClip) {
    withClip(false, [](CTPlayer& player, PlayerAvmCore& core, MovieClipObject* clip) {
        for (uint32_t count : {0u, 1u, 3u}) {
            const Raised error = raised(core, [&] {
                Nerith::TaggedValue args[3] = {Nerith::integerValue(1), Nerith::kNullObjectValue,
                                               Nerith::integerValue(2)};
                clip->addFrameScript(args, count);
            });
            EXPECT_EQ(error.id, 2001);
            EXPECT_NE(error.message.find("got " + std::to_string(count) + ", " + std::to_string(count + 1)),
                      std::string::npos)
                << error.message;
        }
        player.traceLog.clear();
        const Raised error = raised(core, [&] {
            // note(event) called with no argument raises: the script's error
            // stops the clip and is reported, not passed on.
            const Nerith::TaggedValue note =
                PlayerToplevel::of(clip)->getPublicProperty(clip->toValue(), core.internCString("note"));
            Nerith::TaggedValue args[4] = {Nerith::integerValue(2), note, Nerith::integerValue(4),
                                           Nerith::kNullObjectValue};
            clip->addFrameScript(args, 4);
            EXPECT_TRUE(clip->frameScriptAt(2));
            EXPECT_FALSE(clip->frameScriptAt(4));
            EXPECT_FALSE(clip->frameScriptAt(-1));
            clip->gotoAndPlay(Nerith::integerValue(3), nullptr);
        });
        EXPECT_EQ(error.name, "") << error.message;
        EXPECT_EQ(clip->node()->thread()->currentFrame(), 2);
        EXPECT_FALSE(clip->get_isPlaying());
        EXPECT_FALSE(clip->node()->thread()->isPlaying());
        ASSERT_FALSE(player.traceLog.empty());
        EXPECT_NE(player.traceLog[0].find("ArgumentError"), std::string::npos) << player.traceLog[0];
    });
}

}  // namespace

namespace {

TEST_F(MovieClipTimelineTest, StopAllMovieClipsWalksTheTreeAndStopsTheReceiverLast) {
    withClip(false, [](CTPlayer&, PlayerAvmCore& core, MovieClipObject* clip) {
        const Raised error = raised(core, [&] {
            Nerith::CallFrameScope scope(&core, core.newCodeContext(clip->node()->thread()->scriptPlayer()));
            PlayerToplevel* toplevel = PlayerToplevel::of(clip);
            auto make = [&](uint32_t classId) {
                Nerith::ClassClosure* cls = toplevel->playerClass(classId);
                Nerith::TaggedValue argv[] = {cls->toValue()};
                return static_cast<PlayerScript::ContainerObject*>(
                    Nerith::scriptObjectOf(cls->construct(0, argv)));
            };
            PlayerScript::ContainerObject* box = make(PlayerScript::PlayerLibraryAbc::Sprite::kClassId);
            PlayerScript::ContainerObject* inner = make(PlayerScript::PlayerLibraryAbc::MovieClip::kClassId);
            box->addChild(inner);
            clip->addChild(box);
            clip->play();
            ASSERT_TRUE(clip->get_isPlaying());
            clip->stopAllMovieClips();
            EXPECT_FALSE(clip->get_isPlaying());
            EXPECT_FALSE(clip->node()->thread()->isPlaying());
            EXPECT_EQ(inner->node()->parent(), box->node());
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

}  // namespace
