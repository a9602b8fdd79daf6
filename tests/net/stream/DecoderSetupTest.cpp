// The rules a stream's decoder is set up by: its buffer time, the audio
// flags found in the queued media, and the codecs a component's lists take.
#include "net/stream/DecoderSetup.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/stream/MediaMessage.h"

namespace {

// A queue of media messages linked as the playback buffer links them; a
// first byte of 0 with `empty` makes an empty message.
class QueuedMessages {
public:
    ~QueuedMessages() {
        for (MediaMessage* message : m_messages)
            MediaMessage::release(message);
    }
    MediaMessage* add(uint8_t type, uint32_t time, uint8_t firstByte, bool empty) {
        MediaMessage* message = MediaMessage::create(2);
        message->setType(type);
        message->setTimestamp(time);
        const uint8_t payload[2] = {firstByte, 1};
        if (!empty)
            message->append(payload, 2);
        if (type == 8 && !m_messages.empty() && m_messages.back()->type() == 8)
            m_messages.back()->next = message;
        m_messages.push_back(message);
        return message;
    }

private:
    std::vector<MediaMessage*> m_messages;
};

TEST(DecoderSetup, TheDecoderBufferTimeIsTheBufferTimeLessItsLatencyWithinBounds) {
    const struct {
        uint32_t bufferTime;
        uint32_t expected;
    } cases[] = {{0, 0}, {100, 100}, {400, 100}, {1350, 1000}, {5000, 2000}};
    for (const auto& c : cases)
        EXPECT_EQ(decodersetup::decoderBufferTime(c.bufferTime), c.expected) << c.bufferTime;
}

TEST(DecoderSetup, AudioFlagsComeFromTheFirstAudioAgainstTheFirstVideo) {
    constexpr uint8_t kMp3Stereo = 0x2E;
    const struct {
        const char* name;
        int audioAfterVideo;  // ms; the audio's first message at video + this
        bool allEmpty;
        bool withVideo;
        bool withAudio;
        int32_t flags;
        bool endOfAudio;
    } cases[] = {
        {"empty audio without video", 0, true, false, true, 47, false},
        {"audio 200 ms after the video", 200, false, true, true, kMp3Stereo, true},
        {"audio 400 ms after the video", 400, false, true, true, 2048, false},
        {"audio before the video", -100, false, true, true, kMp3Stereo, false},
        {"no audio at all", 0, false, true, false, 2048, false},
    };
    for (const auto& c : cases) {
        QueuedMessages queued;
        const MediaMessage* video = c.withVideo ? queued.add(9, 1000, 0x12, false) : nullptr;
        const MediaMessage* audio = nullptr;
        if (c.withAudio) {
            audio = queued.add(8, uint32_t(1000 + c.audioAfterVideo), kMp3Stereo, c.allEmpty);
            queued.add(8, uint32_t(1100 + c.audioAfterVideo), kMp3Stereo, c.allEmpty);
        }
        const decodersetup::AudioChoice choice = decodersetup::chooseAudioFlags(audio, video);
        EXPECT_EQ(choice.flags, c.flags) << c.name;
        EXPECT_EQ(choice.endOfAudioAtVideo, c.endOfAudio) << c.name;
    }
}

TEST(DecoderSetup, ACodecIsTakenWhenListedAndAudioConvertsWhenOnlyPcmIsTaken) {
    CodecLists lists;
    for (int32_t codec : {2, 4, 2048})
        lists.video[lists.videoCount++] = codec;
    for (int32_t word : {0x20, 0x00, 2048})
        lists.audio[lists.audioCount++] = word;
    const struct {
        int32_t video;
        int32_t audio;
        bool supported;
        bool convert;
    } cases[] = {{2, 0x20, true, false},   {7, 0x20, false, false},     {2, 0x60, true, true},
                 {2048, 0x60, false, false}, {2048, 2048, true, false}};
    for (const auto& c : cases) {
        const decodersetup::CodecSupport support = decodersetup::checkCodecSupport(lists, c.video, c.audio);
        EXPECT_EQ(support.supported, c.supported) << c.video << " " << c.audio;
        EXPECT_EQ(support.convertAudio, c.convert) << c.video << " " << c.audio;
    }
}

TEST(DecoderSetup, AudioFlagsGiveTheOutputFormat) {
    OutputFormat format;
    decodersetup::formatFromAudioFlags(0x0B, format);
    EXPECT_EQ(format.sampleRate, 22050u);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.bytesPerSample, 2);
    decodersetup::formatFromAudioFlags(0x00, format);
    EXPECT_EQ(format.sampleRate, 5512u);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bytesPerSample, 1);
}

}  // namespace
