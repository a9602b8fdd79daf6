// Sound.load: a Sound streamed from a URL (local app:/ files here, in the
// bundle folder under the storage root), its events, buffering and
// failures, and Sound.close.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayClass.h"

namespace player_script_testing {
namespace {

class SoundLoadTest : public SoundClassesTest {
protected:
    void SetUp() override {
        SoundClassesTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("sound-load-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "Bundle");
        globals.storageRoot = folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        SoundClassesTest::TearDown();
    }

    void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / "Bundle" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A Sound loading `url`, with counters of its events.
    struct LoadingSound {
        Nerith::ScriptInstance* sound;
        Nerith::ScriptInstance* open;
        Nerith::ScriptInstance* complete;
        Nerith::ScriptInstance* ioError;
        Nerith::ScriptInstance* progress;
    };
    // With checkPolicyFile, through a SoundLoaderContext that asks for the
    // policy-file check; with a header, the request carries one line.
    LoadingSound load(SoundScene& scene, const char* url, bool checkPolicyFile = false, bool header = false) {
        Nerith::ScriptInstance* request =
            scene.constructPlayerClass(Library::URLRequest::kClassId, {scene.string(url)});
        if (header) {
            Nerith::TaggedValue line = scene
                                           .constructPlayerClass(Library::URLRequestHeader::kClassId,
                                                                 {scene.string("X-Sound"), scene.string("1")})
                                           ->toValue();
            scene.set(request, "requestHeaders",
                      Nerith::ArrayClass::ofToplevel(scene.block.toplevel)
                          ->newArrayFromValues(&line, 1)
                          ->toValue());
        }
        LoadingSound loading{scene.newBoundSound(), nullptr, nullptr, nullptr, nullptr};
        Nerith::ScriptInstance** counters[] = {&loading.open, &loading.complete, &loading.ioError,
                                               &loading.progress};
        const char* types[] = {"open", "complete", "ioError", "progress"};
        for (int i = 0; i < 4; i++) {
            *counters[i] = scene.construct(scene.global(SoundGlobals::CompletionCounter));
            scene.call(*counters[i], "listenFor", {loading.sound->toValue(), scene.string(types[i])});
        }
        if (checkPolicyFile) {
            Nerith::ScriptInstance* context = scene.constructPlayerClass(
                Library::SoundLoaderContext::kClassId, {scene.number(1000), Nerith::kTrueValue});
            scene.call(loading.sound, "load", {request->toValue(), context->toValue()});
        } else {
            scene.call(loading.sound, "load", {request->toValue()});
        }
        return loading;
    }

    std::filesystem::path folder;
};

TEST_F(SoundLoadTest, ALoadedMp3SendsItsEventsInOrderAndPlaysItsTone) {
    const std::vector<uint8_t> mp3 = audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3");
    std::vector<uint8_t> thrice;
    for (int i = 0; i < 3; i++)
        thrice.insert(thrice.end(), mp3.begin(), mp3.end());
    writeFile("tone.mp3", mp3);
    writeFile("long.mp3", thrice);
    const struct {
        const char* url;
        size_t bytes;
        bool checkPolicyFile;
        bool header;
    } cases[] = {{"app:/tone.mp3", mp3.size(), false, false},
                 {"app:/long.mp3", thrice.size(), false, false},
                 {"app:/tone.mp3", mp3.size(), true, true}};
    for (const auto& c : cases) {
        withSounds([&](SoundScene& scene) {
            LoadingSound loading = load(scene, c.url, c.checkPolicyFile, c.header);
            EXPECT_EQ(scene.numberOf(loading.open, "count"), 0) << "nothing before the next drain";
            EXPECT_TRUE(Nerith::aotToBoolean(scene.get(loading.sound, "isBuffering")));
            // The file's reader thread may be slow to run on a loaded
            // machine: the wait is bounded by time, not by rounds.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (std::chrono::steady_clock::now() < giveUp &&
                   scene.numberOf(loading.complete, "count") == 0 &&
                   scene.numberOf(loading.ioError, "count") == 0) {
                scene.player.messageQueue().processASyncMessages(1000);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            EXPECT_EQ(scene.numberOf(loading.open, "count"), 1) << c.url;
            EXPECT_EQ(scene.numberOf(loading.complete, "count"), 1) << c.url;
            EXPECT_EQ(scene.numberOf(loading.ioError, "count"), 0) << c.url;
            EXPECT_GE(scene.numberOf(loading.progress, "count"), 2) << "the length, then each piece of data";
            EXPECT_EQ(scene.numberOf(loading.sound, "bytesLoaded"), double(c.bytes)) << c.url;
            EXPECT_EQ(scene.numberOf(loading.sound, "bytesTotal"), double(c.bytes)) << c.url;
            EXPECT_FALSE(Nerith::aotToBoolean(scene.get(loading.sound, "isBuffering"))) << c.url;
            EXPECT_EQ(text(scene.core.valueToString(scene.get(loading.sound, "url"))), c.url);
            EXPECT_GT(scene.numberOf(loading.sound, "length"), 1000.0 * (c.bytes / mp3.size()) * 0.9)
                << c.url;
            EXPECT_EQ(raised(scene.core, [&] { scene.call(loading.sound, "close"); }).id, 2029)
                << "the load is over";

            const size_t before = samplesPlayedSoFar();
            ASSERT_NE(scene.play(loading.sound), nullptr);
            playFor(scene.player, 300000);
            const std::vector<int16_t> played = capture.samples();
            const std::vector<int16_t> fresh(played.begin() + ptrdiff_t(before), played.end());
            const std::vector<double> left = audiotest::channelOf(fresh, 2, 0);
            ASSERT_GT(left.size(), 4096u + 4410u);
            EXPECT_NEAR(audiotest::toneAmplitude(left, 4096, 4096 + 4410, 1000, 44100), 16384, 1000) << c.url;
        });
    }
}

TEST_F(SoundLoadTest, AMissingFileEndsWithIoErrorAndACloseSilencesTheLoad) {
    writeFile("tone.mp3", audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3"));
    withSounds([&](SoundScene& scene) {
        LoadingSound missing = load(scene, "app:/missing.mp3");
        LoadingSound closed = load(scene, "app:/tone.mp3");
        scene.call(closed.sound, "close");
        EXPECT_EQ(raised(scene.core, [&] { scene.call(closed.sound, "close"); }).id, 2029);
        for (int round = 0; round < 10; round++)
            scene.player.messageQueue().processASyncMessages(1000);
        EXPECT_EQ(scene.numberOf(missing.ioError, "count"), 1);
        EXPECT_EQ(scene.numberOf(missing.complete, "count"), 0);
        EXPECT_EQ(scene.numberOf(missing.open, "count"), 0);
        for (Nerith::ScriptInstance* counter :
             {closed.open, closed.complete, closed.ioError, closed.progress})
            EXPECT_EQ(scene.numberOf(counter, "count"), 0);
        EXPECT_EQ(scene.numberOf(closed.sound, "bytesLoaded"), 0);

        // A loading Sound takes no second load; a script URL is refused.
        LoadingSound busy = load(scene, "app:/tone.mp3");
        Nerith::ScriptInstance* again =
            scene.constructPlayerClass(Library::URLRequest::kClassId, {scene.string("app:/tone.mp3")});
        EXPECT_EQ(raised(scene.core, [&] { scene.call(busy.sound, "load", {again->toValue()}); }).id, 2037);
        const Raised script = raised(scene.core, [&] { load(scene, "javascript:alert(1)"); });
        EXPECT_EQ(script.name, "SecurityError");
        // The sandbox's rules: the application reads its files through
        // "app:", never "file:".
        ScriptPlayer* application =
            newContent(scene.player, newSandboxDomain(scene.player, kApplicationSandbox));
        PlayerScript::PlayerCodeContext* running =
            PlayerScript::PlayerCodeContext::create(&scene.core, scene.block.toplevel->playerDomainEnv(), 14,
                                                    application, application->securityContext());
        Nerith::CallFrameScope scope(&scene.core, running);
        const Raised file = raised(scene.core, [&] { load(scene, "file:///data/tone.mp3"); });
        EXPECT_EQ(file.name, "SecurityError");
        EXPECT_EQ(file.id, 2148);
    });
}

// A body that may carry a file upload leaves only from privileged code:
// Sound.load from a remote movie refuses it with 2176 before any stream
// starts; form fields alone, or the application's code, pass.
TEST_F(SoundLoadTest, AFileUploadInTheBodyLeavesOnlyFromPrivilegedCode) {
    const std::string fileField =
        "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n\r\nhello\r\n--XyZ--\r\n";
    const std::string plainField =
        "--XyZ\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nhello\r\n--XyZ--\r\n";
    const struct {
        int32_t sandbox;
        const std::string* body;
        int32_t error;  // -1: none
    } cases[] = {{0, &fileField, 2176}, {0, &plainField, -1}, {kApplicationSandbox, &fileField, -1}};
    for (const auto& c : cases) {
        withSounds([&](SoundScene& scene) {
            ScriptPlayer* movie = newContent(scene.player, newSandboxDomain(scene.player, c.sandbox));
            PlayerScript::PlayerCodeContext* running = PlayerScript::PlayerCodeContext::create(
                &scene.core, scene.block.toplevel->playerDomainEnv(), 14, movie, movie->securityContext());
            Nerith::CallFrameScope scope(&scene.core, running);
            Nerith::ScriptInstance* request =
                scene.constructPlayerClass(Library::URLRequest::kClassId, {scene.string("app:/none.mp3")});
            scene.set(request, "method", scene.string("POST"));
            scene.set(request, "contentType", scene.string("multipart/form-data; boundary=XyZ"));
            scene.set(request, "data", scene.string(c.body->c_str()));
            Nerith::ScriptInstance* sound = scene.newBoundSound();
            const Raised error = raised(scene.core, [&] { scene.call(sound, "load", {request->toValue()}); });
            EXPECT_EQ(error.id, c.error) << c.sandbox << " " << *c.body;
            if (c.error > 0) {
                EXPECT_EQ(error.name, "SecurityError");
            }
            // A refused load has no stream to close (2029).
            raised(scene.core, [&] { scene.call(sound, "close"); });
        });
    }
}

// The redirect rule read by the final-URL step: with the platform's switch
// on, a local requester's local-file load that ends at another file is
// refused (the loader then ends it with "ioError").
TEST_F(SoundLoadTest, TheRedirectRuleRefusesAnotherLocalFileOnlyWhenSwitchedOn) {
    const struct {
        bool ruleOn;
        const char* requester;
        const char* requested;
        const char* final;
        bool accepted;
    } cases[] = {
        {false, "file:///c/movie.swf", "file:///c/a.mp3", "file:///c/b.mp3", true},
        {true, "file:///c/movie.swf", "file:///c/a.mp3", "file:///c/b.mp3", false},
        {true, "file:///c/movie.swf", "file:///c/a.mp3", "file:///c/a.mp3", true},
        {true, "http://example.com/movie.swf", "file:///c/a.mp3", "file:///c/b.mp3", true},
        {true, "file:///c/movie.swf", "http://example.com/a.mp3", "http://example.com/b.mp3", true},
    };
    for (const auto& c : cases) {
        withSounds([&](SoundScene& scene) {
            SecurityContextTable& table = scene.player.securityContexts();
            table.setRedirectRuleOn(c.ruleOn);
            UrlResolution requesterUrl;
            UrlResolution requested;
            ASSERT_TRUE(requesterUrl.set(c.requester));
            ASSERT_TRUE(requested.set(c.requested));
            SecurityContext* requester = table.getContextForContent(scene.player.gc(), requesterUrl, 10);
            ASSERT_NE(requester, nullptr);
            auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
            EXPECT_EQ(sound->onLoadFinalUrl(c.final, requested, requester), c.accepted)
                << c.ruleOn << " " << c.requester << " " << c.final;
        });
    }
}

}  // namespace
}  // namespace player_script_testing
