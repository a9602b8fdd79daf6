#include "content/images/BitmapEncode.h"

#include <algorithm>

#include "content/images/JpegEncoder.h"
#include "content/images/PngEncoder.h"

bool EncodedBytes::write(const uint8_t* data, size_t length) {
    if (m_at + length > m_bytes.size()) {
        m_bytes.resize(m_at + length);
    }
    std::copy(data, data + length, m_bytes.begin() + ptrdiff_t(m_at));
    m_at += length;
    return true;
}

bool EncodedBytes::append(const uint8_t* data, size_t length) {
    m_at = m_bytes.size();
    return write(data, length);
}

SRECT encodeArea(const SRECT& rect, int32_t width, int32_t height) {
    SRECT area;
    srectIntersect(area, rect, {0, width, 0, height});
    return area;
}

bool isEncodableArea(const SRECT& area) {
    return !area.isEmpty() && area.xmin < area.xmax && area.ymin < area.ymax;
}

EncoderPixels encoderPixelsOf(const BitmapPixels& bitmap, const SRECT& area) {
    EncoderPixels pixels;
    if (!bitmap.hasPixels() || !isEncodableArea(area)) {
        return pixels;
    }
    pixels.first = reinterpret_cast<const uint8_t*>(bitmap.row(area.ymin) + area.xmin);
    pixels.rowBytes = bitmap.stride * 4;
    pixels.width = area.xmax - area.xmin;
    pixels.height = area.ymax - area.ymin;
    pixels.premultipliedAlpha = bitmap.transparent;
    return pixels;
}

bool encodeBitmapAsPng(const BitmapPixels& bitmap, const SRECT& area, bool fastCompression,
                       PngOutputStream& out) {
    return PngEncoder::encode(encoderPixelsOf(bitmap, area), out, fastCompression);
}

bool encodeBitmapAsJpeg(const BitmapPixels& bitmap, const SRECT& area, int32_t quality,
                        EncodedByteSink& out) {
    if (bitmap.width > JpegEncoder::kMaxSide || bitmap.height > JpegEncoder::kMaxSide) {
        return false;
    }
    return JpegEncoder::encode(encoderPixelsOf(bitmap, area), quality, out);
}

bool encodeBitmapAsJpegXr(const BitmapPixels& bitmap, const SRECT& area, const JxrEncoderSettings& settings,
                          EncodedByteSink& out) {
    return JxrEncoder::encode(encoderPixelsOf(bitmap, area), settings, out);
}
