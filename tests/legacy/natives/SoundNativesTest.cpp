// The legacy Sound class (class 500) over the process's mixer, whose output
// thread plays into the capture device while the natives change the
// transforms it reads: library sounds by linkage name, transforms, duration,
// ID3 data, refused loads, and MP3 files loaded whole or streamed (local
// "app:/" files in the bundle folder under the storage root).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "diagnostics/Telemetry.h"
#include "legacy/natives/LegacySoundRecord.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundMix.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/media/audio/codecs/AudioSignalAnalysis.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace legacy_testing;

enum : intptr_t {
    kSoundTestPan = 0,
    kSoundTestTransform = 1,
    kSoundTestVolume = 2,
    kSoundTestSetPan = 3,
    kSoundTestSetTransform = 4,
    kSoundTestSetVolume = 5,
    kSoundTestStop = 6,
    kSoundTestAttach = 7,
    kSoundTestStart = 8,
    kSoundTestDuration = 9,
    kSoundTestPosition = 11,
    kSoundTestLoad = 13,
    kSoundTestBytesLoaded = 14,
    kSoundTestBytesTotal = 15,
    kSoundTestConstruct = 17,
    kSoundTestId3 = 32,
};

constexpr uint16_t kToneId = 2;

ScriptAtom trueAtom() {
    ScriptAtom value;
    value.setBool(true);
    return value;
}
constexpr uint16_t kTaggedId = 3;

std::vector<uint8_t> id3v1Block(const std::string& song, const std::string& artist, uint8_t track) {
    std::vector<uint8_t> block(128, 0);
    memcpy(block.data(), "TAG", 3);
    memcpy(block.data() + 3, song.data(), song.size());
    memcpy(block.data() + 33, artist.data(), artist.size());
    memcpy(block.data() + 97, "hi  \n", 5);
    block[126] = track;
    block[127] = 17;
    return block;
}

// An ID3v2.3 tag of one text frame (ISO-8859-1 text).
std::vector<uint8_t> id3v2Tag(const char* frame, const std::string& text) {
    const uint32_t frameSize = uint32_t(text.size() + 1);
    const uint32_t tagSize = 10 + frameSize;
    std::vector<uint8_t> tag = {'I', 'D', '3', 3, 0, 0, 0, 0, uint8_t(tagSize >> 7), uint8_t(tagSize & 0x7F)};
    tag.insert(tag.end(), frame, frame + 4);
    tag.insert(tag.end(), {0, 0, 0, uint8_t(frameSize), 0, 0, 0});
    tag.insert(tag.end(), text.begin(), text.end());
    return tag;
}

// A root movie with two exported library sounds: "tone", 22050 samples of
// 16-bit stereo PCM at 22050 Hz at a constant level, and "tagged", MP3 data
// that is nothing but its ID3 tags.
std::vector<uint8_t> soundLibrarySwf() {
    SwfGen::SwfTimelineWriter timeline;
    std::vector<uint8_t> tone;
    for (int i = 0; i < 22050; i++)
        tone.insert(tone.end(), {0x40, 0x1F, 0x40, 0x1F});  // 8000 left and right
    timeline.defineSound(
        kToneId,
        uint8_t(soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate22050, true, true)), 22050,
        tone);
    std::vector<uint8_t> mp3 = {0, 0};  // seek latency
    const std::vector<uint8_t> v2 = id3v2Tag("TIT2", "Second Title");
    mp3.insert(mp3.end(), v2.begin(), v2.end());
    const std::vector<uint8_t> v1 = id3v1Block("First Title", "The Artist", 7);
    mp3.insert(mp3.end(), v1.begin(), v1.end());
    timeline.defineSound(kTaggedId,
                         uint8_t(soundformat::make(soundformat::kMp3, soundformat::kRate44100, true, true)),
                         1152, mp3);
    SwfGen::SwfBuffer exports;
    exports.ui16(2);
    exports.ui16(kToneId);
    exports.string("tone");
    exports.ui16(kTaggedId);
    exports.string("tagged");
    timeline.tag(SwfTag::kExportAssets, exports);
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = 8;
    header.frameCount = 1;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

class SoundNativesTest : public mixtest::CapturedMixerTest {
protected:
    template <class Body>
    void withSoundLibrary(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, soundLibrarySwf());
            ASSERT_EQ(root->status(), 0);
            root->advanceFrame(1, false);
            SecurityContext* context = player.securityContexts().getApplicationContext(player.gc());
            if (ScriptObject* rootObject = root->legacyObject())
                rootObject->setSecurityContext(context);
            player.setCurrentSecurityContext(context);
            body(player, *globals.getSoundMix());
        }));
    }

    // A new sound object (with a prototype of its own, where attach adds its
    // properties), for the player's sounds or those of a clip.
    static ScriptAtom newSound(CorePlayer& player, std::initializer_list<ScriptAtom> arguments = {}) {
        ScriptObject* sound = newKeptObject(player);
        sound->setProto(ScriptAtom::ofObject(newKeptObject(player)), 0);
        callNative(player, &SoundNatives::dispatch, kSoundTestConstruct, ScriptAtom::ofObject(sound),
                   arguments, true);
        return ScriptAtom::ofObject(sound);
    }

    static ScriptAtom call(CorePlayer& player, ScriptAtom sound, intptr_t method,
                           std::initializer_list<ScriptAtom> arguments = {}) {
        return callNative(player, &SoundNatives::dispatch, method, sound, arguments).result;
    }

    // Every "onSoundComplete" the sound hears, with the thread it ran on.
    static void listenForCompletion(CorePlayer& player, ScriptAtom sound, std::vector<std::thread::id>* heard) {
        static std::vector<std::thread::id>* calls;
        calls = heard;
        player.defineNativeFunction(
            sound.objectValue(), "onSoundComplete",
            [](NativeCallInfo*) { calls->push_back(std::this_thread::get_id()); }, 0);
    }

    // The names of the telemetry spans written so far, each once, in the
    // order of their first writing.
    static std::vector<std::string> spanNames(CorePlayer& player) {
        std::vector<std::string> names;
        for (const Telemetry::Span& span : player.telemetry()->spans())
            if (std::find(names.begin(), names.end(), span.name) == names.end())
                names.push_back(span.name);
        return names;
    }

    static int listedChannels(SoundMix& mix) {
        int count = 0;
        for (CSoundChannel* channel = mix.firstChannel(); channel != nullptr; channel = channel->next)
            count += channel->stopping ? 0 : 1;
        return count;
    }
};

TEST_F(SoundNativesTest, PanVolumeAndTransformReadBackAsWritten) {
    withSoundLibrary([&](CTPlayer& player, SoundMix&) {
        const ScriptAtom sound = newSound(player);
        const struct {
            intptr_t method;
            double argument;
            int32_t ll, rr, volume, pan;
        } rows[] = {
            {kSoundTestSetPan, 30, 70, 100, 100, 30},
            {kSoundTestSetPan, -40, 100, 60, 100, -40},
            {kSoundTestSetVolume, 250, 100, 60, 250, -40},
            {kSoundTestSetPan, 0, 100, 100, 250, 0},
        };
        for (const auto& row : rows) {
            call(player, sound, row.method, {numberOf(player, row.argument)});
            const SoundXform xform = player.soundState().transform();
            EXPECT_EQ(xform.leftToLeft, row.ll) << row.argument;
            EXPECT_EQ(xform.rightToRight, row.rr) << row.argument;
            EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestVolume)), row.volume);
            EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestPan)), row.pan);
        }
        ScriptObject* partial = newKeptObject(player);
        partial->setNumberMember("lr", 40);
        call(player, sound, kSoundTestSetTransform, {ScriptAtom::ofObject(partial)});
        const ScriptAtom transform = call(player, sound, kSoundTestTransform);
        ASSERT_TRUE(transform.isObject());
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, int>>{{"ll", 100}, {"lr", 40}, {"rr", 100}, {"rl", 0}})
            EXPECT_EQ(numberValueOf(memberValue(transform.objectValue(), player, name)), value) << name;
    });
}

TEST_F(SoundNativesTest, AnAttachedSoundPlaysThroughTheGlobalTransformAndStops) {
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        const ScriptAtom sound = newSound(player);
        call(player, sound, kSoundTestAttach, {stringOf(player, "tone")});
        EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestDuration)), 1000)
            << "22050 samples at 22050 Hz";
        EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestPosition)), 0);
        ScriptObject* proto = sound.objectValue()->getProto()->value.atom().objectValue();
        EXPECT_NE(proto->findMemberByName("duration"), nullptr) << "attach adds the properties";

        call(player, sound, kSoundTestSetPan, {numberOf(player, 100)});
        call(player, sound, kSoundTestStart, {numberOf(player, 0), numberOf(player, 0)});
        ASSERT_EQ(listedChannels(mix), 1);
        // The output thread mixes while the main thread rewrites the
        // transform it reads.
        for (int block = 0; block < 8; block++) {
            play(kBlockMicroseconds);
            call(player, sound, kSoundTestSetPan, {numberOf(player, 100)});
        }
        const std::vector<int16_t> samples = capture.samples();
        ASSERT_FALSE(samples.empty());
        int16_t loudestLeft = 0;
        int16_t loudestRight = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            loudestLeft = std::max<int16_t>(loudestLeft, samples[i]);
            loudestRight = std::max<int16_t>(loudestRight, samples[i + 1]);
        }
        EXPECT_EQ(loudestLeft, 0) << "pan 100 silences the left output";
        EXPECT_GT(loudestRight, 0);

        call(player, sound, kSoundTestStop, {stringOf(player, "other")});
        EXPECT_EQ(listedChannels(mix), 1) << "another linkage name";
        call(player, sound, kSoundTestStop);
        EXPECT_EQ(listedChannels(mix), 0);
    });
}

TEST_F(SoundNativesTest, ASoundPlayedToItsEndCallsOnSoundCompleteFromTheIdlePass) {
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        const ScriptAtom sound = newSound(player);
        std::vector<std::thread::id> heard;
        listenForCompletion(player, sound, &heard);
        call(player, sound, kSoundTestAttach, {stringOf(player, "tone")});
        // The last 100 ms of the second: about four blocks.
        call(player, sound, kSoundTestStart, {numberOf(player, 0.9), numberOf(player, 0)});
        ASSERT_EQ(listedChannels(mix), 1);
        for (int block = 0; block < 8; block++)
            play(kBlockMicroseconds);
        EXPECT_TRUE(heard.empty()) << "the output thread only marks the channel";
        player.telemetry()->setActive(true);
        player.serviceSounds();
        player.telemetry()->setActive(false);
        EXPECT_EQ(heard, std::vector<std::thread::id>{std::this_thread::get_id()});
        EXPECT_EQ(spanNames(player), std::vector<std::string>{".player.soundcompletioncallback"});
        EXPECT_EQ(listedChannels(mix), 0);

        // A sound stopped before its end is not complete.
        call(player, sound, kSoundTestStart, {numberOf(player, 0.9), numberOf(player, 0)});
        play(kBlockMicroseconds);
        call(player, sound, kSoundTestStop);
        for (int block = 0; block < 8; block++)
            play(kBlockMicroseconds);
        player.serviceSounds();
        EXPECT_EQ(heard.size(), 1u);
    });
}

TEST_F(SoundNativesTest, Id3VersionTwoFramesOverrideVersionOneFields) {
    withSoundLibrary([&](CTPlayer& player, SoundMix&) {
        const ScriptAtom sound = newSound(player);
        EXPECT_TRUE(call(player, sound, kSoundTestId3).isUndefined()) << "no sound attached";
        call(player, sound, kSoundTestAttach, {stringOf(player, "tagged")});
        const ScriptAtom id3 = call(player, sound, kSoundTestId3);
        ASSERT_TRUE(id3.isObject());
        ScriptObject* tags = id3.objectValue();
        EXPECT_EQ(textOf(memberValue(tags, player, "songname")), "Second Title");
        EXPECT_EQ(textOf(memberValue(tags, player, "TIT2")), "Second Title");
        EXPECT_EQ(textOf(memberValue(tags, player, "artist")), "The Artist");
        EXPECT_EQ(textOf(memberValue(tags, player, "comment")), "hi") << "trailing blanks go";
        EXPECT_EQ(textOf(memberValue(tags, player, "track")), "7");
        EXPECT_EQ(textOf(memberValue(tags, player, "genre")), "17");
    });
}

TEST_F(SoundNativesTest, ARefusedUrlCallsOnLoadWithFalse) {
    withSoundLibrary([&](CTPlayer& player, SoundMix&) {
        const ScriptAtom sound = newSound(player);
        static std::vector<std::string>* calls;
        std::vector<std::string> heard;
        calls = &heard;
        player.defineNativeFunction(
            sound.objectValue(), "onLoad",
            [](NativeCallInfo* info) {
                calls->push_back(info->argc == 1 && info->argv[0].isBoolean()
                                     ? (info->argv[0].booleanValue() ? "true" : "false")
                                     : "?");
            },
            0);
        call(player, sound, kSoundTestLoad, {stringOf(player, "mhtml:x.mp3")});
        EXPECT_EQ(heard, std::vector<std::string>{"false"});
    });
}

TEST_F(SoundNativesTest, ATargetPathThatNamesNoClipMakesEveryCallDoNothing) {
    withSoundLibrary([&](CTPlayer& player, SoundMix&) {
        const ScriptAtom lost = newSound(player, {stringOf(player, "_root.nowhere")});
        call(player, lost, kSoundTestSetVolume, {numberOf(player, 5)});
        EXPECT_EQ(player.soundState().transform().volume, 100);
        EXPECT_TRUE(call(player, lost, kSoundTestVolume).isUndefined());
    });
}

// ---- Sound files ----------------------------------------------------------------

class SoundFileLoadTest : public SoundNativesTest {
protected:
    void SetUp() override {
        SoundNativesTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("legacy-sound-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "Bundle");
        globals.storageRoot = folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        SoundNativesTest::TearDown();
    }

    void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / "Bundle" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static std::vector<uint8_t> fixture(const char* name) {
        return audiotest::readFile(std::string(TEST_AUDIO_FIXTURES) + "/" + name);
    }

    // The fixture's source signal in milliseconds (16-bit stereo at 44.1
    // kHz); its MP3 adds lame's delay and the last frame's padding.
    static double sourceMilliseconds() {
        return double(fixture("stereo128.raw").size() / 4) * 1000.0 / 44100.0;
    }

    // Every "onLoad" and "onID3" the sound hears, in order.
    static void listen(CorePlayer& player, ScriptAtom sound, std::vector<std::string>* heard) {
        static std::vector<std::string>* calls;
        calls = heard;
        for (const char* name : {"onLoad", "onID3"}) {
            player.defineNativeFunction(
                sound.objectValue(), name,
                [](NativeCallInfo* info) {
                    calls->push_back(std::string(info->methodIndex == 0 ? "onLoad " : "onID3 ") +
                                     (info->argc == 1 && info->argv[0].isBoolean()
                                          ? (info->argv[0].booleanValue() ? "true" : "false")
                                          : "?"));
                },
                name[2] == 'L' ? 0 : 1);
        }
    }

    // Runs the player's messages until the sound heard "onLoad" (the file's
    // reader thread may be slow on a loaded machine: bounded by time).
    static void awaitOnLoad(CTPlayer& player, const std::vector<std::string>& heard) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        const auto loaded = [&] {
            for (const std::string& call : heard)
                if (call.rfind("onLoad", 0) == 0)
                    return true;
            return false;
        };
        while (!loaded() && std::chrono::steady_clock::now() < giveUp) {
            player.messageQueue().processASyncMessages(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // The 1000 Hz tone of the fixture's left channel in what played since
    // `before`, past lame's delay.
    double leftToneSince(size_t before) {
        const std::vector<int16_t> played = capture.samples();
        if (played.size() < before)
            return 0;
        const std::vector<int16_t> fresh(played.begin() + ptrdiff_t(before), played.end());
        const std::vector<double> left = audiotest::channelOf(fresh, 2, 0);
        if (left.size() < 4096 + 4410)
            return 0;
        return audiotest::toneAmplitude(left, 4096, 4096 + 4410, 1000, 44100);
    }

    std::filesystem::path folder;
};

// A streamed file's version 2 tag arrives over several chunks: "onID3"
// comes once, when the last byte of the tag is in, and the tag reads whole.
TEST_F(SoundFileLoadTest, ATagSplitOverStreamedChunksCallsOnId3OnceComplete) {
    std::vector<uint8_t> stream = id3v2Tag("TIT2", "Streamed Title");
    const size_t tagBytes = stream.size();
    stream.insert(stream.end(), {0xFF, 0xFB, 0x90, 0x00});
    withSoundLibrary([&](CTPlayer& player, SoundMix&) {
        const ScriptAtom sound = newSound(player);
        std::vector<std::string> heard;
        listen(player, sound, &heard);
        // Attaching gives the prototype its "id3", which "onID3" needs.
        call(player, sound, kSoundTestAttach, {stringOf(player, "tone")});
        // The first chunk holds the whole header, as a stream's first read does.
        constexpr size_t kChunk = 11;
        for (size_t at = 0; at < stream.size(); at += kChunk) {
            const size_t count = std::min(kChunk, stream.size() - at);
            collectSoundFileId3(&player, sound.objectValue(), stream.data() + at, count, at == 0 ? 2 : 3);
            const bool tagIn = at + count >= tagBytes;
            EXPECT_EQ(std::count(heard.begin(), heard.end(), "onID3 true"), tagIn ? 1 : 0) << at;
        }
        const ScriptAtom id3 = call(player, sound, kSoundTestId3);
        ASSERT_TRUE(id3.isObject());
        EXPECT_EQ(textOf(memberValue(id3.objectValue(), player, "songname")), "Streamed Title");
    });
}

TEST_F(SoundFileLoadTest, AWholeFileLoadsWithItsTagsAndLengthAndPlaysWhenStarted) {
    const std::vector<uint8_t> mp3 = fixture("stereo128.mp3");
    ASSERT_FALSE(mp3.empty());
    // An ID3v2 tag before the first frame, an ID3v1 block after the last.
    std::vector<uint8_t> file = id3v2Tag("TIT2", "Loaded Title");
    file.insert(file.end(), mp3.begin(), mp3.end());
    const std::vector<uint8_t> v1 = id3v1Block("Old Title", "The Artist", 3);
    file.insert(file.end(), v1.begin(), v1.end());
    writeFile("tone.mp3", file);
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        const ScriptAtom sound = newSound(player);
        std::vector<std::string> heard;
        listen(player, sound, &heard);
        call(player, sound, kSoundTestLoad, {stringOf(player, "app:/tone.mp3")});
        awaitOnLoad(player, heard);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "onLoad true");
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "onID3 true"), 1) << "both tags came with the file";

        const double duration = numberValueOf(call(player, sound, kSoundTestDuration));
        EXPECT_GE(duration, sourceMilliseconds());
        EXPECT_LE(duration, sourceMilliseconds() + 80) << "lame's delay and one frame of padding at most";
        EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestBytesTotal)), double(file.size()));
        EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestBytesLoaded)), double(file.size()));
        const ScriptAtom id3 = call(player, sound, kSoundTestId3);
        ASSERT_TRUE(id3.isObject());
        EXPECT_EQ(textOf(memberValue(id3.objectValue(), player, "songname")), "Loaded Title");
        EXPECT_EQ(textOf(memberValue(id3.objectValue(), player, "artist")), "The Artist");
        EXPECT_EQ(textOf(memberValue(id3.objectValue(), player, "track")), "3");

        EXPECT_EQ(listedChannels(mix), 0) << "a whole file waits for start";
        const size_t before = capture.samples().size();
        call(player, sound, kSoundTestStart, {numberOf(player, 0), numberOf(player, 0)});
        ASSERT_EQ(listedChannels(mix), 1);
        for (int block = 0; block < 12; block++)
            play(kBlockMicroseconds);
        EXPECT_NEAR(leftToneSince(before), 16384, 1000);
        // 12 blocks of 1024 samples were mixed (279 ms), some ahead.
        const double position = numberValueOf(call(player, sound, kSoundTestPosition));
        EXPECT_GE(position, 279);
        EXPECT_LE(position, 279 + 3 * 23.3);
        call(player, sound, kSoundTestStop);
        EXPECT_EQ(listedChannels(mix), 0);
    });
}

TEST_F(SoundFileLoadTest, AStreamedFilePlaysAsItsTimelineRuns) {
    writeFile("tone.mp3", fixture("stereo128.mp3"));
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        const ScriptAtom sound = newSound(player);
        std::vector<std::string> heard;
        listen(player, sound, &heard);
        player.telemetry()->setActive(true);
        call(player, sound, kSoundTestLoad, {stringOf(player, "app:/tone.mp3"), trueAtom()});
        awaitOnLoad(player, heard);
        player.telemetry()->setActive(false);
        EXPECT_EQ(heard, std::vector<std::string>{"onLoad true"});
        EXPECT_EQ(spanNames(player),
                  (std::vector<std::string>{".swf.data", ".network.loader.receive", ".network.loader.close"}));
        const double duration = numberValueOf(call(player, sound, kSoundTestDuration));
        EXPECT_GE(duration, sourceMilliseconds());
        EXPECT_LE(duration, sourceMilliseconds() + 80);

        const LegacySoundRecord* record = legacySoundRecordOf(sound.objectValue());
        ScriptPlayer* content = player.findSoundContent(record->loadId);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->rootNode(), nullptr) << "shown in no level";
        // The frame step reaches the first block: the stream starts, and
        // feeds itself from the tags while the output plays.
        const size_t before = capture.samples().size();
        for (int frame = 0; frame < 3 && !mix.isStreamPlaying(content); frame++)
            content->advanceFrame(1, false);
        ASSERT_TRUE(mix.isStreamPlaying(content));
        for (int block = 0; block < 12; block++)
            play(kBlockMicroseconds);
        EXPECT_NEAR(leftToneSince(before), 16384, 1000);
        EXPECT_GE(numberValueOf(call(player, sound, kSoundTestPosition)), 279) << "counted block by block";

        // Starting again at 0 goes to the first frame.
        call(player, sound, kSoundTestStart, {numberOf(player, 0)});
        EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestPosition)), 0);
        call(player, sound, kSoundTestStop);
        EXPECT_FALSE(mix.isStreamPlaying(content));
    });
}

TEST_F(SoundFileLoadTest, AStreamedFileHeardToItsEndCallsOnSoundComplete) {
    writeFile("tone.mp3", fixture("stereo128.mp3"));
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        player.soundState().setStreamBufferTime(0);
        const ScriptAtom sound = newSound(player);
        std::vector<std::string> loaded;
        listen(player, sound, &loaded);
        std::vector<std::thread::id> heard;
        listenForCompletion(player, sound, &heard);
        call(player, sound, kSoundTestLoad, {stringOf(player, "app:/tone.mp3"), trueAtom()});
        awaitOnLoad(player, loaded);
        ScriptPlayer* content = player.findSoundContent(legacySoundRecordOf(sound.objectValue())->loadId);
        ASSERT_NE(content, nullptr);
        for (int frame = 0; frame < 3 && !mix.isStreamPlaying(content); frame++)
            content->advanceFrame(1, false);
        ASSERT_TRUE(mix.isStreamPlaying(content));
        // Two seconds of sound and the blocks mixed ahead.
        for (int block = 0; block < 100 && heard.empty(); block++) {
            play(kBlockMicroseconds);
            player.serviceSounds();
        }
        EXPECT_EQ(heard, std::vector<std::thread::id>{std::this_thread::get_id()});
        EXPECT_FALSE(mix.isStreamPlaying(content));
    });
}

TEST_F(SoundFileLoadTest, AMissingFileOrOneThatIsNoMp3CallsOnLoadWithFalse) {
    writeFile("notes.txt", std::vector<uint8_t>(3000, 'a'));
    for (const char* url : {"app:/missing.mp3", "app:/notes.txt"}) {
        withSoundLibrary([&](CTPlayer& player, SoundMix&) {
            const ScriptAtom sound = newSound(player);
            std::vector<std::string> heard;
            listen(player, sound, &heard);
            call(player, sound, kSoundTestLoad, {stringOf(player, url)});
            awaitOnLoad(player, heard);
            EXPECT_EQ(heard, std::vector<std::string>{"onLoad false"}) << url;
            EXPECT_EQ(numberValueOf(call(player, sound, kSoundTestDuration)), 0) << url;
        });
    }
}

// The raw road of a stream whose length is unknown grows its buffer chunk
// by chunk while the output thread plays the stream out of it.
TEST_F(SoundFileLoadTest, AStreamGrowingWhileItPlaysKeepsItsBlockInPlace) {
    const std::vector<uint8_t> mp3 = fixture("stereo128.mp3");
    withSoundLibrary([&](CTPlayer& player, SoundMix& mix) {
        player.soundState().setStreamBufferTime(0);
        ScriptPlayer* content = player.newSoundContent(77);
        content->setLoadFlags(kSoundFileLoadFlags | kStreamingSoundLoadFlag);
        const size_t before = capture.samples().size();
        constexpr size_t kChunk = 1500;
        for (size_t at = 0; at < mp3.size(); at += kChunk) {
            content->sniffContentKind(mp3.data() + at, int32_t(std::min(kChunk, mp3.size() - at)), at == 0);
            content->advanceFrame(1, false);
            play(kBlockMicroseconds / 2);
        }
        EXPECT_TRUE(mix.isStreamPlaying(content));
        EXPECT_GT(content->loadedLength(), int32_t(kChunk * 4)) << "the buffer grew past its first size";
        for (int block = 0; block < 4; block++)
            play(kBlockMicroseconds);
        const std::vector<int16_t> played = capture.samples();
        int16_t loudest = 0;
        for (size_t i = before; i < played.size(); i++)
            loudest = std::max<int16_t>(loudest, played[i]);
        EXPECT_GT(loudest, 8000) << "the stream played its tone";
        content->stopStreamSound();
        player.unloadSoundContent(77);
        EXPECT_EQ(player.findSoundContent(77), nullptr);
    });
}

}  // namespace
