// The output device over the capture device on the virtual clock: what the
// queue plays, its first buffers, interruptions and the idle rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "media/audio/AudioQueueSoundDevice.h"
#include "media/audio/AudioSessionState.h"
#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/media/audio/SoundMixTestSupport.h"

namespace {

using mixtest::PcmSound;

class AudioQueueSoundDeviceTest : public mixtest::CapturedMixerTest {
protected:
    template <class Body>
    void withDevice(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            AudioQueueSoundDevice* device = AudioQueueSoundDevice::create();
            device->init(&globals);
            body(player, *device);
            device->destroy();
            delete device;
        }));
    }
};

TEST_F(AudioQueueSoundDeviceTest, TheFirstBlockIsSilenceAndRealAudioFollows) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(12000, -12000, 441000);
        CSoundChannel* channel = channelFor(player, sound.record);
        ASSERT_TRUE(device.addChannel(channel, 10));
        ASSERT_TRUE(device.isOpen());
        // Queue buffer 0 carries the first silent block, buffer 1, never
        // queued before, only 128 bytes of the second.
        EXPECT_EQ(device.queueBuffer(0)->byteSize, 4096u);
        EXPECT_EQ(device.queueBuffer(1)->byteSize, AudioQueueSoundDevice::kFirstQueueBytes);
        EXPECT_EQ(device.queueBuffer(1)->userData, 1);
        EXPECT_EQ(device.queueBuffer(2)->userData, AudioQueueSoundDevice::kNeverQueued);
        for (int i = 0; i < 4; i++)
            play(kBlockMicroseconds);
        const std::vector<int16_t> samples = capture.samples();
        ASSERT_GE(samples.size(), 2u * (1024 + 32 + 1024));
        EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 2 * (1024 + 32),
                                [](int16_t v) { return v == 0; }));
        EXPECT_EQ(samples[2 * (1024 + 32)], 12000);
        EXPECT_EQ(samples[2 * (1024 + 32) + 1], -12000);
    });
}

TEST_F(AudioQueueSoundDeviceTest, AnInterruptionThatEndsWhileTheQueueRanRestartsIt) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
        ASSERT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        play(kBlockMicroseconds);
        ioskit::AudioSession::shared().beginInterruption();
        const size_t before = capture.frames();
        play(10 * kBlockMicroseconds);
        EXPECT_EQ(capture.frames(), before) << "an interrupted queue plays nothing";
        ioskit::AudioSession::shared().endInterruption();
        EXPECT_TRUE(ioskit::AudioSession::shared().isActive());
        play(10 * kBlockMicroseconds);
        EXPECT_GT(capture.frames(), before + 8 * 1024);
        EXPECT_TRUE(device.isOpen());
    });
}

TEST_F(AudioQueueSoundDeviceTest, ARestartThatFailsClosesTheDevice) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
        ASSERT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        ioskit::AudioSession::shared().beginInterruption();
        ioskit::AudioSession::shared().refuseActivation(true);
        ioskit::AudioSession::shared().endInterruption();
        ioskit::AudioSession::shared().refuseActivation(false);
        ioskit::AudioSession::shared().setActive(true);
        EXPECT_FALSE(device.isOpen());
    });
}

TEST_F(AudioQueueSoundDeviceTest, AFailedOpenLeavesNoQueueAndTheNextChannelTriesAgain) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
        capture.failNextOpens(1);
        CSoundChannel* refused = channelFor(player, sound.record);
        EXPECT_FALSE(device.addChannel(refused, 10));
        delete refused;
        EXPECT_EQ(device.queue(), nullptr);
        EXPECT_EQ(device.failedOpenStatus(), ioskit::kAudioOutputUnavailable);
        EXPECT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        EXPECT_TRUE(device.isOpen());
    });
}

TEST_F(AudioQueueSoundDeviceTest, TheDeviceDeclinesToCloseAfterTenSilentSeconds) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 100);
        ASSERT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        play(11 * 1000 * 1000);
        device.purgeStopped();
        EXPECT_EQ(device.firstChannel(), nullptr);
        EXPECT_GT(int64_t(device.idleBlocks()) * device.blockSamples44(), SoundMix::kIdleCloseSamples);
        device.idleCheck();
        EXPECT_TRUE(device.isOpen());
    });
}

TEST_F(AudioQueueSoundDeviceTest, ResigningActiveQueuesUpToEightBlocks) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
        ASSERT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        play(kBlockMicroseconds);
        device.suspendOutput();
        int carrying = 0;
        for (int i = 0; i < AudioQueueSoundDevice::kQueueBuffers; i++)
            carrying += device.queueBuffer(i)->userData >= 0 ? 1 : 0;
        EXPECT_GT(carrying, 2);
        device.resumeOutput();
        play(20 * kBlockMicroseconds);
        EXPECT_TRUE(device.isBufferFree(5));
    });
}

TEST_F(AudioQueueSoundDeviceTest, ThePlaybackModeChoosesTheSessionCategory) {
    withDevice([&](CTPlayer& player, AudioQueueSoundDevice& device) {
        PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
        ASSERT_TRUE(device.addChannel(channelFor(player, sound.record), 10));
        ioskit::AudioSession& session = ioskit::AudioSession::shared();
        EXPECT_EQ(session.category(), ioskit::kAudioSessionCategoryMediaPlayback);
        EXPECT_TRUE(session.mixesWithOthers());
        device.setPlaybackMode(SoundMix::kPlaybackAmbient);
        EXPECT_EQ(session.category(), ioskit::kAudioSessionCategoryAmbientSound);
        device.setPlaybackMode(SoundMix::kPlaybackVoice);
        EXPECT_EQ(session.category(), ioskit::kAudioSessionCategoryPlayAndRecord);
        uint32_t route = 1;
        session.getRouteOverride(&route);
        EXPECT_EQ(route, ioskit::kAudioSessionOverrideAudioRouteNone)
            << "voice without speakerphone: receiver";
        device.setUseSpeakerphone(true);
        session.getRouteOverride(&route);
        EXPECT_EQ(route, ioskit::kAudioSessionOverrideAudioRouteSpeaker);
        device.setUseSpeakerphone(false);
        device.setPlaybackMode(SoundMix::kPlaybackMedia);
    });
}

// A player that closes with sounds still playing leaves the process's
// mixer without them: the globals' mixer outlives it and must never reach
// its channels again (its destruction stops every channel left).
TEST_F(AudioQueueSoundDeviceTest, AClosedPlayersChannelsLeaveTheProcessMixer) {
    SoundMix* mix = globals.getSoundMix();
    PcmSound sound = PcmSound::constant16(5000, 5000, 441000);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ASSERT_TRUE(mix->addChannel(channelFor(player, sound.record), 10));
        CSoundChannel* waiting = channelFor(player, sound.record);
        waiting->deferredStart = 1;
        ASSERT_TRUE(mix->addChannel(waiting, 10));
        play(kBlockMicroseconds);
    }));
    EXPECT_EQ(mix->firstChannel(), nullptr);
    play(4 * kBlockMicroseconds);
    mix->stopAll();
    mix->close(false);
}

TEST(AudioSessionStateTest, RouteNamesCompareExactly) {
    EXPECT_TRUE(isHeadsetRouteName("HeadphonesBT"));
    EXPECT_FALSE(isHeadsetRouteName("headphonesbt"));
    EXPECT_FALSE(isHeadsetRouteName(""));
    EXPECT_FALSE(isHeadsetRoute()) << "the route here is the speaker";
}

TEST(AudioSessionStateTest, HeadphonesWhileAMicrophoneRecordsRemoveTheSpeakerOverride) {
    initAudioSession();
    AudioSessionState& state = audioSessionState();
    ioskit::AudioSession& session = ioskit::AudioSession::shared();
    addRouteChangeListener();
    state.activeMicrophones = 1;
    state.headphonesConnected = false;
    applyRouteOverride();
    uint32_t route = 0;
    session.getRouteOverride(&route);
    EXPECT_EQ(route, ioskit::kAudioSessionOverrideAudioRouteSpeaker);
    session.changeRoute(ioskit::kAudioSessionRouteChangeNewDeviceAvailable);
    session.getRouteOverride(&route);
    EXPECT_EQ(route, ioskit::kAudioSessionOverrideAudioRouteNone);
    const int32_t writes = session.routeOverrideWrites();
    applyRouteOverride();
    EXPECT_EQ(session.routeOverrideWrites(), writes) << "an unchanged override is not written";
    session.changeRoute(ioskit::kAudioSessionRouteChangeOldDeviceUnavailable);
    session.getRouteOverride(&route);
    EXPECT_EQ(route, ioskit::kAudioSessionOverrideAudioRouteSpeaker);
    state.activeMicrophones = 0;
    state.headphonesConnected = false;
    session.setRouteOverride(ioskit::kAudioSessionOverrideAudioRouteNone);
}

int g_listenerCalls = 0;
void countingListener(void*, uint32_t) {
    g_listenerCalls++;
}

TEST(AudioSessionStateTest, ASecondRegistrationAddsASecondListener) {
    g_listenerCalls = 0;
    int client = 0;
    addInterruptionListener(&countingListener, &client);
    addInterruptionListener(&countingListener, &client);
    audioSessionInterruptionCallback(nullptr, 1);
    EXPECT_EQ(g_listenerCalls, 2);
    removeInterruptionListener(&countingListener, &client);
    audioSessionInterruptionCallback(nullptr, 0);
    EXPECT_EQ(g_listenerCalls, 3);
    removeInterruptionListener(&countingListener, &client);
}

}  // namespace
