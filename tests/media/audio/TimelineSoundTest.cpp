// Timeline sounds: StartSound tags start event sounds of sound characters
// through the process's mixer, playing into the capture device on the
// virtual clock, with the sync flags, loops and points of their start
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/StreamSound.h"
#include "content/SwfTagCodes.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundMix.h"
#include "platform/ioskit/AudioCapture.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/media/audio/SoundMixTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using mixtest::PcmSound;

constexpr uint16_t kTimelineSoundId = 3;
constexpr uint16_t kTimelineShapeId = 4;

// SOUNDINFO flag bits.
constexpr uint8_t kInfoSyncStop = 0x20;
constexpr uint8_t kInfoNoMultiple = 0x10;
constexpr uint8_t kInfoLoops = 0x04;

// A StartSound tag of the id with a start record of the flags (and the
// loop count when the flags carry one).
void startSoundTag(SwfGen::SwfTimelineWriter& timeline, uint16_t id, uint8_t flags, uint16_t loops = 0) {
    SwfGen::SwfBuffer body;
    body.ui16(id);
    body.ui8(flags);
    if (flags & kInfoLoops)
        body.ui16(loops);
    timeline.tag(SwfTag::kStartSound, body);
}

class TimelineSoundTest : public mixtest::CapturedMixerTest {
protected:
    // A root content that defines a 16-bit mono PCM sound of `frames`
    // frames at `level` and a shape, then runs `frameTags` (one writer call
    // per frame).
    template <class Body>
    void withSoundTimeline(int16_t level, int32_t frames,
                           const std::vector<void (*)(SwfGen::SwfTimelineWriter&)>& frameTags, Body&& body) {
        SwfGen::SwfTimelineWriter timeline;
        const PcmSound pcm = PcmSound::constant16(level, level, frames);
        std::vector<uint8_t> mono;
        for (size_t i = 0; i < pcm.data.size(); i += 4)
            mono.insert(mono.end(), {pcm.data[i], pcm.data[i + 1]});
        timeline.defineSound(
            kTimelineSoundId,
            uint8_t(soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false)),
            uint32_t(frames), mono);
        timeline.defineShape(kTimelineShapeId, SRECT{0, 20, 0, 20});
        for (auto tags : frameTags) {
            tags(timeline);
            timeline.showFrame();
        }
        timeline.end();
        SwfGen::SwfHeader header;
        header.frameCount = uint16_t(frameTags.size());
        const std::vector<uint8_t> file =
            SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, file);
            ASSERT_EQ(root->status(), 0);
            body(player, root, *globals.getSoundMix());
        }));
    }

    static int listedChannels(SoundMix& mix) {
        int count = 0;
        for (CSoundChannel* channel = mix.firstChannel(); channel != nullptr; channel = channel->next)
            count += channel->stopping ? 0 : 1;
        return count;
    }

    // Plays block by block, with the player's idle pass of sounds after
    // each.
    void play(CTPlayer& player, uint64_t microseconds) {
        for (uint64_t played = 0; played < microseconds; played += kBlockMicroseconds) {
            CapturedMixerTest::play(kBlockMicroseconds);
            player.serviceSounds();
        }
    }
};

TEST_F(TimelineSoundTest, StartSoundPlaysTheCharacterAsOftenAsItsLoopsSay) {
    withSoundTimeline(
        9000, 2000, {[](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, kInfoLoops, 3); }},
        [&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
            root->advanceFrame(1, false);
            ASSERT_EQ(listedChannels(mix), 1);
            play(player, 500000);
            EXPECT_EQ(listedChannels(mix), 0) << "it played to its end";
            const std::vector<int16_t> samples = capture.samples();
            int64_t heard = 0;
            for (size_t i = 0; i < samples.size(); i += 2) {
                EXPECT_EQ(samples[i], samples[i + 1]) << "mono in both outputs";
                heard += samples[i] != 0 ? 1 : 0;
            }
            // Three plays, the first fading in from silence.
            EXPECT_GT(heard, 3 * 2000 - 50);
            EXPECT_LE(heard, 3 * 2000);
            EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 9000);
        });
}

// DefineSound and the player's own sound definition (tag 1022) define the
// same character, which keeps the tag that made it; a format no decoder
// takes defines nothing, and a tag too short for its header is malformed.
TEST_F(TimelineSoundTest, SoundDefinitionsKeepTheirTagAndRefuseUnknownFormats) {
    const uint8_t pcm = uint8_t(soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false));
    const struct {
        uint16_t code;
        uint8_t format;
        size_t bodyBytes;  // after the id; 0: the whole header and 4 samples
        bool defined;
        bool malformed;
    } rows[] = {
        {SwfTag::kDefineSound, pcm, 0, true, false},
        {SwfTag::kInternalSound, pcm, 0, true, false},
        {SwfTag::kDefineSound, uint8_t(9 << 4 | (pcm & 0xF)), 0, false, false},
        {SwfTag::kInternalSound, uint8_t(soundformat::kAac | (pcm & 0xF)), 0, false, false},
        {SwfTag::kInternalSound, pcm, 3, true, true},
    };
    for (const auto& row : rows) {
        SwfGen::SwfBuffer body;
        body.ui16(kTimelineSoundId);
        body.ui8(row.format);
        body.ui32(4);
        body.append(std::vector<uint8_t>(8, 0x10));
        std::vector<uint8_t> bytes = body.bytes();
        if (row.bodyBytes != 0)
            bytes.resize(2 + row.bodyBytes);
        SwfGen::SwfBuffer tagBody;
        tagBody.append(bytes);
        SwfGen::SwfTimelineWriter timeline;
        timeline.tag(row.code, tagBody);
        timeline.showFrame();
        timeline.end();
        SwfGen::SwfHeader header;
        const std::vector<uint8_t> file = SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, file);
            root->advanceFrame(1, false);
            EXPECT_EQ(player.contentError(), row.malformed) << row.code << " " << int(row.format);
            SCharacter* sound = root->findCharacter(kTimelineSoundId);
            ASSERT_EQ(sound != nullptr, row.defined) << row.code << " " << int(row.format);
            if (sound != nullptr) {
                EXPECT_EQ(sound->kind(), SCharacter::kSound);
                EXPECT_EQ(sound->tagCode(), row.code);
            }
        }));
    }
}

TEST_F(TimelineSoundTest, AnEventSoundTakesItsTimelinesSoundTransform) {
    withSoundTimeline(8000, 44100,
                      {[](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, 0); }},
                      [&](CTPlayer& player, ScriptPlayer* root, SoundMix&) {
                          root->getStreamSound()->transform.volume = 50;
                          root->advanceFrame(1, false);
                          play(player, 100000);
                          const std::vector<int16_t> samples = capture.samples();
                          EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 4000);
                      });
}

TEST_F(TimelineSoundTest, SyncFlagsOfASecondStartDecideWhatPlays) {
    using Frame = void (*)(SwfGen::SwfTimelineWriter&);
    const struct {
        const char* what;
        Frame second;
        int listed;
    } cases[] = {
        {"a plain start plays beside it",
         [](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, 0); }, 2},
        {"no-multiple does not start it again",
         [](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, kInfoNoMultiple); }, 1},
        {"sync-stop stops it",
         [](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, kInfoSyncStop); }, 0},
        {"a shape plays nothing", [](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineShapeId, 0); },
         1},
    };
    for (const auto& c : cases) {
        withSoundTimeline(
            1000, 441000,
            {[](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, 0); }, c.second},
            [&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
                root->advanceFrame(1, false);
                play(player, kBlockMicroseconds);
                root->advanceFrame(1, false);
                EXPECT_EQ(listedChannels(mix), c.listed) << c.what;
            });
    }
}

TEST_F(TimelineSoundTest, ATimelinesSoundsStopByTheirExportNameAndWithTheirContent) {
    withSoundTimeline(1000, 441000,
                      {[](SwfGen::SwfTimelineWriter& t) {
                           SwfGen::SwfBuffer exports;
                           exports.ui16(1);
                           exports.ui16(kTimelineSoundId);
                           exports.string("Boom");
                           t.tag(SwfTag::kExportAssets, exports);
                           startSoundTag(t, kTimelineSoundId, 0);
                           startSoundTag(t, kTimelineSoundId, 0);
                       },
                       [](SwfGen::SwfTimelineWriter& t) {
                           startSoundTag(t, kTimelineSoundId, 0);
                           startSoundTag(t, kTimelineSoundId, 0);
                       }},
                      [&](CTPlayer&, ScriptPlayer* root, SoundMix& mix) {
                          root->advanceFrame(1, false);
                          ASSERT_EQ(listedChannels(mix), 2);
                          mix.stopChannelsStartedBy(root, "Bang");
                          mix.stopChannelsStartedBy(nullptr, nullptr);
                          EXPECT_EQ(listedChannels(mix), 2) << "another name, another timeline";
                          mix.stopChannelsStartedBy(root, "bOOM");
                          EXPECT_EQ(listedChannels(mix), 0);

                          root->advanceFrame(1, false);
                          ASSERT_EQ(listedChannels(mix), 2);
                          mix.stopChannelsOfContent(nullptr);
                          EXPECT_EQ(listedChannels(mix), 2);
                          root->releaseContent();
                          EXPECT_EQ(listedChannels(mix), 0) << "the content's sounds go with it";
                      });
}

// A stream of 16-bit mono PCM: one block per frame, block k at level
// 1000 × (k + 1), then the End tag.
constexpr int32_t kStreamBlockSamples = 1470;
constexpr int kStreamFrames = 10;

// At `framesPerSecond` (24 by default); `afterBlock` adds tags to a frame
// after its block.
using StreamFrameTags = void (*)(SwfGen::SwfTimelineWriter& timeline, int frame);
std::vector<uint8_t> streamSwf(uint16_t framesPerSecond = 24, StreamFrameTags afterBlock = nullptr) {
    SwfGen::SwfTimelineWriter timeline;
    const uint8_t format =
        uint8_t(soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false));
    SwfGen::SwfBuffer head;
    head.ui8(format);
    head.ui8(format);
    head.ui16(kStreamBlockSamples);
    timeline.tag(SwfTag::kSoundStreamHead, head);
    for (int frame = 0; frame < kStreamFrames; frame++) {
        SwfGen::SwfBuffer block;
        for (int32_t n = 0; n < kStreamBlockSamples; n++)
            block.ui16(uint16_t(1000 * (frame + 1)));
        timeline.tag(SwfTag::kSoundStreamBlock, block, SwfGen::TagHeaderForm::Long);
        if (afterBlock != nullptr)
            afterBlock(timeline, frame);
        timeline.showFrame();
    }
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameCount = kStreamFrames;
    header.frameRate = uint16_t(framesPerSecond << 8);
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

// A content slow enough that only its sound moves it on.
constexpr uint16_t kSlowFramesPerSecondForFeeder = 1;

class StreamSoundTest : public TimelineSoundTest {
protected:
    template <class Body>
    void withStream(Body&& body, uint16_t framesPerSecond = 24) {
        const std::vector<uint8_t> file = streamSwf(framesPerSecond);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, file);
            ASSERT_EQ(root->status(), 0);
            body(player, root, *globals.getSoundMix());
        }));
    }
};

TEST_F(StreamSoundTest, TheStreamFeedsItselfBlockByBlockAndStopsWhenItsTagsEnd) {
    withStream([&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
        root->advanceFrame(1, false);
        ASSERT_EQ(listedChannels(mix), 1);
        // The timeline stays at its first frame: the sound keeps its own time.
        play(player, 600000);
        EXPECT_EQ(listedChannels(mix), 0) << "the End tag's stream was heard and stopped";
        std::vector<int16_t> left;
        const std::vector<int16_t> samples = capture.samples();
        for (size_t i = 0; i < samples.size(); i += 2)
            left.push_back(samples[i]);
        // Past the fade-in of the first output block, each block plays whole
        // at its level, in order.
        auto first = std::find(left.begin(), left.end(), int16_t(2000));
        ASSERT_NE(first, left.end());
        for (int frame = 1; frame < kStreamFrames; frame++) {
            const int16_t level = int16_t(1000 * (frame + 1));
            for (int32_t n = 0; n < kStreamBlockSamples; n++, ++first) {
                ASSERT_NE(first, left.end());
                ASSERT_EQ(*first, level) << "frame " << frame << " sample " << n;
            }
        }
        EXPECT_TRUE(std::all_of(first, left.end(), [](int16_t v) { return v == 0; }));
    });
}

TEST_F(StreamSoundTest, AStreamThatOutrunsItsLoadingWaitsAndPlaysOnWhenTheDataComes) {
    const std::vector<uint8_t> file = streamSwf();
    // The header and about the first three frames.
    const size_t part = 40 + 3 * (kStreamBlockSamples * 2 + 8);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        root->parseSwfHeader(file.data(), int32_t(part), nullptr, true);
        ASSERT_EQ(root->status(), 0);
        ASSERT_GT(root->framesLoaded(), 0);
        ASSERT_LT(root->framesLoaded(), kStreamFrames);
        SoundMix& mix = *globals.getSoundMix();
        root->advanceFrame(1, false);
        ASSERT_EQ(listedChannels(mix), 1);
        play(player, 400000);
        EXPECT_EQ(listedChannels(mix), 1) << "it waits, it does not stop";
        const std::vector<int16_t> waited = capture.samples();
        EXPECT_TRUE(std::all_of(waited.begin(), waited.end(), [](int16_t v) { return v == 0; }));

        root->parseSwfHeader(file.data() + part, int32_t(file.size() - part), nullptr, false);
        root->advanceFrame(1, false);
        play(player, 600000);
        EXPECT_EQ(listedChannels(mix), 0) << "heard to its end";
        std::vector<int16_t> left;
        const std::vector<int16_t> samples = capture.samples();
        for (size_t i = waited.size(); i < samples.size(); i += 2)
            left.push_back(samples[i]);
        // Every block in order, each whole at its level.
        auto first = std::find(left.begin(), left.end(), int16_t(2000));
        ASSERT_NE(first, left.end());
        for (int frame = 1; frame < kStreamFrames; frame++) {
            for (int32_t n = 0; n < kStreamBlockSamples; n++, ++first) {
                ASSERT_NE(first, left.end());
                ASSERT_EQ(*first, int16_t(1000 * (frame + 1))) << "frame " << frame << " sample " << n;
            }
        }
    }));
}

TEST_F(StreamSoundTest, StoppingTheTimelineStopsItsStream) {
    withStream([&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
        root->advanceFrame(1, false);
        play(player, 50000);
        ASSERT_EQ(listedChannels(mix), 1);
        root->stop();
        EXPECT_EQ(listedChannels(mix), 0);
        root->play(false);
        root->advanceFrame(1, false);
        EXPECT_EQ(listedChannels(mix), 1) << "the next block it reaches starts it again";
        root->gotoFrame(0);
        EXPECT_EQ(listedChannels(mix), 0);
    });
}

TEST_F(StreamSoundTest, TheFeederStartsTheEventSoundsItMeetsOnce) {
    // The third frame defines and starts a long quiet event sound after its
    // block.
    const std::vector<uint8_t> file =
        streamSwf(kSlowFramesPerSecondForFeeder, [](SwfGen::SwfTimelineWriter& timeline, int frame) {
            if (frame != 2)
                return;
            const uint8_t format = uint8_t(
                soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate44100, true, false));
            timeline.defineSound(kTimelineSoundId, format, 441000, std::vector<uint8_t>(2 * 441000, 0));
            startSoundTag(timeline, kTimelineSoundId, 0);
        });
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, file);
        ASSERT_EQ(root->status(), 0);
        SoundMix& mix = *globals.getSoundMix();
        auto eventSounds = [&mix] {
            int count = 0;
            for (CSoundChannel* channel = mix.firstChannel(); channel != nullptr; channel = channel->next)
                count += channel->character() != nullptr && !channel->stopping ? 1 : 0;
            return count;
        };
        root->advanceFrame(1, false);
        // The timeline stands at its first frame; the sound reaches the
        // third.
        for (int block = 0; block < 6; block++) {
            CapturedMixerTest::play(kBlockMicroseconds);
            player.startStreamEventSounds();
        }
        EXPECT_EQ(root->currentFrame(), 0);
        EXPECT_EQ(eventSounds(), 1) << "started by the feeder";
        // The timeline catching up through the third frame leaves it to the
        // feeder.
        while (root->currentFrame() < 5)
            root->advanceFrame(1, false);
        EXPECT_EQ(eventSounds(), 1);
    }));
}

// Steps the player as its frame timer would, a block of sound at a time:
// the idle pass decides whether a frame is due.
void stepPlayer(CTPlayer& player) {
    if (player.idle(1) == 1)
        player.advanceFrame();
}

// The frame clock of a content at 2 frames a second would give a frame
// every 500 ms; the stream's blocks last 1470 samples, 33 ms.
constexpr uint16_t kSlowFramesPerSecond = 2;

TEST_F(StreamSoundTest, TheTimelineKeepsInStepWithItsStream) {
    withStream(
        [&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
            root->advanceFrame(1, false);
            ASSERT_EQ(listedChannels(mix), 1);
            for (int block = 0; block < 9; block++) {
                CapturedMixerTest::play(kBlockMicroseconds);
                stepPlayer(player);
                int32_t soundFrame = 0;
                ASSERT_EQ(mix.firstPlayingStream(&player, &soundFrame), root);
                // The sound leads; the timeline follows within a frame (and a
                // frame of catching up with frames that came late).
                EXPECT_GE(root->currentFrame(), soundFrame - 1) << "block " << block;
                EXPECT_LE(root->currentFrame(), soundFrame + 1) << "block " << block;
            }
            EXPECT_GE(root->currentFrame(), 4) << "nine blocks are over six frames of sound";
        },
        kSlowFramesPerSecond);
}

TEST_F(StreamSoundTest, ATimelineBehindItsStreamSkipsTheFramesBetween) {
    withStream(
        [&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
            root->advanceFrame(1, false);
            ASSERT_EQ(root->currentFrame(), 0);
            // Four frames of sound play while the timeline stands still.
            CapturedMixerTest::play(6 * kBlockMicroseconds);
            int32_t soundFrame = 0;
            ASSERT_EQ(mix.firstPlayingStream(&player, &soundFrame), root);
            ASSERT_GE(soundFrame, 4);
            const int32_t skippedBefore = player.framesSkipped();
            ASSERT_EQ(player.idle(1), 1);
            EXPECT_EQ(player.framesDue(), soundFrame);
            player.advanceFrame();
            EXPECT_EQ(root->currentFrame(), soundFrame) << "one step reaches the sound's frame";
            EXPECT_EQ(player.framesSkipped() - skippedBefore, soundFrame - 1)
                << "the frames between are skipped";
            EXPECT_EQ(player.idle(1), 0) << "no frame is due before the sound moves on";
        },
        kSlowFramesPerSecond);
}

TEST_F(StreamSoundTest, TheTimelinesSoundTransformAppliesToItsStream) {
    withStream([&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
        root->getStreamSound()->transform.volume = 50;
        root->advanceFrame(1, false);
        ASSERT_EQ(listedChannels(mix), 1);
        play(player, 100000);
        // A change reaches the playing stream at the next idle pass.
        root->getStreamSound()->transform.volume = 25;
        const size_t before = capture.samples().size();
        player.refreshClipSoundTransforms();
        play(player, 500000);
        const std::vector<int16_t> samples = capture.samples();
        bool halfHeard = false;
        for (size_t i = 0; i < before; i += 2)
            halfHeard = halfHeard || samples[i] == 1000;  // frame 1 (2000) at half volume
        EXPECT_TRUE(halfHeard);
        std::vector<int16_t> later;
        for (size_t i = before; i < samples.size(); i += 2)
            if (samples[i] != 0)
                later.push_back(samples[i]);
        ASSERT_FALSE(later.empty());
        for (int16_t v : later)
            EXPECT_EQ(v % 250, 0) << "a quarter of a level of 1000 x (k + 1): " << v;
        EXPECT_TRUE(std::find(later.begin(), later.end(), int16_t(2500)) != later.end())
            << "frame 9 (10000) at a quarter";
    });
}

// The content's "sounds disabled" stops event and stream sounds; the
// player's sound output switch stops stream sounds only.
TEST_F(StreamSoundTest, DisabledSoundsAndOutputOffStartNoSoundFromTags) {
    const struct {
        bool soundsDisabled;
        bool outputOff;
        int eventChannels;
        int streamChannels;
    } cases[] = {{false, false, 1, 1}, {true, false, 0, 0}, {false, true, 1, 0}, {true, true, 0, 0}};
    for (const auto& c : cases) {
        withSoundTimeline(
            9000, 44100, {[](SwfGen::SwfTimelineWriter& t) { startSoundTag(t, kTimelineSoundId, 0); }},
            [&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
                root->setSoundsDisabled(c.soundsDisabled);
                player.soundState().setOutputOff(c.outputOff);
                root->advanceFrame(1, false);
                EXPECT_EQ(listedChannels(mix), c.eventChannels) << c.soundsDisabled << c.outputOff;
            });
        withStream([&](CTPlayer& player, ScriptPlayer* root, SoundMix& mix) {
            root->setSoundsDisabled(c.soundsDisabled);
            player.soundState().setOutputOff(c.outputOff);
            root->advanceFrame(1, false);
            EXPECT_EQ(listedChannels(mix), c.streamChannels) << c.soundsDisabled << c.outputOff;
        });
    }
}

}  // namespace
