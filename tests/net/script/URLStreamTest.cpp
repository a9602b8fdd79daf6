// zarvo.net.URLStream and URLLoader as content code sees them: a local file
// loaded at the next frame step, the events in their order, the reads, the
// errors of closed streams, short reads and refused URLs, and loads from a
// loopback server (the query a request's variables join, a server gone
// silent).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/local/SignedLibraryCache.h"
#include "net/script/URLRequestObject.h"
#include "net/script/URLStreamObject.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "tests/RealTimeWait.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace net_script_testing {
namespace {

namespace LoadsBlock = NetTests::Loads;
namespace LoadsGlobals = LoadsBlock::Script_NetLoadTest::Global::Name;

const Nerith::AotAbcDescriptor* const kLoadTestBlocks[] = {&LoadsBlock::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kLoadTestBlockTable{kLoadTestBlocks, 1};

class URLStreamClassTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() /
                   ("net-stream-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        globals.storageRoot = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        NetScriptTest::TearDown();
    }

    // A file of the bytes, and its URL.
    std::string fileWith(const char* name, const std::string& bytes) {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return "file://" + (m_folder / name).string();
    }

    template <class Body>
    void withStreamContent(int32_t sandbox, Body&& body) {
        withLoadedContent(sandbox, kLoadTestBlockTable, LoadsBlock::aotAbcDescriptor,
                          [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                              body(player, core, loaded.toplevel, loaded);
                          });
    }

    // A log that hears `types` on the target.
    static Nerith::ScriptInstance* logOf(PlayerAvmCore& core, ContentBlock& loaded,
                                         Nerith::ScriptInstance* target,
                                         std::initializer_list<const char*> types) {
        Nerith::ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LoadsGlobals::newLog));
        for (const char* type : types)
            call(loaded.toplevel, log->toValue(), "listenFor", {target->toValue(), textValue(core, type)});
        return log;
    }
    static std::string joined(PlayerAvmCore& core, PlayerToplevel* toplevel, Nerith::ScriptInstance* log,
                              const char* which) {
        return textOf(core, get(toplevel, log->toValue(), which));
    }
    static Nerith::TaggedValue requestFor(PlayerAvmCore& core, PlayerToplevel* toplevel,
                                          const std::string& url) {
        return make(toplevel, Abc::URLRequest::kClassId, {textValue(core, url.c_str())})->toValue();
    }
    // Starts the queued loads and delivers what their workers post until
    // the log heard "complete" or "ioError", bounded by time.
    static void loadToItsEnd(CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                             Nerith::ScriptInstance* log) {
        player.startQueuedUrlStreams();
        for (RealTimeWait wait; wait.next();) {
            const std::string events = joined(core, toplevel, log, "types");
            if (events.ends_with("complete") || events.ends_with("ioError"))
                return;
            player.messageQueue().processASyncMessages(100);
        }
    }
    // Makes the content under test one loaded from `movie` (remote, SWF 10).
    static auto contentLoadedFrom(const std::string& movie) {
        return [movie](CTPlayer& player) {
            UrlResolution url;
            EXPECT_TRUE(url.set(movie.c_str()));
            ScriptPlayer* content = ScriptPlayer::create(&player);
            content->setSecurityContext(player.securityContexts().getContext(
                player.gc(), url, 10, true, SecurityContextTable::kDefaultHint, content));
            return content;
        };
    }

private:
    std::filesystem::path m_folder;
};

TEST_F(URLStreamClassTest, ALocalFileArrivesAtTheNextFrameStepWithItsEventsInOrder) {
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        const std::string url = fileWith("data.bin", std::string("\x00\x00\x01\x02xyz", 7));
        Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
        Nerith::ScriptInstance* log = logOf(
            core, loaded, stream, {"open", "progress", "httpStatus", "complete", "ioError", "securityError"});
        call(toplevel, stream->toValue(), "load", {requestFor(core, toplevel, url)});
        EXPECT_EQ(joined(core, toplevel, log, "types"), "");
        EXPECT_TRUE(get(toplevel, stream->toValue(), "connected") == Nerith::kTrueValue);
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "open,progress,httpStatus,complete");
        const std::string texts = joined(core, toplevel, log, "texts");
        EXPECT_NE(texts.find("bytesLoaded=7 bytesTotal=7"), std::string::npos) << texts;
        EXPECT_NE(texts.find("status=0 redirected=false"), std::string::npos) << texts;
        EXPECT_EQ(core.valueToNumber(get(toplevel, stream->toValue(), "bytesAvailable")), 7);
        EXPECT_EQ(core.valueToNumber(call(toplevel, stream->toValue(), "readInt")), 0x0102);
        // Three bytes are left: a 4-byte read fails and leaves them.
        EXPECT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "readInt"); }).id, 2030);
        EXPECT_EQ(textOf(core, call(toplevel, stream->toValue(), "readUTFBytes", {core.intToValue(3)})),
                  "xyz");
        EXPECT_EQ(core.valueToNumber(get(toplevel, stream->toValue(), "position")), 0);
    });
}

TEST_F(URLStreamClassTest, ALibraryTheCacheKeepsIsLoadedWithItsBytes) {
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        ASSERT_NE(player.signedLibraryCache(), nullptr);
        std::ofstream(player.signedLibraryCache()->folder() + std::string(40, 'C') + ".swz") << "signed";
        Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
        Nerith::ScriptInstance* log = logOf(core, loaded, stream, {"open", "complete", "ioError", "securityError"});
        const Nerith::TaggedValue request = requestFor(core, toplevel, "http://libraries.invalid/lib.swz");
        set(toplevel, request, "digest", textValue(core, std::string(64, 'C').c_str()));
        call(toplevel, stream->toValue(), "load", {request});
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "open,complete");
        EXPECT_EQ(core.valueToNumber(get(toplevel, stream->toValue(), "bytesAvailable")), 6);
        EXPECT_EQ(textOf(core, call(toplevel, stream->toValue(), "readUTFBytes", {core.intToValue(6)})),
                  "signed");
    });
}

TEST_F(URLStreamClassTest, LittleEndianReadsFollowTheSettingBeforeOrAfterTheLoad) {
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock&) {
        const std::string url = fileWith("le.bin", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
        Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
        set(toplevel, stream->toValue(), "endian", textValue(core, "littleEndian"));
        call(toplevel, stream->toValue(), "load", {requestFor(core, toplevel, url)});
        player.startQueuedUrlStreams();
        EXPECT_EQ(core.valueToNumber(call(toplevel, stream->toValue(), "readInt")), 1);
        set(toplevel, stream->toValue(), "endian", textValue(core, "bigEndian"));
        EXPECT_EQ(core.valueToNumber(call(toplevel, stream->toValue(), "readInt")), 0x02000000);
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, stream->toValue(), "endian", textValue(core, "middle")); }).id,
            2008);
        EXPECT_EQ(
            raised(core, [&] { set(toplevel, stream->toValue(), "objectEncoding", core.intToValue(1)); }).id,
            2008);
    });
}

TEST_F(URLStreamClassTest, CloseCancelsALoadAndReadsThenRaise2029) {
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        const std::string url = fileWith("c.txt", "abc");
        Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
        Nerith::ScriptInstance* log =
            logOf(core, loaded, stream, {"open", "progress", "complete", "ioError"});
        EXPECT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "readByte"); }).id, 2029);
        EXPECT_EQ(raised(core, [&] { call(toplevel, stream->toValue(), "close"); }).id, 2029);
        call(toplevel, stream->toValue(), "load", {requestFor(core, toplevel, url)});
        call(toplevel, stream->toValue(), "close");
        player.startQueuedUrlStreams();
        EXPECT_EQ(joined(core, toplevel, log, "types"), "");
        EXPECT_EQ(raised(core, [&] { get(toplevel, stream->toValue(), "bytesAvailable"); }).id, 2029);
        EXPECT_EQ(
            raised(core, [&] { call(toplevel, stream->toValue(), "load", {Nerith::kNullObjectValue}); }).id,
            2007);
    });
}

TEST_F(URLStreamClassTest, MissingFilesEndInIoErrorAndRefusedUrlsInSecurityError) {
    struct Case {
        int32_t sandbox;
        const char* file;  // null: a file that is not there
        const char* events;
    };
    const Case cases[] = {
        {kApplication, nullptr, "httpStatus,ioError"},
        {kRemote, "r.txt", "securityError"},
        {kLocalWithFile, "l.txt", "open,progress,httpStatus,complete"},
    };
    for (const Case& c : cases) {
        withStreamContent(c.sandbox, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                         ContentBlock& loaded) {
            const std::string url =
                c.file != nullptr ? fileWith(c.file, "data") : fileWith("gone", "") + "-missing";
            Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
            Nerith::ScriptInstance* log =
                logOf(core, loaded, stream,
                      {"open", "progress", "httpStatus", "complete", "ioError", "securityError"});
            call(toplevel, stream->toValue(), "load", {requestFor(core, toplevel, url)});
            player.startQueuedUrlStreams();
            EXPECT_EQ(joined(core, toplevel, log, "types"), c.events) << c.sandbox;
        });
    }
}

TEST_F(URLStreamClassTest, RemoteContentReadsOtherHostsThatItsPolicyFilesGrant) {
    struct Case {
        const char* host;    // asked: "localhost" another host, "127.0.0.1" its own
        const char* path;    // "/moved" redirects to localhost's /data.txt
        const char* policy;  // of localhost; null: none
        const char* events;
    };
    constexpr const char* kGrants =
        "<cross-domain-policy><allow-access-from domain=\"127.0.0.1\"/></cross-domain-policy>";
    constexpr const char* kGrantsOthers =
        "<cross-domain-policy><allow-access-from domain=\"example.com\"/></cross-domain-policy>";
    const Case cases[] = {
        {"localhost", "/data.txt", kGrants, "open,progress,httpStatus,complete"},
        {"localhost", "/data.txt", kGrantsOthers, "securityError"},
        {"localhost", "/data.txt", nullptr, "securityError"},
        {"127.0.0.1", "/moved", kGrants, "open,progress,httpStatus,complete"},
        {"127.0.0.1", "/moved", nullptr, "open,securityError"},
    };
    for (const Case& c : cases) {
        net_testing::LoopbackHttpServer server;
        server.serve("/data.txt", "text/plain", "data");
        server.redirect("/moved", server.url("localhost", "/data.txt"));
        if (c.policy != nullptr)
            server.serve("/crossdomain.xml", "text/x-cross-domain-policy", c.policy);
        const std::string movie = server.url("127.0.0.1", "/movie.swf");
        withLoadedContentOf(contentLoadedFrom(movie), kLoadTestBlockTable, LoadsBlock::aotAbcDescriptor,
                            [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                                PlayerToplevel* toplevel = loaded.toplevel;
                                Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
                                Nerith::ScriptInstance* log =
                                    logOf(core, loaded, stream,
                                          {"open", "progress", "httpStatus", "complete", "securityError"});
                                call(toplevel, stream->toValue(), "load",
                                     {requestFor(core, toplevel, server.url(c.host, c.path))});
                                player.startQueuedUrlStreams();
                                for (int round = 0; round < 200000; round++) {
                                    const std::string events = joined(core, toplevel, log, "types");
                                    if (events.ends_with("complete") || events.ends_with("securityError"))
                                        break;
                                    player.policyFiles().poll();
                                    player.messageQueue().processASyncMessages(100);
                                    std::this_thread::yield();
                                }
                                EXPECT_EQ(joined(core, toplevel, log, "types"), c.events)
                                    << c.host << c.path << " " << (c.policy ? c.policy : "no policy");
                            });
    }
}

// A load records where it was redirected to, and only then: a request
// loaded without a redirect has nothing another request could reuse.
TEST_F(URLStreamClassTest, OnlyARedirectedLoadLeavesItsRequestSomethingToReuse) {
    net_testing::LoopbackHttpServer server;
    server.serve("/data.txt", "text/plain", "data");
    server.redirect("/moved", server.url("127.0.0.1", "/other/data.txt"));
    server.serve("/other/data.txt", "text/plain", "data");
    withLoadedContentOf(
        contentLoadedFrom(server.url("127.0.0.1", "/movie.swf")), kLoadTestBlockTable,
        LoadsBlock::aotAbcDescriptor, [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
            PlayerToplevel* toplevel = loaded.toplevel;
            auto load = [&](const char* path) {
                Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
                Nerith::ScriptInstance* log = logOf(core, loaded, stream, {"complete", "ioError"});
                const Nerith::TaggedValue request = requestFor(core, toplevel, server.url("127.0.0.1", path));
                call(toplevel, stream->toValue(), "load", {request});
                player.startQueuedUrlStreams();
                for (int round = 0; round < 200000 && joined(core, toplevel, log, "types").empty(); round++) {
                    player.messageQueue().processASyncMessages(100);
                    std::this_thread::yield();
                }
                EXPECT_EQ(joined(core, toplevel, log, "types"), "complete") << path;
                return request;
            };
            const Nerith::TaggedValue plain = load("/data.txt");
            const Nerith::TaggedValue moved = load("/moved");
            const Nerith::TaggedValue reuser =
                requestFor(core, toplevel, server.url("127.0.0.1", "/p/q.txt"));
            EXPECT_EQ(raised(core, [&] { call(toplevel, reuser, "useRedirectedURL", {plain}); }).id, 2037);
            call(toplevel, reuser, "useRedirectedURL", {moved, Nerith::kTrueValue});
            EXPECT_EQ(text(static_cast<PlayerScript::URLRequestObject*>(Nerith::scriptObjectOf(reuser))
                               ->getUrlWithData()),
                      server.url("127.0.0.1", "/other/q.txt"));
        });
}

TEST_F(URLStreamClassTest, ASoundPostingAFileToAHostThatGrantsNothingGetsSecurityError2049) {
    // A form with a file part needs the target's grant; plain fields and
    // the content's own host need none. The load is made inside a user
    // action, which lets a file upload leave at all.
    const std::string fileForm =
        "--XB\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n\r\nhi\r\n--XB--\r\n";
    const std::string plainForm = "--XB\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nhi\r\n--XB--\r\n";
    const struct {
        const char* host;
        const std::string* body;
        bool refused;
    } cases[] = {{"localhost", &fileForm, true}, {"localhost", &plainForm, false}, {"127.0.0.1", &fileForm, false}};
    for (const auto& c : cases) {
        net_testing::LoopbackHttpServer server;
        server.serve("/up.mp3", "audio/mpeg", "not sound");
        withLoadedContentOf(
            contentLoadedFrom(server.url("127.0.0.1", "/movie.swf")), kLoadTestBlockTable,
            LoadsBlock::aotAbcDescriptor, [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                PlayerToplevel* toplevel = loaded.toplevel;
                Nerith::ScriptInstance* sound = make(toplevel, Abc::Sound::kClassId);
                Nerith::ScriptInstance* log =
                    logOf(core, loaded, sound, {"open", "complete", "ioError", "securityError"});
                const Nerith::TaggedValue request = requestFor(core, toplevel, server.url(c.host, "/up.mp3"));
                set(toplevel, request, "method", textValue(core, "POST"));
                set(toplevel, request, "contentType", textValue(core, "multipart/form-data; boundary=XB"));
                set(toplevel, request, "data", textValue(core, c.body->c_str()));
                player.setUserEventActive(true);
                call(toplevel, sound->toValue(), "load", {request});
                player.setUserEventActive(false);
                // Until the load has ended, so that no transfer outlives the
                // player.
                for (int round = 0; round < 200000; round++) {
                    const std::string events = joined(core, toplevel, log, "types");
                    if (events.ends_with("complete") || events.ends_with("Error"))
                        break;
                    player.startQueuedUrlStreams();
                    player.policyFiles().poll();
                    player.messageQueue().processASyncMessages(100);
                    std::this_thread::yield();
                }
                const std::string events = joined(core, toplevel, log, "types");
                if (c.refused) {
                    EXPECT_EQ(events, "securityError") << c.host;
                    EXPECT_NE(joined(core, toplevel, log, "texts").find("2049"), std::string::npos);
                } else {
                    EXPECT_EQ(events.substr(0, 4), "open") << c.host << " " << events;
                }
            });
    }
}

TEST_F(URLStreamClassTest, APlayerStoppingWhileALoadWaitsForItsPolicyFileEndsCleanly) {
    net_testing::LoopbackHttpServer server;
    const std::string movie = server.url("127.0.0.1", "/movie.swf");
    withLoadedContentOf(contentLoadedFrom(movie), kLoadTestBlockTable, LoadsBlock::aotAbcDescriptor,
                        [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                            PlayerToplevel* toplevel = loaded.toplevel;
                            Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
                            call(toplevel, stream->toValue(), "load",
                                 {requestFor(core, toplevel, server.url("localhost", "/data.txt"))});
                            player.startQueuedUrlStreams();
                            ASSERT_NE(player.policyFiles().firstFile(), nullptr);
                            EXPECT_TRUE(player.policyFiles().firstFile()->hasWaiting());
                            // The policy file goes with its waiting check; the loader then
                            // goes without a verdict.
                            player.policyFiles().clear();
                            call(toplevel, stream->toValue(), "close");
                        });
}

TEST_F(URLStreamClassTest, URLLoaderHandsOverTextBytesOrVariables) {
    struct Case {
        const char* format;
        const char* body;
        const char* data;  // the text form of data
    };
    const Case cases[] = {
        {"text", "a=1&b=x+y", "a=1&b=x+y"},
        {"binary", "abc", "abc"},
        {"variables", "a=1&b=x+y", "b=x%20y"},
        {"variables", "", ""},
        {"words", "abc", "abc"},
    };
    for (const Case& c : cases) {
        withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded) {
            const std::string url = fileWith("body", c.body);
            Nerith::ScriptInstance* loader = make(toplevel, Abc::URLLoader::kClassId);
            Nerith::ScriptInstance* log =
                logOf(core, loaded, loader, {"open", "progress", "complete", "ioError"});
            set(toplevel, loader->toValue(), "dataFormat", textValue(core, c.format));
            call(toplevel, loader->toValue(), "load", {requestFor(core, toplevel, url)});
            player.startQueuedUrlStreams();
            const std::string expectedEvents =
                std::string(c.body).empty() ? "open,complete" : "open,progress,complete";
            EXPECT_EQ(joined(core, toplevel, log, "types"), expectedEvents) << c.format;
            const Nerith::TaggedValue data = get(toplevel, loader->toValue(), "data");
            const std::string text = textOf(core, data);
            if (std::string(c.format) == "variables" && *c.body != 0) {
                EXPECT_NE(text.find(c.data), std::string::npos) << text;
            } else {
                EXPECT_EQ(text, c.data) << c.format;
            }
            EXPECT_EQ(core.valueToNumber(get(toplevel, loader->toValue(), "bytesLoaded")),
                      std::string(c.body).size());
        });
    }
}

TEST_F(URLStreamClassTest, ALoaderMadeWithARequestLoadsAndClosesOnce) {
    withStreamContent(
        kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
            const std::string url = fileWith("x", "xyz");
            Nerith::ScriptInstance* loader =
                make(toplevel, Abc::URLLoader::kClassId, {requestFor(core, toplevel, url)});
            call(toplevel, loader->toValue(), "close");
            EXPECT_EQ(raised(core, [&] { call(toplevel, loader->toValue(), "close"); }).id, 2029);
            Nerith::ScriptInstance* loading =
                make(toplevel, Abc::URLLoader::kClassId, {requestFor(core, toplevel, url)});
            player.startQueuedUrlStreams();
            EXPECT_EQ(textOf(core, get(toplevel, loading->toValue(), "data")), "xyz");
        });
}

TEST_F(URLStreamClassTest, AnApplicationsLoadHearsTheResponseStatusWithItsHeaders) {
    net_testing::LoopbackHttpServer server;
    server.serve("/data.txt", "text/plain", "data", "X-Note:  kept \r\n");
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
        Nerith::ScriptInstance* log =
            logOf(core, loaded, stream, {"httpResponseStatus", "httpStatus", "complete", "ioError"});
        call(toplevel, stream->toValue(), "load",
             {requestFor(core, toplevel, server.url("127.0.0.1", "/data.txt"))});
        player.startQueuedUrlStreams();
        for (int round = 0; round < 200000; round++) {
            const std::string events = joined(core, toplevel, log, "types");
            if (events.ends_with("complete") || events.ends_with("ioError"))
                break;
            player.messageQueue().processASyncMessages(100);
            std::this_thread::yield();
        }
        EXPECT_EQ(joined(core, toplevel, log, "types"), "httpResponseStatus,httpStatus,complete");
        const Nerith::TaggedValue response = get(toplevel, get(toplevel, log->toValue(), "events"), "0");
        EXPECT_EQ(textOf(core, get(toplevel, response, "status")), "200");
        EXPECT_EQ(textOf(core, get(toplevel, response, "responseURL")), server.url("127.0.0.1", "/data.txt"));
        const Nerith::TaggedValue headers = get(toplevel, response, "responseHeaders");
        std::string note;
        const uint32_t count = uint32_t(core.valueToNumber(get(toplevel, headers, "length")));
        for (uint32_t i = 0; i < count; i++) {
            const Nerith::TaggedValue header = get(toplevel, headers, std::to_string(i).c_str());
            if (textOf(core, get(toplevel, header, "name")) == "X-Note")
                note = textOf(core, get(toplevel, header, "value"));
        }
        EXPECT_EQ(note, "kept");
    });
}

TEST_F(URLStreamClassTest, GetVariablesJoinTheQueryTheUrlAlreadyHas) {
    net_testing::LoopbackHttpServer server;
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::URLLoader::kClassId);
        Nerith::ScriptInstance* log = logOf(core, loaded, loader, {"complete", "ioError"});
        const Nerith::TaggedValue request = requestFor(core, toplevel, server.url("127.0.0.1", "/echo?x=1"));
        Nerith::ScriptInstance* variables =
            make(toplevel, Abc::URLVariables::kClassId, {textValue(core, "a=1&b=x%20y")});
        set(toplevel, request, "data", variables->toValue());
        call(toplevel, loader->toValue(), "load", {request});
        loadToItsEnd(player, core, toplevel, log);
        ASSERT_EQ(server.requestLines().size(), 1u);
        const std::string pairs = textOf(core, call(toplevel, variables->toValue(), "toString"));
        EXPECT_EQ(server.requestLines()[0], "GET /echo?x=1&" + pairs + " HTTP/1.1");
    });
}

TEST_F(URLStreamClassTest, AnIdleTimeOutEndsALoadFromASilentServerWithAnIoError) {
    net_testing::LoopbackHttpServer server;
    server.silence("/silent");
    withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                        ContentBlock& loaded) {
        Nerith::ScriptInstance* loader = make(toplevel, Abc::URLLoader::kClassId);
        Nerith::ScriptInstance* log = logOf(core, loaded, loader, {"complete", "ioError"});
        const Nerith::TaggedValue request = requestFor(core, toplevel, server.url("127.0.0.1", "/silent"));
        set(toplevel, request, "idleTimeout", core.doubleToValue(1000));
        const auto start = std::chrono::steady_clock::now();
        call(toplevel, loader->toValue(), "load", {request});
        loadToItsEnd(player, core, toplevel, log);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(joined(core, toplevel, log, "types"), "ioError");
        EXPECT_NE(joined(core, toplevel, log, "texts").find("2032"), std::string::npos)
            << joined(core, toplevel, log, "texts");
        EXPECT_GE(took, std::chrono::milliseconds(1000));
        EXPECT_LT(took, std::chrono::seconds(10));
    });
}

TEST_F(URLStreamClassTest, ARequestSendsCookiesAndStoredCredentialsUnlessItSaysNot) {
    struct Case {
        const char* name;
        bool manageCookies;
        bool authenticate;
        bool cookieSent;
        const char* events;
    };
    const Case cases[] = {
        {"both", true, true, true, "open,progress,httpStatus,complete"},
        {"no cookies", false, true, false, "open,progress,httpStatus,complete"},
        {"no authentication", true, false, true, "open,httpStatus,ioError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net_testing::LoopbackHttpServer server;
        // Each case sets a cookie of its own name in the process's store.
        const std::string cookie = std::string("stream") + std::to_string(&c - cases) + "=1";
        server.serve("/set", "text/plain", "set", "Set-Cookie: " + cookie + "\r\n");
        server.protect("/secret", "YW5uOnB3MQ==", "secret");  // ann:pw1
        withStreamContent(kApplication, [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel,
                                            ContentBlock& loaded) {
            Nerith::ClassClosure* defaults = toplevel->playerClass(Abc::URLRequestDefaults::kClassId);
            const std::string host = server.url("127.0.0.1", "").substr(7);
            call(toplevel, defaults->toValue(), "setLoginCredentialsForHost",
                 {textValue(core, host.c_str()), textValue(core, "ann"), textValue(core, "pw1")});
            for (const char* path : {"/set", "/secret"}) {
                Nerith::ScriptInstance* stream = make(toplevel, Abc::URLStream::kClassId);
                Nerith::ScriptInstance* log =
                    logOf(core, loaded, stream, {"open", "progress", "httpStatus", "complete", "ioError"});
                const Nerith::TaggedValue request = requestFor(core, toplevel, server.url("127.0.0.1", path));
                set(toplevel, request, "manageCookies", Nerith::booleanValue(c.manageCookies));
                set(toplevel, request, "authenticate", Nerith::booleanValue(c.authenticate));
                call(toplevel, stream->toValue(), "load", {request});
                player.startQueuedUrlStreams();
                for (int round = 0; round < 200000; round++) {
                    const std::string events = joined(core, toplevel, log, "types");
                    if (events.ends_with("complete") || events.ends_with("ioError"))
                        break;
                    player.messageQueue().processASyncMessages(100);
                    std::this_thread::yield();
                }
                if (std::string(path) == "/secret") {
                    EXPECT_EQ(joined(core, toplevel, log, "types"), c.events);
                }
            }
            const std::string lastHead = server.requestHeads().back();
            EXPECT_EQ(lastHead.find(cookie) != std::string::npos, c.cookieSent) << lastHead;
        });
    }
}

}  // namespace
}  // namespace net_script_testing
