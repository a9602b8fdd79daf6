// What loaded bytes are taken for: the kinds told from first bytes (images
// only for content of SWF 8 and later, MP3 only for sound loads, never a
// RIFF file), a content that asks again as chunks arrive, and the buffer
// that holds non-SWF bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentIntakeBuffer.h"
#include "content/ContentSniffing.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace contentsniffing;

std::vector<uint8_t> bytesOfText(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One MPEG-1 layer III frame (128 kbit/s, 44.1 kHz): 417 bytes.
std::vector<uint8_t> mp3Frame() {
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    return frame;
}

TEST(ContentSniffingTest, KindsFollowTheTableInItsOrder) {
    std::vector<uint8_t> riffMp3 = bytesOfText("RIFF");
    const std::vector<uint8_t> frame = mp3Frame();
    riffMp3.insert(riffMp3.end(), frame.begin(), frame.end());
    std::vector<uint8_t> junkThenMp3 = {0x00, 0x11};
    junkThenMp3.insert(junkThenMp3.end(), frame.begin(), frame.end());
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t version;
        uint32_t flags;
        int32_t kind;
    };
    const Case cases[] = {
        {{0xFF, 0xD8}, 6, 0, kKindJpeg},
        {{0xFF}, 23, 0, kKindUnknown},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8, 0, kKindPng},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 7, 0, kKindUnknown},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, 23, 0, kKindUnknown},
        {bytesOfText("GIF89a"), 8, 0, kKindGif},
        {bytesOfText("GIF87a"), 23, 0, kKindGif},
        {bytesOfText("gif89a"), 23, 0, kKindUnknown},
        {{0x49, 0x49, 0xBC, 0x01}, 23, 0, kKindJpegXr},
        {{0x49, 0x49, 0xBC, 0x02}, 23, 0, kKindUnknown},
        {bytesOfText("KXT1"), 23, 0, kKindKxt},
        {bytesOfText("KXT1"), 7, 0, kKindUnknown},
        {frame, 23, 0, kKindUnknown},
        {frame, 23, kLoadSound, kKindMp3},
        {frame, 7, kLoadStreamedSound, kKindStreamedMp3},
        {junkThenMp3, 23, kLoadSound, kKindMp3},
        {riffMp3, 23, kLoadSound, kKindUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sniffBufferedKind(c.bytes.data(), c.bytes.size(), c.version, c.flags), c.kind)
            << c.bytes.size() << " bytes, version " << c.version;
}

TEST(ContentSniffingTest, SwfSignaturesIgnoreCaseAndStopAtAZeroByte) {
    const struct {
        const char* text;
        size_t length;
        bool swf;
    } cases[] = {{"FWS", 3, true}, {"cws", 3, true}, {"Zws", 3, true}, {"FW", 2, false},
                 {"F\0S", 3, false}, {"XWS", 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(passesSwfSignature(reinterpret_cast<const uint8_t*>(c.text), c.length), c.swf) << c.text;
}

TEST(ContentSniffingTest, TheIntakeBufferTakesTheExpectedTotalFirstThenGrowsByAFifth) {
    const std::vector<uint8_t> chunk(100, 7);
    ContentIntakeBuffer expected;
    ASSERT_TRUE(expected.append(chunk.data(), 10, 1000, false));
    EXPECT_EQ(expected.capacity(), 1000u);
    ContentIntakeBuffer exact;
    ASSERT_TRUE(exact.append(chunk.data(), 100, 1000, true));
    EXPECT_EQ(exact.capacity(), 100u);
    ASSERT_TRUE(exact.append(chunk.data(), 5, 1000, true));
    EXPECT_EQ(exact.capacity(), 120u);
    EXPECT_EQ(exact.length(), 105u);
    // A total no load may hold is refused, not wrapped.
    ContentIntakeBuffer huge;
    ASSERT_TRUE(huge.append(chunk.data(), 10, int64_t(1) << 40, false));
    EXPECT_EQ(huge.capacity(), 10u);
}

class ContentIntakeTest : public player_testing::PlayerTest {};

TEST_F(ContentIntakeTest, AContentAsksAgainAsChunksArrive) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        struct Case {
            std::vector<std::vector<uint8_t>> chunks;
            int version;
            int32_t kindAfterFirst;
            int32_t kindAtEnd;
        };
        const Case cases[] = {
            // FF then D8: JPEG at the second chunk.
            {{{0xFF}, {0xD8, 0xFF}}, 23, kKindUnknown, kKindJpeg},
            {{{0x89, 'P', 'N'}, {'G', 0x0D, 0x0A, 0x1A, 0x0A}}, 9, kKindUnknown, kKindPng},
            {{{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}}, 7, kKindUnknown, kKindUnknown},
            {{bytesOfText("<?xml version")}, 23, kKindSwf, kKindSwf},
            {{bytesOfText("<"), bytesOfText("?x")}, 23, kKindUnknown, kKindSwf},
        };
        for (const Case& c : cases) {
            ScriptPlayer* content = ScriptPlayer::create(&player);
            content->setSwfVersion(c.version);
            bool first = true;
            int64_t fed = 0;
            for (const std::vector<uint8_t>& chunk : c.chunks) {
                content->sniffContentKind(chunk.data(), int32_t(chunk.size()), first);
                fed += int64_t(chunk.size());
                if (first) {
                    EXPECT_EQ(content->contentKind(), c.kindAfterFirst) << c.chunks.size();
                }
                first = false;
            }
            EXPECT_EQ(content->contentKind(), c.kindAtEnd);
            EXPECT_EQ(content->totalReceived(), fed);
        }
    }));
}

}  // namespace
