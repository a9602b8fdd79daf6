// A streamed MP3 turned into SWF stream frames: whatever the chunks, each
// MP3 frame becomes one SoundStreamBlock after a ShowFrame, the first one
// preceded by a silent block; bytes that are no frame are passed over; a
// slice that does not fit the ring is dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/MpegRingBuffer.h"
#include "content/MpegStreamWrapper.h"
#include "content/SwfTagCodes.h"

namespace {

// MPEG-1 layer III at 128 kbit/s and 44.1 kHz: 417-byte frames of 1152
// samples (the header alone makes a frame; its body may be anything).
constexpr size_t kFrameBytes = 417;

std::vector<uint8_t> mp3Frames(int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; i++) {
        const size_t start = bytes.size();
        bytes.resize(start + kFrameBytes, uint8_t(i + 1));
        bytes[start] = 0xFF;
        bytes[start + 1] = 0xFB;
        bytes[start + 2] = 0x90;
        bytes[start + 3] = 0x00;
    }
    return bytes;
}

struct Tag {
    int code;
    std::vector<uint8_t> body;
};

uint32_t readU16(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at] | bytes[at + 1] << 8);
}

// The tags after the header's rectangle, rate and count.
std::vector<Tag> tagsOf(const std::vector<uint8_t>& swf) {
    std::vector<Tag> tags;
    for (size_t at = MpegStreamWrapper::kFrameRateOffset + 4; at + 2 <= swf.size();) {
        const uint32_t word = readU16(swf, at);
        at += 2;
        size_t length = word & 0x3F;
        if (length == 0x3F) {
            length = readU16(swf, at) | readU16(swf, at + 2) << 16;
            at += 4;
        }
        tags.push_back(
            {int(word >> 6), std::vector<uint8_t>(swf.begin() + long(at), swf.begin() + long(at + length))});
        at += length;
    }
    return tags;
}

TEST(MpegStreamWrapperTest, EachFrameBecomesOneBlockWhateverTheChunks) {
    std::vector<uint8_t> file(37, 0x55);  // bytes before the first frame
    const std::vector<uint8_t> frames = mp3Frames(10);
    file.insert(file.end(), frames.begin(), frames.end());
    for (const size_t chunk : {file.size(), size_t(1), size_t(700), size_t(5000)}) {
        MpegStreamWrapper wrapper;
        std::vector<uint8_t> swf;
        for (size_t at = 0; at < file.size(); at += chunk) {
            const size_t n = std::min(chunk, file.size() - at);
            const std::vector<uint8_t> made = wrapper.wrap(file.data() + at, n, 7, {});
            swf.insert(swf.end(), made.begin(), made.end());
        }
        ASSERT_GT(swf.size(), 21u) << chunk;
        EXPECT_EQ(std::vector<uint8_t>(swf.begin(), swf.begin() + 4),
                  (std::vector<uint8_t>{'F', 'W', 'S', 7}));
        // 1152 samples at 44.1 kHz last 26.12 ms: 38.28 frames a second.
        EXPECT_EQ(readU16(swf, MpegStreamWrapper::kFrameRateOffset), 9800u) << chunk;
        EXPECT_EQ(wrapper.framesWritten(), 10) << chunk;
        EXPECT_NEAR(wrapper.durationMs(), 10 * 1152 * 1000.0 / 44100, 1e-9);

        const std::vector<Tag> tags = tagsOf(swf);
        ASSERT_EQ(tags.size(), 1u + 1u + 1u + 10u + 9u) << chunk;
        EXPECT_EQ(tags[0].code, SwfTag::kSoundStreamHead);
        EXPECT_EQ(tags[0].body, (std::vector<uint8_t>{0x2F, 0x2F, 0x80, 0x04, 0, 0}));
        EXPECT_EQ(tags[1].code, SwfTag::kShowFrame);
        EXPECT_EQ(tags[2].code, SwfTag::kSoundStreamBlock);
        std::vector<uint8_t> silence = {0x80, 0x04, 0x80, 0x04};
        silence.resize(4 + kFrameBytes, 0);
        EXPECT_EQ(tags[2].body, silence) << "the first frame's block of silence";
        size_t frame = 0;
        for (size_t i = 3; i < tags.size(); i++) {
            if (tags[i].code == SwfTag::kShowFrame)
                continue;
            ASSERT_EQ(tags[i].code, SwfTag::kSoundStreamBlock);
            const std::vector<uint8_t> expected(frames.begin() + long(frame * kFrameBytes),
                                                frames.begin() + long((frame + 1) * kFrameBytes));
            EXPECT_EQ(std::vector<uint8_t>(tags[i].body.begin() + 4, tags[i].body.end()), expected)
                << chunk << " frame " << frame;
            frame++;
        }
        EXPECT_EQ(frame, 10u);
    }
}

TEST(MpegStreamWrapperTest, ARingSliceThatDoesNotFitIsDropped) {
    MpegRingBuffer ring;
    const std::vector<uint8_t> slice(5000, 7);
    EXPECT_EQ(ring.push(slice.data(), slice.size()), 5000u);
    EXPECT_EQ(ring.push(slice.data(), slice.size()), 0u) << "5000 bytes do not fit in 5000 free";
    EXPECT_EQ(ring.size(), 5000u);
    uint8_t out[4] = {};
    EXPECT_EQ(ring.peekAt(4998, out, 4), 0u) << "past the buffered bytes";
    EXPECT_EQ(ring.read(nullptr, 4999, true), 4999u);
    EXPECT_EQ(ring.push(slice.data(), slice.size()), 5000u) << "wraps around the end";
    EXPECT_EQ(ring.read(out, 2, true), 2u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(ring.size(), 4999u);
}

}  // namespace
