// A script NetStream's Sorenson video and MP3 sound, end to end through the
// decode pipeline: from a local FLV file, from the suite's RTMP server on
// 127.0.0.1 and through appendBytes, the attached Video shows the clip's
// frames 1 and 10 within 2 of the codec kit's own decode of the same
// packets, and the sound reaches the mixer; on a gpu view the Video's
// frames stay textures, drawn by the render interface as the codec kit's
// decode shows them. Real time: the pipeline's threads run on the system
// clock.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/audio/SoundMix.h"
#include "media/video/script/VideoObject.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/RealTimeWait.h"
#include "tests/display/support/GLViewClient.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "tests/net/script/NetStreamClipSupport.h"
#include "tests/net/stream/media/MediaFileWriter.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

namespace ShowLogBlock = NetTests::Loads;
const Nerith::AotAbcDescriptor* const kShowLogBlocks[] = {&ShowLogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kShowLogTable{kShowLogBlocks, 1};

using ShowBytes = std::vector<uint8_t>;

constexpr int32_t kShowClipWidth = 160;
constexpr int32_t kShowClipHeight = 120;
constexpr int32_t kShowClipFrames = 24;
// Frames 100 ms apart: every one is due over many service passes; the
// clip runs on past the 16 frames currentFPS needs by more than a live
// stream's buffer time.
constexpr uint32_t kShowFrameSpacingMs = 100;
constexpr int32_t kShowWatchedFrames[] = {1, 10};
// FLV tag bytes: a Sorenson key and inter frame; MP3 at 44 kHz, 16-bit
// stereo.
constexpr uint8_t kShowSorensonKey = 0x12;
constexpr uint8_t kShowSorensonInter = 0x22;
constexpr uint8_t kShowMp3Stereo44k = 0x2F;

struct ShowTag {
    uint8_t type;
    uint32_t time;
    ShowBytes data;
};

// The clip's tags in time order: the Sorenson frames and the MP3 frames
// that cover them (1152 samples each).
std::vector<ShowTag> showClipTags(const std::vector<ShowBytes>& video, const std::vector<ShowBytes>& sound) {
    std::vector<ShowTag> tags;
    const uint32_t end = uint32_t(video.size()) * kShowFrameSpacingMs;
    size_t next = 0;
    for (size_t i = 0; i < video.size(); i++) {
        const uint32_t time = uint32_t(i) * kShowFrameSpacingMs;
        for (; next < sound.size() && uint32_t(next * 1152 * 1000 / 44100) <= time + kShowFrameSpacingMs &&
               uint32_t(next * 1152 * 1000 / 44100) < end;
             next++) {
            ShowBytes data = {kShowMp3Stereo44k};
            data.insert(data.end(), sound[next].begin(), sound[next].end());
            tags.push_back({8, uint32_t(next * 1152 * 1000 / 44100), data});
        }
        ShowBytes data = {i == 0 ? kShowSorensonKey : kShowSorensonInter};
        data.insert(data.end(), video[i].begin(), video[i].end());
        tags.push_back({9, time, data});
    }
    std::stable_sort(tags.begin(), tags.end(), [](const ShowTag& a, const ShowTag& b) { return a.time < b.time; });
    return tags;
}

ShowBytes showFlvOf(const std::vector<ShowTag>& tags) {
    ShowBytes file = media_test::flvHeader(true, true);
    for (const ShowTag& tag : tags)
        media_test::put(file, media_test::flvTag(tag.type, tag.time, tag.data));
    return file;
}

class NetStreamVideoShowTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        m_virtualClock = ioskit::installClock(&ioskit::systemClock());
        m_previousOutput = ioskit::installAudioOutputProvider(&m_capture);
        m_video = sorensontest::encodeClip(kShowClipWidth, kShowClipHeight, kShowClipFrames);
        m_references = sorensontest::decodeClip(m_video, kShowClipWidth, kShowClipHeight);
        m_tags = showClipTags(m_video, mp3FramesOf(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3"));
    }
    void TearDown() override {
        ioskit::installAudioOutputProvider(m_previousOutput);
        ioskit::installClock(m_virtualClock);
        NetScriptTest::TearDown();
    }

    // A Video of the clip's size attached to the stream.
    static PlayerScript::VideoObject* attachedVideo(PlayerToplevel* toplevel, PlayerAvmCore& core,
                                                     Nerith::ScriptInstance* stream) {
        Nerith::ScriptInstance* video = nullptr;
        EXPECT_EQ(raised(core, [&] {
                      video = make(toplevel, Abc::Video::kClassId,
                                   {core.intToValue(kShowClipWidth), core.intToValue(kShowClipHeight)});
                      call(toplevel, video->toValue(), "attachNetStream", {stream->toValue()});
                  }).name,
                  "");
        return static_cast<PlayerScript::VideoObject*>(video);
    }
    static Nerith::ScriptInstance* nullConnectionStream(PlayerToplevel* toplevel, PlayerAvmCore& core) {
        Nerith::ScriptInstance* stream = nullptr;
        EXPECT_EQ(raised(core, [&] {
                      auto* connection =
                          static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                  }).name,
                  "");
        return stream;
    }

    // Services the player (passes 5 ms apart, bounded by time) while the
    // stream plays until every watched frame was judged and `more` answers
    // false, calling judge(index) once as each watched frame shows; answers
    // how many were judged.
    template <class More, class Judge>
    static size_t judgeWatchedFrames(CTPlayer& player, NetStreamEngine& engine, More&& more, Judge&& judge) {
        std::vector<int32_t> judged;
        for (RealTimeWait wait(std::chrono::milliseconds(5));
             wait.next() && (judged.size() < std::size(kShowWatchedFrames) || more());) {
            player.processURLRequests(false);
            player.startQueuedUrlStreams();
            player.messageQueue().processASyncMessages(100);
            player.serviceNetConnections();
            const int32_t shownTime = engine.lastFrameTime();
            for (int32_t index : kShowWatchedFrames) {
                if (shownTime != int32_t(index * kShowFrameSpacingMs) ||
                    std::find(judged.begin(), judged.end(), index) != judged.end())
                    continue;
                judged.push_back(index);
                judge(index);
            }
        }
        return judged.size();
    }

    // Judges the watched frames as each shows (the Video's bitmap within 2
    // of the codec kit's decode); then checks the sound was heard and the
    // stream counted its frames.
    void watchFrames(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* stream,
                     PlayerScript::VideoObject* video, const char* source) {
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr) << source;
        ASSERT_EQ(m_references.size(), size_t(kShowClipFrames));
        // The rate counts from the 16th frame shown.
        auto counted = [&] { return core.valueToNumber(get(toplevel, stream->toValue(), "decodedFrames")) >= 16; };
        const size_t judged = judgeWatchedFrames(player, *engine, [&] { return !counted(); }, [&](int32_t index) {
            SBitmapCore* shown = VideoDraw::currentPicture(*video->node());
            ASSERT_NE(shown, nullptr) << source << " frame " << index;
            ASSERT_EQ(shown->width(), kShowClipWidth);
            ASSERT_EQ(shown->height(), kShowClipHeight);
            EXPECT_LE(largestDifference(*shown, m_references[size_t(index)], kShowClipWidth, kShowClipHeight), 2)
                << source << " frame " << index;
            const std::vector<uint8_t> pattern = sorensontest::patternFrame(kShowClipWidth, kShowClipHeight, index);
            EXPECT_GT(sorensontest::psnr(reinterpret_cast<const uint32_t*>(shown->bits()), pattern, kShowClipWidth,
                                         kShowClipHeight, shown->rowBytes() / 4),
                      30.0)
                << source << " frame " << index;
        });
        EXPECT_EQ(judged, std::size(kShowWatchedFrames)) << source << ": last frame " << engine->lastFrameTime();
        EXPECT_TRUE(counted()) << source;
        const double fps = core.valueToNumber(get(toplevel, stream->toValue(), "currentFPS"));
        EXPECT_GT(fps, 7) << source << ": ten a second";
        EXPECT_LT(fps, 13) << source << ": ten a second";
        const std::vector<int16_t> samples = m_capture.samples();
        EXPECT_GT(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 1000 || s < -1000; }),
                  4410)
            << source << ": the MP3 sound reached the mixer";
        call(toplevel, stream->toValue(), "close");
        if (SoundMix* mix = player.globals()->soundMixIfMade())
            mix->close(false);
    }

    std::vector<ShowBytes> m_video;
    std::vector<std::vector<uint32_t>> m_references;
    std::vector<ShowTag> m_tags;
    ioskit::AudioCapture m_capture;

private:
    ioskit::Clock* m_virtualClock = nullptr;
    ioskit::AudioOutputProvider* m_previousOutput = nullptr;
};

TEST_F(NetStreamVideoShowTest, ALocalFlvShowsItsFramesAndIsHeard) {
    const media_test::TemporaryFile clip(showFlvOf(m_tags), "clip.flv");
    ASSERT_TRUE(clip.written());
    PosixFileManager files{clip.folder().c_str()};
    withLoadedContent(kLocalWithFile, kShowLogTable, ShowLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                          PlayerToplevel* toplevel = loaded.toplevel;
                          player.lendContentFileManager(&files);
                          Nerith::ScriptInstance* stream = nullConnectionStream(toplevel, core);
                          PlayerScript::VideoObject* video = attachedVideo(toplevel, core, stream);
                          ASSERT_EQ(raised(core, [&] {
                                        call(toplevel, stream->toValue(), "play", {textValue(core, clip.url().c_str())});
                                    }).name,
                                    "");
                          watchFrames(player, core, toplevel, stream, video, "file");
                          player.lendContentFileManager(nullptr);
                      });
}

// MP3 frames in an MP4 file's 'mp4a' track (object type 0x6B, as ffmpeg
// writes MP3 in MP4) play: the sound reaches the mixer, to the stop.
TEST_F(NetStreamVideoShowTest, ALocalMp4WithMp3SoundIsHeard) {
    const std::vector<ShowBytes> frames = mp3FramesOf(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3");
    ASSERT_GT(frames.size(), 40u);
    media_test::TrackSpec sound;
    sound.entry = media_test::audioEntry("mp4a", 2, 44100, media_test::esdsMpegAudio(0x6B));
    sound.timescale = 44100;
    sound.samples.assign(frames.begin(), frames.begin() + 40);
    for (const ShowBytes& frame : sound.samples)
        sound.sizes.push_back(uint32_t(frame.size()));
    sound.duration = 40 * 1152;
    sound.decodeTimes = {{40, 1152}};
    const media_test::TemporaryFile movie(media_test::buildMovie({sound}), "clip.mp4");
    ASSERT_TRUE(movie.written());
    PosixFileManager files{movie.folder().c_str()};
    withLoadedContent(kLocalWithFile, kShowLogTable, ShowLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        Nerith::ScriptInstance* log =
            Nerith::scriptObjectOf(loaded.call(ShowLogBlock::Script_NetLoadTest::Global::Name::newLog));
        Nerith::ScriptInstance* stream = nullConnectionStream(toplevel, core);
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                      call(toplevel, stream->toValue(), "play", {textValue(core, movie.url().c_str())});
                  }).name,
                  "");
        auto* events = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
        std::vector<std::string> codes;
        for (RealTimeWait wait(std::chrono::milliseconds(5));
             wait.next() && (codes.empty() || codes.back() != "NetStream.Play.Stop");) {
            player.messageQueue().processASyncMessages(100);
            player.serviceNetConnections();
            for (uint32_t i = uint32_t(codes.size()); i < events->getLength(); i++)
                codes.push_back(
                    textOf(core, get(toplevel, get(toplevel, events->getIndexedProperty(i), "info"), "code")));
        }
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), "NetStream.Play.Start");
        EXPECT_EQ(codes.back(), "NetStream.Play.Stop");
        EXPECT_EQ(std::find(codes.begin(), codes.end(), "NetStream.Play.NoSupportedTrackFound"), codes.end());
        const std::vector<int16_t> samples = m_capture.samples();
        EXPECT_GT(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 1000 || s < -1000; }),
                  22050)
            << "the MP3 sound reached the mixer";
        call(toplevel, stream->toValue(), "close");
        if (SoundMix* mix = player.globals()->soundMixIfMade())
            mix->close(false);
        player.lendContentFileManager(nullptr);
    });
}

TEST_F(NetStreamVideoShowTest, AppendedBytesShowTheirFramesAndAreHeard) {
    const ShowBytes file = showFlvOf(m_tags);
    withLoadedContent(kRemote, kShowLogTable, ShowLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                          PlayerToplevel* toplevel = loaded.toplevel;
                          Nerith::ScriptInstance* stream = nullConnectionStream(toplevel, core);
                          PlayerScript::VideoObject* video = attachedVideo(toplevel, core, stream);
                          auto* bytes = static_cast<Nerith::ByteArrayObject*>(
                              toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                                  ->constructNoArguments());
                          bytes->store().write(file.data(), uint32_t(file.size()));
                          ASSERT_EQ(raised(core, [&] {
                                        call(toplevel, stream->toValue(), "play", {Nerith::kNullObjectValue});
                                        call(toplevel, stream->toValue(), "appendBytes", {bytes->toValue()});
                                        call(toplevel, stream->toValue(), "appendBytesAction",
                                             {textValue(core, "endSequence")});
                                    }).name,
                                    "");
                          watchFrames(player, core, toplevel, stream, video, "appendBytes");
                      });
}

// On a gpu view a local FLV's frames go into a frame texture the Video's
// bitmap shows without pixels of its own; the stage drawn as frames 1 and
// 10 show is within 2 of the codec kit's decode, as in cpu mode.
TEST_F(NetStreamVideoShowTest, OnAGpuViewALocalFlvShowsItsFramesFromAFrameTexture) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const media_test::TemporaryFile clip(showFlvOf(m_tags), "clip.flv");
    ASSERT_TRUE(clip.written());
    PosixFileManager files{clip.folder().c_str()};
    withLoadedContent(kLocalWithFile, kShowLogTable, ShowLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        DisplayList& list = *player.displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        const SRECT stage{0, kShowClipWidth * 20, 0, kShowClipHeight * 20};
        list.setStageRect(stage);
        list.setCamera(stage, {0, kShowClipWidth, 0, kShowClipHeight}, 2, StageCamera::kShowAll);
        display_testing::GpuViewClient client(kShowClipWidth, kShowClipHeight);
        coreplayer::View view(&list, &client);
        Nerith::ScriptInstance* stream = nullConnectionStream(toplevel, core);
        PlayerScript::VideoObject* video = attachedVideo(toplevel, core, stream);
        list.insertChildAt(video->node(), list.root(), 0, false);
        // The stage shows (and has its display context) before the first
        // frame comes.
        list.render();
        list.clearPresentRects();
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, stream->toValue(), "play", {textValue(core, clip.url().c_str())});
                  }).name,
                  "");
        auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
        ASSERT_NE(engine, nullptr);
        const size_t judged = judgeWatchedFrames(player, *engine, [] { return false; }, [&](int32_t index) {
            SBitmapCore* shown = VideoDraw::currentPicture(*video->node());
            ASSERT_NE(shown, nullptr) << "frame " << index;
            EXPECT_EQ(shown->format(), bmTexture) << "frame " << index;
            EXPECT_EQ(shown->bits(), nullptr) << "frame " << index;
            EXPECT_NE(shown->texture(), nullptr) << "frame " << index;
            list.render();
            list.clearPresentRects();
            const std::vector<uint8_t>& drawn = client.layer->presentedFrame();
            ASSERT_EQ(drawn.size(), size_t(kShowClipWidth) * size_t(kShowClipHeight) * 4);
            const std::vector<uint32_t>& reference = m_references[size_t(index)];
            int largest = 0;
            for (size_t i = 0; i < reference.size(); i++)
                for (int c = 0; c < 3; c++)
                    largest = std::max(largest, std::abs(int(drawn[i * 4 + size_t(c)]) -
                                                         int(reference[i] >> (16 - 8 * c) & 0xFF)));
            EXPECT_LE(largest, 2) << "frame " << index;
        });
        EXPECT_EQ(judged, std::size(kShowWatchedFrames)) << "last frame " << engine->lastFrameTime();
        call(toplevel, stream->toValue(), "close");
        if (SoundMix* mix = player.globals()->soundMixIfMade())
            mix->close(false);
        list.removeObject(video->node(), false);
        player.lendContentFileManager(nullptr);
    });
}

TEST_F(NetStreamVideoShowTest, AServersStreamShowsItsFramesAndIsHeard) {
    net_testing::RtmpTestServer server;
    const std::vector<ShowTag> tags = m_tags;
    server.setCommandHandler([tags](net_testing::RtmpTestServer& s, const std::vector<net_testing::Amf0Value>& values) {
        if (values.empty() || values[0].text != "play")
            return false;
        s.sendUserControl(0, 1);
        s.sendStreamStatus(1, "NetStream.Play.Start", "status", "Started playing clip.");
        for (const ShowTag& tag : tags)
            s.sendStreamMessage(tag.type, 1, tag.time, tag.data);
        return true;
    });
    withLoadedContent(kApplication, kShowLogTable, ShowLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                          PlayerToplevel* toplevel = loaded.toplevel;
                          auto* connection =
                              static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                          const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
                          ASSERT_EQ(raised(core, [&] {
                                        set(toplevel, connection->toValue(), "objectEncoding", core.intToValue(0));
                                        call(toplevel, connection->toValue(), "connect", {textValue(core, url.c_str())});
                                    }).name,
                                    "");
                          for (RealTimeWait wait(std::chrono::milliseconds(10));
                               wait.next() && !connection->get_connected();)
                              player.serviceNetConnections();
                          ASSERT_TRUE(connection->get_connected());
                          Nerith::ScriptInstance* stream = nullptr;
                          ASSERT_EQ(raised(core, [&] {
                                        stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                                    }).name,
                                    "");
                          auto* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
                          ASSERT_NE(engine, nullptr);
                          for (RealTimeWait wait(std::chrono::milliseconds(10));
                               wait.next() && engine->streamId() != 1;)
                              player.serviceNetConnections();
                          PlayerScript::VideoObject* video = attachedVideo(toplevel, core, stream);
                          ASSERT_EQ(raised(core, [&] {
                                        set(toplevel, stream->toValue(), "bufferTime", core.doubleToValue(0.5));
                                        call(toplevel, stream->toValue(), "play", {textValue(core, "clip")});
                                    }).name,
                                    "");
                          watchFrames(player, core, toplevel, stream, video, "127.0.0.1");
                      });
}

}  // namespace
}  // namespace net_script_testing
