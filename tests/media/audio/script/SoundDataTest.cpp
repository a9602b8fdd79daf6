// Sound data to and from script: samples that "sampleData" listeners
// generate, extract, PCM from a ByteArray and SoundMixer.computeSpectrum,
// as content code uses them over the mixer playing into the capture device.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "media/audio/SoundFormat.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"

namespace player_script_testing {
namespace {

Nerith::ByteArrayObject* newSoundDataArray(SoundScene& scene) {
    return static_cast<Nerith::ByteArrayObject*>(scene.construct(
        scene.block.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->toValue()));
}

// The 32-bit float at byte `at` of a big-endian array.
float floatAt(Nerith::ByteArray& bytes, uint32_t at) {
    const uint8_t* p = bytes.bytes() + at;
    return std::bit_cast<float>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

bool traceHas(const CTPlayer& player, const std::string& part) {
    return std::any_of(player.traceLog.begin(), player.traceLog.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

using SoundDataTest = SoundClassesTest;

// ---- Samples that script generates ----

TEST_F(SoundDataTest, AGeneratedSoundPlaysWhatItsListenerWritesAndEndsWithAShortBlock) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        // Three blocks of 4096 frames at a quarter of full scale, then none.
        Nerith::ScriptInstance* writer =
            scene.construct(scene.global(SoundGlobals::SampleWriter),
                            {scene.core.intToValue(4096), scene.number(0.25), scene.core.intToValue(3)});
        scene.call(writer, "listen", {sound->toValue()});
        SoundChannelObject* channel = scene.play(sound, {scene.number(0), scene.core.intToValue(5)});
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->channel()->loops, 0) << "a first generated play plays once";
        EXPECT_EQ(scene.numberOf(writer, "requests"), 3) << "topped up before it plays";
        EXPECT_EQ(scene.numberOf(writer, "lastPosition"), 8192);
        EXPECT_FALSE(Nerith::aotToBoolean(scene.get(sound, "isBuffering")));
        Nerith::ScriptInstance* counter = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(counter, "listen", {channel->toValue()});

        playFor(scene.player, 500000);
        EXPECT_EQ(scene.numberOf(writer, "requests"), 4);
        EXPECT_EQ(scene.numberOf(writer, "lastPosition"), 12288);
        EXPECT_EQ(scene.numberOf(counter, "count"), 1);
        const std::vector<int16_t> played = capture.samples();
        EXPECT_EQ(*std::max_element(played.begin(), played.end()), 8192);
        EXPECT_EQ(std::count(played.begin(), played.end(), int16_t(8192)), 2 * (12288 - 1024))
            << "every frame but the faded-in first block";
        EXPECT_EQ(lastLeft(), 0);
    });
}

TEST_F(SoundDataTest, BlocksThatAreTooShortOrTooLongEndAGeneratedSound) {
    const struct {
        int32_t frames;
        int32_t requests;
        bool raises;
    } cases[] = {
        {2047, 1, false},  // the last samples
        {8193, 1, true},   // past 65536 bytes: RangeError 2004
    };
    for (const auto& c : cases) {
        const size_t before = samplesPlayedSoFar();
        withSounds([&](SoundScene& scene) {
            Nerith::ScriptInstance* sound = scene.newBoundSound();
            Nerith::ScriptInstance* writer = scene.construct(
                scene.global(SoundGlobals::SampleWriter),
                {scene.core.intToValue(c.frames), scene.number(0.5), scene.core.intToValue(9)});
            scene.call(writer, "listen", {sound->toValue()});
            SoundChannelObject* channel = scene.play(sound);
            ASSERT_NE(channel, nullptr);
            Nerith::ScriptInstance* counter = scene.construct(scene.global(SoundGlobals::CompletionCounter));
            scene.call(counter, "listen", {channel->toValue()});
            playFor(scene.player, 300000);
            EXPECT_EQ(scene.numberOf(writer, "requests"), c.requests) << c.frames;
            EXPECT_EQ(scene.numberOf(counter, "count"), 1) << c.frames;
            EXPECT_EQ(traceHas(scene.player, "Error #2004"), c.raises) << c.frames;
            const std::vector<int16_t> played = capture.samples();
            const auto loud = std::count(played.begin() + ptrdiff_t(before), played.end(), int16_t(16384));
            EXPECT_EQ(loud > 0, !c.raises) << c.frames;
        });
    }
}

TEST_F(SoundDataTest, AStoppedGeneratedSoundAsksForNothingMore) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        Nerith::ScriptInstance* writer =
            scene.construct(scene.global(SoundGlobals::SampleWriter),
                            {scene.core.intToValue(2048), scene.number(0.5), scene.core.intToValue(1000)});
        scene.call(writer, "listen", {sound->toValue()});
        SoundChannelObject* channel = scene.play(sound);
        ASSERT_NE(channel, nullptr);
        playFor(scene.player, 100000);
        scene.call(channel, "stop");
        const double requests = scene.numberOf(writer, "requests");
        playFor(scene.player, 100000);
        EXPECT_EQ(scene.numberOf(writer, "requests"), requests);
        EXPECT_EQ(lastLeft(), 0);
        // A second play of the generated Sound plays it again.
        ASSERT_NE(scene.play(sound), nullptr);
        EXPECT_GT(scene.numberOf(writer, "requests"), requests);
    });
}

// ---- Extraction ----

TEST_F(SoundDataTest, ExtractWritesFloatPairsHeldAt44kHz) {
    // 22 kHz mono 16-bit: a ramp of 1000 samples; and 44 kHz stereo 8-bit.
    std::vector<uint8_t> ramp(2000);
    for (int16_t i = 0; i < 1000; i++)
        std::memcpy(&ramp[size_t(i) * 2], &i, 2);
    mixtest::PcmSound mono(ramp, soundformat::kRate22050, true, false);
    mixtest::PcmSound bytes({255, 0, 128, 64}, soundformat::kRate44100, false, true);
    withSounds([&](SoundScene& scene) {
        auto extract = [&](Nerith::ScriptInstance* sound, Nerith::ByteArrayObject* target, double length,
                           double start) {
            return scene.core.valueToNumber(
                scene.call(sound, "extract", {target->toValue(), scene.number(length), scene.number(start)}));
        };
        auto* rampSound = static_cast<SoundObject*>(scene.newBoundSound());
        rampSound->bindEmbeddedSound(mono.record, nullptr, nullptr);
        Nerith::ByteArrayObject* target = newSoundDataArray(scene);
        Nerith::ByteArray& out = target->store();
        // 50 source samples, each a left/right pair written twice.
        EXPECT_EQ(extract(rampSound, target, 100, -1), 100);
        ASSERT_EQ(out.length(), 800u);
        for (uint32_t pair = 0; pair < 100; pair++) {
            EXPECT_EQ(floatAt(out, pair * 8), float(pair / 2) / 32768) << pair;
            EXPECT_EQ(floatAt(out, pair * 8 + 4), float(pair / 2) / 32768) << pair;
        }
        // On from where it stopped, then from a start of its own, then to
        // the end of the data.
        EXPECT_EQ(extract(rampSound, target, 2, -1), 2);
        EXPECT_EQ(floatAt(out, 800), 50.0f / 32768);
        EXPECT_EQ(extract(rampSound, target, 2, 900), 2);
        EXPECT_EQ(floatAt(out, 816), 900.0f / 32768);
        EXPECT_EQ(extract(rampSound, target, 1000, -1), 2 * 99);

        auto* byteSound = static_cast<SoundObject*>(scene.newBoundSound());
        byteSound->bindEmbeddedSound(bytes.record, nullptr, nullptr);
        Nerith::ByteArrayObject* eight = newSoundDataArray(scene);
        EXPECT_EQ(extract(byteSound, eight, 10, 0), 2);
        const float expected[] = {127.0f / 128, -1.0f, 0.0f, -0.5f};
        for (uint32_t i = 0; i < 4; i++)
            EXPECT_EQ(floatAt(eight->store(), 4 * i), expected[i]) << i;

        // Bad input writes nothing and gives 0.
        Nerith::ScriptInstance* empty = scene.newBoundSound();
        EXPECT_EQ(extract(empty, target, 100, 0), 0);
        EXPECT_EQ(extract(rampSound, target, 0, 0), 0);
        EXPECT_EQ(scene.core.valueToNumber(
                      scene.call(rampSound, "extract", {Nerith::kNullObjectValue, scene.number(10)})),
                  0);
    });
}

// ---- PCM from a ByteArray ----

TEST_F(SoundDataTest, PcmAt44kHzIsDelayedByTheFiltersLength) {
    withSounds([&](SoundScene& scene) {
        Nerith::ByteArrayObject* input = newSoundDataArray(scene);
        for (int16_t i = 0; i < 40; i++) {
            const int16_t left = int16_t(1000 + i);
            const int16_t right = int16_t(-1000 - i);
            const uint8_t frame[] = {uint8_t(left >> 8), uint8_t(left), uint8_t(right >> 8), uint8_t(right)};
            input->store().write(frame, 4);
        }
        input->store().setPosition(0);
        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        scene.call(sound, "loadPCMFromByteArray",
                   {input->toValue(), scene.core.uintToValue(40), scene.string("short"), Nerith::kTrueValue,
                    scene.number(44100)});
        EXPECT_EQ(scene.numberOf(sound, "bytesLoaded"), 160);
        EXPECT_EQ(scene.numberOf(sound, "length"), 0) << "the count stays unknown";
        const SoundRecord& record = sound->record();
        ASSERT_EQ(record.dataLength, 160);
        EXPECT_EQ(record.format, 0x0F);
        const auto* frames = reinterpret_cast<const int16_t*>(record.data);
        for (int f = 0; f < 31; f++)
            EXPECT_EQ(frames[2 * f], 0) << f;
        EXPECT_EQ(frames[62], 1000);
        EXPECT_EQ(frames[63], -1000);
        EXPECT_EQ(frames[78], 1008) << "the last 31 input frames are dropped";

        // It plays to its end and completes.
        SoundChannelObject* channel = scene.play(sound);
        ASSERT_NE(channel, nullptr);
        Nerith::ScriptInstance* counter = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(counter, "listen", {channel->toValue()});
        playFor(scene.player, 100000);
        EXPECT_EQ(scene.numberOf(counter, "count"), 1);
    });
}

TEST_F(SoundDataTest, PcmAtHalfTheRateKeepsAConstantLevelAndDoublesItsFrames) {
    withSounds([&](SoundScene& scene) {
        Nerith::ByteArrayObject* input = newSoundDataArray(scene);
        for (int i = 0; i < 1000; i++)
            input->store().writeFloatBits(std::bit_cast<uint32_t>(0.5f));
        input->store().setPosition(0);
        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        scene.call(sound, "loadPCMFromByteArray",
                   {input->toValue(), scene.core.uintToValue(1000), scene.string("float"),
                    Nerith::kFalseValue, scene.number(22050)});
        const SoundRecord& record = sound->record();
        ASSERT_EQ(record.dataLength, 2000 * 4);
        const auto* frames = reinterpret_cast<const int16_t*>(record.data);
        for (int f = 100; f < 1900; f += 97) {
            EXPECT_NEAR(frames[2 * f], 16384, 1) << f;
            EXPECT_EQ(frames[2 * f + 1], frames[2 * f]) << f;
        }
    });
}

TEST_F(SoundDataTest, PcmArgumentsAreChecked) {
    withSounds([&](SoundScene& scene) {
        Nerith::ByteArrayObject* input = newSoundDataArray(scene);
        const uint8_t eight[8] = {};
        input->store().write(eight, 8);
        input->store().setPosition(0);
        Nerith::ScriptInstance* sound = scene.newBoundSound();
        const struct {
            Nerith::TaggedValue bytes;
            uint32_t samples;
            Nerith::TaggedValue format;
            double rate;
            const char* error;
            int32_t id;
        } cases[] = {
            {Nerith::kNullObjectValue, 1, scene.string("float"), 44100, "TypeError", 2007},
            {input->toValue(), 1, Nerith::kNullObjectValue, 44100, "TypeError", 2007},
            {input->toValue(), 1, scene.string("double"), 44100, "ArgumentError", 2005},
            {input->toValue(), 1, scene.string("float"), 1.0, "ArgumentError", 2084},
            {input->toValue(), 1, scene.string("float"), 96001, "ArgumentError", 2084},
            {input->toValue(), 0, scene.string("float"), 44100, "ArgumentError", 2084},
            {input->toValue(), 3, scene.string("short"), 44100, "ArgumentError", 2084},
            // 1800 s at 44.1 kHz, from content of version 21 or later.
            {input->toValue(), 79380000, scene.string("short"), 44100, "ArgumentError", 3767},
            // Two bytes a value are checked; floats need four: the array's
            // EOFError (whose name is Error's).
            {input->toValue(), 2, scene.string("float"), 44100, "Error", 2030},
        };
        for (const auto& c : cases) {
            const Raised error = raised(scene.core, [&] {
                scene.call(sound, "loadPCMFromByteArray",
                           {c.bytes, scene.core.uintToValue(c.samples), c.format, Nerith::kTrueValue,
                            scene.number(c.rate)});
            });
            EXPECT_EQ(error.name, c.error) << c.samples << " " << c.rate;
            EXPECT_EQ(error.id, c.id) << c.samples << " " << c.rate;
            input->store().setPosition(0);
        }
        EXPECT_EQ(raised(scene.core, [&] { scene.play(sound); }).id, 2068) << "nothing was loaded";
    });
}

// ---- The spectrum ----

TEST_F(SoundDataTest, TheSpectrumIsTheLastBlocksWaveformAndLeavesItsArrayAt2048Bytes) {
    mixtest::PcmSound pcm = mixtest::PcmSound::constant16(16384, -8192, 441000);
    withSounds([&](SoundScene& scene) {
        const Nerith::TaggedValue mixer = scene.soundMixer();
        Nerith::ByteArrayObject* output = newSoundDataArray(scene);
        const uint8_t three[] = {1, 2, 3};
        output->store().write(three, 3);
        auto compute = [&](bool fft, int32_t stretch) {
            scene.call(mixer, "computeSpectrum",
                       {output->toValue(), fft ? Nerith::kTrueValue : Nerith::kFalseValue,
                        scene.core.intToValue(stretch)});
        };
        ASSERT_EQ(globals.soundMixIfMade(), nullptr);
        compute(false, 0);
        EXPECT_EQ(output->store().length(), 3u) << "no mixer: untouched";

        globals.getSoundMix();
        compute(false, 0);
        ASSERT_EQ(output->store().length(), 2048u);
        EXPECT_EQ(output->store().position(), 0u);
        for (uint32_t at = 0; at < 2048; at += 4)
            EXPECT_EQ(floatAt(output->store(), at), 0.0f) << at;

        auto* sound = static_cast<SoundObject*>(scene.newBoundSound());
        sound->bindEmbeddedSound(pcm.record, nullptr, nullptr);
        ASSERT_NE(scene.play(sound), nullptr);
        playFor(scene.player, 100000);
        for (int32_t stretch : {1, 2}) {
            compute(false, stretch);
            EXPECT_EQ(floatAt(output->store(), 0), 0.5f) << stretch;
            EXPECT_EQ(floatAt(output->store(), 1020), 0.5f) << stretch;
            EXPECT_EQ(floatAt(output->store(), 1024), -0.25f) << stretch;
            EXPECT_EQ(output->store().position(), 0u);
        }

        const struct {
            Nerith::TaggedValue array;
            int32_t stretch;
            const char* error;
            int32_t id;
        } cases[] = {{Nerith::kNullObjectValue, 0, "TypeError", 2007},
                     {output->toValue(), -1, "RangeError", 2027}};
        for (const auto& c : cases) {
            const Raised error = raised(scene.core, [&] {
                scene.call(mixer, "computeSpectrum",
                           {c.array, Nerith::kFalseValue, scene.core.intToValue(c.stretch)});
            });
            EXPECT_EQ(error.name, c.error);
            EXPECT_EQ(error.id, c.id);
        }
    });
}

}  // namespace
}  // namespace player_script_testing
