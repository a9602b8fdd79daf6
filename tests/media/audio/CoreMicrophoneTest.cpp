// The microphone's settings snap to what its codecs can do, and its capture
// thread turns a synthetic source into coded, stamped packets: speech and
// silence, every codec's packet size, and a tone that survives Nellymoser.
#include "media/audio/CoreMicrophone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "media/audio/MicrophoneReceiver.h"
#include "media/audio/codecs/NellymoserCodec.h"
#include "net/stream/MediaMessage.h"
#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

CoreMicrophone* makeMicrophone() { return new CoreMicrophone(0, "iOSMicrophone", 50, false); }

TEST(CoreMicrophoneTest, StartsAtNellymoserEightKilohertzWithTheSettingsGain) {
    std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
    EXPECT_EQ(mic->codec(), "nellymoser");
    EXPECT_EQ(mic->rate(), 8);
    EXPECT_EQ(mic->pendingFormat(), 0x52);
    EXPECT_EQ(mic->gain(), 50);
    EXPECT_FLOAT_EQ(mic->gainFactor(), 1);
    EXPECT_EQ(mic->silenceLevel(), 10);
    EXPECT_EQ(mic->silenceTimeout(), 2000);
    EXPECT_EQ(mic->framesPerPacket(), 2);
    EXPECT_EQ(mic->encodeQuality(), 6);
    EXPECT_EQ(mic->noiseSuppressionLevel(), -30);
    EXPECT_EQ(mic->enableVAD(), 1);
    EXPECT_EQ(mic->activityLevel(), -1) << "not capturing";
    std::unique_ptr<CoreMicrophone> muted(new CoreMicrophone(0, "iOSMicrophone", 0, true));
    EXPECT_EQ(muted->gainFactor(), 0);
    EXPECT_TRUE(muted->useEchoSuppression());
}

TEST(CoreMicrophoneTest, RatesSnapAndTheCodecOverridesThem) {
    const struct {
        const char* codec;
        int32_t set;
        int32_t reads;
        int32_t format;
    } cases[] = {
        {"nellymoser", 12, 16, 0x42}, {"nellymoser", 0, 5, 0x62},  {"nellymoser", 100, 44, 0x6E},
        {"nellymoser", 23, 44, 0x6E}, {"nellymoser", 11, 11, 0x66}, {"Speex", 8, 16, 0xB2},
        {"PCMU", 44, 8, 0x82},        {"pcma", 22, 8, 0x72},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
        EXPECT_EQ(mic->setCodec(c.codec), 0);
        mic->setRate(c.set);
        EXPECT_EQ(mic->rate(), c.reads) << c.codec << " " << c.set;
        EXPECT_EQ(mic->pendingFormat(), c.format) << c.codec << " " << c.set;
    }
}

TEST(CoreMicrophoneTest, SettersClampAndApplyOnlyToTheirCodecs) {
    std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
    EXPECT_EQ(mic->setCodec("mp3"), 1);
    EXPECT_EQ(mic->codec(), "nellymoser") << "an unknown name keeps the codec";
    mic->setFramesPerPacket(5);
    mic->setEncodeQuality(15);
    mic->setNoiseSuppressionLevel(5);
    EXPECT_EQ(mic->framesPerPacket(), 2) << "Nellymoser ignores frames per packet";
    EXPECT_EQ(mic->encodeQuality(), 6);
    EXPECT_EQ(mic->noiseSuppressionLevel(), -30);
    mic->setGain(150);
    EXPECT_EQ(mic->gain(), 100);
    EXPECT_FLOAT_EQ(mic->gainFactor(), 10);
    mic->setGain(0.0005);
    EXPECT_EQ(mic->gain(), 0);
    EXPECT_EQ(mic->gainFactor(), 0);
    mic->setSilenceLevel(150, -1);
    EXPECT_EQ(mic->silenceLevel(), 100);
    EXPECT_EQ(mic->silenceTimeout(), 2000);
    mic->setSilenceLevel(-3, -7);
    EXPECT_EQ(mic->silenceLevel(), 0);
    EXPECT_EQ(mic->silenceTimeout(), 0);
    mic->setUseEchoSuppression(true, true);
    mic->setUseEchoSuppression(false, false);
    EXPECT_TRUE(mic->useEchoSuppression()) << "the script's choice outlasts the setting";

    ASSERT_EQ(mic->setCodec("Speex"), 0);
    EXPECT_EQ(mic->codec(), "speex");
    mic->setEncodeQuality(15);
    EXPECT_EQ(mic->encodeQuality(), 10);
    mic->setNoiseSuppressionLevel(5);
    EXPECT_EQ(mic->noiseSuppressionLevel(), 0);
    mic->setNoiseSuppressionLevel(-40);
    EXPECT_EQ(mic->noiseSuppressionLevel(), -40);
    ASSERT_EQ(mic->setCodec("pcmu"), 0);
    mic->setFramesPerPacket(0);
    EXPECT_EQ(mic->framesPerPacket(), 1);
    mic->setFramesPerPacket(20);
    EXPECT_EQ(mic->framesPerPacket(), 8);
}

// Keeps every packet it is handed.
struct PacketRecorder final : MicrophoneReceiver {
    ~PacketRecorder() override {
        for (MediaMessage* packet : packets)
            MediaMessage::release(packet);
    }
    int32_t demand() override { return 1; }
    bool wantsSampleData() override { return sampleData; }
    void deliver(MediaMessage* packet, int32_t) override {
        std::lock_guard<std::mutex> hold(lock);
        packets.push_back(packet);
    }
    void activityChanged() override {
        std::lock_guard<std::mutex> hold(lock);
        activityChanges++;
    }
    size_t count() {
        std::lock_guard<std::mutex> hold(lock);
        return packets.size();
    }

    std::mutex lock;
    std::vector<MediaMessage*> packets;
    int activityChanges = 0;
    bool sampleData = false;
};

class CoreMicrophoneCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setSleepsAdvanceTime(true);
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        // A closing input deactivates the session it activated: the tests
        // after these find it as the process starts it, active.
        ioskit::AudioSession::shared().setActive(true);
        ioskit::installAudioInputSource(m_previousSource);
        ioskit::installClock(m_previousClock);
    }
    void useSource(ioskit::AudioInputSource* source) { m_previousSource = ioskit::installAudioInputSource(source); }
    // Captures until the recorder holds `packets` packets (or a real-time
    // limit passes), then stops the capture.
    void capture(CoreMicrophone* mic, PacketRecorder* recorder, size_t packets) {
        mic->addReceiver(recorder);
        mic->updateCapture(false);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder->count() < packets && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mic->removeReceiver(recorder);
        mic->updateCapture(true);
        EXPECT_FALSE(mic->isCapturing());
    }

    ioskit::VirtualClock clock{1000000};

private:
    ioskit::Clock* m_previousClock = nullptr;
    ioskit::AudioInputSource* m_previousSource = nullptr;
};

TEST_F(CoreMicrophoneCaptureTest, EveryCodecCodesOneBlockPerPacket) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    const struct {
        const char* codec;
        int32_t rate;
        int32_t frames;
        uint32_t bytes;
        uint8_t header;
    } cases[] = {
        {"nellymoser", 44, 2, 1 + 512, 0x6E},
        {"nellymoser", 8, 2, 1 + 64, 0x52},
        {"pcma", 8, 20, 641, 0x72},
        {"pcmu", 8, 1, 81, 0x82},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
        mic->setCodec(c.codec);
        mic->setRate(c.rate);
        mic->setFramesPerPacket(c.frames);
        mic->setSilenceLevel(0, -1);
        PacketRecorder recorder;
        capture(mic.get(), &recorder, 3);
        ASSERT_GE(recorder.packets.size(), 3u) << c.codec;
        for (MediaMessage* packet : recorder.packets) {
            EXPECT_EQ(packet->length(), c.bytes) << c.codec << " " << c.rate;
            EXPECT_EQ(packet->data()[0], c.header);
            EXPECT_EQ(packet->type(), MediaMessage::kTypeAudio);
        }
        EXPECT_EQ(recorder.activityChanges, 1) << "silence level 0: speech from the first block";
    }
}

TEST_F(CoreMicrophoneCaptureTest, SpeexPacketsStartWithItsHeader) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(300, 6000);
    useSource(&tone);
    std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
    mic->setCodec("speex");
    mic->setSilenceLevel(0, -1);
    PacketRecorder recorder;
    capture(mic.get(), &recorder, 2);
    ASSERT_GE(recorder.packets.size(), 2u);
    EXPECT_EQ(recorder.packets[0]->data()[0], 0xB2);
    EXPECT_GT(recorder.packets[0]->length(), 10u);
}

TEST_F(CoreMicrophoneCaptureTest, QuietAfterSpeechTurnsSilentAtTheSecondQuietBlock) {
    // Two blocks of loud samples at 8 kHz Nellymoser (256 a block), then
    // silence.
    std::vector<int16_t> loud(512, 12000);
    for (size_t i = 0; i < loud.size(); i += 2)
        loud[i] = -12000;
    ioskit::SyntheticAudioInput samples = ioskit::SyntheticAudioInput::samples(loud);
    useSource(&samples);
    std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
    mic->setSilenceLevel(10, 0);
    PacketRecorder recorder;
    capture(mic.get(), &recorder, 4);
    ASSERT_GE(recorder.packets.size(), 4u);
    EXPECT_EQ(recorder.packets[0]->length(), 65u);
    EXPECT_EQ(recorder.packets[1]->length(), 65u);
    EXPECT_EQ(recorder.packets[2]->length(), 65u) << "the first quiet block only notes the time";
    EXPECT_EQ(recorder.packets[3]->length(), 0u) << "the second ends the speech with an empty packet";
    EXPECT_EQ(recorder.activityChanges, 2);
    EXPECT_GE(recorder.packets[1]->timestamp(), recorder.packets[0]->timestamp() + 32);
}

// The frequency of the decoded signal from its rising zero crossings.
double frequencyOf(const std::vector<int16_t>& samples, double rate) {
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); i++) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0)
                first = int(i);
            else
                crossings++;
            last = int(i);
        }
    }
    return crossings * rate / (last - first);
}

TEST_F(CoreMicrophoneCaptureTest, ATonePassesThroughNellymoserAtItsFrequency) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 8000);
    useSource(&tone);
    std::unique_ptr<CoreMicrophone> mic(makeMicrophone());
    mic->setRate(22);
    mic->setSilenceLevel(0, -1);
    PacketRecorder recorder;
    capture(mic.get(), &recorder, 8);
    NellymoserCodec* decoder = nullptr;
    ASSERT_EQ(createDecoder(&decoder), nellymoser::kOk);
    std::vector<int16_t> decoded;
    for (size_t p = 2; p < recorder.packets.size(); p++) {
        MediaMessage* packet = recorder.packets[p];
        for (uint32_t at = 1; at + nellymoser::kBlockBytes <= packet->length(); at += nellymoser::kBlockBytes) {
            int16_t block[nellymoser::kBlockSamples];
            NellymoserBlock arguments{};
            arguments.samples = block;
            arguments.sampleCount = nellymoser::kBlockSamples;
            arguments.codedBuffer = packet->data() + at;
            arguments.bufferSize = nellymoser::kBlockBytes;
            ASSERT_EQ(decodeBlock(decoder, &arguments), nellymoser::kOk);
            decoded.insert(decoded.end(), block, block + nellymoser::kBlockSamples);
        }
    }
    destroyDecoder(&decoder);
    ASSERT_GT(decoded.size(), 4000u);
    EXPECT_NEAR(frequencyOf(decoded, 22050), 440, 5);
}

}  // namespace
