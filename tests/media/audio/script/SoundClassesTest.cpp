// Sound, SoundChannel, SoundMixer and SoundTransform as content code uses
// them, over the process's mixer playing into the capture device on the
// virtual clock.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SoundTestsConstants.h"
#include "SoundTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundMix.h"
#include "media/audio/script/SoundChannelObject.h"
#include "media/audio/script/SoundObject.h"
#include "platform/ioskit/AudioCapture.h"
#include "player/CorePlayer.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

TEST_F(SoundClassesTest, TransformsConvertToPercentAndBack) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* plain = scene.constructPlayerClass(Library::SoundTransform::kClassId);
        EXPECT_EQ(scene.numberOf(plain, "volume"), 1);
        EXPECT_EQ(scene.numberOf(plain, "leftToLeft"), 1);
        EXPECT_EQ(scene.numberOf(plain, "rightToRight"), 1);
        EXPECT_EQ(scene.numberOf(plain, "leftToRight"), 0);
        EXPECT_EQ(scene.numberOf(plain, "rightToLeft"), 0);
        EXPECT_EQ(scene.numberOf(plain, "pan"), 0);

        Nerith::ScriptInstance* left = scene.constructPlayerClass(Library::SoundTransform::kClassId,
                                                                  {scene.number(0.5), scene.number(-1)});
        EXPECT_DOUBLE_EQ(scene.numberOf(left, "leftToLeft"), std::sqrt(2.0));
        EXPECT_EQ(scene.numberOf(left, "rightToRight"), 0);
        EXPECT_DOUBLE_EQ(scene.numberOf(left, "pan"), -1);
        scene.set(left, "leftToRight", scene.number(0.1));
        EXPECT_EQ(scene.numberOf(left, "pan"), 0);

        // Into the mixer in percent, truncated; back divided by 100.
        Nerith::ScriptInstance* half =
            scene.constructPlayerClass(Library::SoundTransform::kClassId, {scene.number(0.509)});
        scene.set(scene.soundMixer(), "soundTransform", half->toValue());
        EXPECT_EQ(scene.player.soundState().transform().volume, 50);
        EXPECT_EQ(scene.numberOf(scene.get(scene.soundMixer(), "soundTransform"), "volume"), 0.5);
    });
}

TEST_F(SoundClassesTest, ASoundWithoutDataRaisesInvalidSoundOnPlay) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        EXPECT_EQ(scene.numberOf(sound, "length"), 0);
        EXPECT_EQ(scene.numberOf(sound, "bytesTotal"), 0);
        const Raised error = raised(scene.core, [&] { scene.play(sound); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2068);
        const Raised close = raised(scene.core, [&] { scene.call(sound, "close"); });
        EXPECT_EQ(close.id, 2029);
    });
}

TEST_F(SoundClassesTest, APlayedSoundCompletesOnceAndAStoppedOneNever) {
    mixtest::PcmSound pcm = mixtest::PcmSound::constant16(8000, 8000, 3000);
    withSounds([&](SoundScene& scene) {
        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        sound->bindEmbeddedSound(pcm.record, nullptr, nullptr);
        EXPECT_EQ(scene.numberOf(sound, "bytesLoaded"), 12000);
        EXPECT_NEAR(scene.numberOf(sound, "length"), 3000 / 44.1, 1e-9);

        Nerith::ScriptInstance* played = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        Nerith::ScriptInstance* stopped = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        SoundChannelObject* channel = scene.play(sound);
        SoundChannelObject* other = scene.play(sound);
        ASSERT_NE(channel, nullptr);
        ASSERT_NE(other, nullptr);
        scene.call(played, "listen", {channel->toValue()});
        scene.call(stopped, "listen", {other->toValue()});
        scene.call(other, "stop");

        playFor(scene.player, 300000);
        EXPECT_EQ(scene.numberOf(played, "count"), 1);
        EXPECT_EQ(scene.numberOf(stopped, "count"), 0);
        EXPECT_NEAR(scene.numberOf(channel, "position"), 3000 / 44.1, 1e-9);
        playFor(scene.player, 100000);
        EXPECT_EQ(scene.numberOf(played, "count"), 1);
    });
}

TEST_F(SoundClassesTest, StartTimeAndLoopsReachTheMixersChannel) {
    mixtest::PcmSound pcm = mixtest::PcmSound::constant16(100, 100, 88200);
    withSounds([&](SoundScene& scene) {
        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        sound->bindEmbeddedSound(pcm.record, nullptr, nullptr);
        const struct {
            double startTime;
            int32_t loops;
            int32_t inPoint;
        } cases[] = {{1000, 3, 44100}, {0.5, 0, 22}};
        for (const auto& c : cases) {
            SoundChannelObject* channel =
                scene.play(sound, {scene.number(c.startTime), scene.core.intToValue(c.loops)});
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(channel->channel()->inPoint, c.inPoint) << c.startTime;
            EXPECT_EQ(channel->channel()->loops, c.loops) << c.startTime;
            scene.call(channel, "stop");
        }
    });
}

TEST_F(SoundClassesTest, TheMixersVolumeZeroSilencesEveryChannelAndOneRestoresTheirLevels) {
    mixtest::PcmSound pcm = mixtest::PcmSound::constant16(8000, 8000, 441000);
    withSounds([&](SoundScene& scene) {
        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        sound->bindEmbeddedSound(pcm.record, nullptr, nullptr);
        Nerith::ScriptInstance* quiet =
            scene.constructPlayerClass(Library::SoundTransform::kClassId, {scene.number(0.5)});
        SoundChannelObject* loud = scene.play(sound);
        ASSERT_NE(loud, nullptr);
        ASSERT_NE(scene.play(sound, {scene.number(0), scene.core.intToValue(0), quiet->toValue()}), nullptr);
        playFor(scene.player, 200000);
        EXPECT_EQ(lastLeft(), 12000);

        Nerith::ScriptInstance* mute =
            scene.constructPlayerClass(Library::SoundTransform::kClassId, {scene.number(0)});
        scene.set(scene.soundMixer(), "soundTransform", mute->toValue());
        playFor(scene.player, 200000);
        EXPECT_EQ(lastLeft(), 0);

        Nerith::ScriptInstance* full = scene.constructPlayerClass(Library::SoundTransform::kClassId);
        scene.set(scene.soundMixer(), "soundTransform", full->toValue());
        playFor(scene.player, 200000);
        EXPECT_EQ(lastLeft(), 12000);

        // Stopped without "soundComplete".
        Nerith::ScriptInstance* counter = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(counter, "listen", {loud->toValue()});
        EXPECT_FALSE(Nerith::aotToBoolean(scene.call(scene.soundMixer(), "areSoundsInaccessible")));
        scene.call(scene.soundMixer(), "stopAll");
        playFor(scene.player, 200000);
        EXPECT_EQ(lastLeft(), 0);
        EXPECT_EQ(scene.numberOf(counter, "count"), 0);
    });
}

TEST_F(SoundClassesTest, SoundMixerSettingsAndTheirErrors) {
    withSounds([&](SoundScene& scene) {
        const Nerith::TaggedValue mixer = scene.soundMixer();
        EXPECT_EQ(text(scene.core.valueToString(scene.get(mixer, "audioPlaybackMode"))), "media");
        for (const char* mode : {"voice", "ambient", "media"}) {
            scene.set(mixer, "audioPlaybackMode", scene.string(mode));
            EXPECT_EQ(text(scene.core.valueToString(scene.get(mixer, "audioPlaybackMode"))), mode);
        }
        EXPECT_EQ(scene.numberOf(mixer, "bufferTime"), 5);
        const struct {
            const char* name;
            Nerith::TaggedValue value;
            const char* error;
            int32_t id;
        } cases[] = {
            {"audioPlaybackMode", scene.string("loud"), "ArgumentError", 2004},
            {"audioPlaybackMode", Nerith::kNullObjectValue, "TypeError", 2007},
            {"soundTransform", Nerith::kNullObjectValue, "TypeError", 2007},
            {"bufferTime", scene.core.intToValue(-1), "RangeError", 2027},
        };
        for (const auto& c : cases) {
            const Raised error = raised(scene.core, [&] { scene.set(mixer, c.name, c.value); });
            EXPECT_EQ(error.name, c.error) << c.name;
            EXPECT_EQ(error.id, c.id) << c.name;
        }
    });
}

TEST_F(SoundClassesTest, OptionClassesKeepTheirDefaultsAndRefuseOtherValues) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* context = scene.constructPlayerClass(Library::SoundLoaderContext::kClassId);
        EXPECT_EQ(scene.numberOf(context, "bufferTime"), 1000);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(context, "checkPolicyFile")));

        Nerith::ScriptInstance* options =
            scene.constructPlayerClass(Library::MicrophoneEnhancedOptions::kClassId);
        scene.set(options, "echoPath", scene.core.intToValue(200));
        scene.set(options, "mode", scene.string("loud"));
        EXPECT_EQ(scene.numberOf(options, "echoPath"), 128);
        EXPECT_EQ(text(scene.core.valueToString(scene.get(options, "mode"))), "fullDuplex");
        scene.set(options, "mode", scene.string("headset"));
        EXPECT_EQ(text(scene.core.valueToString(scene.get(options, "mode"))), "headset");

        const Nerith::TaggedValue modes =
            scene.block.toplevel->playerClass(Library::AudioPlaybackMode::kClassId)->toValue();
        EXPECT_EQ(text(scene.core.valueToString(scene.get(modes, "AMBIENT"))), "ambient");
        // A Microphone made by script, not by getMicrophone, has no device:
        // it reads zeros and changes nothing.
        Nerith::ScriptInstance* unbound = scene.constructPlayerClass(Library::Microphone::kClassId);
        scene.set(unbound, "rate", scene.number(22));
        EXPECT_EQ(scene.numberOf(unbound, "rate"), 0);
        EXPECT_EQ(scene.numberOf(unbound, "activityLevel"), 0);
    });
}

// ---- MP3 bytes from a ByteArray, with their ID3 tags ----

// A text frame of an ID3v2.3 tag.
void id3Frame(std::vector<uint8_t>& tag, const char* id, const std::vector<uint8_t>& body) {
    tag.insert(tag.end(), id, id + 4);
    const uint32_t size = uint32_t(body.size());
    tag.insert(tag.end(),
               {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0, 0});
    tag.insert(tag.end(), body.begin(), body.end());
}

std::vector<uint8_t> latin1(uint8_t encodingOrPrefix, const std::string& text) {
    std::vector<uint8_t> body = {encodingOrPrefix};
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

// The stereo fixture between a leading ID3v2.3 tag (title, a UTF-16 artist
// and two comments) and a trailing ID3v1 tag.
std::vector<uint8_t> taggedMp3() {
    std::vector<uint8_t> frames;
    id3Frame(frames, "TIT2", latin1(0, "Tone"));
    id3Frame(frames, "TPE1", {1, 0xFF, 0xFE, 'Z', 0, 0xE9, 0});  // "Zé", UTF-16 little-endian
    for (const char* comment : {"first", "second"}) {
        std::vector<uint8_t> body = {0, 'e', 'n', 'g', 0};
        body.insert(body.end(), comment, comment + std::strlen(comment));
        id3Frame(frames, "COMM", body);
    }
    const uint32_t size = uint32_t(frames.size());
    std::vector<uint8_t> bytes = {'I',
                                  'D',
                                  '3',
                                  3,
                                  0,
                                  0,
                                  uint8_t(size >> 21 & 0x7F),
                                  uint8_t(size >> 14 & 0x7F),
                                  uint8_t(size >> 7 & 0x7F),
                                  uint8_t(size & 0x7F)};
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    const std::vector<uint8_t> mp3 = audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3");
    bytes.insert(bytes.end(), mp3.begin(), mp3.end());
    std::vector<uint8_t> v1(128, 0);
    auto put = [&](size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), v1.begin() + at);
    };
    put(0, "TAG");
    put(3, "Old title");
    put(33, "Old artist");
    put(63, "An album  \t");
    put(93, "2026");
    put(97, "v1 comment");
    v1[126] = 7;
    v1[127] = 12;
    bytes.insert(bytes.end(), v1.begin(), v1.end());
    return bytes;
}

TEST_F(SoundClassesTest, CompressedBytesFromAByteArrayPlayAndTellTheirTags) {
    const std::vector<uint8_t> bytes = taggedMp3();
    const size_t sourceFrames =
        audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.raw").size() / 4;
    withSounds([&](SoundScene& scene) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(scene.construct(
            scene.block.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->toValue()));
        array->store().write(bytes.data(), uint32_t(bytes.size()));
        array->store().setPosition(0);
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        Nerith::ScriptInstance* tags = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(tags, "listenFor", {sound->toValue(), scene.string("id3")});
        Nerith::ScriptInstance* progress = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(progress, "listenFor", {sound->toValue(), scene.string("progress")});
        scene.call(sound, "loadCompressedDataFromByteArray",
                   {array->toValue(), scene.core.uintToValue(uint32_t(bytes.size()))});
        EXPECT_EQ(scene.numberOf(tags, "count"), 2) << "the leading tag, then the trailing one";
        EXPECT_EQ(scene.numberOf(progress, "count"), 1) << "once, before the bytes are read";
        EXPECT_EQ(array->store().position(), bytes.size());
        EXPECT_EQ(scene.numberOf(sound, "bytesTotal"), double(bytes.size()));
        const double length = scene.numberOf(sound, "length");
        EXPECT_GE(length, sourceFrames / 44.1);
        EXPECT_LT(length, (sourceFrames + 3 * 1152) / 44.1);

        const Nerith::TaggedValue id3 = scene.get(sound, "id3");
        auto textOf = [&](const char* name) { return text(scene.core.valueToString(scene.get(id3, name))); };
        EXPECT_EQ(textOf("songName"), "Tone") << "the leading tag wins";
        EXPECT_EQ(textOf("TIT2"), "Tone");
        EXPECT_EQ(textOf("artist"), "Z\xC3\xA9");
        EXPECT_EQ(textOf("album"), "An album");
        EXPECT_EQ(textOf("year"), "2026");
        EXPECT_EQ(textOf("track"), "7");
        EXPECT_EQ(textOf("genre"), "12");
        EXPECT_EQ(textOf("comment"), "second");
        EXPECT_EQ(textOf("COMM"), "first,second");

        SoundChannelObject* channel = scene.play(sound);
        ASSERT_NE(channel, nullptr);
        playFor(scene.player, 300000);
        const std::vector<double> left = audiotest::channelOf(capture.samples(), 2, 0);
        ASSERT_GT(left.size(), 4096u + 4410u);
        EXPECT_NEAR(audiotest::toneAmplitude(left, 4096, 4096 + 4410, 1000, 44100), 16384, 1000);
        scene.call(channel, "stop");
    });
}

TEST_F(SoundClassesTest, CompressedBytesRefuseANullArrayAndLengthsItDoesNotHold) {
    withSounds([&](SoundScene& scene) {
        auto* array = static_cast<Nerith::ByteArrayObject*>(scene.construct(
            scene.block.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->toValue()));
        const uint8_t few[] = {1, 2, 3, 4};
        array->store().write(few, 4);
        array->store().setPosition(1);
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        const struct {
            Nerith::TaggedValue bytes;
            uint32_t length;
            const char* error;
            int32_t id;
        } cases[] = {
            {Nerith::kNullObjectValue, 4, "TypeError", 2007},
            {array->toValue(), 0, "ArgumentError", 2084},
            {array->toValue(), 4, "ArgumentError", 2084},
        };
        for (const auto& c : cases) {
            const Raised error = raised(scene.core, [&] {
                scene.call(sound, "loadCompressedDataFromByteArray",
                           {c.bytes, scene.core.uintToValue(c.length)});
            });
            EXPECT_EQ(error.name, c.error) << c.length;
            EXPECT_EQ(error.id, c.id) << c.length;
        }
        // Three bytes hold no MP3 frame: the Sound stays without a sound.
        scene.call(sound, "loadCompressedDataFromByteArray", {array->toValue(), scene.core.uintToValue(3)});
        EXPECT_EQ(scene.numberOf(sound, "bytesLoaded"), 3);
        const Raised play = raised(scene.core, [&] { scene.play(sound); });
        EXPECT_EQ(play.id, 2068);
    });
}

// ---- A sound class bound to an embedded sound ----

// A script content's file: the sounds block's stub and a DefineSound of
// the format and data given, bound to BoundSound.
std::vector<uint8_t> boundSoundSwf(uint32_t format, uint32_t sampleCount, const std::vector<uint8_t>& data,
                                   const char* startSoundClass = nullptr) {
    constexpr uint16_t kSoundId = 7;
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    const auto stub = Nerith::AotAbcStub{0, SoundsBlock::aotAbcDescriptor.identifier}.toBytes();
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.defineSound(kSoundId, uint8_t(format), sampleCount, data);
    timeline.symbolClass({{kSoundId, "mediatest.sounds.BoundSound"}});
    timeline.showFrame();
    if (startSoundClass != nullptr) {
        // The second frame, once the class is bound: StartSound2 with the
        // class name and an empty start record.
        SwfGen::SwfBuffer start;
        start.string(startSoundClass);
        start.ui8(0);
        timeline.tag(SwfTag::kStartSound2, start);
        timeline.showFrame();
    }
    timeline.end();
    return SwfGen::writeSwfFile(SwfGen::SwfHeader{}, timeline.tags(), SwfGen::SwfCompression::None);
}

// The root content takes the file; body(toplevel, sound, counter, play)
// with a BoundSound made as content code makes it, a CompletionCounter, and
// a function that plays the sound and has the counter listen to the
// channel.
class BoundSoundTest : public SoundClassesTest {
protected:
    template <class Body>
    void withBoundSound(const std::vector<uint8_t>& file, Body&& body) {
        withCore(Debugger::kNone, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kSoundTestBlockTable);
            ScriptPlayer* root = player.rootPlayer();
            root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
            root->checkLoadedFrames();
            ASSERT_TRUE(root->isRootStarted());
            PlayerToplevel* toplevel = root->getToplevel();
            auto make = [&](const char* name) {
                Nerith::TaggedValue cls =
                    toplevel->getDefinitionByNameInDomain(root->domainEnv(), core.newStringUTF8(name));
                return Nerith::scriptObjectOf(toplevel->constructValue(cls, 0, &cls));
            };
            Nerith::ScriptInstance* sound = make("mediatest.sounds.BoundSound");
            Nerith::ScriptInstance* counter = make("mediatest.sounds.CompletionCounter");
            auto callOn = [&](Nerith::ScriptInstance* object, const char* name, uint32_t argc,
                              Nerith::TaggedValue arg) -> Nerith::TaggedValue {
                Nerith::TaggedValue argv[] = {object->toValue(), arg};
                return toplevel->callValue(
                    toplevel->getPublicProperty(object->toValue(), core.internCString(name)), argc, argv);
            };
            auto playAndListen = [&] {
                const Nerith::TaggedValue channel = callOn(sound, "play", 0, Nerith::kUndefinedValue);
                ASSERT_TRUE(Nerith::isObjectValue(channel));
                callOn(counter, "listen", 1, channel);
            };
            auto number = [&](Nerith::ScriptInstance* object, const char* name) {
                return core.valueToNumber(
                    toplevel->getPublicProperty(object->toValue(), core.internCString(name)));
            };
            body(player, sound, counter, playAndListen, number);
            EXPECT_EQ(player.traceLog, std::vector<std::string>{});
            core.setCompiledBlocks(nullptr);
        });
    }
};

TEST_F(BoundSoundTest, ABoundSoundHasItsCharactersDataAndPlaysToOneCompletion) {
    const std::vector<uint8_t> samples = mixtest::PcmSound::constant16(6000, 6000, 750).data;
    const uint32_t format =
        soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false);
    withBoundSound(boundSoundSwf(format, 1500, samples),
                   [&](CTPlayer& player, Nerith::ScriptInstance* sound, Nerith::ScriptInstance* counter,
                       auto&& playAndListen, auto&& number) {
                       EXPECT_EQ(number(sound, "bytesLoaded"), 3000);
                       EXPECT_EQ(number(sound, "bytesTotal"), 3000);
                       EXPECT_NEAR(number(sound, "length"), 1500 / 44.1, 1e-9);
                       playAndListen();
                       playFor(player, 200000);
                       EXPECT_EQ(number(counter, "count"), 1);
                       const std::vector<int16_t> played = capture.samples();
                       EXPECT_EQ(*std::max_element(played.begin(), played.end()), 6000);
                   });
}

TEST_F(BoundSoundTest, AnEmbeddedMp3PlaysItsToneAndLastsAsLongAsItsFrames) {
    const std::vector<uint8_t> mp3 = audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.mp3");
    const size_t sourceFrames =
        audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/stereo128.raw").size() / 4;
    std::vector<uint8_t> data = {0x51, 0x04};  // lame's 1105 samples of delay
    data.insert(data.end(), mp3.begin(), mp3.end());
    const uint32_t format = soundformat::make(soundformat::kMp3, soundformat::kRate44100, true, true);
    withBoundSound(boundSoundSwf(format, 0x7FFFFFF0, data),
                   [&](CTPlayer& player, Nerith::ScriptInstance* sound, Nerith::ScriptInstance* counter,
                       auto&& playAndListen, auto&& number) {
                       // The declared count is lowered to what the frames hold: the
                       // source and the encoder's padding, at most three frames.
                       const double length = number(sound, "length");
                       EXPECT_GE(length, sourceFrames / 44.1);
                       EXPECT_LT(length, (sourceFrames + 3 * 1152) / 44.1);
                       playAndListen();
                       playFor(player, uint64_t(length * 1000) + 200000);
                       EXPECT_EQ(number(counter, "count"), 1);
                       // The left channel's 1000 Hz tone at half scale.
                       const std::vector<int16_t> played = capture.samples();
                       std::vector<double> left;
                       for (size_t i = 0; i < played.size(); i += 2)
                           left.push_back(played[i]);
                       EXPECT_NEAR(audiotest::toneAmplitude(left, 2048, 2048 + 4410, 1000, 44100), 16384,
                                   1000);
                   });
}

}  // namespace
}  // namespace player_script_testing

namespace player_script_testing {
namespace {

TEST_F(BoundSoundTest, StartSound2StartsTheSoundBoundToTheClassOfItsName) {
    const std::vector<uint8_t> samples = mixtest::PcmSound::constant16(7000, 7000, 4000).data;
    const uint32_t format =
        soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false);
    const struct {
        const char* name;
        bool plays;
    } cases[] = {{"mediatest.sounds.BoundSound", true}, {"mediatest.sounds.NoSuchSound", false}};
    for (const auto& c : cases) {
        withBoundSound(
            boundSoundSwf(format, 8000, samples, c.name),
            [&](CTPlayer& player, Nerith::ScriptInstance*, Nerith::ScriptInstance*, auto&&, auto&&) {
                player.rootPlayer()->advanceFrame(1, false);
                SoundMix* mix = globals.soundMixIfMade();
                EXPECT_EQ(mix != nullptr && mix->firstChannel() != nullptr, c.plays) << c.name;
                if (!c.plays)
                    return;
                playFor(player, 100000);
                const std::vector<int16_t> played = capture.samples();
                EXPECT_EQ(*std::max_element(played.begin(), played.end()), 7000);
            });
    }
}

}  // namespace
}  // namespace player_script_testing
