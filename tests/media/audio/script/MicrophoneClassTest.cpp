// The microphone as content code has it: the manager's instances, the
// Microphone class's settings, its events on the script thread, and its
// sound played back through a timeline into the capture device.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "SoundTestsConstants.h"
#include "content/ScriptPlayer.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneInstance.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/AudioSession.h"
#include "settings/SettingsManager.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class MicrophoneClassTest : public SoundClassesTest {
protected:
    void TearDown() override {
        // A closing input deactivates the session it activated.
        ioskit::AudioSession::shared().setActive(true);
        ioskit::installAudioInputSource(m_previousSource);
        SoundClassesTest::TearDown();
    }
    void useSource(ioskit::AudioInputSource* source) { m_previousSource = ioskit::installAudioInputSource(source); }

    static Nerith::TaggedValue microphoneClass(SoundScene& scene) {
        return scene.block.toplevel->playerClass(Library::Microphone::kClassId)->toValue();
    }
    static Nerith::ScriptInstance* getMicrophone(SoundScene& scene,
                                                 std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue microphone = scene.call(microphoneClass(scene), "getMicrophone", args);
        return Nerith::isObjectValue(microphone) ? scene.keep(microphone) : nullptr;
    }
    static std::string textOf(SoundScene& scene, Nerith::TaggedValue value) {
        return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
    }
    // Runs the player's idle passes until `done` holds (or a real-time
    // limit passes); the capture thread runs meanwhile.
    template <class Done>
    static bool idleUntil(SoundScene& scene, Done&& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            scene.player.idle(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    ioskit::AudioInputSource* m_previousSource = nullptr;
};

TEST_F(MicrophoneClassTest, TheManagerKeepsOneInstancePerIndexAndDefaultMark) {
    withSounds([&](SoundScene& scene) {
        MicrophoneInstanceManager* manager = scene.player.microphoneManager();
        MicrophoneInstance* first = manager->getMicrophone(0, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(manager->getMicrophone(0, nullptr), first);
        MicrophoneInstance* byDefault = manager->getMicrophone(-1, nullptr);
        EXPECT_NE(byDefault, first) << "the default device is an instance of its own";
        EXPECT_EQ(byDefault->microphone(), first->microphone());
        EXPECT_EQ(manager->getMicrophone(1, nullptr), nullptr) << "one device";
        EXPECT_EQ(manager->names(), std::vector<std::string>{"iOSMicrophone"});
        EXPECT_EQ(manager->findMicrophone(first->serial()), first);

        SettingsManager* settings = scene.player.settingsManager();
        for (const char* setting : {"iOSMicrophone", "another"}) {
            settings->setString("defaultmicrophone", setting);
            EXPECT_EQ(manager->defaultIndex(), 0) << setting;
        }
        const auto serial = first->serial();  // `first` is freed by clear
        manager->clear();
        EXPECT_EQ(manager->findMicrophone(serial), nullptr);
    });
}

TEST_F(MicrophoneClassTest, SettingsSnapToWhatTheCodecsCanDo) {
    withSounds([&](SoundScene& scene) {
        const Nerith::TaggedValue cls = microphoneClass(scene);
        EXPECT_EQ(scene.get(cls, "isSupported"), Nerith::kTrueValue);
        EXPECT_FALSE(Nerith::isObjectValue(scene.call(cls, "getEnhancedMicrophone")));
        auto* names = scene.keep(scene.get(cls, "names"))->asArrayObject();
        ASSERT_EQ(names->getLength(), 1u);
        EXPECT_EQ(textOf(scene, names->getIndexedProperty(0)), "iOSMicrophone");

        Nerith::ScriptInstance* mic = getMicrophone(scene);
        ASSERT_NE(mic, nullptr);
        EXPECT_EQ(getMicrophone(scene, {scene.number(1)}), nullptr);
        EXPECT_EQ(textOf(scene, scene.get(mic, "name")), "iOSMicrophone");
        EXPECT_EQ(textOf(scene, scene.get(mic, "codec")), "nellymoser");
        EXPECT_EQ(scene.numberOf(mic, "gain"), 50) << "the settings' default";
        const struct {
            const char* codec;  // set first when not null
            const char* property;
            double set;
            const char* reads;
            double expected;
        } cases[] = {
            {nullptr, "rate", 12, "rate", 16},
            {nullptr, "rate", 0, "rate", 5},
            {nullptr, "rate", 100, "rate", 44},
            {nullptr, "gain", 150, "gain", 100},
            {nullptr, "gain", 0.0005, "gain", 0},
            {nullptr, "encodeQuality", 15, "encodeQuality", 6},
            {"Speex", "rate", 8, "rate", 16},
            {"Speex", "noiseSuppressionLevel", 5, "noiseSuppressionLevel", 0},
            {"Speex", "noiseSuppressionLevel", -40, "noiseSuppressionLevel", -40},
            {"Speex", "encodeQuality", 15, "encodeQuality", 10},
            {"pcmu", "framesPerPacket", 0, "framesPerPacket", 1},
            {"pcma", "rate", 44, "rate", 8},
        };
        for (const auto& c : cases) {
            scene.set(mic, "codec", scene.string(c.codec != nullptr ? c.codec : "nellymoser"));
            scene.set(mic, c.property, scene.number(c.set));
            EXPECT_EQ(scene.numberOf(mic, c.reads), c.expected) << c.codec << " " << c.property << " " << c.set;
        }
        scene.set(mic, "codec", scene.string("Speex"));
        EXPECT_EQ(textOf(scene, scene.get(mic, "codec")), "speex");

        scene.call(mic, "setSilenceLevel", {scene.number(150)});
        EXPECT_EQ(scene.numberOf(mic, "silenceLevel"), 100);
        EXPECT_EQ(scene.numberOf(mic, "silenceTimeout"), 2000);

        Nerith::ScriptInstance* xform =
            scene.constructPlayerClass(Library::SoundTransform::kClassId, {scene.number(0.505)});
        scene.set(mic, "soundTransform", xform->toValue());
        EXPECT_EQ(scene.numberOf(scene.get(mic, "soundTransform"), "volume"), 0.5);

        const Raised nullCodec = raised(scene.core, [&] { scene.set(mic, "codec", Nerith::kNullObjectValue); });
        EXPECT_EQ(nullCodec.name, "TypeError");
        EXPECT_EQ(nullCodec.id, 2007);
        const Raised nullXform = raised(scene.core, [&] { scene.set(mic, "soundTransform", Nerith::kNullObjectValue); });
        EXPECT_EQ(nullXform.id, 2007);
    });
}

TEST_F(MicrophoneClassTest, NullSettingsRaiseNamingTheirParameter) {
    // A debugger attached, so the messages carry their arguments.
    withContentBlock(Debugger::kAttached, kSoundTestBlockTable, SoundsBlock::aotAbcDescriptor,
                     [&](CTPlayer& player, PlayerAvmCore& core, ContentBlock& loaded) {
                         SoundScene scene(player, core, loaded);
                         Nerith::ScriptInstance* mic = getMicrophone(scene);
                         ASSERT_NE(mic, nullptr);
                         for (const char* property : {"codec", "soundTransform"}) {
                             const Raised error =
                                 raised(core, [&] { scene.set(mic, property, Nerith::kNullObjectValue); });
                             EXPECT_EQ(error.name, "TypeError") << property;
                             EXPECT_EQ(error.id, 2007) << property;
                             const char* named = std::string(property) == "codec" ? "codecString" : "sndTransform";
                             EXPECT_NE(error.message.find(named), std::string::npos) << error.message;
                         }
                         EXPECT_EQ(textOf(scene, scene.get(mic, "codec")), "nellymoser");
                         // Supported here, so making one passes the construct check.
                         const Raised made = raised(core, [&] { scene.constructPlayerClass(Library::Microphone::kClassId); });
                         EXPECT_EQ(made.name, "") << made.id << " " << made.message;
                     });
}

TEST_F(MicrophoneClassTest, AnUnknownCodecIsOneErrorEventAndChangesNothing) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::MicrophoneLog));
        scene.call(log, "listen", {mic->toValue()});
        scene.set(mic, "codec", scene.string("mp3"));
        EXPECT_EQ(scene.numberOf(log, "errors"), 1);
        EXPECT_EQ(textOf(scene, scene.get(log, "lastErrorText")), "The codec string was unknown.");
        EXPECT_EQ(textOf(scene, scene.get(mic, "codec")), "nellymoser");
    });
}

TEST_F(MicrophoneClassTest, ALoneLoopbackTargetKeepsCaptureRunning) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::MicrophoneLog));
        CoreMicrophone* core = scene.player.microphoneManager()->getMicrophone(-1, nullptr)->microphone();
        EXPECT_FALSE(core->isCapturing());
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kTrueValue});
        EXPECT_NE(scene.block.content->microphoneLoopback(), nullptr);
        EXPECT_TRUE(core->isCapturing());
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kFalseValue});
        EXPECT_EQ(scene.block.content->microphoneLoopback(), nullptr);
        EXPECT_FALSE(core->isCapturing()) << "detaching the last consumer stops the capture thread";
    });
}

TEST_F(MicrophoneClassTest, SampleDataIsFourBytesASampleAndSilenceCountsInThePosition) {
    // Two loud blocks of 8 kHz Nellymoser (256 samples each), then quiet.
    std::vector<int16_t> loud(512, 12000);
    for (size_t i = 0; i < loud.size(); i += 2)
        loud[i] = -12000;
    ioskit::SyntheticAudioInput samples = ioskit::SyntheticAudioInput::samples(loud);
    useSource(&samples);
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        scene.call(mic, "setSilenceLevel", {scene.number(10), scene.number(0)});
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::MicrophoneLog));
        scene.call(log, "listen", {mic->toValue()});
        CoreMicrophone* core = scene.player.microphoneManager()->getMicrophone(-1, nullptr)->microphone();
        EXPECT_TRUE(core->isCapturing()) << "a sampleData listener is a consumer";
        // Speech, then silence at the second quiet block; then a few
        // silent blocks more.
        ASSERT_TRUE(idleUntil(scene, [&] { return scene.numberOf(log, "deactivations") == 1; }));
        const auto quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        ASSERT_TRUE(idleUntil(scene, [&] { return std::chrono::steady_clock::now() > quietUntil; }));
        // Two loud blocks and the quiet one that only noted the time.
        EXPECT_EQ(scene.numberOf(log, "sampleBytes"), 3 * 256 * 4);
        // The position counts every block captured before the ones delivered,
        // silent blocks too.
        EXPECT_EQ(std::fmod(scene.numberOf(log, "lastPosition"), 256), 0);
    });
}

// The frequency of a signal from the median distance between its rising
// zero crossings, each placed between its two samples: the queue may starve
// between packets, and the gaps it leaves must not count.
double crossingFrequency(const std::vector<int16_t>& samples, double rate) {
    std::vector<double> periods;
    double last = -1;
    for (size_t i = 1; i < samples.size(); i++) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double before = samples[i - 1];
            const double at = double(i - 1) + before / (before - samples[i]);
            if (last >= 0)
                periods.push_back(at - last);
            last = at;
        }
    }
    if (periods.empty())
        return 0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return rate / periods[periods.size() / 2];
}

TEST_F(MicrophoneClassTest, AToneLoopedBackReachesTheCaptureDeviceAtItsFrequency) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        scene.set(mic, "rate", scene.number(22));
        scene.call(mic, "setSilenceLevel", {scene.number(0)});
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::MicrophoneLog));
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kTrueValue});
        // Half a second of output at 22.05 kHz (mono, as the packets).
        ASSERT_TRUE(idleUntil(scene, [&] {
            capture.settle();
            return capture.samples().size() >= 11025;
        }));
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kFalseValue});
        const std::vector<int16_t> heard = capture.samples();
        // On a busy machine the capture thread can run ahead of the output
        // until the queue holds more than the delay estimate allows; the
        // catch-up stage then plays faster, by at most 16/15, and the tone
        // rises with it. A wrong rate anywhere on the way (11.025, 44.1 or
        // 48 kHz for 22.05) lands far outside either bound.
        const double heardFrequency = crossingFrequency(heard, 22050);
        EXPECT_GE(heardFrequency, 440 * 0.99);
        EXPECT_LE(heardFrequency, 440 * 16.0 / 15.0 * 1.01);
    });
}

TEST_F(MicrophoneClassTest, TheLoopbackPlaysWithTheMicrophonesTransform) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        scene.call(mic, "setSilenceLevel", {scene.number(0)});
        scene.set(mic, "soundTransform",
                  scene.constructPlayerClass(Library::SoundTransform::kClassId, {scene.number(0)})->toValue());
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::MicrophoneLog));
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kTrueValue});
        ASSERT_TRUE(idleUntil(scene, [&] {
            capture.settle();
            return capture.samples().size() >= 4000;
        }));
        scene.call(log, "loopBack", {mic->toValue(), Nerith::kFalseValue});
        const std::vector<int16_t> heard = capture.samples();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), int16_t(0)), std::ptrdiff_t(heard.size()))
            << "volume 0 travels with every packet";
    });
}

TEST_F(MicrophoneClassTest, OnlyPublishingStreamsGetThePacketsAndWithTheirId) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* mic = getMicrophone(scene);
        scene.call(mic, "setSilenceLevel", {scene.number(0)});
        MicrophoneInstance* instance = scene.player.microphoneManager()->getMicrophone(-1, nullptr);
        NetStreamEngine publishing;
        publishing.setPublishing(true);
        publishing.setStreamId(7);
        NetStreamEngine idle;
        instance->attachStream(&publishing, publishing.microphoneLink());
        instance->attachStream(&idle, idle.microphoneLink());
        EXPECT_EQ(instance->demand(), 2) << "several streams count 2";
        EXPECT_EQ(publishing.microphone(), instance);
        MediaMessage* packet = nullptr;
        ASSERT_TRUE(idleUntil(scene, [&] { return (packet = publishing.takePublishedAudio()) != nullptr; }));
        EXPECT_EQ(packet->streamId(), 7u);
        EXPECT_EQ(packet->length(), 65u);
        EXPECT_GE(publishing.lastAudioTime(), int32_t(packet->timestamp())) << "the last packet's time";
        MediaMessage::release(packet);
        EXPECT_EQ(idle.takePublishedAudio(), nullptr) << "a stream that does not publish gets nothing";
        instance->detachStream(&publishing);
        instance->detachStream(&idle);
        EXPECT_EQ(publishing.microphone(), nullptr);
        EXPECT_FALSE(instance->microphone()->isCapturing());
    });
}

}  // namespace
}  // namespace player_script_testing
