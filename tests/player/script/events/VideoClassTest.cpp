// zarvo.media.Video as content makes and places it: its size against the
// content version's bitmap limits, the options in its character's flag
// byte, the character script Videos show, the sources its node attaches to,
// a stream's frames on its node, the Video a timeline's video stream
// becomes, and "renderState" after a codec's first output, at the next
// frame.
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "legacy/ScriptObject.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/DecodedVideoFrame.h"
#include "media/video/SorensonVideoCodec.h"
#include "media/video/StreamVideoOutput.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/script/VideoObject.h"
#include "net/script/NetStreamObject.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/events/PlayerClassCheck.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace VideoAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;
using PlayerScript::NetStreamObject;
using PlayerScript::VideoObject;

class VideoClassTest : public EventTest {};

VideoObject* newVideo(EventScene& scene, int32_t width, int32_t height) {
    return static_cast<VideoObject*>(scene.construct(
        VideoAbc::Video::kClassId, {scene.core.intToValue(width), scene.core.intToValue(height)}));
}

Raised raisedByNewVideo(EventScene& scene, int32_t width, int32_t height) {
    return raised(scene.core, [&] { newVideo(scene, width, height); });
}

// The block's content runs the code that makes the Videos.
struct ContentCode {
    explicit ContentCode(EventScene& scene)
        : scope(&scene.core, scene.core.newCodeContext(scene.block.content)) {}
    Nerith::CallFrameScope scope;
};

void setContentVersion(EventScene& scene, int version) {
    scene.player.rootPlayer()->setSwfVersion(version);
}

TEST_F(VideoClassTest, SizesFollowTheDefaultsAndTheContentVersionsBitmapLimits) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        auto* plain = static_cast<VideoObject*>(scene.newDisplayObject(VideoAbc::Video::kClassId));
        VideoObject* zero = newVideo(scene, 0, 0);
        for (VideoObject* video : {plain, zero}) {
            ASSERT_NE(video->node(), nullptr);
            EXPECT_EQ(video->storedWidth(), 320);
            EXPECT_EQ(video->storedHeight(), 240);
            EXPECT_EQ(video->get_width(), 320);
            EXPECT_EQ(video->get_height(), 240);
            EXPECT_EQ(video->get_videoWidth(), 0) << "no frame yet";
        }
        EXPECT_EQ(newVideo(scene, 8191, 1)->get_width(), 8191);
        struct Case {
            int version;
            int32_t width;
            int32_t height;
            bool accepted;
        };
        for (const Case c : {Case{10, -1, 10, false}, Case{9, 3000, 100, false}, Case{9, 2880, 2880, true},
                             Case{10, 8191, 1, true}, Case{10, 8192, 1, false}}) {
            setContentVersion(scene, c.version);
            const Raised error = raisedByNewVideo(scene, c.width, c.height);
            if (c.accepted) {
                EXPECT_EQ(error.name, "") << c.width << " x " << c.height << " in " << c.version;
            } else {
                EXPECT_EQ(error.name, "RangeError") << c.width << " x " << c.height << " in " << c.version;
                EXPECT_EQ(error.id, 2006);
            }
        }
    });
}

TEST_F(VideoClassTest, OptionsLiveInTheCharactersFlagByte) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        VideoObject* video = newVideo(scene, 32, 24);
        auto assign = [&](const char* name, TaggedValue value) {
            scene.toplevel->setPublicProperty(video->toValue(), scene.core.internCString(name), value);
        };
        struct Case {
            int32_t written;
            int32_t read;
        };
        for (const Case c : {Case{9, 7}, Case{3, 3}, Case{-1, 0}, Case{7, 7}, Case{0, 0}}) {
            assign("deblocking", scene.core.intToValue(c.written));
            EXPECT_EQ(scene.property(video, "deblocking"), scene.core.intToValue(c.read)) << c.written;
        }
        assign("deblocking", scene.core.intToValue(5));
        assign("smoothing", Nerith::kTrueValue);
        EXPECT_EQ(scene.property(video, "smoothing"), Nerith::kTrueValue);
        EXPECT_EQ(video->node()->character()->videoDeblocking, (5 << 1) | 1);
        assign("smoothing", Nerith::kFalseValue);
        EXPECT_EQ(scene.property(video, "smoothing"), Nerith::kFalseValue);
        EXPECT_EQ(scene.property(video, "deblocking"), scene.core.intToValue(5));
    });
}

TEST_F(VideoClassTest, ScriptVideosShareOneCharacterUpToSwf9AndEachGetsItsOwnFromSwf10) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        // SWF 10 first: its characters leave the id free for SWF 9's.
        setContentVersion(scene, 10);
        SCharacter* own1 = newVideo(scene, 40, 30)->node()->character();
        SCharacter* own2 = newVideo(scene, 40, 30)->node()->character();
        EXPECT_NE(own1, own2);
        for (SCharacter* own : {own1, own2}) {
            EXPECT_EQ(own->id(), 65523);
            EXPECT_EQ(own->kind(), SCharacter::kVideoStream);
            EXPECT_EQ(own->bounds.xmax, 40 * 20);
            EXPECT_EQ(own->bounds.ymax, 30 * 20);
        }
        setContentVersion(scene, 9);
        SCharacter* shared1 = newVideo(scene, 40, 30)->node()->character();
        VideoObject* second = newVideo(scene, 100, 50);
        EXPECT_EQ(second->node()->character(), shared1);
        EXPECT_EQ(shared1->id(), 65527);
        EXPECT_EQ(second->get_width(), 40) << "the shared character keeps the first Video's size";
    });
}

TEST_F(VideoClassTest, AStreamAttachesOnceShowsItsFramesOnTheNodeAndDetachesOnNull) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(VideoAbc::NetStream::kClassId);
        auto* stream = static_cast<NetStreamObject*>(cls->instanceCreator()(cls));
        scene.keep(stream);
        auto* engine = new NetStreamEngine();
        stream->bindEngine(scene.core.player()->newScriptObject(0), engine);
        auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        ASSERT_NE(output, nullptr);

        VideoObject* video = newVideo(scene, 64, 48);
        scene.callMethod(video, "attachNetStream", {stream->toValue()});
        scene.callMethod(video, "attachNetStream", {stream->toValue()});
        EXPECT_EQ(output->attachedCount(), 1u);
        EXPECT_EQ(video->record().flags & VideoRecord::kNetStreamSource, VideoRecord::kNetStreamSource);
        EXPECT_EQ(video->record().streamEngine, engine);

        // A screen-video key frame of the stream decodes into the pixels
        // the node shows.
        using namespace screen_video_testing;
        ScreenVideoEncoder encoder{33, 17};
        const Picture picture = pattern(33, 17, 3);
        const Bytes frame = encoder.v1(picture);
        EXPECT_EQ(video->get_videoWidth(), 0);
        ASSERT_TRUE(output->showVideoMessage(frame.data(), frame.size()));
        SBitmapCore* shown = VideoDraw::currentPicture(*video->node());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, &output->codec()->bitmap());
        EXPECT_EQ(scene.property(video, "videoWidth"), scene.core.intToValue(33));
        EXPECT_EQ(scene.property(video, "videoHeight"), scene.core.intToValue(17));
        EXPECT_EQ(video->get_width(), 64) << "the Video keeps its own size";

        // clear drops the frame: nothing shows until the next one.
        scene.callMethod(video, "clear");
        EXPECT_EQ(VideoDraw::currentPicture(*video->node()), nullptr);
        ASSERT_TRUE(output->showVideoMessage(frame.data(), frame.size()));
        EXPECT_NE(VideoDraw::currentPicture(*video->node()), nullptr);

        scene.callMethod(video, "attachNetStream", {Nerith::kNullObjectValue});
        EXPECT_EQ(output->attachedCount(), 0u);
        EXPECT_EQ(video->record().source, nullptr);
        EXPECT_EQ(video->record().flags & VideoRecord::kNetStreamSource, 0u);
        EXPECT_EQ(VideoDraw::currentPicture(*video->node()), nullptr);
        EXPECT_EQ(video->get_videoWidth(), 0);
    });
}

// A flat picture's planes as a decoder hands them out: luma `y`, grey
// chroma.
struct FlatPlanes {
    FlatPlanes(int32_t width, int32_t height, uint8_t y)
        : luma(size_t(width) * size_t(height), y),
          chroma(size_t(width / 2) * size_t(YuvPicture::chromaRows(height)), 128) {
        picture = {width, height, luma.data(), chroma.data(), chroma.data(), nullptr, width, width / 2, 0};
    }
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
    YuvPicture picture;
};

uint32_t pixelAt(const SBitmapCore& bitmap, int32_t x, int32_t y) {
    return reinterpret_cast<const uint32_t*>(bitmap.bits() + int64_t(y) * bitmap.rowBytes())[x];
}

TEST_F(VideoClassTest, AStreamsDecodedFramesShowOnEveryAttachedVideoAndOutliveTheirRelease) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(VideoAbc::NetStream::kClassId);
        auto* stream = static_cast<NetStreamObject*>(cls->instanceCreator()(cls));
        scene.keep(stream);
        auto* engine = new NetStreamEngine();
        stream->bindEngine(scene.core.player()->newScriptObject(0), engine);
        auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        VideoObject* first = newVideo(scene, 64, 48);
        VideoObject* second = newVideo(scene, 32, 24);
        scene.callMethod(first, "attachNetStream", {stream->toValue()});
        scene.callMethod(second, "attachNetStream", {stream->toValue()});

        // Planes go through the frame codec both nodes show; the stream's
        // frame may go back to its decoder at once.
        struct Case {
            uint8_t luma;
            uint32_t shown;
        };
        const Case cases[] = {{235, 0xFFFFFFFF}, {16, 0xFF000000}};
        int32_t frames = 0;
        for (const Case& c : cases) {
            FlatPlanes planes(16, 8, c.luma);
            DecodedVideoFrame decoded;
            decoded.storage = new VideoFrameStorage();
            ASSERT_TRUE(decoded.storage->copyFrom(planes.picture));
            decoded.width = 16;
            decoded.height = 8;
            FrameInfo frame{uint32_t(40 * frames), &decoded, 16, 8};
            ASSERT_TRUE(output->showFrame(frame));
            ++frames;
            delete decoded.storage;
            SBitmapCore* shown = VideoDraw::currentPicture(*first->node());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(VideoDraw::currentPicture(*second->node()), shown);
            EXPECT_EQ(shown->width(), 16);
            EXPECT_EQ(shown->height(), 8);
            EXPECT_EQ(pixelAt(*shown, 0, 0), c.shown) << int(c.luma);
            EXPECT_EQ(pixelAt(*shown, 15, 7), c.shown) << int(c.luma);
            EXPECT_EQ(output->codec()->decodedFrames(), frames);
        }
        EXPECT_EQ(scene.property(first, "videoWidth"), scene.core.intToValue(16));

        // A frame without a picture keeps what the nodes show.
        DecodedVideoFrame empty;
        empty.width = 16;
        empty.height = 8;
        ASSERT_TRUE(output->showFrame(FrameInfo{200, &empty, 16, 8}));
        EXPECT_EQ(pixelAt(*VideoDraw::currentPicture(*first->node()), 3, 3), 0xFF000000u);
        EXPECT_EQ(output->codec()->decodedFrames(), frames);

        // A decoder's 32-bit picture is copied as it stands.
        DecodedVideoFrame painted;
        painted.bitmap = new SBitmapCore();
        ASSERT_TRUE(painted.bitmap->setup(bm32Bit, 4, 2, nullptr, false, true));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(painted.bitmap->bits() + y * painted.bitmap->rowBytes())[x] =
                    0xFF336699u + uint32_t(x + 4 * y);
        painted.width = 4;
        painted.height = 2;
        ASSERT_TRUE(output->showFrame(FrameInfo{240, &painted, 4, 2}));
        delete painted.bitmap;
        SBitmapCore* shown = VideoDraw::currentPicture(*second->node());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width(), 4);
        EXPECT_EQ(pixelAt(*shown, 0, 0), 0xFF336699u);
        EXPECT_EQ(pixelAt(*shown, 3, 1), 0xFF336699u + 7);

        scene.callMethod(first, "attachNetStream", {Nerith::kNullObjectValue});
        scene.callMethod(second, "attachNetStream", {Nerith::kNullObjectValue});
        EXPECT_EQ(VideoDraw::currentPicture(*first->node()), nullptr);
    });
}

TEST_F(VideoClassTest, ACameraTheTableKnowsAttachesAndAnyOtherObjectChangesNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        Nerith::ScriptInstance* camera = scene.newDispatcher();
        Nerith::ScriptInstance* unknown = scene.newDispatcher();
        CameraInstance& device = *scene.core.player()->cameraManager()->getCamera(nullptr, nullptr);
        device.setScriptObject(camera);
        VideoObject* video = newVideo(scene, 0, 0);
        scene.callMethod(video, "attachCamera", {unknown->toValue()});
        EXPECT_EQ(video->record().source, nullptr);
        scene.callMethod(video, "attachCamera", {camera->toValue()});
        scene.callMethod(video, "attachCamera", {unknown->toValue()});
        EXPECT_EQ(device.attachedCount(), 1u);
        EXPECT_EQ(video->record().source, static_cast<VideoSourceLink*>(&device));
        EXPECT_EQ(video->record().flags & VideoRecord::kNetStreamSource, 0u);
        scene.callMethod(video, "attachCamera", {Nerith::kNullObjectValue});
        EXPECT_EQ(device.attachedCount(), 0u);
        EXPECT_EQ(video->record().source, nullptr);
    });
}

TEST_F(VideoClassTest, APlacedVideoStreamBecomesAVideoAndAnotherKindUnderVideoIsInvalid) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        ScriptPlayer* content = scene.block.content;
        SCharacter* stream = SCharacter::create(content, 11, SCharacter::kVideoStream, 60);
        stream->bounds = {0, 160 * 20, 0, 120 * 20};
        stream->edgeBounds = stream->bounds;
        DisplayList* list = scene.player.displayList();
        SObject* placed = list->placeObject(list->root(), stream, 1, "clip");
        ASSERT_NE(placed, nullptr);
        Nerith::ScriptInstance* object = PlayerScript::createScriptObjectForNode(&scene.core, placed, false);
        ASSERT_NE(object, nullptr) << (scene.player.traceLog.empty() ? "" : scene.player.traceLog[0]);
        EXPECT_TRUE(PlayerScript::isPlayerClassInstance(&scene.core, object, VideoAbc::Video::kClassId));
        auto* video = static_cast<VideoObject*>(object);
        EXPECT_EQ(video->get_width(), 160);
        EXPECT_EQ(video->storedWidth(), 320) << "the constructor's defaults are stored";

        SCharacter* sprite = SCharacter::create(content, 9, SCharacter::kSprite, 39);
        SObject* node = SObject::create(scene.core.gc());
        node->setCharacter(sprite);
        scene.core.setNodeBeingBound(node);
        const TaggedValue cls = scene.toplevel->playerClass(VideoAbc::Video::kClassId)->toValue();
        const Raised error =
            raised(scene.core, [&] { scene.block.call(EventsGlobals::newEngineObject, {cls}); });
        EXPECT_EQ(error.name, "InvalidSWFError") << error.message;
        EXPECT_EQ(error.id, 2136);
        EXPECT_EQ(sprite->kind(), SCharacter::kVideoStream);
        EXPECT_EQ(node->characterKind(), SCharacter::kVideoStream);
        EXPECT_TRUE(scene.core.player()->contentError());
    });
}

TEST_F(VideoClassTest, ACodecsFirstOutputIsHeardAsSoftwareRenderStateAtTheNextFrame) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ContentCode code(scene);
        setContentVersion(scene, 10);
        VideoObject* video = newVideo(scene, 32, 24);
        SObject* node = video->node();
        ASSERT_NE(node, nullptr);
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* recorder = scene.newRecorder("state", log);
        scene.listen(video, "renderState", scene.method(recorder, "recordAndKeep"));
        auto* codec = new SorensonVideoCodec(scene.player.videoActivity(), 0);
        node->adoptVideoCodec(codec);
        codec->configureOutput(node, 32, 24, false, false, bm32Bit);
        EXPECT_TRUE(scene.entries(log).empty()) << "not while the node may be drawing";
        DisplayList* list = scene.player.displayList();
        scene.core.dispatchEnterFrame(list);
        // The same size again tells nothing new.
        codec->configureOutput(node, 32, 24, false, false, bm32Bit);
        scene.core.dispatchEnterFrame(list);
        ASSERT_EQ(scene.entries(log).size(), 1u);
        Nerith::ScriptInstance* event = Nerith::scriptObjectOf(scene.property(recorder, "last"));
        auto text = [&](const char* name) {
            return std::string(
                Nerith::UTF8Text(scene.core.valueToString(scene.property(event, name))).c_str());
        };
        EXPECT_EQ(text("type"), "renderState");
        EXPECT_EQ(text("status"), "software");
        EXPECT_TRUE(Nerith::isNull(scene.property(event, "codecInfo"))) << "not the maker's content";
        node->adoptVideoCodec(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
