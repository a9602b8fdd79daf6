// Samples made from messages (kinds, classes, header sizes, presentation
// times, counts) and the inert media component.
#include "net/stream/MediaSample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "net/stream/MediaComponent.h"
#include "net/stream/MediaMessage.h"

namespace {

MediaMessage* sampleMessage(uint8_t type, uint32_t time, std::vector<uint8_t> payload) {
    MediaMessage* made = MediaMessage::create(uint32_t(payload.size()));
    made->setType(type);
    made->append(payload.data(), uint32_t(payload.size()));
    made->setTimestamp(time);
    return made;
}

TEST(MediaSample, KindClassAndHeaderSizeFollowTheMessage) {
    struct Case {
        uint8_t type;
        std::vector<uint8_t> payload;
        int32_t kind;
        int32_t sampleClass;
        int32_t headerSize;
    };
    const Case cases[] = {
        {8, {}, MediaSample::kEndOfAudio, MediaSample::kNone, 0},
        {8, {0xAF, 0}, MediaSample::kAudio, MediaSample::kConfiguration, 2},
        {8, {0x2F, 1}, MediaSample::kAudio, MediaSample::kNone, 1},
        {9, {0x17, 0, 0, 0, 0}, MediaSample::kVideo, MediaSample::kConfiguration, 5},
        {9, {0x27, 2, 0, 0, 0}, MediaSample::kVideo, MediaSample::kConfiguration, 5},
        {9, {0x12, 0}, MediaSample::kVideo, MediaSample::kKeyframe, 1},
        {9, {0x32, 0}, MediaSample::kVideo, MediaSample::kDisposableFrame, 1},
        {9, {0x92, 0}, MediaSample::kVideo, MediaSample::kInterFrame, 1},
        {9, {0x42, 0}, MediaSample::kVideo, MediaSample::kNone, 1},
        {9, {0x62, 0}, MediaSample::kVideo, MediaSample::kNone, 1},
        {9, {0xC2, 0}, MediaSample::kVideo, MediaSample::kNone, 1},
    };
    for (const Case& c : cases) {
        MediaSample* sample = MediaSample::fromMessage(sampleMessage(c.type, 40, c.payload));
        EXPECT_EQ(sample->kind, c.kind);
        EXPECT_EQ(sample->sampleClass, c.sampleClass) << int(c.payload.empty() ? 0 : c.payload[0]);
        EXPECT_EQ(sample->headerSize, c.headerSize);
        EXPECT_EQ(sample->timestamp, 40u);
        sample->release();
    }
}

TEST(MediaSample, AnAvcFrameIsPresentedAtItsSignedCompositionTime) {
    MediaSample* later = MediaSample::fromMessage(sampleMessage(9, 1000, {0x27, 1, 0, 0, 80}));
    MediaSample* earlier = MediaSample::fromMessage(sampleMessage(9, 1000, {0x27, 1, 0xFF, 0xFF, 0xB0}));
    EXPECT_EQ(later->presentationTime(), 1080u);
    EXPECT_EQ(earlier->presentationTime(), 920u);
    later->release();
    earlier->release();
}

TEST(MediaSample, TheLastCountFreesTheMessageOrAnAudioBuffer) {
    const uint64_t held = MediaMessage::bytesHeld();
    MediaSample* sample = MediaSample::fromMessage(sampleMessage(9, 0, std::vector<uint8_t>(100, 0x22)));
    sample->addRef();
    sample->release();
    EXPECT_GE(MediaMessage::bytesHeld(), held + 100) << "one count left";
    sample->release();
    EXPECT_EQ(MediaMessage::bytesHeld(), held);
    // A converted audio chunk owns its buffer (ASan checks the free).
    MediaSample::make(MediaSample::kAudio, 0, static_cast<uint8_t*>(std::malloc(64)), 64)->release();
    MediaSample::make(MediaSample::kVideo, 0, nullptr, 0)->release();
}

TEST(MediaComponent, TheInertComponentTakesNothingAndYieldsNothing) {
    MediaComponent* inert = MediaComponent::makeInert();
    CodecLists lists;
    OutputFormat format;
    EXPECT_EQ(inert->getCapabilities(lists), 1);
    EXPECT_EQ(lists.videoCount, 0);
    EXPECT_EQ(inert->open(2, 0x20, format), 0);
    MediaSample* sample = MediaSample::make(MediaSample::kVideo, 0, nullptr, 0);
    EXPECT_EQ(inert->pushSample(sample, 0), 0);
    EXPECT_EQ(sample->refCount(), 1);
    sample->release();
    FrameInfo frame;
    EXPECT_EQ(inert->getFrame(0, frame, true), 0);
    EXPECT_FALSE(frame.holdsFrame());
    EXPECT_EQ(inert->resume(), 1);
    inert->release();
}

}  // namespace
