// BitmapEncode: BitmapData.encode's three formats over a rectangle of a
// bitmap's locked pixels. The caller has checked the options; these answer
// whether the encoder wrote the whole file.
#pragma once

#include <cstdint>

#include "content/images/EncoderPixels.h"
#include "content/images/JxrEncoder.h"
#include "display/geometry/Rect.h"
#include "render/bitmap/ops/BitmapPixels.h"

class PngOutputStream;

// The part of a (rounded) rectangle that lies in a width × height bitmap;
// empty (isEmpty, or no pixel inside) when none does.
SRECT encodeArea(const SRECT& rect, int32_t width, int32_t height);
bool isEncodableArea(const SRECT& area);

// The encoders' view of an area of the bitmap (which must lie inside it).
EncoderPixels encoderPixelsOf(const BitmapPixels& bitmap, const SRECT& area);

bool encodeBitmapAsPng(const BitmapPixels& bitmap, const SRECT& area, bool fastCompression, PngOutputStream& out);
// Fails for a bitmap with a side above the JPEG library's limit, whatever
// the area.
bool encodeBitmapAsJpeg(const BitmapPixels& bitmap, const SRECT& area, int32_t quality, EncodedByteSink& out);
bool encodeBitmapAsJpegXr(const BitmapPixels& bitmap, const SRECT& area, const JxrEncoderSettings& settings,
                          EncodedByteSink& out);
