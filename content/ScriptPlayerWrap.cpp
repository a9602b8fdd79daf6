// A loaded image becomes a small SWF that shows it. For a Loader: a
// DefineBitsJPEG4 tag holding the file as it came, and tag 85 placing that
// bitmap as the content. For a legacy clip: a DefineBitsJPEG2 tag, a
// rectangle shape filled with that bitmap, and its placement. The header
// road then reads it as if it had been downloaded.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "content/SwfWriter.h"
#include "content/images/ImageDecode.h"
#include "display/LoaderObject.h"
#include "player/CorePlayer.h"

namespace {

constexpr uint16_t kWrappedBitmapId = 1;
constexpr uint16_t kWrappedShapeId = 2;
constexpr uint16_t kWrappedDepth = 1;
// 12 frames a second, one frame.
constexpr uint16_t kWrappedFrameRate = 3072;
constexpr int32_t kTwipsPerPixel = 20;
constexpr int64_t kLargestRectTwips = (int64_t(1) << 30) - 1;
constexpr int kWrappedScriptVersion = 9;
constexpr uint8_t kJpegSeparator[] = {0xFF, 0xD9, 0xFF, 0xD8};
// Legacy content: below SWF 7 the wrapper says 6, else the content's own.
constexpr int kLegacyWrappedFloorVersion = 7;
constexpr int kLegacyWrappedLowVersion = 6;
// Clipped bitmap fills: smoothed below SWF 8, else not smoothed.
constexpr int kFirstUnsmoothedFillVersion = 8;
constexpr uint8_t kClippedBitmapFill = 0x41;
constexpr uint8_t kUnsmoothedClippedBitmapFill = 0x43;
// The fill that names no bitmap, written before the one that does.
constexpr uint16_t kNoBitmap = 0xFFFF;
constexpr uint8_t kPlaceHasCharacter = 0x02;

// The largest JPEG the player shows, by the running content's version; a
// larger one is shown at this size.
int32_t maximumBitmapSide(int contentVersion) {
    if (contentVersion < 10)
        return 2880;
    if (contentVersion <= 12)
        return 8192;
    return 107374182;
}

int32_t bitLength(uint32_t value) {
    int32_t bits = 0;
    for (; value != 0; value >>= 1)
        bits++;
    return bits;
}

}  // namespace

void ScriptPlayer::wrapAsSwf(const uint8_t* data, size_t length, int32_t imageType) {
    if (imageType == 0) {
        wrapMp3AsSwf(data, length);
        return;
    }
    if (data == nullptr || length == 0)
        return;
    const int contentVersion = m_contentVersion != 0 ? m_contentVersion : getSwfVersion();
    ImageInfo info;
    ImageDecodeOptions options;
    // A JPEG's size is read whatever the limit: it is clamped below.
    options.contentVersion = imageType == 1 ? ScriptPlayer::kUnknownSwfVersion : contentVersion;
    const ImageDecodeError read = readImageBytesInfo(data, length, options, info);
    if (read == ImageDecodeError::notBuilt) {
        std::fprintf(stderr, "not built yet: reading the header of a KXT container (%s)\n",
                     url() != nullptr ? url() : "?");
        return;
    }
    if (read != ImageDecodeError::none) {
        std::fprintf(stderr, "Loaded image of %s: its header cannot be read (%s)\n", url() != nullptr ? url() : "?",
                     imageDecodeErrorName(read));
        return;
    }
    int32_t width = info.width;
    int32_t height = info.height;
    if (imageType == 1) {
        const int32_t side = maximumBitmapSide(player()->getContentVersion());
        width = width > side ? side : width;
        height = height > side ? side : height;
    }
    // A SWF rectangle holds at most 31 bits with the sign: a side of more
    // twips cannot be written, and a field of 32 bits would wrap to 0.
    if (int64_t(width) * kTwipsPerPixel > kLargestRectTwips || int64_t(height) * kTwipsPerPixel > kLargestRectTwips) {
        std::fprintf(stderr, "Loaded image of %s: %d x %d pixels is too large to show\n",
                     url() != nullptr ? url() : "?", width, height);
        return;
    }
    const bool jpeg = imageType == 1;
    if (loaderObject() != nullptr)
        wrapImageForLoader(data, length, jpeg, width, height, contentVersion);
    else
        wrapImageForClip(data, length, jpeg, width, height, contentVersion);
}

void ScriptPlayer::wrapImageForLoader(const uint8_t* data, size_t length, bool jpeg, int32_t width,
                                      int32_t height, int contentVersion) {
    PlayerScript::LoaderObject* loader = loaderObject();
    SwfWriter out;
    out.writeHeader(uint32_t(contentVersion > kWrappedScriptVersion ? contentVersion : kWrappedScriptVersion),
                    width * kTwipsPerPixel, height * kTwipsPerPixel, kWrappedFrameRate, 1);
    out.beginTag(SwfTag::kFileAttributes, true);
    out.writeU32(kAttributeScript3);
    out.endTag();
    out.beginTag(SwfTag::kDefineBitsJpeg4, true);
    out.writeU16(kWrappedBitmapId);
    const size_t imageLength = length + (jpeg ? sizeof kJpegSeparator : 0);
    out.writeU32(uint32_t(imageLength + 2));
    out.writeU16(uint32_t(std::lround(loader->deblockingFilter() * 256)) & 0xFFFF);
    if (jpeg)
        out.writeBytes(kJpegSeparator, sizeof kJpegSeparator);
    out.writeBytes(data, length);
    out.endTag();
    out.beginTag(SwfTag::kPlaceBitmap, false);
    out.writeU16(kWrappedBitmapId);
    out.writeU16(kWrappedDepth);
    out.writeRect(0, width * kTwipsPerPixel, 0, height * kTwipsPerPixel);
    out.endTag();
    parseWrappedSwf(out);
}

void ScriptPlayer::wrapImageForClip(const uint8_t* data, size_t length, bool jpeg, int32_t width,
                                    int32_t height, int contentVersion) {
    const int32_t right = width * kTwipsPerPixel;
    const int32_t bottom = height * kTwipsPerPixel;
    SwfWriter out;
    out.writeHeader(
        uint32_t(contentVersion < kLegacyWrappedFloorVersion ? kLegacyWrappedLowVersion : contentVersion),
        right, bottom, kWrappedFrameRate, 1);
    out.beginTag(SwfTag::kDefineBitsJpeg2, true);
    out.writeU16(kWrappedBitmapId);
    if (jpeg)
        out.writeBytes(kJpegSeparator, sizeof kJpegSeparator);
    out.writeBytes(data, length);
    out.endTag();
    // A rectangle of the image's size filled with the bitmap at a pixel a
    // 20 twips: fill 1 names no bitmap, fill 2 the image.
    const uint8_t fill =
        contentVersion < kFirstUnsmoothedFillVersion ? kClippedBitmapFill : kUnsmoothedClippedBitmapFill;
    out.beginTag(SwfTag::kDefineShape, true);
    out.writeU16(kWrappedShapeId);
    out.writeRect(0, right, 0, bottom);
    out.writeU8(2);
    for (const uint16_t bitmap : {kNoBitmap, kWrappedBitmapId}) {
        out.writeU8(fill);
        out.writeU16(bitmap);
        out.writeFillMatrix();
    }
    out.writeU8(0);     // no line styles
    out.writeU8(0x20);  // 2 fill bits, 0 line bits
    const int32_t moveBits = std::max(bitLength(uint32_t(right)), bitLength(uint32_t(bottom))) + 1;
    out.writeBits(0, 1);      // a style change:
    out.writeBits(0b00101, 5);  // fill style 1 and a move
    out.writeBits(moveBits, 5);
    out.writeBits(right, moveBits);
    out.writeBits(bottom, moveBits);
    out.writeBits(2, 2);
    out.writeStraightEdge(-right, false);
    out.writeStraightEdge(-bottom, true);
    out.writeStraightEdge(right, false);
    out.writeStraightEdge(bottom, true);
    out.writeBits(0, 6);  // end of shape
    out.flushBits();
    out.endTag();
    // The placement's flags name a character only: the matrix after them
    // is not read, so the shape stands at the clip's origin.
    constexpr int32_t kTranslateBits = 16;
    out.beginTag(SwfTag::kPlaceObject2, false);
    out.writeU8(kPlaceHasCharacter);
    out.writeU16(kWrappedDepth);
    out.writeU16(kWrappedShapeId);
    out.writeBits(0, 1);
    out.writeBits(0, 1);
    out.writeBits(kTranslateBits, 5);
    out.writeBits(-(width / 2), kTranslateBits);
    out.writeBits(-(height / 2), kTranslateBits);
    out.flushBits();
    out.endTag();
    parseWrappedSwf(out);
}

void ScriptPlayer::parseWrappedSwf(SwfWriter& out) {
    out.beginTag(SwfTag::kShowFrame, false);
    out.endTag();
    out.patchU32(4, uint32_t(out.position()));
    if (out.failed() || out.position() > size_t(INT32_MAX))
        return;
    parseSwfHeader(out.bytes().data(), int32_t(out.position()), nullptr, true);
}
