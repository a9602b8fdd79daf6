// Local FLV files played through a NetStream on a connection to null, as a
// user plays them, with a Video attached: every frame of the file shows, in
// order and as its codec decodes it; seeks land on key frames and play on;
// ADPCM sound lasts as long as its packets; cut and damaged files end with
// their statuses; the loader counts the file's bytes. Real time: the decode
// pipeline's threads run on the system clock.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CoreLibraryConstants.h"
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "media/audio/SoundMix.h"
#include "media/video/script/VideoObject.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/RealTimeWait.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "tests/net/script/NetStreamClipSupport.h"
#include "tests/net/stream/media/MediaFileWriter.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;
namespace LocalFileBlock = NetTests::Loads;
const Nerith::AotAbcDescriptor* const kLocalFileBlocks[] = {&LocalFileBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLocalFileTable{kLocalFileBlocks, 1};

constexpr int32_t kClipWidth = 160;
constexpr int32_t kClipHeight = 120;
// Twenty frames 200 ms apart: each is due over dozens of service passes.
constexpr int32_t kClipFrames = 20;
constexpr uint32_t kFrameMs = 200;
constexpr int32_t kKeyInterval = 5;
// 44 ADPCM packets of 4096 samples at 44.1 kHz: 4.09 s of sound.
constexpr int32_t kAdpcmPackets = 44;
constexpr int32_t kAdpcmPacketSamples = 4096;
constexpr uint8_t kCueTag = 18;

struct LocalFrame {
    uint32_t time;
    std::vector<uint32_t> picture;  // A R G B words
    int tolerance;
};

struct LocalClip {
    media_test::Bytes file;
    std::vector<LocalFrame> frames;
};

uint32_t adpcmPacketTime(int32_t packet) {
    return uint32_t(int64_t(packet) * kAdpcmPacketSamples * 1000 / 44100);
}

// An onCuePoint data tag naming its time.
media_test::Bytes cuePoint(uint32_t time) {
    media_test::Bytes body = {2};
    media_test::put(body, media_test::key("onCuePoint"));
    body.push_back(3);
    media_test::put(body, media_test::key("time"));
    media_test::put(body, media_test::number(time / 1000.0));
    media_test::put(body, media_test::be(9, 3));
    return body;
}

// The Sorenson clip, a key frame every five frames; with ADPCM sound
// across it, or with two cue points.
LocalClip sorensonClip(bool sound, bool cues) {
    const std::vector<std::vector<uint8_t>> video =
        sorensontest::encodeClip(kClipWidth, kClipHeight, kClipFrames, 90, kKeyInterval);
    const std::vector<std::vector<uint32_t>> pictures =
        sorensontest::decodeClip(video, kClipWidth, kClipHeight);
    LocalClip clip;
    clip.file = media_test::flvHeader(sound, true);
    int32_t packet = 0;
    for (int32_t i = 0; i < kClipFrames; i++) {
        const uint32_t time = uint32_t(i) * kFrameMs;
        for (; sound && packet < kAdpcmPackets && adpcmPacketTime(packet) <= time; packet++)
            media_test::put(
                clip.file, media_test::flvTag(8, adpcmPacketTime(packet), adpcmTagData(kAdpcmPacketSamples)));
        if (cues && (i == 3 || i == 11))
            media_test::put(clip.file, media_test::flvTag(kCueTag, time, cuePoint(time)));
        media_test::Bytes data = {uint8_t(i % kKeyInterval == 0 ? 0x12 : 0x22)};
        data.insert(data.end(), video[size_t(i)].begin(), video[size_t(i)].end());
        media_test::put(clip.file, media_test::flvTag(9, time, data));
        clip.frames.push_back({time, pictures[size_t(i)], 2});
    }
    for (; sound && packet < kAdpcmPackets; packet++)
        media_test::put(clip.file,
                        media_test::flvTag(8, adpcmPacketTime(packet), adpcmTagData(kAdpcmPacketSamples)));
    return clip;
}

// Screen video of a changing pattern, which decodes exactly: version 1
// with every frame whole, or version 2 with a key frame every five frames
// and the changed lines of the rest. Between key frames a band grows from
// the top, its colour new each frame: the lines that changed since the
// key frame and since the frame before are the same.
LocalClip screenClip(int version) {
    const screen_video_testing::ScreenVideoEncoder encoder{kClipWidth, kClipHeight};
    LocalClip clip;
    clip.file = media_test::flvHeader(false, true);
    screen_video_testing::Picture key;
    for (int32_t i = 0; i < kClipFrames; i++) {
        screen_video_testing::Picture picture =
            screen_video_testing::pattern(kClipWidth, kClipHeight, uint32_t(i / kKeyInterval));
        for (int32_t y = 0; y < (i % kKeyInterval) * 20 + 4 && y < kClipHeight; y++)
            for (int32_t x = 0; x < kClipWidth; x++)
                picture.pixels[size_t(y * kClipWidth + x)] = 0x00FF8000 | uint32_t(i * 12);
        const bool isKey = version == 1 || i % kKeyInterval == 0;
        if (isKey)
            key = picture;
        const media_test::Bytes data =
            version == 1 ? encoder.v1(picture) : encoder.v2(picture, isKey ? nullptr : &key);
        const uint32_t time = uint32_t(i) * kFrameMs;
        media_test::put(clip.file, media_test::flvTag(9, time, data));
        std::vector<uint32_t> words;
        for (uint32_t pixel : picture.pixels)
            words.push_back(0xFF000000 | pixel);
        clip.frames.push_back({time, words, 0});
    }
    return clip;
}

// ADPCM sound alone.
LocalClip adpcmClip() {
    LocalClip clip;
    clip.file = media_test::flvHeader(true, false);
    for (int32_t packet = 0; packet < kAdpcmPackets; packet++)
        media_test::put(clip.file,
                        media_test::flvTag(8, adpcmPacketTime(packet), adpcmTagData(kAdpcmPacketSamples)));
    return clip;
}

// Where the tag `index` (0 the first) of an FLV file starts.
size_t tagAt(const media_test::Bytes& file, int index) {
    size_t at = 13;
    for (int i = 0; i < index; i++)
        at += 11 + (size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3]) + 4;
    return at;
}

// The time of the last tag that lies whole within the first `length`
// bytes.
uint32_t lastWholeTagTime(const media_test::Bytes& file, size_t length) {
    uint32_t time = 0;
    for (size_t at = 13; at + 11 <= length;) {
        const size_t end =
            at + 11 + (size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3]) + 4;
        if (end > length)
            break;
        time = uint32_t(file[at + 7]) << 24 | uint32_t(file[at + 4]) << 16 | uint32_t(file[at + 5]) << 8 |
               file[at + 6];
        at = end;
    }
    return time;
}

// What a play showed and said.
struct LocalRun {
    std::vector<std::string> codes;
    // The frames as they showed, by time; those whose picture was not the
    // clip's, with the difference.
    std::vector<uint32_t> shown;
    std::vector<std::string> unlike;
    double time = 0;
    size_t audioFrames = 0;
    double bytesLoaded = 0;
    double bytesTotal = 0;
    double wallSeconds = 0;
    // Each pass's wall seconds since the play and the stream's time.
    std::vector<std::pair<double, double>> passes;

    bool heard(const std::string& code) const {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    bool stopped() const { return !codes.empty() && codes.back() == "NetStream.Play.Stop"; }
};

// What a test does during a play, pass by pass: it sees the run so far
// and may seek (seconds).
struct LocalPass {
    const LocalRun& run;
    std::function<void(double)> seek;
};

class NetStreamLocalFileTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        m_virtualClock = ioskit::installClock(&ioskit::systemClock());
        m_previousOutput = ioskit::installAudioOutputProvider(&m_capture);
    }
    void TearDown() override {
        ioskit::installAudioOutputProvider(m_previousOutput);
        ioskit::installClock(m_virtualClock);
        NetScriptTest::TearDown();
    }

    // Plays `url` (a file of the folder lent as local content's files, or
    // a download in remote content), a pass every 5 ms, until `done` holds (by default the
    // stream's stop) or 25 s went by; each newly shown frame is judged
    // against the clip's frame of its time.
    LocalRun play(const LocalClip& clip, const std::string& url,
                  const std::function<void(LocalPass&)>& act = {},
                  const std::function<bool(const LocalRun&)>& done = {}) {
        LocalRun run;
        // A download plays in remote content, a file in local content.
        const int32_t sandbox = url.rfind("file:", 0) == 0 ? kLocalWithFile : kRemote;
        withLoadedContent(
            sandbox, kLocalFileTable, LocalFileBlock::aotAbcDescriptor,
            [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                PlayerToplevel* toplevel = loaded.toplevel;
                player.lendContentFileManager(m_files);
                Nerith::ScriptInstance* log = Nerith::scriptObjectOf(
                    loaded.call(LocalFileBlock::Script_NetLoadTest::Global::Name::newLog));
                Nerith::ScriptInstance* stream = nullptr;
                Nerith::ScriptInstance* video = nullptr;
                ASSERT_EQ(
                    raised(core,
                           [&] {
                               auto* connection = static_cast<NetConnectionObject*>(
                                   make(toplevel, Abc::NetConnection::kClassId));
                               call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                               stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                               set(toplevel, stream->toValue(), "client", log->toValue());
                               call(toplevel, log->toValue(), "listenFor",
                                    {stream->toValue(), textValue(core, "netStatus")});
                               video = make(toplevel, Abc::Video::kClassId,
                                            {core.intToValue(kClipWidth), core.intToValue(kClipHeight)});
                               call(toplevel, video->toValue(), "attachNetStream", {stream->toValue()});
                               call(toplevel, stream->toValue(), "play", {textValue(core, url.c_str())});
                           })
                        .name,
                    "");
                NetStreamEngine* engine = static_cast<PlayerScript::NetStreamObject*>(stream)->engine();
                ASSERT_NE(engine, nullptr);
                auto* events = static_cast<Nerith::ArrayObject*>(
                    Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
                LocalPass pass{run, [&](double seconds) {
                                   EXPECT_EQ(raised(core,
                                                    [&] {
                                                        call(toplevel, stream->toValue(), "seek",
                                                             {core.doubleToValue(seconds)});
                                                    })
                                                 .name,
                                             "");
                               }};
                const auto start = std::chrono::steady_clock::now();
                int32_t lastShown = -1;
                for (RealTimeWait wait(std::chrono::milliseconds(5), std::chrono::milliseconds(25000));
                     wait.next();) {
                    player.processURLRequests(false);
                    player.startQueuedUrlStreams();
                    player.messageQueue().processASyncMessages(100);
                    player.serviceNetConnections();
                    for (uint32_t i = uint32_t(run.codes.size()); i < events->getLength(); i++)
                        run.codes.push_back(textOf(
                            core,
                            get(toplevel, get(toplevel, events->getIndexedProperty(i), "info"), "code")));
                    if (const int32_t shownTime = engine->lastFrameTime();
                        shownTime != lastShown && shownTime >= 0) {
                        lastShown = shownTime;
                        run.shown.push_back(uint32_t(shownTime));
                        judge(clip, uint32_t(shownTime),
                              VideoDraw::currentPicture(
                                  *static_cast<PlayerScript::VideoObject*>(video)->node()),
                              run);
                    }
                    run.time = core.valueToNumber(get(toplevel, stream->toValue(), "time"));
                    run.bytesLoaded = core.valueToNumber(get(toplevel, stream->toValue(), "bytesLoaded"));
                    run.bytesTotal = core.valueToNumber(get(toplevel, stream->toValue(), "bytesTotal"));
                    run.wallSeconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    run.passes.push_back({run.wallSeconds, run.time});
                    if (act)
                        act(pass);
                    if (done ? done(run) : run.stopped())
                        break;
                }
                run.audioFrames = m_capture.frames();
                call(toplevel, stream->toValue(), "close");
                // The mixer's output goes before the capture it plays into.
                if (SoundMix* mix = player.globals()->soundMixIfMade())
                    mix->close(false);
                player.lendContentFileManager(nullptr);
            });
        return run;
    }

    // The play of a file of the bytes, which the content's file manager
    // reaches.
    LocalRun playFile(const LocalClip& clip, const media_test::Bytes& bytes,
                      const std::function<void(LocalPass&)>& act = {},
                      const std::function<bool(const LocalRun&)>& done = {}) {
        const media_test::TemporaryFile file(bytes, "clip.flv");
        EXPECT_TRUE(file.written());
        PosixFileManager files{file.folder().c_str()};
        m_files = &files;
        LocalRun run = play(clip, file.url(), act, done);
        m_files = nullptr;
        return run;
    }

private:
    static void judge(const LocalClip& clip, uint32_t time, SBitmapCore* shown, LocalRun& run) {
        const auto frame = std::find_if(clip.frames.begin(), clip.frames.end(),
                                        [&](const LocalFrame& f) { return f.time == time; });
        if (frame == clip.frames.end())
            return;
        const int difference =
            shown != nullptr ? largestDifference(*shown, frame->picture, kClipWidth, kClipHeight) : 256;
        if (difference > frame->tolerance)
            run.unlike.push_back(std::to_string(time) + " ms differs by " + std::to_string(difference));
    }

    ioskit::Clock* m_virtualClock = nullptr;
    ioskit::AudioCapture m_capture;
    ioskit::AudioOutputProvider* m_previousOutput = nullptr;
    // The files of the play under way; none for a download.
    PosixFileManager* m_files = nullptr;
};

// The frames of the clip that did not show, but for those whose whole
// time no pass saw (a machine too busy to step the player then skips
// them, as a user's would).
std::vector<uint32_t> missedFrames(const LocalClip& clip, const LocalRun& run) {
    std::vector<uint32_t> missed;
    for (size_t i = 0; i < clip.frames.size(); i++) {
        const uint32_t from = clip.frames[i].time;
        const uint32_t until = i + 1 < clip.frames.size() ? clip.frames[i + 1].time : from + kFrameMs;
        const bool seen =
            std::any_of(run.passes.begin(), run.passes.end(), [&](const std::pair<double, double>& pass) {
                return pass.second * 1000 >= from && pass.second * 1000 < until;
            });
        if (seen && std::find(run.shown.begin(), run.shown.end(), from) == run.shown.end())
            missed.push_back(from);
    }
    return missed;
}

// How far the stream's time ran ahead of the wall since its first frame.
double leadOverTheWall(const LocalRun& run) {
    double lead = 0;
    double firstWall = -1;
    for (const std::pair<double, double>& pass : run.passes) {
        if (firstWall < 0 && pass.second > 0)
            firstWall = pass.first - pass.second;
        if (firstWall >= 0)
            lead = std::max(lead, pass.second - (pass.first - firstWall));
    }
    return lead;
}

std::string listed(const std::vector<uint32_t>& times) {
    std::string text;
    for (uint32_t time : times)
        text += std::to_string(time) + " ";
    return text;
}

TEST_F(NetStreamLocalFileTest, EveryFrameOfTheFileShowsInOrderToItsEnd) {
    struct Case {
        const char* name;
        LocalClip clip;
    };
    const Case cases[] = {
        {"Sorenson", sorensonClip(false, false)},
        {"Sorenson with cue points", sorensonClip(false, true)},
        {"Sorenson with ADPCM sound", sorensonClip(true, false)},
        {"screen video 1", screenClip(1)},
        {"screen video 2", screenClip(2)},
    };
    for (const Case& c : cases) {
        const LocalRun run = playFile(c.clip, c.clip.file);
        ASSERT_TRUE(run.stopped()) << c.name;
        EXPECT_EQ(run.codes.front(), "NetStream.Play.Start") << c.name;
        EXPECT_EQ(listed(missedFrames(c.clip, run)), "") << c.name << ": shown " << listed(run.shown);
        EXPECT_TRUE(std::is_sorted(run.shown.begin(), run.shown.end()))
            << c.name << ": " << listed(run.shown);
        EXPECT_LT(leadOverTheWall(run), 0.3) << c.name << ": the time jumped ahead";
        EXPECT_TRUE(run.unlike.empty()) << c.name << ": " << (run.unlike.empty() ? "" : run.unlike.front());
        EXPECT_GE(run.time, c.clip.frames.back().time / 1000.0) << c.name;
    }
    // The same from a progressive download.
    const LocalClip screen = screenClip(1);
    net_testing::LoopbackHttpServer server;
    server.serve("/screen.flv", "video/x-flv", std::string(screen.file.begin(), screen.file.end()));
    const LocalRun download = play(screen, server.url("127.0.0.1", "/screen.flv"));
    ASSERT_TRUE(download.stopped());
    EXPECT_EQ(listed(missedFrames(screen, download)), "") << "downloaded: shown " << listed(download.shown);
    EXPECT_LT(leadOverTheWall(download), 0.3) << "downloaded";
    EXPECT_TRUE(download.unlike.empty()) << (download.unlike.empty() ? "" : download.unlike.front());
}

// 44 packets of 4096 samples: the sound, and the stream's time with it,
// last their 4.09 s.
TEST_F(NetStreamLocalFileTest, AdpcmSoundLastsAsLongAsItsPackets) {
    const LocalClip clip = adpcmClip();
    const LocalRun run = playFile(clip, clip.file);
    ASSERT_TRUE(run.stopped());
    const double samples = double(kAdpcmPackets) * kAdpcmPacketSamples;
    EXPECT_GE(run.time, adpcmPacketTime(kAdpcmPackets - 1) / 1000.0);
    EXPECT_GE(run.wallSeconds, 4.0);
    // What reached the output by the stop: on a busy machine the last
    // blocks may still be on their way, never half of them.
    EXPECT_GE(double(run.audioFrames), 0.8 * samples);
    EXPECT_LE(double(run.audioFrames), 1.05 * samples);
}

// A seek to each key frame, back and forth, to a time between key frames
// (the next key frame) and to one past the last key frame (that key
// frame): each is told, shows its key frame first and plays on; the stream
// stops once, at the file's end.
TEST_F(NetStreamLocalFileTest, SeeksLandOnKeyFramesAndPlayOn) {
    const LocalClip clip = sorensonClip(false, false);
    struct Seek {
        double target;
        uint32_t landing;
    };
    const Seek seeks[] = {{2.0, 2000}, {1.0, 1000}, {0, 0}, {3.0, 3000}, {1.5, 2000}, {3.5, 3000}};
    size_t next = 0;
    size_t shownAtSeek = 0;
    std::vector<std::string> failures;
    const LocalRun run = playFile(clip, clip.file, [&](LocalPass& pass) {
        const std::vector<uint32_t>& shown = pass.run.shown;
        if (next > 0 && shown.size() > shownAtSeek) {
            // The first frame after the seek is its key frame.
            if (shown[shownAtSeek] != seeks[next - 1].landing)
                failures.push_back("seek " + std::to_string(seeks[next - 1].target) + " showed " +
                                   std::to_string(shown[shownAtSeek]) + " first");
        }
        // Each seek once the one before it played on by two frames.
        const bool playedOn = next == 0 ? shown.size() >= 3 : shown.size() >= shownAtSeek + 2;
        if (next < std::size(seeks) && playedOn) {
            shownAtSeek = shown.size();
            pass.seek(seeks[next++].target);
        }
    });
    EXPECT_EQ(next, std::size(seeks)) << "seeks made";
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_TRUE(run.stopped()) << (run.codes.empty() ? "nothing" : run.codes.back());
    EXPECT_EQ(std::count(run.codes.begin(), run.codes.end(), "NetStream.Seek.Notify"),
              long(std::size(seeks)));
    EXPECT_EQ(std::count(run.codes.begin(), run.codes.end(), "NetStream.Play.Stop"), 1);
    EXPECT_FALSE(run.heard("NetStream.Seek.InvalidTime"));
    EXPECT_TRUE(run.unlike.empty()) << run.unlike.front();
    // After the last seek the file plays to its last frame.
    EXPECT_EQ(run.shown.back(), clip.frames.back().time);
    EXPECT_GE(run.time, clip.frames.back().time / 1000.0);
}

// The loader's counts: a local file's size from its start, a download's as
// it arrives, whole at the end.
TEST_F(NetStreamLocalFileTest, BytesLoadedAndTotalCountTheFile) {
    const LocalClip clip = adpcmClip();
    const double size = double(clip.file.size());
    const LocalRun local = playFile(clip, clip.file);
    ASSERT_TRUE(local.stopped());
    EXPECT_EQ(local.bytesLoaded, size);
    EXPECT_EQ(local.bytesTotal, size);

    net_testing::LoopbackHttpServer server;
    const std::string body(clip.file.begin(), clip.file.end());
    server.serve("/sized.flv", "video/x-flv", body);
    server.respond("/unsized.flv",
                   "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nConnection: close\r\n\r\n" + body);
    for (const char* path : {"/sized.flv", "/unsized.flv"}) {
        double firstLoaded = -1;
        const LocalRun download = play(clip, server.url("127.0.0.1", path), [&](LocalPass& pass) {
            if (firstLoaded < 0 && pass.run.heard("NetStream.Play.Start"))
                firstLoaded = pass.run.bytesLoaded;
        });
        ASSERT_TRUE(download.stopped()) << path;
        EXPECT_GT(firstLoaded, 0) << path << ": bytes had arrived when the play started";
        EXPECT_EQ(download.bytesLoaded, size) << path;
        EXPECT_EQ(download.bytesTotal, size) << path;
    }
}

// Cut files play what they hold and end with the end of play; a tag whose
// size the field after it does not repeat ends reading with the file
// structure status, and a header whose tags would start inside it plays
// nothing.
TEST_F(NetStreamLocalFileTest, CutAndDamagedFilesEndWithTheirStatuses) {
    const media_test::Bytes whole = sorensonClip(true, false).file;
    auto cut = [&](size_t length) {
        return media_test::Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length));
    };
    auto flipped = [&](size_t at, uint8_t bits) {
        media_test::Bytes damaged = whole;
        damaged[at] ^= bits;
        return damaged;
    };
    struct Case {
        const char* name;
        media_test::Bytes file;
        std::vector<std::string> codes;  // in order, among others
        uint32_t playsTo;                // ms the time reaches
    };
    const size_t third = whole.size() / 3;
    const size_t half = whole.size() / 2;
    const size_t fifth = tagAt(whole, 5);
    const Case cases[] = {
        {"cut at 9 bytes", cut(9), {"NetStream.Play.Start", "NetStream.Play.Stop"}, 0},
        {"cut at 13 bytes", cut(13), {"NetStream.Play.Start", "NetStream.Play.Stop"}, 0},
        {"cut at a third",
         cut(third),
         {"NetStream.Play.Start", "NetStream.Play.Stop"},
         lastWholeTagTime(whole, third)},
        {"cut at a half",
         cut(half),
         {"NetStream.Play.Start", "NetStream.Play.Stop"},
         lastWholeTagTime(whole, half)},
        {"a tag larger than the rest",
         flipped(fifth + 1, 0x40),
         {"NetStream.Play.Start", "NetStream.Play.Stop"},
         lastWholeTagTime(whole, fifth)},
        {"a tag size one bit short",
         flipped(fifth + 3, 0x01),
         {"NetStream.Play.Start", "NetStream.Play.FileStructureInvalid", "NetStream.Play.Stop"},
         lastWholeTagTime(whole, fifth)},
        {"a previous-tag size flipped",
         flipped(tagAt(whole, 6) - 1, 0x20),
         {"NetStream.Play.Start", "NetStream.Play.FileStructureInvalid", "NetStream.Play.Stop"},
         lastWholeTagTime(whole, fifth)},
        {"a header that ends before its tags", flipped(8, 0x0F), {"NetStream.Play.FileStructureInvalid"}, 0},
    };
    for (const Case& c : cases) {
        const bool endsWithStop = c.codes.back() == "NetStream.Play.Stop";
        const LocalRun run = playFile({c.file, {}}, c.file, {}, [&](const LocalRun& r) {
            return endsWithStop ? r.stopped() : r.heard(c.codes.back());
        });
        std::vector<std::string> heard;
        for (const std::string& code : run.codes)
            if (std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end())
                heard.push_back(code);
        EXPECT_EQ(heard, c.codes) << c.name << ": last heard "
                                  << (run.codes.empty() ? std::string("nothing") : run.codes.back());
        EXPECT_GE(run.time, c.playsTo / 1000.0 - 0.25) << c.name;
    }
}

}  // namespace
}  // namespace net_script_testing
