// A media stream's audio output: buffering against the delay estimate,
// catching up, the end of a stream, the voice path's jitter buffer and its
// loss concealment, and the transcoding of voice codecs.
#include "media/audio/StreamAudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/audio/StreamAudioBlock.h"
#include "media/audio/StreamAudioRegistry.h"
#include "media/audio/VoiceTranscoder.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "tests/media/audio/SoundMixTestSupport.h"

namespace {

using mixtest::CapturedMixerTest;

// 16-bit little-endian PCM at 44.1 kHz, mono and stereo; G.711 mu-law;
// Speex; Nellymoser at 16 kHz; ADPCM at 44.1 kHz, 16-bit mono.
constexpr uint8_t kPcmMono44 = 0x3E;
constexpr uint8_t kPcmStereo44 = 0x3F;
constexpr uint8_t kUlaw = 0x82;
constexpr uint8_t kSpeex = 0xB2;
constexpr uint8_t kNellymoser16k = 0x42;
constexpr uint8_t kAdpcmMono44 = 0x1E;

MediaMessage* audioMessage(uint8_t format, uint32_t payloadBytes, uint32_t time, uint8_t fill = 0x10) {
    MediaMessage* message = MediaMessage::create(payloadBytes + 1);
    message->setType(MediaMessage::kTypeAudio);
    message->setTimestamp(time);
    message->setLength(payloadBytes + 1);
    message->data()[0] = format;
    std::memset(message->data() + 1, fill, payloadBytes);
    return message;
}

MediaMessage* endOfStream() {
    MediaMessage* message = MediaMessage::create(0);
    message->setType(MediaMessage::kTypeAudio);
    return message;
}

// Fifteen finished windows of the same spread: an estimate of that spread.
void primeEstimate(StreamAudioOutput& output, int spread) {
    double now = 0;
    for (int i = 0; i < 15; i++) {
        output.delay().addArrivalAt(now, 0, 1);
        output.delay().addArrivalAt(now + spread, 0, JitterEstimator::kWindowCapacity);
        now += 20000;
    }
    ASSERT_EQ(output.delay().estimate(), spread);
}

class StreamAudioOutputTest : public CapturedMixerTest {};

TEST_F(StreamAudioOutputTest, PlayStartsOnceTheDelayEstimateIsQueued) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        primeEstimate(output, 500);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(output.pushMessage(audioMessage(kPcmMono44, 8820, 100 * i), nullptr, nullptr), 100);
            EXPECT_TRUE(output.isWaiting()) << i;
            EXPECT_TRUE(output.playerQueue().isPaused()) << i;
        }
        EXPECT_EQ(output.queuedMs(), 400);
        EXPECT_FALSE(output.playerQueue().isRunning());
        output.pushMessage(audioMessage(kPcmMono44, 8820, 400), nullptr, nullptr);
        EXPECT_FALSE(output.playerQueue().isPaused());
        EXPECT_TRUE(output.playerQueue().isRunning());
        // The queue's buffers took the five blocks; they play in order.
        EXPECT_EQ(output.queuedMs(), 0);
        play(600000);
        const std::vector<int16_t>& heard = capture.samples();
        EXPECT_GE(std::count(heard.begin(), heard.end(), int16_t(0x1010)), 5 * 4410);
    }));
}

TEST_F(StreamAudioOutputTest, AnEmptyMessageEndsTheStreamAndStartsAWaitingOutput) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        primeEstimate(output, 500);
        output.pushMessage(audioMessage(kPcmMono44, 8820, 0), nullptr, nullptr);
        output.pushMessage(audioMessage(kPcmMono44, 8820, 100), nullptr, nullptr);
        EXPECT_TRUE(output.isWaiting());
        EXPECT_FALSE(output.isEnded());
        EXPECT_EQ(output.pushMessage(endOfStream(), nullptr, nullptr), 0);
        EXPECT_TRUE(output.isEnded());
        EXPECT_FALSE(output.playerQueue().isPaused());
        EXPECT_TRUE(output.playerQueue().isRunning());
        // The queue took what there was; it plays into the capture device.
        play(300000);
        const std::vector<int16_t>& heard = capture.samples();
        EXPECT_GE(std::count(heard.begin(), heard.end(), int16_t(0x1010)), 2 * 4410);
    }));
}

TEST_F(StreamAudioOutputTest, FarAheadOfTheEstimateBlocksAreSpedUp) {
    const struct {
        int32_t queued;
        int32_t factor;
    } cases[] = {{2500, 16}, {1700, 32}, {1400, 64}, {1250, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(StreamAudioOutput::catchUpFactorFor(c.queued, 1000), c.factor) << c.queued;

    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        primeEstimate(output, 1000);
        uint32_t time = 0;
        // The clock stands still: past the queue's first buffers nothing
        // plays, and the queue grows.
        while (output.queuedMs() < 2500) {
            output.pushMessage(audioMessage(kPcmStereo44, 17640, time), nullptr, nullptr);
            time += 100;
        }
        const int32_t before = output.queuedMs();
        // 4410 frames less every 16th: 4134 or 4135 frames, 93 ms.
        EXPECT_EQ(output.pushMessage(audioMessage(kPcmStereo44, 17640, time), nullptr, nullptr), 93);
        EXPECT_EQ(output.queuedMs() - before, 93);
    }));
}

TEST_F(StreamAudioOutputTest, SwitchingFromSpeexToG711RemakesTheJitterBufferAtTwentyMilliseconds) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        globals.streamAudioTranscodeDisabled = true;
        capture.failNextOpens(8);
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        EXPECT_EQ(output.jitterStepMs(), 20);
        output.pushMessage(audioMessage(kSpeex, 40, 0), nullptr, nullptr);
        EXPECT_TRUE(output.usesJitterBuffer());
        EXPECT_EQ(output.jitterStepMs(), 10);
        output.pushMessage(audioMessage(kUlaw, 160, 20), nullptr, nullptr);
        EXPECT_EQ(output.jitterStepMs(), 20);
        globals.streamAudioTranscodeDisabled = false;
    }));
}

TEST_F(StreamAudioOutputTest, FiveMissingG711FramesAreConcealedAndLaterOnesAreNot) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        globals.streamAudioTranscodeDisabled = true;
        // No queue opens: the test decodes the frames itself.
        capture.failNextOpens(8);
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        EXPECT_EQ(output.pushMessage(audioMessage(kUlaw, 160, 0, 0x35), nullptr, nullptr), 0);
        std::vector<int32_t> frames;
        for (int i = 0; i < 9; i++) {
            StreamAudioBlock* block = output.takeBlock(2048 * 2);
            frames.push_back(output.decodeFrame(block));
            output.freeBlock(block);
        }
        EXPECT_EQ(frames, (std::vector<int32_t>{80, 80, 80, 80, 80, 80, 80, 0, 0}))
            << "two frames of the packet, five concealed, then nothing";
        globals.streamAudioTranscodeDisabled = false;
    }));
}

// A stream that asks for the jitter buffer takes every codec's packets
// through it: the decoder reads each packet once, out of the output's own
// copy, and never the message, which is gone when pushMessage returns.
TEST_F(StreamAudioOutputTest, AJitterBufferedPacketIsDecodedOnceAfterItsMessageIsGone) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        capture.failNextOpens(8);
        NetStreamEngine stream;
        stream.setJitterBufferOption(true);
        StreamAudioOutput output(&player, &stream);
        // ADPCM, 44.1 kHz 16-bit mono, codes of 2 bits: 64 bytes hold 245
        // samples, one frame of 882 with silence after them.
        MediaMessage* message = audioMessage(kAdpcmMono44, 64, 0, 0x35);
        message->data()[1] = 0x00;
        EXPECT_EQ(output.pushMessage(message, nullptr, nullptr), 0);
        std::vector<int32_t> frames;
        for (int i = 0; i < 4; i++) {
            StreamAudioBlock* block = output.takeBlock(2048 * 2);
            frames.push_back(output.decodeFrame(block));
            output.freeBlock(block);
        }
        EXPECT_EQ(frames, (std::vector<int32_t>{882, 0, 0, 0}));
    }));
}

TEST_F(StreamAudioOutputTest, VoiceMessagesPlayAsTranscodedPcmAndAacIsDropped) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        // One Nellymoser block: 352 samples at 22050 Hz, 15 ms.
        EXPECT_EQ(output.pushMessage(audioMessage(kNellymoser16k, 64, 0), nullptr, nullptr), 15);
        EXPECT_EQ(output.format(), 10u);
        EXPECT_FALSE(output.usesJitterBuffer());
        EXPECT_EQ(output.queuedMs(), 15);
        // AAC (format byte 0xAF) has no decoder: nothing changes.
        EXPECT_EQ(output.pushMessage(audioMessage(0xAF, 200, 20), nullptr, nullptr), 0);
        EXPECT_EQ(output.format(), 10u);
        EXPECT_EQ(output.queuedMs(), 15);
    }));
}

TEST_F(StreamAudioOutputTest, CompressedCodecsPlayAsSixteenBitWhateverTheirSizeBit) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        // Nellymoser (5.5 kHz) and ADPCM with the size bit clear: their
        // decoders write 16-bit samples, and the blocks hold them.
        for (uint8_t format : {uint8_t(0x60), uint8_t(0x10)}) {
            output.pushMessage(audioMessage(format, 128, 0), nullptr, nullptr);
            EXPECT_EQ(output.format(), uint32_t(format | 0x02)) << int(format);
        }
    }));
}

TEST_F(StreamAudioOutputTest, TheRegistryTellsWhenEveryOutputHasEnded) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        EXPECT_TRUE(StreamAudioRegistry::shared().allEnded());
        {
            StreamAudioOutput first(&player, &stream);
            StreamAudioOutput second(&player, &stream);
            EXPECT_TRUE(StreamAudioRegistry::shared().allEnded()) << "a new output has played nothing";
            second.pushMessage(audioMessage(kPcmMono44, 882, 0), nullptr, nullptr);
            EXPECT_FALSE(StreamAudioRegistry::shared().allEnded());
            second.pushMessage(endOfStream(), nullptr, nullptr);
            EXPECT_TRUE(StreamAudioRegistry::shared().allEnded());
            first.pushMessage(audioMessage(kPcmMono44, 882, 0), nullptr, nullptr);
            EXPECT_FALSE(StreamAudioRegistry::shared().allEnded());
        }
        EXPECT_TRUE(StreamAudioRegistry::shared().allEnded()) << "outputs leave the registry when they go";
    }));
}

// A message with the trailer marker carries its transform in 20 bytes past
// its payload (aligned to 4); without room for them the stream's own
// transforms apply.
TEST_F(StreamAudioOutputTest, ATransformTrailerIsReadOnlyWhereTheBufferHoldsIt) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NetStreamEngine stream;
        StreamAudioOutput output(&player, &stream);
        primeEstimate(output, 200);
        auto pcm = [](uint32_t time, bool room) {
            // 4410 samples of 1000 (100 ms) after the format byte.
            const uint32_t length = 1 + 8820;
            const uint32_t aligned = (length + 3) & ~3u;
            MediaMessage* message = MediaMessage::create(room ? aligned + 20 : length);
            message->setType(MediaMessage::kTypeAudio);
            message->setTimestamp(time);
            message->setLength(length);
            message->setStreamId(0xFFFFFF);
            message->data()[0] = kPcmMono44;
            for (uint32_t i = 0; i < 4410; i++) {
                message->data()[1 + 2 * i] = uint8_t(1000 & 0xFF);
                message->data()[2 + 2 * i] = uint8_t(1000 >> 8);
            }
            if (room) {
                const int32_t xform[5] = {50, 100, 0, 0, 100};
                std::memcpy(message->data() + aligned, xform, sizeof(xform));
            }
            return message;
        };
        output.pushMessage(pcm(0, true), nullptr, nullptr);
        SoundXform quieter;
        quieter.volume = 25;
        output.pushMessage(pcm(100, false), &quieter, nullptr);
        play(300000);
        const std::vector<int16_t> heard = capture.samples();
        EXPECT_GE(std::count(heard.begin(), heard.end(), int16_t(500)), 4410) << "the trailer's volume";
        EXPECT_GE(std::count(heard.begin(), heard.end(), int16_t(250)), 4410) << "the clip's transform";
    }));
}

TEST_F(StreamAudioOutputTest, MessagesPastTheBufferLimitAreDropped) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        // No queue opens: nothing drains.
        capture.failNextOpens(100);
        NetStreamEngine stream;
        stream.setBufferLimitMs(300);
        StreamAudioOutput output(&player, &stream);
        primeEstimate(output, 1000);
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(output.pushMessage(audioMessage(kPcmMono44, 8820, 100 * i), nullptr, nullptr), 100);
        EXPECT_EQ(output.queuedMs(), 300);
        // Dropped, and so would be the next (limit - estimate - duration) ms
        // of messages: none here, so the next is dropped by the limit again.
        EXPECT_EQ(output.pushMessage(audioMessage(kPcmMono44, 8820, 300), nullptr, nullptr), 0);
        EXPECT_EQ(output.pushMessage(audioMessage(kPcmMono44, 8820, 400), nullptr, nullptr), 0);
        EXPECT_EQ(output.queuedMs(), 300);
        // A limit past what is queued takes messages again.
        stream.setBufferLimitMs(1000);
        EXPECT_EQ(output.pushMessage(audioMessage(kPcmMono44, 8820, 500), nullptr, nullptr), 100);
    }));
}

TEST(VoiceTranscoder, VoiceBecomesPcmAtTheRatesEveryOutputPlays) {
    VoiceTranscoder transcoder;
    // Nellymoser 16 kHz: one 64-byte block holds 256 samples.
    MediaMessage* nelly = audioMessage(kNellymoser16k, 64, 1234);
    MediaMessage* pcm = transcoder.transcode(*nelly);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->data()[0], 10) << "16-bit mono PCM at 22050 Hz";
    EXPECT_EQ(pcm->length(), 1u + 2 * 352) << "352 samples for every 256";
    EXPECT_EQ(pcm->timestamp(), 1234u);
    MediaMessage::release(pcm);
    MediaMessage::release(nelly);

    MediaMessage* ulaw = audioMessage(kUlaw, 160, 0);
    pcm = transcoder.transcode(*ulaw);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->data()[0], 6) << "16-bit mono PCM at 11025 Hz";
    EXPECT_EQ(pcm->length(), 1u + 2 * 220);
    MediaMessage::release(pcm);
    MediaMessage::release(ulaw);

    std::vector<int16_t> ramp = {0, 100, 200, 300, 0, 0, 0, 0};
    VoiceTranscoder::upsample(ramp.data(), 4, 8);
    EXPECT_EQ(ramp, (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));
}

TEST(StreamFormat, SamplesPerPacketByCodec) {
    const struct {
        uint8_t format;
        int32_t payload;
        int32_t samples;
    } cases[] = {
        {0x3E, 8820, 4410}, {0x3E, 0, 1024}, {0x1E, 0, 2048}, {0x42, 64, 256}, {0x42, 0, 768},
        {0x52, 0, 256},     {0x6E, 0, 2048}, {0x66, 0, 512},  {0x82, 0, 160},  {0xB2, 0, 640},
    };
    for (const auto& c : cases) {
        SoundRecord record;
        EXPECT_EQ(SoundRecord::setStreamFormat(&record, c.format, c.payload, true, 2, 16), c.samples)
            << int(c.format);
        EXPECT_EQ(record.sampleCount, c.samples);
        EXPECT_EQ(record.format, c.format);
    }
}

}  // namespace
