// A script NetStream on a NetConnection connected to null plays a local FLV
// file: its status events and the metadata it keeps, stepped by the
// player's connection service on the test's thread.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "platform/ioskit/SystemClock.h"
#include "player/CorePlayer.h"
#include "storage/files/ios/PosixFileManager.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace net_script_testing {
namespace {

using PlayerScript::NetConnectionObject;

namespace ProgressiveLogBlock = NetTests::Loads;
namespace ProgressiveLogGlobals = ProgressiveLogBlock::Script_NetLoadTest::Global::Name;
const Nerith::AotAbcDescriptor* const kProgressiveLogBlocks[] = {&ProgressiveLogBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kProgressiveLogTable{kProgressiveLogBlocks, 1};

using Bytes = std::vector<uint8_t>;

void putBigEndian(Bytes& to, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(uint8_t(value >> (8 * i)));
}

void putTag(Bytes& file, uint8_t type, uint32_t time, const Bytes& data) {
    file.push_back(type);
    putBigEndian(file, data.size(), 3);
    putBigEndian(file, time & 0xFFFFFF, 3);
    file.push_back(uint8_t(time >> 24));
    putBigEndian(file, 0, 3);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, data.size() + 11, 4);
}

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
    putBigEndian(meta, bits, 8);
    putBigEndian(meta, 9, 3);
    putTag(file, 18, 0, meta);
    for (int i = 0; i < 10; ++i)
        putTag(file, 8, uint32_t(i * 26), Bytes(104, 0x2F));
    return file;
}

// An AAC sequence header, then ten raw AAC tags 23 ms apart.
Bytes aacFlv() {
    Bytes file = {'F', 'L', 'V', 1, 4, 0, 0, 0, 9, 0, 0, 0, 0};
    putTag(file, 8, 0, {0xAF, 0x00, 0x12, 0x10});
    for (int i = 0; i < 10; ++i)
        putTag(file, 8, uint32_t(i * 23), {0xAF, 0x01, 0x21, 0x1B, 0x94});
    return file;
}

class NetStreamProgressiveTest : public NetScriptTest {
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
    // Runs the player's loads and connection service until the stream
    // stopped: at most 1000 passes 5 ms apart.
    static bool serviceUntilStopped(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                    Nerith::ScriptInstance* log) {
        for (int pass = 0; pass < 1000; pass++) {
            player.startQueuedUrlStreams();
            player.messageQueue().processASyncMessages(100);
            player.serviceNetConnections();
            const std::vector<std::string> heard = codes(core, toplevel, log);
            if (!heard.empty() && heard.back() == "NetStream.Play.Stop")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void SetUp() override {
        NetScriptTest::SetUp();
        m_virtualClock = ioskit::installClock(&ioskit::systemClock());
    }
    void TearDown() override {
        ioskit::installClock(m_virtualClock);
        NetScriptTest::TearDown();
    }

private:
    ioskit::Clock* m_virtualClock = nullptr;
};

TEST_F(NetStreamProgressiveTest, ALocalFlvPlaysWithItsMetadataToTheStop) {
    char folder[] = "/tmp/netstream-progressive-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/clip.flv";
    const Bytes file = mp3Flv();
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
    PosixFileManager files{folder};
    withLoadedContent(kLocalWithFile, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        Nerith::ScriptInstance* stream = playing(core, toplevel, log, "file://" + path);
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
    unlink(path.c_str());
    rmdir(folder);
}

TEST_F(NetStreamProgressiveTest, ALocalAacFlvFailsItsPlay) {
    char folder[] = "/tmp/netstream-progressive-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/aac.flv";
    const Bytes file = aacFlv();
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
    PosixFileManager files{folder};
    withLoadedContent(kLocalWithFile, kProgressiveLogTable, ProgressiveLogBlock::aotAbcDescriptor,
                      [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
        PlayerToplevel* toplevel = loaded.toplevel;
        player.lendContentFileManager(&files);
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(ProgressiveLogGlobals::newLog));
        playing(core, toplevel, log, "file://" + path);
        ASSERT_TRUE(serviceUntilStopped(player, core, toplevel, log));
        // Nothing decodes AAC: the decoder does not open.
        const std::vector<std::string> heard = codes(core, toplevel, log);
        EXPECT_NE(std::find(heard.begin(), heard.end(), "NetStream.Play.Failed"), heard.end());
        EXPECT_EQ(heard.back(), "NetStream.Play.Stop");
        player.lendContentFileManager(nullptr);
    });
    unlink(path.c_str());
    rmdir(folder);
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

}  // namespace
}  // namespace net_script_testing
