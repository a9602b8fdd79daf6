// ImageDecode: the entry points of the image codecs for whoever holds an
// encoded image as bytes (loaded content, the bitmap characters of SWF
// tags). The bytes are recognised by their signature, the header read
// without decoding (size and alpha), or the whole image decoded into a
// bitmap core as 32-bit premultiplied pixels (GIF: 8-bit indexed with its
// palette). Failures come back as codes; nothing here throws or logs.
//
// Everything here runs on any thread: a decode touches only the core it is
// given and its own state.
#pragma once

#include <cstddef>
#include <cstdint>

class SBitmapCore;

// The image formats; the numbers are the decoder kinds of the bitmap decode
// machinery.
enum class ImageKind : int32_t {
    unknown = 0,
    gif = 1,      // "GIF87a" or "GIF89a"
    png = 2,      // 89 50 4E 47 0D 0A 1A 0A
    jpeg = 3,     // FF D8
    jpegXr = 4,   // 49 49 BC 01
    kxt = 5,      // "KXT"
};

enum class ImageDecodeError : int32_t {
    none = 0,
    unrecognised = -1,    // no known signature
    badHeader = -2,       // the header is short, corrupt or of an unsupported kind
    sizeNotAllowed = -3,  // the size is above the content version's bitmap limit
    corruptData = -4,     // the image data is invalid; the core keeps what decoded
    outOfMemory = -5,     // the pixel memory could not be had
    notBuilt = -6,        // a format this runtime does not decode yet (KXT, JPEG XR
                          // other than 8-bit grey or colour)
};

// A stable name of each code, for logs.
const char* imageDecodeErrorName(ImageDecodeError error);

struct ImageInfo {
    ImageKind kind = ImageKind::unknown;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
};

struct ImageDecodeOptions {
    // The SWF version of the content the image belongs to: it chooses the
    // bitmap size limit and the PNG gamma rounding.
    int32_t contentVersion = 13;
    // JPEG deblocking strength in 8.8 fixed point (256 is 1.0); 0 is off
    // unless the image asks for it itself.
    uint16_t deblocking = 0;
    // JPEG only: 1, 2, 4 or 8 decodes at full, half, quarter or eighth size.
    int32_t scale = 1;
};

// Recognises the image by its first bytes.
ImageKind sniffImageBytes(const uint8_t* data, size_t size);

// Reads the header only.
ImageDecodeError readImageBytesInfo(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                                    ImageInfo& info);

// Decodes the whole image into the target, setting it up when it has no
// pixels yet. On an error after setup the core keeps what was decoded.
ImageDecodeError decodeImageBytes(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                                  SBitmapCore& target);
