#include "content/images/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content/images/PngDecoder.h"

namespace {


void putBig32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

uint8_t paethPredictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return uint8_t(a);
    }
    return uint8_t(pb <= pc ? b : c);
}

// Bytes as a filtered row of one filter type.
void filterRow(int type, const uint8_t* row, const uint8_t* above, size_t length, int bpp, uint8_t* out) {
    for (size_t i = 0; i < length; i++) {
        int left = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
        int up = above[i];
        int upperLeft = i >= size_t(bpp) ? above[i - size_t(bpp)] : 0;
        int predictor = 0;
        switch (type) {
            case 1:
                predictor = left;
                break;
            case 2:
                predictor = up;
                break;
            case 3:
                predictor = (left + up) >> 1;
                break;
            case 4:
                predictor = paethPredictor(left, up, upperLeft);
                break;
            default:
                break;
        }
        out[i] = uint8_t(row[i] - predictor);
    }
}

uint64_t magnitudeSum(const uint8_t* bytes, size_t length) {
    uint64_t sum = 0;
    for (size_t i = 0; i < length; i++) {
        sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    }
    return sum;
}

// One canvas row as PNG samples: RGB, or RGBA with the colours taken back
// out of premultiplication.
void prepareRow(const uint8_t* source, int32_t width, bool rgba, uint8_t* out) {
    for (int32_t x = 0; x < width; x++, source += 4) {
        uint32_t blue = source[0], green = source[1], red = source[2], alpha = source[3];
        if (!rgba) {
            *out++ = uint8_t(red);
            *out++ = uint8_t(green);
            *out++ = uint8_t(blue);
            continue;
        }
        if (alpha != 0 && alpha != 255) {
            red = std::min<uint32_t>(red * 256 / alpha, 255);
            green = std::min<uint32_t>(green * 256 / alpha, 255);
            blue = std::min<uint32_t>(blue * 256 / alpha, 255);
        }
        *out++ = uint8_t(red);
        *out++ = uint8_t(green);
        *out++ = uint8_t(blue);
        *out++ = uint8_t(alpha);
    }
}

bool anyAlpha(const PngEncoderPixels& pixels) {
    for (int32_t y = 0; y < pixels.height; y++) {
        const uint8_t* row = pixels.first + y * pixels.rowBytes;
        for (int32_t x = 0; x < pixels.width; x++) {
            if (row[4 * x + 3] != 255) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool PngEncoder::writeChunk(const char* type, const uint8_t* data, uint32_t length, PngOutputStream& out) {
    uint8_t head[8];
    putBig32(head, length);
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    if (length > 0) {
        crc = crc32_z(crc, data, length);  // null data would start the CRC over
    }
    uint8_t tail[4];
    putBig32(tail, uint32_t(crc));
    return out.write(head, 8) && (length == 0 || out.write(data, length)) && out.write(tail, 4);
}

int PngEncoder::chooseFilter(const uint8_t* row, const uint8_t* above, size_t length, int pixelBytes,
                             uint8_t* filtered) {
    std::vector<uint8_t> trial(length);
    int best = 0;
    uint64_t bestScore = UINT64_MAX;
    for (int type = 0; type <= 4; type++) {
        filterRow(type, row, above, length, pixelBytes, trial.data());
        uint64_t score = magnitudeSum(trial.data(), length);
        if (score < bestScore) {
            bestScore = score;
            best = type;
            std::copy(trial.begin(), trial.end(), filtered);
        }
    }
    return best;
}

bool PngEncoder::encode(const PngEncoderPixels& pixels, PngOutputStream& out, bool fast) {
    if (!pixels.first || pixels.width <= 0 || pixels.height <= 0) {
        return false;
    }
    const bool rgba = pixels.premultipliedAlpha && (fast || anyAlpha(pixels));
    const int pixelBytes = rgba ? 4 : 3;
    const size_t rowLength = size_t(pixels.width) * size_t(pixelBytes);

    uint8_t header[13];
    putBig32(header, uint32_t(pixels.width));
    putBig32(header + 4, uint32_t(pixels.height));
    header[8] = 8;
    header[9] = rgba ? 6 : 2;
    header[10] = header[11] = header[12] = 0;
    if (!out.begin() || !out.write(kPngSignature, 8) || !writeChunk("IHDR", header, 13, out)) {
        return false;
    }

    z_stream z{};
    if (deflateInit2(&z, fast ? 1 : 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    // The IDAT's length is known only at the end: a placeholder now.
    const int64_t idatStart = out.position();
    uint8_t placeholder[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    out.write(placeholder, 8);
    uLong crc = crc32(0, placeholder + 4, 4);

    std::vector<uint8_t> raw(rowLength), above(rowLength, 0), filtered(rowLength + 1);
    std::vector<uint8_t> compressed(2 * (rowLength + 1));
    auto drain = [&](int flush) {
        int result;
        do {
            z.next_out = compressed.data();
            z.avail_out = uInt(compressed.size());
            result = deflate(&z, flush);
            size_t produced = compressed.size() - z.avail_out;
            if (produced > 0) {
                out.write(compressed.data(), produced);
                crc = crc32_z(crc, compressed.data(), produced);
            }
        } while (result == Z_OK && (z.avail_out == 0 || (flush == Z_FINISH)));
    };
    for (int32_t y = 0; y < pixels.height; y++) {
        prepareRow(pixels.first + y * pixels.rowBytes, pixels.width, rgba, raw.data());
        if (fast) {
            filtered[0] = 0;
            std::copy(raw.begin(), raw.end(), filtered.begin() + 1);
        } else {
            filtered[0] = uint8_t(chooseFilter(raw.data(), above.data(), rowLength, pixelBytes, filtered.data() + 1));
        }
        std::swap(raw, above);
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    const uint64_t idatLength = z.total_out;
    deflateEnd(&z);

    const int64_t end = out.position();
    out.seek(idatStart);
    putBig32(placeholder, uint32_t(idatLength));
    out.write(placeholder, 8);
    out.seek(end);
    uint8_t crcBytes[4];
    putBig32(crcBytes, uint32_t(crc));
    out.write(crcBytes, 4);
    return writeChunk("IEND", nullptr, 0, out) && out.finish();
}
