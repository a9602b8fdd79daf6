// The mixer on its own: a test device that keeps the last block the mixer
// handed it, PCM sounds made from sample arrays, and a player to own the
// channels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/SoundRecord.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/player/PlayerTestSupport.h"

namespace mixtest {

class TestSoundDevice final : public SoundMix {
public:
    bool openDevice(uint32_t) override { return m_open = !m_refuseOpen; }
    void closeDevice(bool) override { m_open = false; }
    void getFormat(uint32_t* format, int32_t* bufferCount, int32_t* bufferBytes) override {
        *format = soundformat::make(soundformat::kPcmNative, soundformat::kRate44100, true, true);
        *bufferCount = 2;
        *bufferBytes = 4096;
    }
    bool isOpen() override { return m_open; }
    void onBufferDone(BufferRecord* record) override {
        const int16_t* samples = reinterpret_cast<const int16_t*>(record->data);
        lastBlock.assign(samples, samples + record->length / 2);
        markBufferQueued(record->index, 0);
    }

    // Mixes one block into buffer 0, as the output thread would.
    const std::vector<int16_t>& mixBlock() {
        CriticalSectionHolder hold(&soundLock());
        fillBuffer(0, false);
        return lastBlock;
    }

    std::vector<int16_t> lastBlock;
    bool m_refuseOpen = false;

private:
    bool m_open = false;
};

// A sound record over samples the test keeps.
struct PcmSound {
    PcmSound(std::vector<uint8_t> bytes, uint32_t rateCode, bool is16Bit, bool stereo)
        : data(std::move(bytes)) {
        record.format = int32_t(soundformat::make(soundformat::kPcmLittleEndian, rateCode, is16Bit, stereo));
        record.data = data.data();
        record.dataLength = int32_t(data.size());
        record.sampleCount = record.dataLength / soundformat::bytesPerFrame(uint32_t(record.format));
    }
    static PcmSound constant16(int16_t left, int16_t right, int32_t frames) {
        std::vector<uint8_t> bytes(size_t(frames) * 4);
        for (int32_t f = 0; f < frames; f++) {
            std::memcpy(&bytes[f * 4], &left, 2);
            std::memcpy(&bytes[f * 4 + 2], &right, 2);
        }
        return PcmSound(std::move(bytes), soundformat::kRate44100, true, true);
    }
    std::vector<uint8_t> data;
    SoundRecord record;
};

class MixerTest : public player_testing::PlayerTest {
protected:
    // Runs body(player, mixer) with a fresh test device; every channel is
    // stopped before the player goes.
    template <class Body>
    void withMixer(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            TestSoundDevice mixer;
            mixer.init(&globals);
            body(player, mixer);
            mixer.destroy();
        }));
    }

    // A channel of the sound that skips its fade-in unless asked.
    static CSoundChannel* channelFor(CTPlayer& player, SoundRecord& sound, bool fadeIn = false) {
        CSoundChannel* channel = new CSoundChannel(&player, nullptr);
        channel->sound = &sound;
        channel->fadeIn = fadeIn ? 1 : 0;
        return channel;
    }
};

// The process's mixer (or a device of the test's) playing into the capture
// device on the virtual clock.
class CapturedMixerTest : public MixerTest {
protected:
    // One block of 1024 frames lasts a little over 23.2 ms.
    static constexpr uint64_t kBlockMicroseconds = 23220;

    void SetUp() override {
        MixerTest::SetUp();
        m_previousClock = ioskit::installClock(&clock);
        m_previousProvider = ioskit::installAudioOutputProvider(&capture);
    }
    void TearDown() override {
        // The globals' mixer outlives the test: its output goes now, while
        // the capture it plays into still does.
        if (SoundMix* mix = globals.soundMixIfMade())
            mix->close(false);
        ioskit::installAudioOutputProvider(m_previousProvider);
        ioskit::installClock(m_previousClock);
        MixerTest::TearDown();
    }

    // Moves the time on and lets the output play what became due.
    void play(uint64_t microseconds) {
        capture.settle();
        clock.advanceMicroseconds(microseconds);
        capture.settle();
    }

    ioskit::VirtualClock clock{1000000};
    ioskit::AudioCapture capture;

private:
    ioskit::Clock* m_previousClock = nullptr;
    ioskit::AudioOutputProvider* m_previousProvider = nullptr;
};

}  // namespace mixtest
