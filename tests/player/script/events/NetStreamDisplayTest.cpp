// A NetStream as the display shows it: a StageVideo takes the stream from
// the Video that showed it, the renderers draw nothing while a decoder that
// makes the display wait has no frame, a lost display context resets a
// hardware decoder, a new one is handed every stream's frame again, and a
// Video whose codec switched asks the stream to seek again to its time.
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/video/StreamVideoOutput.h"
#include "media/video/script/StageVideoObject.h"
#include "media/video/script/VideoObject.h"
#include "net/SecurityContext.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/StreamCall.h"
#include "net/stream/StreamControl.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/net/stream/QuietStreamConnection.h"
#include "tests/net/stream/TestMediaComponent.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/VectorObject.h"

namespace player_script_testing {
namespace {

namespace StreamDisplayGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
namespace StreamAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::NetStreamObject;
using PlayerScript::StageVideoObject;
using PlayerScript::VideoObject;
using stream_testing::QuietStreamConnection;

// The content code of SWF 10 runs the test's calls.
struct StreamContentCode {
    explicit StreamContentCode(EventScene& scene)
        : scope(&scene.core, scene.core.newCodeContext(scene.block.content)) {
        scene.toplevel->currentPlayerContext()->securityContext()->setSwfVersion(10);
        scene.player.rootPlayer()->setSwfVersion(10);
    }
    Nerith::CallFrameScope scope;
};

NetStreamObject* newStream(EventScene& scene, NetStreamEngine* engine) {
    Nerith::ClassClosure* cls = scene.toplevel->playerClass(StreamAbc::NetStream::kClassId);
    auto* stream = static_cast<NetStreamObject*>(cls->instanceCreator()(cls));
    scene.keep(stream);
    engine->setContentVersion(10);
    stream->bindEngine(scene.core.player()->newScriptObject(0), engine);
    return stream;
}

VideoObject* newStreamVideo(EventScene& scene) {
    return static_cast<VideoObject*>(
        scene.construct(StreamAbc::Video::kClassId, {scene.core.intToValue(64), scene.core.intToValue(48)}));
}

// Plays "clip" from a server that sent a second of video: the decoder is
// open once this returns.
void playBufferedClip(NetStreamEngine& engine, QuietStreamConnection& connection) {
    engine.takeStreamId(1);
    engine.setBufferTime(1000);
    ValueStreamCall call({CommandValue::null(), CommandValue::of(std::string("play")), CommandValue::null(),
                          CommandValue::of(std::string("clip"))});
    EXPECT_FALSE(engine.control().play(call));
    engine.noteServerStart();
    for (uint32_t time = 1000; time <= 2200; time += 100) {
        MediaMessage* video = MediaMessage::create(3);
        const uint8_t payload[3] = {uint8_t((time == 1000 ? 1 : 2) << 4 | 2), 0, 0};
        video->setType(9);
        video->append(payload, 3);
        video->setTimestamp(time);
        engine.receiveMessage(video);
    }
    connection.now += 100;
    engine.feedPass();
    engine.process();
}

// One screen-video key frame, which the nodes then show.
std::vector<uint8_t> screenKeyFrame() {
    using namespace screen_video_testing;
    ScreenVideoEncoder encoder{33, 17};
    return encoder.v1(pattern(33, 17, 3));
}

class NetStreamDisplayTest : public EventTest {
protected:
    // body(scene, view, engine): a stream of the content's, shown on a
    // view of 64 x 48, that played the buffered clip through `component`;
    // body closes the engine.
    template <class Body>
    void withClipPlayedOnAView(stream_testing::TestMediaComponent* component, Body&& body) {
        QuietStreamConnection connection(10000);
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            display_testing::HeadlessViewClient client(64, 48);
            coreplayer::View view(scene.core.player()->displayList(), &client);
            ASSERT_EQ(view.prepare(1), 1);
            StreamContentCode code(scene);
            auto* engine = new NetStreamEngine(&connection);
            newStream(scene, engine);
            stream_testing::TestMediaComponent::install(*engine, component);
            playBufferedClip(*engine, connection);
            body(scene, view, *engine);
        });
        stream_testing::TestMediaComponent::forgetInstalled();
    }
};

TEST_F(NetStreamDisplayTest, AStageVideoTakesTheStreamFromTheVideoThatShowedIt) {
    withEvents(Debugger::kAttached, [](EventScene& scene) {
        display_testing::HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(scene.core.player()->displayList(), &client);
        ASSERT_EQ(view.prepare(1), 1);
        StreamContentCode code(scene);
        auto* engine = new NetStreamEngine();
        NetStreamObject* stream = newStream(scene, engine);
        auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        VideoObject* video = newStreamVideo(scene);
        scene.callMethod(video, "attachNetStream", {stream->toValue()});
        EXPECT_EQ(video->record().streamEngine, engine);
        EXPECT_FALSE(engine->stageVideoOutput());

        const Nerith::TaggedValue videos = scene.block.call(
            StreamDisplayGlobals::read, {scene.stage()->toValue(), scene.string("stageVideos")});
        auto* list = static_cast<Nerith::ObjectVectorObject*>(Nerith::scriptObjectOf(videos));
        auto* stageVideo = static_cast<StageVideoObject*>(Nerith::scriptObjectOf(list->elementAt(0)));
        scene.callMethod(stageVideo, "attachNetStream", {stream->toValue()});
        EXPECT_TRUE(engine->stageVideoOutput());
        EXPECT_EQ(engine->displayObjectCount(), 1u);
        EXPECT_EQ(output->attachedCount(), 1u);
        EXPECT_EQ(video->record().source, nullptr) << "the Video no longer shows the stream";
        EXPECT_EQ(stageVideo->record().streamEngine, engine);
        scene.callMethod(stageVideo, "attachNetStream", {Nerith::kNullObjectValue});
        EXPECT_EQ(output->attachedCount(), 0u);
    });
}

TEST_F(NetStreamDisplayTest, AVideoDrawsNothingWhileTheDecoderMakesTheDisplayWaitForItsFirstFrame) {
    QuietStreamConnection connection(10000);
    auto* component = stream_testing::TestMediaComponent::make();
    component->formatFlags = OutputFormat::kWaitsForFirstFrame;
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        StreamContentCode code(scene);
        auto* engine = new NetStreamEngine(&connection);
        NetStreamObject* stream = newStream(scene, engine);
        auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        VideoObject* video = newStreamVideo(scene);
        scene.callMethod(video, "attachNetStream", {stream->toValue()});
        const std::vector<uint8_t> frame = screenKeyFrame();
        ASSERT_TRUE(output->showVideoMessage(frame.data(), frame.size()));
        EXPECT_NE(VideoDraw::currentPicture(*video->node()), nullptr) << "no decoder to wait for yet";

        stream_testing::TestMediaComponent::install(*engine, component);
        playBufferedClip(*engine, connection);
        ASSERT_EQ(component->opens, 1);
        EXPECT_EQ(VideoDraw::currentPicture(*video->node()), nullptr);
        engine->decoderEvents().reportFrameReady();
        EXPECT_NE(VideoDraw::currentPicture(*video->node()), nullptr);
        engine->close(true);
    });
    stream_testing::TestMediaComponent::forgetInstalled();
    component->release();
}

TEST_F(NetStreamDisplayTest, ALostDisplayContextResetsAStreamsHardwareDecoder) {
    auto* component = stream_testing::TestMediaComponent::make();
    component->decoderKind = 2;
    withClipPlayedOnAView(component, [&](EventScene& scene, coreplayer::View& view, NetStreamEngine& engine) {
        ASSERT_EQ(component->opens, 1);
        ASSERT_FALSE(engine.decoderSetupPending());
        CorePlayer* player = scene.core.player();
        player->addNullConnectionStream(&engine);
        view.resetDisplayContext();
        EXPECT_TRUE(engine.decoderSetupPending()) << "the next step builds the decoder again";
        player->removeNullConnectionStream(&engine);
        engine.close(true);
    });
    component->release();
}

TEST_F(NetStreamDisplayTest, ANewDisplayContextIsHandedEveryStreamsFrameAgain) {
    auto* component = stream_testing::TestMediaComponent::make();
    withClipPlayedOnAView(component, [&](EventScene& scene, coreplayer::View& view, NetStreamEngine& engine) {
        ASSERT_EQ(engine.lastFrameTime(), 1000);
        EXPECT_EQ(engine.process(), 0) << "no new frame at the same time";
        CorePlayer* player = scene.core.player();
        player->addNullConnectionStream(&engine);
        view.resetDisplayContext();
        EXPECT_EQ(engine.process(), 0) << "losing the display asks for nothing";
        ASSERT_EQ(view.prepare(1), 1);
        EXPECT_EQ(engine.process(), 1) << "the frame on screen goes to the new display";
        EXPECT_EQ(engine.process(), 0);
        EXPECT_EQ(engine.lastFrameTime(), 1000);
        player->removeNullConnectionStream(&engine);
        engine.close(true);
    });
    component->release();
}

TEST_F(NetStreamDisplayTest, AVideoWhoseCodecSwitchedAsksTheStreamToSeekToItsTime) {
    QuietStreamConnection connection(10000);
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        StreamContentCode code(scene);
        auto* engine = new NetStreamEngine(&connection);
        NetStreamObject* stream = newStream(scene, engine);
        auto* output = static_cast<StreamVideoOutput*>(engine->videoSink());
        VideoObject* video = newStreamVideo(scene);
        scene.callMethod(video, "attachNetStream", {stream->toValue()});
        playBufferedClip(*engine, connection);
        auto seeksSent = [&] {
            int32_t sent = 0;
            int32_t streamId = 0;
            int32_t timestamp = 0;
            for (int i = 0; i < 64; i++) {
                MediaMessage* message =
                    engine->channel(NetStreamEngine::kDataChannel).nextOutgoing(&streamId, &timestamp);
                if (message == nullptr)
                    break;
                const std::string body(reinterpret_cast<const char*>(message->data()), message->length());
                sent += body.find("seek") != std::string::npos ? 1 : 0;
                MediaMessage::release(message);
            }
            return sent;
        };
        seeksSent();
        const std::vector<uint8_t> screen = screenKeyFrame();
        ASSERT_TRUE(output->showVideoMessage(screen.data(), screen.size()));
        EXPECT_EQ(seeksSent(), 0) << "a first codec switches from nothing";
        // A Sorenson key frame's header: another codec for the nodes.
        const uint8_t sorenson[] = {0x12, 0x00, 0x00, 0x84, 0x00, 0x10, 0x00, 0x20, 0x00};
        output->showVideoMessage(sorenson, sizeof sorenson);
        EXPECT_EQ(seeksSent(), 1);
        engine->close(true);
    });
}

}  // namespace
}  // namespace player_script_testing
