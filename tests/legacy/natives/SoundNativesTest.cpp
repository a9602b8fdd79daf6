// The legacy Sound class (class 500) over the process's mixer, whose output
// thread plays into the capture device while the natives change the
// transforms it reads: library sounds by linkage name, transforms, duration,
// ID3 data and refused loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundMix.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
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
    kSoundTestConstruct = 17,
    kSoundTestId3 = 32,
};

constexpr uint16_t kToneId = 2;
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

}  // namespace
