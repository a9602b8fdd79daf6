// A NetStream that publishes the camera and the microphone: the frames go
// out as Sorenson H.263 video messages and the sound as Speex audio
// messages, with the stream's id and times that never go back, to the
// suite's RTMP server and, over RTMFP, to a peer that plays the stream of
// a direct publisher; attaching null stops each feed (the camera stops
// capturing, an empty audio message ends the sound). The camera's and the
// microphone's capture threads and the connections' threads run in real
// time; every wait is bounded by 30 s.
#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneInstance.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/script/CameraObject.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/MediaComponent.h"
#include "net/stream/MediaSample.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/CameraPattern.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/net/script/RealTimeNetScriptTest.h"

namespace net_script_testing {
namespace {

using net_testing::RtmpTestMessage;
using net_testing::RtmpTestServer;
using PlayerScript::NetConnectionObject;

constexpr uint8_t kAudioType = 8;
constexpr uint8_t kVideoType = 9;
constexpr int kSorensonCodec = 2;
constexpr int kSpeexFormat = 11;

// What a playing stream hands its decoder, as it comes: each sample's
// kind, time and first byte (the FLV codec byte).
class ArrivalRecorder final : public MediaComponent {
public:
    struct Arrival {
        int32_t kind;
        uint32_t timestamp;
        uint8_t firstByte;
    };
    int pushSample(MediaSample* sample, int) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_arrivals.push_back({sample->kind, sample->timestamp, sample->length > 0 ? sample->data[0] : uint8_t(0)});
        return 1;
    }
    std::vector<Arrival> of(int32_t kind) {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<Arrival> found;
        for (const Arrival& arrival : m_arrivals)
            if (arrival.kind == kind)
                found.push_back(arrival);
        return found;
    }

private:
    std::mutex m_lock;
    std::vector<Arrival> m_arrivals;
};

class NetStreamDevicePublishingTest : public RealTimeNetScriptTest {
protected:
    void SetUp() override {
        RealTimeNetScriptTest::SetUp();
        m_previousSource = ioskit::installAudioInputSource(&m_tone);
        ioskit::clearQueuedCameraFrames();
    }
    void TearDown() override {
        // A closing input deactivates the session it activated.
        ioskit::AudioSession::shared().setActive(true);
        ioskit::installAudioInputSource(m_previousSource);
        RealTimeNetScriptTest::TearDown();
    }

    // The player's idle work for devices and connections, 10 ms apart,
    // until `done` holds or 30 s passed.
    static bool pumpUntil(CorePlayer& player, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            pumpOnce(player);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static void pumpFor(CorePlayer& player, std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            pumpOnce(player);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    static void pumpOnce(CorePlayer& player) {
        player.microphoneManager()->idle();
        player.cameraManager()->pumpAll();
        player.serviceNetConnections();
    }

    // The default camera and a Speex microphone that hears everything.
    struct Devices {
        Nerith::ScriptInstance* camera = nullptr;
        Nerith::ScriptInstance* microphone = nullptr;
        CameraInstance* cameraInstance() const {
            return static_cast<PlayerScript::CameraObject*>(camera)->instance();
        }
    };
    static Devices openDevices(PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Devices devices;
        const Raised raising = raised(core, [&] {
            const Nerith::TaggedValue camera =
                call(toplevel, toplevel->playerClass(Abc::Camera::kClassId)->toValue(), "getCamera");
            devices.camera = Nerith::scriptObjectOf(camera);
            const Nerith::TaggedValue microphone =
                call(toplevel, toplevel->playerClass(Abc::Microphone::kClassId)->toValue(), "getMicrophone");
            devices.microphone = Nerith::scriptObjectOf(microphone);
            set(toplevel, microphone, "codec", textValue(core, "speex"));
            call(toplevel, microphone, "setSilenceLevel", {core.intToValue(0)});
        });
        EXPECT_EQ(raising.name, "") << raising.message;
        return devices;
    }
    static void attach(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* stream,
                       Nerith::TaggedValue camera, Nerith::TaggedValue microphone) {
        EXPECT_EQ(raised(core, [&] {
                      call(toplevel, stream->toValue(), "attachCamera", {camera});
                      call(toplevel, stream->toValue(), "attachAudio", {microphone});
                  }).name,
                  "");
    }
    static PlayerScript::BoundNetStreamEngine* engineOf(Nerith::ScriptInstance* stream) {
        return dynamic_cast<PlayerScript::BoundNetStreamEngine*>(
            static_cast<PlayerScript::NetStreamObject*>(stream)->engine());
    }
    // `objectEncoding` as the server answers it (the two must agree).
    static NetConnectionObject* connectTo(PlayerAvmCore& core, PlayerToplevel* toplevel, const std::string& uri,
                                          int32_t objectEncoding = 3) {
        auto* connection = static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
        EXPECT_EQ(raised(core, [&] {
                      set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(objectEncoding));
                      call(toplevel, connection->toValue(), "connect", {textValue(core, uri.c_str())});
                  }).name,
                  "");
        return connection;
    }

    // The server's media messages of one type.
    static std::vector<RtmpTestMessage> ofType(RtmpTestServer& server, uint8_t type) {
        std::vector<RtmpTestMessage> found;
        for (const RtmpTestMessage& message : server.received())
            if (message.type == type)
                found.push_back(message);
        return found;
    }
    // Times as they reach the far end (counted from the connection's start,
    // far below a minute here) that grow and never go back.
    static bool timesNeverGoBack(const std::vector<uint32_t>& times) {
        return std::is_sorted(times.begin(), times.end()) && times.front() < times.back() && times.back() < 60000;
    }

private:
    ioskit::SyntheticAudioInput m_tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    ioskit::AudioInputSource* m_previousSource = nullptr;
};

TEST_F(NetStreamDevicePublishingTest, ACameraAndAMicrophoneReachTheServerUntilDetached) {
    RtmpTestServer server;
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        CorePlayer& player = *core.player();
        NetConnectionObject* connection =
            connectTo(core, toplevel, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app", 0);
        ASSERT_TRUE(pumpUntil(player, [&] { return connection->get_connected(); }));
        Nerith::ScriptInstance* stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
        ASSERT_TRUE(pumpUntil(player, [&] { return engineOf(stream)->streamId() != 0; }));
        const uint32_t streamId = engineOf(stream)->streamId();
        ASSERT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "publish", {textValue(core, "cam")}); }).name, "");
        Devices devices = openDevices(core, toplevel);
        ASSERT_NE(devices.camera, nullptr);
        ASSERT_NE(devices.microphone, nullptr);
        attach(core, toplevel, stream, devices.camera->toValue(), devices.microphone->toValue());
        ASSERT_TRUE(pumpUntil(player, [&] {
            return ofType(server, kVideoType).size() >= 4 && ofType(server, kAudioType).size() >= 4;
        })) << ofType(server, kVideoType).size() << " video, " << ofType(server, kAudioType).size() << " audio";

        const std::vector<RtmpTestMessage> video = ofType(server, kVideoType);
        EXPECT_EQ(video.front().payload.at(0) >> 4, 1) << "the first frame is a key frame";
        std::vector<uint32_t> times;
        for (const RtmpTestMessage& message : video) {
            ASSERT_FALSE(message.payload.empty());
            EXPECT_EQ(message.payload[0] & 0x0F, kSorensonCodec);
            EXPECT_EQ(message.streamId, streamId);
            times.push_back(message.timestamp);
        }
        EXPECT_TRUE(timesNeverGoBack(times)) << ::testing::PrintToString(times);
        times.clear();
        for (const RtmpTestMessage& message : ofType(server, kAudioType)) {
            ASSERT_FALSE(message.payload.empty());
            EXPECT_EQ(message.payload[0] >> 4, kSpeexFormat);
            EXPECT_EQ(message.streamId, streamId);
            times.push_back(message.timestamp);
        }
        EXPECT_TRUE(timesNeverGoBack(times)) << ::testing::PrintToString(times);

        // A packet the microphone delivered that no frame has sent yet goes
        // out before the end of audio.
        MediaMessage* captured = MediaMessage::create(2);
        ASSERT_TRUE(captured->setLength(2));
        captured->data()[0] = uint8_t(kSpeexFormat << 4 | 0x02);
        captured->data()[1] = 0x5A;
        captured->setType(MediaMessage::kTypeAudio);
        captured->setTimestamp(ofType(server, kAudioType).back().timestamp);
        engineOf(stream)->sendPublishedAudio(captured);
        attach(core, toplevel, stream, Nerith::kNullObjectValue, Nerith::kNullObjectValue);
        ASSERT_TRUE(pumpUntil(player, [&] {
            const std::vector<RtmpTestMessage> audio = ofType(server, kAudioType);
            return !audio.empty() && audio.back().payload.empty();
        })) << "an empty audio message ends the sound";
        const std::vector<RtmpTestMessage> audio = ofType(server, kAudioType);
        const std::vector<uint8_t> injected{uint8_t(kSpeexFormat << 4 | 0x02), 0x5A};
        EXPECT_TRUE(std::any_of(audio.begin(), audio.end(),
                                [&](const RtmpTestMessage& message) { return message.payload == injected; }))
            << "the captured packet is not lost";
        EXPECT_FALSE(devices.cameraInstance()->inUse()) << "nothing else uses the camera";
        // What was on its way has arrived; nothing more comes.
        pumpFor(player, std::chrono::milliseconds(200));
        const size_t videoSent = ofType(server, kVideoType).size();
        const size_t audioSent = ofType(server, kAudioType).size();
        pumpFor(player, std::chrono::milliseconds(300));
        EXPECT_EQ(ofType(server, kVideoType).size(), videoSent);
        EXPECT_EQ(ofType(server, kAudioType).size(), audioSent);
        call(toplevel, stream->toValue(), "close");
        call(toplevel, connection->toValue(), "close");
    });
}

TEST_F(NetStreamDevicePublishingTest, APeerPlaysTheCameraAndTheMicrophoneOfADirectPublisher) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        CorePlayer& player = *core.player();
        NetConnectionObject* publishing = connectTo(core, toplevel, server.uri());
        NetConnectionObject* playing = connectTo(core, toplevel, server.uri());
        ASSERT_TRUE(pumpUntil(player, [&] { return publishing->get_connected() && playing->get_connected(); }));
        Nerith::ScriptInstance* publisher = nullptr;
        Nerith::ScriptInstance* viewer = nullptr;
        Devices devices = openDevices(core, toplevel);
        ASSERT_NE(devices.camera, nullptr);
        ASSERT_EQ(raised(core, [&] {
                      publisher = make(toplevel, Abc::NetStream::kClassId,
                                       {publishing->toValue(), textValue(core, "directConnections")});
                      call(toplevel, publisher->toValue(), "publish", {textValue(core, "cam")});
                  }).name,
                  "");
        attach(core, toplevel, publisher, devices.camera->toValue(), devices.microphone->toValue());
        auto* recorder = new ArrivalRecorder();
        const std::string publisherId = textOf(core, get(toplevel, publishing->toValue(), "nearID"));
        ASSERT_EQ(raised(core, [&] {
                      viewer = make(toplevel, Abc::NetStream::kClassId,
                                    {playing->toValue(), textValue(core, publisherId.c_str())});
                      // Live from a peer: what arrives goes to the decoder at once.
                      set(toplevel, viewer->toValue(), "bufferTime", core.doubleToValue(0));
                  }).name,
                  "");
        engineOf(viewer)->setMediaComponent(recorder);
        recorder->release();
        // Without a sound output there is no live sound player, which would
        // take the zero-buffer audio: the recorder sees the audio too.
        engineOf(viewer)->setSoundOutput(nullptr);
        ASSERT_EQ(raised(core, [&] { call(toplevel, viewer->toValue(), "play", {textValue(core, "cam")}); }).name, "");
        ASSERT_TRUE(pumpUntil(player, [&] { return engineOf(publisher)->subscriberCount() == 1; }));
        ASSERT_TRUE(pumpUntil(player, [&] {
            return recorder->of(MediaSample::kVideo).size() >= 4 && recorder->of(MediaSample::kAudio).size() >= 4;
        })) << recorder->of(MediaSample::kVideo).size() << " video, " << recorder->of(MediaSample::kAudio).size()
            << " audio";
        const std::vector<ArrivalRecorder::Arrival> video = recorder->of(MediaSample::kVideo);
        EXPECT_EQ(video.front().firstByte >> 4, 1) << "the first frame is a key frame";
        for (int32_t kind : {int32_t(MediaSample::kVideo), int32_t(MediaSample::kAudio)}) {
            std::vector<uint32_t> times;
            for (const ArrivalRecorder::Arrival& arrival : recorder->of(kind)) {
                if (kind == MediaSample::kVideo)
                    EXPECT_EQ(arrival.firstByte & 0x0F, kSorensonCodec);
                else
                    EXPECT_EQ(arrival.firstByte >> 4, kSpeexFormat);
                times.push_back(arrival.timestamp);
            }
            EXPECT_TRUE(timesNeverGoBack(times)) << kind << ": " << ::testing::PrintToString(times);
        }

        attach(core, toplevel, publisher, Nerith::kNullObjectValue, Nerith::kNullObjectValue);
        pumpFor(player, std::chrono::milliseconds(300));
        EXPECT_FALSE(devices.cameraInstance()->inUse());
        const size_t videoSeen = recorder->of(MediaSample::kVideo).size();
        pumpFor(player, std::chrono::milliseconds(300));
        EXPECT_EQ(recorder->of(MediaSample::kVideo).size(), videoSeen) << "no frame after the detach";
        call(toplevel, viewer->toValue(), "close");
        call(toplevel, publisher->toValue(), "close");
        call(toplevel, playing->toValue(), "close");
        call(toplevel, publishing->toValue(), "close");
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}

}  // namespace
}  // namespace net_script_testing
