// BitmapEncode: BitmapData.encode's three formats over a rectangle of a
// bitmap's locked pixels. The caller has checked the options; these answer
// whether the encoder wrote the whole file.
#pragma once

#include <cstdint>
#include <vector>

#include "content/images/EncoderPixels.h"
#include "content/images/JxrEncoder.h"
#include "content/images/PngEncoder.h"
#include "display/geometry/Rect.h"
#include "render/bitmap/ops/BitmapPixels.h"

// The encoded file in memory, for either kind of encoder output: the
// caller hands the whole file on at once, so that nothing outside the
// encoders (a script byte array's errors) runs inside a codec's frames.
class EncodedBytes final : public PngOutputStream, public EncodedByteSink {
public:
    bool begin() override { return true; }
    bool write(const uint8_t* data, size_t length) override;
    int64_t position() const override { return int64_t(m_at); }
    void seek(int64_t offset) override { m_at = size_t(offset); }
    bool finish() override { return true; }
    bool append(const uint8_t* data, size_t length) override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

// The part of a (rounded) rectangle that lies in a width × height bitmap;
// empty (isEmpty, or no pixel inside) when none does.
SRECT encodeArea(const SRECT& rect, int32_t width, int32_t height);
bool isEncodableArea(const SRECT& area);

// The encoders' view of an area of the bitmap (which must lie inside it).
EncoderPixels encoderPixelsOf(const BitmapPixels& bitmap, const SRECT& area);

bool encodeBitmapAsPng(const BitmapPixels& bitmap, const SRECT& area, bool fastCompression,
                       PngOutputStream& out);
// Fails for a bitmap with a side above the JPEG library's limit, whatever
// the area.
bool encodeBitmapAsJpeg(const BitmapPixels& bitmap, const SRECT& area, int32_t quality, EncodedByteSink& out);
bool encodeBitmapAsJpegXr(const BitmapPixels& bitmap, const SRECT& area, const JxrEncoderSettings& settings,
                          EncodedByteSink& out);
