#include "content/images/ImageDecode.h"

#include <algorithm>
#include <cstring>

#include <jerror.h>

#include "content/images/BitmapSizeLimit.h"
#include "content/images/GifDecoder.h"
#include "content/images/JpegDecoder.h"
#include "content/images/JxrDecoder.h"
#include "content/images/PngDecoder.h"
#include "render/bitmap/SBitmapCore.h"

const char* imageDecodeErrorName(ImageDecodeError error) {
    switch (error) {
        case ImageDecodeError::none:
            return "none";
        case ImageDecodeError::unrecognised:
            return "unrecognised";
        case ImageDecodeError::badHeader:
            return "badHeader";
        case ImageDecodeError::sizeNotAllowed:
            return "sizeNotAllowed";
        case ImageDecodeError::corruptData:
            return "corruptData";
        case ImageDecodeError::outOfMemory:
            return "outOfMemory";
        case ImageDecodeError::notBuilt:
            return "notBuilt";
    }
    return "unknown";
}

ImageKind sniffImageBytes(const uint8_t* data, size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint8_t kJpegXr[4] = {0x49, 0x49, 0xBC, 0x01};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return ImageKind::png;
    }
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        return ImageKind::gif;
    }
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        return ImageKind::jpeg;
    }
    if (size >= 4 && std::memcmp(data, kJpegXr, 4) == 0) {
        return ImageKind::jpegXr;
    }
    if (size >= 3 && std::memcmp(data, "KXT", 3) == 0) {
        return ImageKind::kxt;
    }
    return ImageKind::unknown;
}

namespace {

ImageDecodeError checkedSize(const ImageDecodeOptions& options, ImageInfo& info) {
    return isBitmapSizeAllowed(options.contentVersion, info.width, info.height) ? ImageDecodeError::none
                                                                               : ImageDecodeError::sizeNotAllowed;
}

// JPEG's library codes in the entry points' terms, compared by name.
ImageDecodeError jpegDecodeError(int code) {
    switch (code) {
        case 0:
            return ImageDecodeError::none;
        case JERR_IMAGE_TOO_BIG:
            return ImageDecodeError::sizeNotAllowed;
        case JERR_OUT_OF_MEMORY:
            return ImageDecodeError::outOfMemory;
        default:
            return ImageDecodeError::corruptData;
    }
}

}  // namespace

ImageDecodeError readImageBytesInfo(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                                    ImageInfo& info) {
    info = ImageInfo{};
    info.kind = sniffImageBytes(data, size);
    switch (info.kind) {
        case ImageKind::png: {
            PngDecoder png(data, size, nullptr, options.contentVersion);
            if (!png.readHeader()) {
                return ImageDecodeError::badHeader;
            }
            info.width = png.width();
            info.height = png.height();
            info.hasAlpha = png.hasAlpha();
            return ImageDecodeError::none;
        }
        case ImageKind::gif: {
            GifDecoder gif(data, size, nullptr);
            if (!gif.readHeader()) {
                return ImageDecodeError::badHeader;
            }
            info.width = gif.screenWidth();
            info.height = gif.screenHeight();
            // Whether an index is transparent is known only after decoding.
            info.hasAlpha = true;
            return checkedSize(options, info);
        }
        case ImageKind::jpeg: {
            JpegByteSource source{data, size, 0};
            JpegDecoder jpeg;
            bool badHuffmanTable = false;
            // A header that stops for want of data after the frame header
            // (the library meets the end before a scan) still gives the size.
            const bool read = jpeg.begin(&source, badHuffmanTable) || jpeg.lastError() == JERR_SOF_NO_SOS;
            if (!read || jpeg.imageWidth() == 0) {
                return ImageDecodeError::badHeader;
            }
            info.width = int32_t(std::min<uint32_t>(jpeg.imageWidth(), INT32_MAX));
            info.height = int32_t(std::min<uint32_t>(jpeg.imageHeight(), INT32_MAX));
            return ImageDecodeError::none;
        }
        case ImageKind::jpegXr: {
            const ImageDecodeError error = readJpegXrInfo(data, size, info);
            return error == ImageDecodeError::none ? checkedSize(options, info) : error;
        }
        case ImageKind::kxt:
            return ImageDecodeError::notBuilt;
        case ImageKind::unknown:
            break;
    }
    return ImageDecodeError::unrecognised;
}

ImageDecodeError decodeImageBytes(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                                  SBitmapCore& target) {
    switch (sniffImageBytes(data, size)) {
        case ImageKind::png: {
            PngDecoder png(data, size, &target, options.contentVersion);
            if (!png.readHeader()) {
                return ImageDecodeError::badHeader;
            }
            return png.decode() ? ImageDecodeError::none : ImageDecodeError::corruptData;
        }
        case ImageKind::gif: {
            GifDecoder gif(data, size, &target);
            if (!gif.readHeader()) {
                return ImageDecodeError::badHeader;
            }
            ImageInfo info{ImageKind::gif, gif.screenWidth(), gif.screenHeight(), true};
            if (checkedSize(options, info) != ImageDecodeError::none) {
                return ImageDecodeError::sizeNotAllowed;
            }
            return gif.decodeFirstImage() ? ImageDecodeError::none : ImageDecodeError::corruptData;
        }
        case ImageKind::jpeg: {
            JpegByteSource source{data, size, 0};
            JpegDecoder jpeg;
            bool badHuffmanTable = false;
            if (!jpeg.begin(&source, badHuffmanTable)) {
                return ImageDecodeError::badHeader;
            }
            int code = jpeg.decode(target, options.deblocking, options.scale);
            // A stream without a frame header (tables only, junk) is no image.
            return code && jpeg.imageWidth() == 0 ? ImageDecodeError::badHeader : jpegDecodeError(code);
        }
        case ImageKind::jpegXr:
            return decodeJpegXr(data, size, options, target);
        case ImageKind::kxt:
            return ImageDecodeError::notBuilt;
        case ImageKind::unknown:
            break;
    }
    return ImageDecodeError::unrecognised;
}
