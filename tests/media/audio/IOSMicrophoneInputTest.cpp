// The microphone input re-cuts what its queue delivers into whole blocks:
// each read yields exactly one block or, with none ready, nothing. The
// queue's deliveries are played by hand, in sizes a device may choose, on
// an input whose queue has gone (so nothing else arrives) after it learned
// its block size.
#include "media/audio/IOSMicrophoneInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "media/audio/CoreMicrophone.h"
#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/AudioSession.h"

namespace {

void deliver(IOSMicrophoneInput* input, std::vector<uint8_t> bytes) {
    ioskit::AudioQueueBuffer buffer{static_cast<uint32_t>(bytes.size()), bytes.data(),
                                    static_cast<uint32_t>(bytes.size()), 0};
    IOSMicrophoneInput::inputCallback(input, nullptr, &buffer, nullptr, static_cast<uint32_t>(bytes.size() / 2));
}

TEST(IOSMicrophoneInputTest, HalfBlocksJoinIntoOneBlockOnTheSecond) {
    ioskit::SyntheticAudioInput silence = ioskit::SyntheticAudioInput::silence();
    ioskit::AudioInputSource* previous = ioskit::installAudioInputSource(&silence);
    CoreMicrophone mic(0, "iOSMicrophone", 50, false);
    IOSMicrophoneInput input(&mic);
    ASSERT_EQ(input.open(8), 1);
    EXPECT_TRUE(input.isRunning());
    input.close();
    EXPECT_FALSE(input.isRunning());
    std::vector<uint8_t> block(8);
    int got = 1;
    int reserved = 1;
    EXPECT_EQ(input.read(block.data(), &got, &reserved), 1);
    EXPECT_EQ(got, 0) << "nothing ready";
    deliver(&input, {1, 2, 3, 4});
    input.read(block.data(), &got, &reserved);
    EXPECT_EQ(got, 0) << "half a block";
    deliver(&input, {5, 6, 7, 8, 9, 10});
    input.read(block.data(), &got, &reserved);
    ASSERT_EQ(got, 1);
    EXPECT_EQ(block, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    input.read(block.data(), &got, &reserved);
    EXPECT_EQ(got, 0) << "the rest waits for its block";
    deliver(&input, {11, 12, 13, 14, 15, 16});
    input.read(block.data(), &got, &reserved);
    ASSERT_EQ(got, 1);
    EXPECT_EQ(block, (std::vector<uint8_t>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(input.maximumLevel(), 16384);
    input.close();
    ioskit::AudioSession::shared().setActive(true);  // closing deactivated it
    ioskit::installAudioInputSource(previous);
}

}  // namespace
