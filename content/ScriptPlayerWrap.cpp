// A loaded image becomes a small SWF that shows it: a DefineBitsJPEG4 tag
// holding the file as it came, and tag 85 placing that bitmap as the
// content. The header road then reads it as if it had been downloaded.
#include <cmath>
#include <cstdio>

#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "content/SwfWriter.h"
#include "content/images/ImageDecode.h"
#include "display/LoaderObject.h"
#include "player/CorePlayer.h"
#include "vm/core/NotBuiltYet.h"

namespace {

constexpr uint16_t kWrappedBitmapId = 1;
constexpr uint16_t kWrappedDepth = 1;
// 12 frames a second, one frame.
constexpr uint16_t kWrappedFrameRate = 3072;
constexpr int32_t kTwipsPerPixel = 20;
constexpr int kWrappedScriptVersion = 9;
constexpr uint8_t kJpegSeparator[] = {0xFF, 0xD9, 0xFF, 0xD8};

// The largest JPEG the player shows, by the running content's version; a
// larger one is shown at this size.
int32_t maximumBitmapSide(int contentVersion) {
    if (contentVersion < 10)
        return 2880;
    if (contentVersion <= 12)
        return 8192;
    return 107374182;
}

}  // namespace

void ScriptPlayer::wrapAsSwf(const uint8_t* data, size_t length, int32_t imageType) {
    PlayerScript::LoaderObject* loader = loaderObject();
    if (imageType == 0) {
        wrapMp3AsSwf(data, length);
        return;
    }
    if (loader == nullptr)
        Nerith::notBuiltYet("images loaded by legacy code (the shape wrapper)");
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
    SwfWriter out;
    out.writeU8('F');
    out.writeU8('W');
    out.writeU8('S');
    out.writeU8(uint32_t(contentVersion > kWrappedScriptVersion ? contentVersion : kWrappedScriptVersion));
    out.writeU32(0);
    out.writeRect(0, width * kTwipsPerPixel, 0, height * kTwipsPerPixel);
    out.writeU16(kWrappedFrameRate);
    out.writeU16(1);
    out.beginTag(SwfTag::kFileAttributes, true);
    out.writeU32(kAttributeScript3);
    out.endTag();
    out.beginTag(SwfTag::kDefineBitsJpeg4, true);
    out.writeU16(kWrappedBitmapId);
    const size_t imageLength = length + (imageType == 1 ? sizeof kJpegSeparator : 0);
    out.writeU32(uint32_t(imageLength + 2));
    out.writeU16(uint32_t(std::lround(loader->deblockingFilter() * 256)) & 0xFFFF);
    if (imageType == 1)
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

void ScriptPlayer::parseWrappedSwf(SwfWriter& out) {
    out.beginTag(SwfTag::kShowFrame, false);
    out.endTag();
    out.patchU32(4, uint32_t(out.position()));
    if (out.failed() || out.position() > size_t(INT32_MAX))
        return;
    parseSwfHeader(out.bytes().data(), int32_t(out.position()), nullptr, true);
}
