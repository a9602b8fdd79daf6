// A script NetStream on a NetConnection connected to null plays a local FLV
// file: its status events and the metadata it keeps, stepped by the
// player's connection service on the test's thread.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/script/RealTimeNetScriptTest.h"
#include "tests/net/stream/media/MediaFileWriter.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

namespace ProgressiveLogBlock = NetTests::Loads;
namespace ProgressiveLogGlobals = ProgressiveLogBlock::Script_NetLoadTest::Global::Name;
const Nerith::AotAbcDescriptor* const kProgressiveLogBlocks[] = {&ProgressiveLogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kProgressiveLogTable{kProgressiveLogBlocks, 1};

using Bytes = std::vector<uint8_t>;

// onMetaData {duration: 0.25}, then ten MP3 audio tags 26 ms apart.
Bytes mp3Flv() {
    Bytes file = {'F', 'L', 'V', 1, 4, 0, 0, 0, 9, 0, 0, 0, 0};
    Bytes meta = {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 3, 0, 8};
    for (char c : std::string("duration"))
        meta.push_back(uint8_t(c));
    meta.push_back(0);
    const double duration = 0.25;
    uint64_t bits = 0;
    std::memcpy(&bits, &duration, sizeof bits);
    media_test::put(meta, bits, 8);
    media_test::put(meta, 9, 3);
    media_test::put(file, media_test::flvTag(18, 0, meta));
    for (int i = 0; i < 10; ++i)
        media_test::put(file, media_test::flvTag(8, uint32_t(i * 26), Bytes(104, 0x2F)));
    return file;
}

// An AAC sequence header, then ten raw AAC tags 23 ms apart.
Bytes aacFlv() {
    Bytes file = {'F', 'L', 'V', 1, 4, 0, 0, 0, 9, 0, 0, 0, 0};
    media_test::put(file, media_test::flvTag(8, 0, {0xAF, 0x00, 0x12, 0x10}));
    for (int i = 0; i < 10; ++i)
        media_test::put(file, media_test::flvTag(8, uint32_t(i * 23), {0xAF, 0x01, 0x21, 0x1B, 0x94}));
    return file;
}

class NetStreamProgressiveTest : public RealTimeNetScriptTest {
protected:
    // The codes of the stream's status events that the log heard.
    static std::vector<std::string> codes(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                          Nerith::ScriptInstance* log) {
        std::vector<std::string> heard;
        auto* events =
            static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(get(toplevel, log->toValue(), "events")));
        for (uint32_t i = 0; i < events->getLength(); i++)
            heard.push_back(textOf(core, get(toplevel, get(toplevel, events->getIndexedProperty(i), "info"), "code")));
        return heard;
    }
    // A NetStream on a connection to null, heard by `log`, playing `url`.
    static Nerith::ScriptInstance* playing(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                                           const std::string& url) {
        Nerith::ScriptInstance* stream = nullptr;
        EXPECT_EQ(raised(core, [&] {
                      auto* connection =
                          static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                      call(toplevel, stream->toValue(), "play", {textValue(core, url.c_str())});
                  }).name,
                  "");
        return stream;
    }
    static Nerith::TaggedValue byteArray(PlayerToplevel* toplevel, const uint8_t* bytes, size_t length) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(
            toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
        array->store().write(bytes, uint32_t(length));
        return array->toValue();
    }
    static std::vector<double> numbers(PlayerAvmCore& core, Nerith::TaggedValue array) {
        std::vector<double> values;
        auto* items = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(array));
        for (uint32_t i = 0; i < items->getLength(); i++)
            values.push_back(core.valueToNumber(items->getIndexedProperty(i)));
        return values;
    }
    // Runs the player's loads and connection service until done() holds:
    // passes 5 ms apart for at most 30 s. The download server and the
    // stream's worker are threads: on a loaded machine, under collector
    // stress, a count of passes ran out before they had had their turns.
    static bool serviceUntil(CTPlayer& player, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            player.processURLRequests(false);
            player.startQueuedUrlStreams();
            player.messageQueue().processASyncMessages(100);
            player.policyFiles().poll();
            player.serviceNetConnections();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The same until the stream stopped.
    static bool serviceUntilStopped(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                    Nerith::ScriptInstance* log) {
        return serviceUntil(player, [&] {
            const std::vector<std::string> heard = codes(core, toplevel, log);
            return !heard.empty() && heard.back() == "NetStream.Play.Stop";
        });
    }
};

TEST_F(NetStreamProgressiveTest, ALocalFlvPlaysWithItsMetadataToTheStop) {
    const media_test::TemporaryFile file(mp3Flv(), "clip.flv");
    ASSERT_TRUE(file.written());
    PosixFileManager files{file.folder().c_str()};
    withLoadedContent(kLocalWithFile, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        Nerith::ScriptInstance* stream = playing(core, toplevel, log, file.url());
        const bool stopped = serviceUntilStopped(player, core, toplevel, log);
        const std::vector<std::string> heard = codes(core, toplevel, log);
        ASSERT_TRUE(stopped) << (heard.empty() ? std::string("nothing") : heard.back());
        EXPECT_EQ(heard.front(), "NetStream.Play.Start");
        // The stream kept the file's metadata, as its info shows.
        const Nerith::TaggedValue info = get(toplevel, stream->toValue(), "info");
        EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, get(toplevel, info, "metaData"), "duration")), 0.25);
        EXPECT_GE(core.valueToNumber(get(toplevel, stream->toValue(), "time")), 0.234);
        player.lendContentFileManager(nullptr);
    });
}

TEST_F(NetStreamProgressiveTest, ALocalAacFlvFailsItsPlay) {
    const media_test::TemporaryFile file(aacFlv(), "aac.flv");
    ASSERT_TRUE(file.written());
    PosixFileManager files{file.folder().c_str()};
    withLoadedContent(kLocalWithFile, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        // Held, as script holds a stream it plays: a stream nothing holds
        // may be collected, and its play ends unheard.
        Nerith::ScriptInstance* stream = playing(core, toplevel, log, file.url());
        ASSERT_TRUE(serviceUntilStopped(player, core, toplevel, log));
        // Nothing decodes AAC: the decoder does not open.
        const std::vector<std::string> heard = codes(core, toplevel, log);
        EXPECT_NE(std::find(heard.begin(), heard.end(), "NetStream.Play.Failed"), heard.end());
        EXPECT_EQ(heard.back(), "NetStream.Play.Stop");
        EXPECT_GE(core.valueToNumber(get(toplevel, stream->toValue(), "time")), 0);
        player.lendContentFileManager(nullptr);
    });
}

// From 127.0.0.1, with its length and without (the end of the answer ends
// the download), the file plays to its stop and its metadata is kept.
TEST_F(NetStreamProgressiveTest, ADownloadFromLoopbackPlaysToTheStop) {
    const Bytes file = mp3Flv();
    const std::string body(file.begin(), file.end());
    net_testing::LoopbackHttpServer server;
    server.serve("/sized.flv", "video/x-flv", body);
    server.respond("/unsized.flv", "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nConnection: close\r\n\r\n" + body);
    for (const char* path : {"/sized.flv", "/unsized.flv"}) {
        withLoadedContent(kRemote, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
            Nerith::ScriptInstance* stream = playing(core, toplevel, log, server.url("127.0.0.1", path));
            const bool stopped = serviceUntilStopped(player, core, toplevel, log);
            const std::vector<std::string> heard = codes(core, toplevel, log);
            ASSERT_TRUE(stopped) << path << " " << (heard.empty() ? std::string("nothing") : heard.back());
            EXPECT_EQ(heard.front(), "NetStream.Play.Start") << path;
            const Nerith::TaggedValue info = get(toplevel, stream->toValue(), "info");
            EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, get(toplevel, info, "metaData"), "duration")), 0.25);
            call(toplevel, stream->toValue(), "close");
        });
    }
    EXPECT_EQ(server.requestHeads().size(), 2u);
}

// play(null): script's FLV bytes play through appendBytes; the actions and
// the mode are checked; the client hears the seek points.
TEST_F(NetStreamProgressiveTest, PlayNullPlaysTheBytesScriptAppends) {
    const Bytes file = mp3Flv();
    withLoadedContent(kRemote, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        Nerith::ScriptInstance* stream = nullptr;
        const Nerith::TaggedValue whole = byteArray(toplevel, file.data(), file.size());
        const uint8_t garbage[9] = {'N', 'O', 'T', ' ', 'A', 'N', ' ', 'F', 'L'};
        const Nerith::TaggedValue unrecognised = byteArray(toplevel, garbage, sizeof garbage);
        ASSERT_EQ(raised(core, [&] {
                      auto* connection =
                          static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      set(toplevel, stream->toValue(), "client", log->toValue());
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                  }).name,
                  "");
        // Outside appendBytes mode, and with a null or an unknown argument.
        const std::vector<std::function<void()>> refused = {
            [&] { call(toplevel, stream->toValue(), "appendBytesAction", {textValue(core, "resetBegin")}); },
            [&] { call(toplevel, stream->toValue(), "appendBytes", {whole}); },
            [&] {
                call(toplevel, stream->toValue(), "play", {Nerith::kNullObjectValue});
                call(toplevel, stream->toValue(), "appendBytes", {Nerith::kNullObjectValue});
            },
            [&] { call(toplevel, stream->toValue(), "appendBytesAction", {textValue(core, "rewind")}); },
            [&] { call(toplevel, stream->toValue(), "appendBytesAction", {Nerith::kNullObjectValue}); },
        };
        for (size_t i = 0; i < refused.size(); i++) {
            const Raised error = raised(core, refused[i]);
            EXPECT_EQ(error.name, "TypeError") << i;
            EXPECT_EQ(error.id, 2004) << i;
        }
        const Nerith::TaggedValue seekPoints = get(toplevel, log->toValue(), "seekPoints");
        ASSERT_EQ(raised(core, [&] {
                      // Nine bytes of no FLV stop the reading until a reset.
                      call(toplevel, stream->toValue(), "appendBytes", {unrecognised});
                      call(toplevel, stream->toValue(), "appendBytes", {whole});
                  }).name,
                  "");
        EXPECT_TRUE(numbers(core, seekPoints).empty());
        ASSERT_EQ(raised(core, [&] {
                      call(toplevel, stream->toValue(), "appendBytesAction", {textValue(core, "resetBegin")});
                      // In three pieces, the first and the last cut inside a tag.
                      const size_t cuts[] = {0, 30, 200, file.size()};
                      for (int i = 0; i < 3; i++)
                          call(toplevel, stream->toValue(), "appendBytes",
                               {byteArray(toplevel, file.data() + cuts[i], cuts[i + 1] - cuts[i])});
                      call(toplevel, stream->toValue(), "appendBytesAction", {textValue(core, "endSequence")});
                  }).name,
                  "");
        // Without the header's video flag every tag is a seek point: the
        // data tag, then the ten audio tags (position counted after the
        // reset).
        const std::vector<double> points = numbers(core, seekPoints);
        ASSERT_EQ(points.size(), 22u);
        EXPECT_EQ(points[0], 0);
        EXPECT_EQ(points[1], 13);
        EXPECT_DOUBLE_EQ(points[20], 0.234);
        EXPECT_EQ(points[21], double(file.size() - (104 + 15)));
        // The end of the sequence lets the short buffer play: its time
        // passes the last tag's.
        ASSERT_TRUE(serviceUntil(player, [&] {
            return core.valueToNumber(get(toplevel, stream->toValue(), "time")) >= 0.234;
        }));
        const std::vector<std::string> heard = codes(core, toplevel, log);
        EXPECT_EQ(heard, (std::vector<std::string>{"NetStream.Buffer.Full", "NetStream.Buffer.Flush"}));
        const Nerith::TaggedValue info = get(toplevel, stream->toValue(), "info");
        EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, get(toplevel, info, "metaData"), "duration")), 0.25);
    });
}

// A remote URL is downloaded through the player's request queue, with the
// stream's object as its target: kind 0x4000 from the start, 0xC000 for a
// play at 0; a newer play replaces the request waiting.
TEST_F(NetStreamProgressiveTest, ADownloadIsQueuedAsARequestOfItsKind) {
    withLoadedContent(kRemote, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        net_testing::LoopbackHttpServer server;
        const std::string url = server.url("127.0.0.1", "/a.flv");
        Nerith::ScriptInstance* stream = playing(core, toplevel, log, url);
        struct Case {
            std::vector<Nerith::TaggedValue> extra;
            uint32_t kind;
        };
        const Case cases[] = {{{}, 0x4000},
                              {{core.doubleToValue(5)}, 0x4000},
                              {{core.doubleToValue(0)}, 0xC000}};
        for (const Case& c : cases) {
            ASSERT_EQ(raised(core, [&] {
                          const Nerith::TaggedValue text = textValue(core, url.c_str());
                          if (c.extra.empty())
                              call(toplevel, stream->toValue(), "play", {text});
                          else
                              call(toplevel, stream->toValue(), "play", {text, c.extra[0]});
                      }).name,
                      "");
            URLRequest* queued = player.firstQueuedUrlRequest();
            ASSERT_NE(queued, nullptr);
            EXPECT_EQ(queued->next, nullptr);
            EXPECT_EQ(queued->flags, c.kind);
            EXPECT_EQ(std::string(queued->url), url);
            EXPECT_NE(queued->loaderMaker, nullptr);
        }
        call(toplevel, stream->toValue(), "close");
        player.processURLRequests(true);
    });
}

// With checkPolicyFile the policy file is asked for before the media; the
// media plays either way.
TEST_F(NetStreamProgressiveTest, WithCheckPolicyFileThePolicyFileComesFirst) {
    const Bytes file = mp3Flv();
    net_testing::LoopbackHttpServer server;
    server.serve("/clip.flv", "video/x-flv", std::string(file.begin(), file.end()));
    withLoadedContent(kRemote, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        Nerith::ScriptInstance* stream = nullptr;
        ASSERT_EQ(raised(core, [&] {
                      auto* connection =
                          static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                      call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                      stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      set(toplevel, stream->toValue(), "checkPolicyFile", Nerith::kTrueValue);
                      call(toplevel, log->toValue(), "listenFor", {stream->toValue(), textValue(core, "netStatus")});
                      call(toplevel, stream->toValue(), "play",
                           {textValue(core, server.url("127.0.0.1", "/clip.flv").c_str())});
                  }).name,
                  "");
        ASSERT_TRUE(serviceUntilStopped(player, core, toplevel, log));
        call(toplevel, stream->toValue(), "close");
    });
    const std::vector<std::string> lines = server.requestLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("/crossdomain.xml"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("/clip.flv"), std::string::npos) << lines[1];
}

// play2 on a connection to null plays its options' streamName as play
// does, its URL checked unless the transition is a stop.
TEST_F(NetStreamProgressiveTest, Play2PlaysTheStreamNameOfItsOptions) {
    net_testing::LoopbackHttpServer server;
    const std::string remote = server.url("127.0.0.1", "/a.flv");
    struct Case {
        const char* streamName;  // null: none
        const char* transition;  // null: none
        double start;            // -1: none
        const char* error;
        uint32_t kind;  // of the request queued, 0 for none
    };
    const Case cases[] = {
        {remote.c_str(), nullptr, -1, "", 0x4000},
        {remote.c_str(), nullptr, 0, "", 0xC000},
        {"file:///tmp/a.flv", nullptr, -1, "SecurityError", 0},
        {"file:///tmp/a.flv", "STOP", -1, "", 0},
        {nullptr, nullptr, -1, "", 0},
    };
    for (const Case& c : cases) {
        withLoadedContent(kRemote, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            Nerith::ScriptInstance* stream = nullptr;
            ASSERT_EQ(raised(core, [&] {
                          auto* connection =
                              static_cast<NetConnectionObject*>(make(toplevel, Abc::NetConnection::kClassId));
                          call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                          stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                      }).name,
                      "");
            Nerith::ScriptInstance* options = make(toplevel, Abc::NetStreamPlayOptions::kClassId);
            if (c.streamName != nullptr)
                set(toplevel, options->toValue(), "streamName", textValue(core, c.streamName));
            if (c.transition != nullptr)
                set(toplevel, options->toValue(), "transition", textValue(core, c.transition));
            if (c.start >= 0)
                set(toplevel, options->toValue(), "start", core.doubleToValue(c.start));
            const Raised error =
                raised(core, [&] { call(toplevel, stream->toValue(), "play2", {options->toValue()}); });
            const std::string name = c.streamName != nullptr ? c.streamName : "none";
            EXPECT_EQ(error.name, c.error) << name;
            URLRequest* queued = player.firstQueuedUrlRequest();
            EXPECT_EQ(queued != nullptr ? queued->flags : 0u, c.kind) << name;
            player.processURLRequests(true);
        });
    }
}

// preloadEmbeddedData delivers the data before the media of a local file,
// then onPlayStatus "NetStream.Play.Complete".
TEST_F(NetStreamProgressiveTest, APreloadDeliversTheDataBeforeTheMediaThenCompletes) {
    const media_test::TemporaryFile file(mp3Flv(), "clip.flv");
    ASSERT_TRUE(file.written());
    PosixFileManager files{file.folder().c_str()};
    withLoadedContent(
        kLocalWithFile, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
        [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            player.lendContentFileManager(&files);
            Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
            Nerith::ScriptInstance* stream = nullptr;
            ASSERT_EQ(raised(core,
                             [&] {
                                 auto* connection = static_cast<NetConnectionObject*>(
                                     make(toplevel, Abc::NetConnection::kClassId));
                                 call(toplevel, connection->toValue(), "connect", {Nerith::kNullObjectValue});
                                 stream = make(toplevel, Abc::NetStream::kClassId, {connection->toValue()});
                                 set(toplevel, stream->toValue(), "client", log->toValue());
                             })
                          .name,
                      "");
            const Raised none = raised(core, [&] {
                call(toplevel, stream->toValue(), "preloadEmbeddedData", {Nerith::kNullObjectValue});
            });
            EXPECT_EQ(none.id, 2001);
            Nerith::ScriptInstance* options = make(toplevel, Abc::NetStreamPlayOptions::kClassId);
            set(toplevel, options->toValue(), "streamName", textValue(core, file.url().c_str()));
            ASSERT_EQ(
                raised(
                    core,
                    [&] { call(toplevel, stream->toValue(), "preloadEmbeddedData", {options->toValue()}); })
                    .name,
                "");
            const Nerith::TaggedValue statuses = get(toplevel, log->toValue(), "playStatuses");
            auto* heard = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(statuses));
            ASSERT_TRUE(serviceUntil(player, [&] { return heard->getLength() > 0; }));
            EXPECT_EQ(heard->getLength(), 1u);
            EXPECT_EQ(textOf(core, heard->getIndexedProperty(0)), "NetStream.Play.Complete");
            const Nerith::TaggedValue info = get(toplevel, stream->toValue(), "info");
            EXPECT_DOUBLE_EQ(core.valueToNumber(get(toplevel, get(toplevel, info, "metaData"), "duration")),
                             0.25);
            call(toplevel, stream->toValue(), "close");
            player.lendContentFileManager(nullptr);
        });
}

}  // namespace
}  // namespace net_script_testing
