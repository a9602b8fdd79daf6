// JxrDecoder: a JPEG XR file held in memory into a 32-bit premultiplied
// bitmap core. Our container reader finds the coded image and its separate
// alpha plane; jxrlib's codec decodes each through a stream over those
// bytes alone (its own container glue is never used). 8-bit grey and
// colour images decode, with an alpha channel inside the image or beside
// it; other sample depths and CMYK are not built yet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/images/ImageDecode.h"

// The container and the coded image's header: size and alpha.
ImageDecodeError readJpegXrInfo(const uint8_t* data, size_t size, ImageInfo& info);

// The whole image into the target (set up when it has no pixels yet).
ImageDecodeError decodeJpegXr(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                              SBitmapCore& target);
