// The screen-video decoder against frames a small encoder here writes:
// version 1 blocks, version 2 with a palette record, hybrid codes, primed
// records and diff bands. Pictures are judged pixel for pixel.
#include <gtest/gtest.h>

#include <vector>

#include "media/video/ScreenVideoDecoder.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/media/video/ScreenVideoTestEncoder.h"

namespace {

using namespace screen_video_testing;

// Configures from the frame's header and decodes, as the owners do.
int32_t decode(ScreenVideoDecoder& decoder, const Bytes& frame) {
    ScreenVideoDecoder::Header h{};
    if (!ScreenVideoDecoder::readHeader(frame.data(), frame.size(), h))
        return -1;
    if (!decoder.configure(h.width, h.height, h.blockWidth, h.blockHeight))
        return -1;
    return decoder.decodeFrame(frame.data(), frame.size(), frame[0] & 0x0F);
}

std::vector<uint32_t> paint(ScreenVideoDecoder& decoder) {
    SBitmapCore core;
    EXPECT_TRUE(core.setup(bm32Bit, decoder.imageWidth(), decoder.imageHeight(), nullptr, false, true));
    decoder.drawIntoBitmap(core);
    core.lockBits(false);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < core.height(); ++y) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(core.lockedBits() + static_cast<int64_t>(y) * core.rowBytes());
        out.insert(out.end(), line, line + core.width());
    }
    core.unlockBits();
    return out;
}

void expectPicture(ScreenVideoDecoder& decoder, const Picture& p) {
    const std::vector<uint32_t> painted = paint(decoder);
    ASSERT_EQ(painted.size(), p.pixels.size());
    for (size_t i = 0; i < painted.size(); ++i)
        ASSERT_EQ(painted[i], 0xFF000000u | p.pixels[i]) << "pixel " << i % p.width << ", " << i / p.width;
}

TEST(ScreenVideoDecoder, EdgeBlocksTakeTheRemainders) {
    ScreenVideoDecoder decoder;
    ASSERT_TRUE(decoder.configure(33, 17, 16, 16));
    EXPECT_EQ(decoder.columns(), 3);
    EXPECT_EQ(decoder.rows(), 2);
    EXPECT_EQ(decoder.blockAt(0, 2)->width, 1);
    EXPECT_EQ(decoder.blockAt(0, 1)->width, 16);
    EXPECT_EQ(decoder.blockAt(1, 0)->height, 1);
    EXPECT_EQ(decoder.blockAt(0, 0)->height, 16);
}

TEST(ScreenVideoDecoder, EncodedFramesComeBackExact) {
    ZlibScreenVideoDecoder v1;
    ScreenVideoEncoder encoder{33, 17};
    const Picture first = pattern(33, 17, 1);
    ASSERT_EQ(decode(v1, encoder.v1(first)), static_cast<int32_t>(encoder.v1(first).size()) - 5);
    expectPicture(v1, first);

    ZlibScreenVideoDecoder v2;
    ASSERT_GT(decode(v2, encoder.v2(first, nullptr)), 0);
    expectPicture(v2, first);
    // Lines 3..5 of the picture change: primed diff bands in two blocks.
    Picture second = first;
    for (int32_t y = 3; y <= 5; ++y)
        for (int32_t x = 0; x < 20; ++x)
            second.pixels[static_cast<size_t>(y * 33 + x)] = 0x123456 + x;
    const Bytes diff = encoder.v2(second, &first);
    ASSERT_EQ(decode(v2, diff), static_cast<int32_t>(diff.size()) - 6);
    expectPicture(v2, second);
}

TEST(ScreenVideoDecoder, EmptyRecordsKeepThePicture) {
    ZlibScreenVideoDecoder decoder;
    ScreenVideoEncoder encoder{33, 17};
    const Picture p = pattern(33, 17, 9);
    ASSERT_GT(decode(decoder, encoder.v1(p)), 0);
    Bytes empty = encoder.header(3, false);
    empty.resize(5 + 6 * 2, 0);
    EXPECT_EQ(decode(decoder, empty), 12);
    expectPicture(decoder, p);
}

TEST(ScreenVideoDecoder, BlocksNeverDecodedPaintBlack) {
    ZlibScreenVideoDecoder decoder;
    ScreenVideoEncoder encoder{32, 16};
    // Only the left block has a record.
    Bytes frame = encoder.header(3, true);
    const Picture p = pattern(32, 16, 4);
    const Bytes z = deflateBytes(encoder.blockBgr(p, 0, 0));
    putU16(frame, z.size());
    frame.insert(frame.end(), z.begin(), z.end());
    putU16(frame, 0);
    ASSERT_GT(decode(decoder, frame), 0);
    const std::vector<uint32_t> painted = paint(decoder);
    EXPECT_EQ(painted[0], 0xFF000000u | p.at(0, 0));
    EXPECT_EQ(painted[16], 0xFF000000u);
    EXPECT_EQ(painted[15 * 32 + 31], 0xFF000000u);
}

TEST(ScreenVideoDecoder, HybridCodesReadThePaletteAndFifteenBitColours) {
    ScreenVideoDecoder decoder;
    const uint8_t codes[] = {0x85, 0x1F, 0x05};
    uint8_t out[6] = {};
    size_t room = sizeof out;
    decoder.expandHybridColors(out, room, codes, sizeof codes, 2 << 3);
    ASSERT_EQ(room, 6u);
    EXPECT_EQ(out[0], 248);   // blue
    EXPECT_EQ(out[1], 64);    // green
    EXPECT_EQ(out[2], 8);     // red
    EXPECT_EQ(out[3], 0xFF);  // palette entry 5: white
}

TEST(ScreenVideoDecoder, PaletteRecordAndHybridBlock) {
    ZlibScreenVideoDecoder decoder;
    ScreenVideoEncoder encoder{16, 16};
    Bytes palette(384, 0);
    palette[3 * 7] = 0x11;  // entry 7: 0x112233
    palette[3 * 7 + 1] = 0x22;
    palette[3 * 7 + 2] = 0x33;
    Bytes frame = encoder.header(6, true);
    frame.push_back(1);
    const Bytes zp = deflateBytes(palette);
    putU16(frame, zp.size());
    frame.insert(frame.end(), zp.begin(), zp.end());
    const Bytes codes(256, 7);
    const Bytes zc = deflateBytes(codes);
    putU16(frame, zc.size() + 1);
    frame.push_back(2 << 3);
    frame.insert(frame.end(), zc.begin(), zc.end());
    ASSERT_EQ(decode(decoder, frame), static_cast<int32_t>(frame.size()) - 6);
    for (uint32_t pixel : paint(decoder))
        ASSERT_EQ(pixel, 0xFF112233u);
}

TEST(ScreenVideoDecoder, MalformedRecordsFailTheFrame) {
    struct Case {
        const char* name;
        Bytes records;  // after the flags byte, one 16 x 16 block
    };
    const Case cases[] = {
        {"primed without a reference", {0, 3, 0x01, 0x03, 0x00}},
        {"record past the end", {0, 9, 0x00}},
        {"band past the block's rows", {0, 3, 0x04, 10, 7}},
        {"inflate failure", {0, 3, 0x00, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        ZlibScreenVideoDecoder decoder;
        ScreenVideoEncoder encoder{16, 16};
        Bytes frame = encoder.header(6, true);
        frame.push_back(0);
        frame.insert(frame.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(decode(decoder, frame), -1) << c.name;
    }
}

// Every inflate the decoder asks for stays within the frame it was given.
class FrameBoundedInflater final : public ScreenVideoDecoder {
public:
    bool decompressBlock(uint8_t*, size_t& destinationLength, const uint8_t* source,
                         size_t sourceLength) override {
        EXPECT_GE(source, frameStart);
        EXPECT_LE(sourceLength, size_t(frameEnd - source)) << "an inflate reads past the frame";
        destinationLength = 0;
        return true;
    }
    const uint8_t* frameStart = nullptr;
    const uint8_t* frameEnd = nullptr;
};

// A palette record's size counts the bytes after its 2-byte size field: one
// that reaches past the frame is not inflated (the frame, whose block list
// then finds nothing, fails as it would have).
TEST(ScreenVideoDecoder, APaletteRecordPastTheFrameIsNotRead) {
    for (const size_t tail : {0, 1, 5}) {
        for (const size_t past : {1, 2}) {
            SCOPED_TRACE(testing::Message()
                         << tail << " bytes after the size field, " << past << " past the end");
            ScreenVideoEncoder encoder{16, 16};
            Bytes frame = encoder.header(6, true);
            frame.push_back(1);
            // No more than the bytes after the flags, the size field's own two
            // among them: the data would end `past` bytes after the frame.
            putU16(frame, tail + past);
            frame.insert(frame.end(), tail, 0x55);
            FrameBoundedInflater decoder;
            decoder.frameStart = frame.data();
            decoder.frameEnd = frame.data() + frame.size();
            EXPECT_EQ(decode(decoder, frame), -1);
        }
    }
}

TEST(ScreenVideoDecoder, WithoutAnInflaterNothingDecodes) {
    ScreenVideoDecoder decoder;
    ScreenVideoEncoder encoder{16, 16};
    EXPECT_EQ(decode(decoder, encoder.v1(pattern(16, 16, 2))), -1);
}

}  // namespace
