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

// The byte's magnitude read as a signed value: x below 128, 256 - x above.
inline uint32_t signedMagnitude(uint8_t byte) {
    return byte < 128 ? byte : 256u - byte;
}

// Left, then above, then upper-left on ties. Written without branches so
// the row loop vectorises.
inline uint8_t paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bOrC = pb <= pc ? b : c;
    return uint8_t(pa <= pb && pa <= pc ? a : bOrC);
}

// One filter type over a row, each in its own loop so none branches per
// byte: the bytes of the first pixel (nothing to the left, nothing above
// left), then the rest. Answers the filtered row's magnitude sum.
template <int kType, int kPixelBytes>
uint64_t filterAndScore(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out) {
    uint64_t score = 0;
    const size_t first = std::min(length, size_t(kPixelBytes));
    for (size_t i = 0; i < first; i++) {
        const int up = above[i];
        const int predictor = kType == 2 || kType == 4 ? up : kType == 3 ? up >> 1 : 0;
        out[i] = uint8_t(row[i] - predictor);
        score += signedMagnitude(out[i]);
    }
    uint32_t rest = 0;
    for (size_t i = first; i < length; i++) {
        const int left = row[i - kPixelBytes];
        const int up = above[i];
        const int upperLeft = above[i - kPixelBytes];
        int predictor = left;
        if constexpr (kType == 2)
            predictor = up;
        if constexpr (kType == 3)
            predictor = (left + up) >> 1;
        if constexpr (kType == 4)
            predictor = paethPredictor(left, up, upperLeft);
        const uint8_t filtered = uint8_t(row[i] - predictor);
        out[i] = filtered;
        rest += signedMagnitude(filtered);
    }
    return score + rest;
}

template <int kPixelBytes>
int chooseRowFilter(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* filtered, uint8_t* trial) {
    // None needs no trial row: the row is its own filtered version.
    uint32_t noneScore = 0;
    for (size_t i = 0; i < length; i++)
        noneScore += signedMagnitude(row[i]);
    int best = 0;
    uint64_t bestScore = noneScore;
    // The best trial so far stays where it was written; the other buffer
    // takes the next trial.
    uint8_t* bestRow = nullptr;
    uint8_t* next = filtered;
    uint8_t* spare = trial;
    auto consider = [&](int type, uint64_t score) {
        if (score < bestScore) {
            bestScore = score;
            best = type;
            bestRow = next;
            std::swap(next, spare);
        }
    };
    consider(1, filterAndScore<1, kPixelBytes>(row, above, length, next));
    consider(2, filterAndScore<2, kPixelBytes>(row, above, length, next));
    consider(3, filterAndScore<3, kPixelBytes>(row, above, length, next));
    consider(4, filterAndScore<4, kPixelBytes>(row, above, length, next));
    if (bestRow == nullptr)
        std::copy(row, row + length, filtered);
    else if (bestRow != filtered)
        std::copy(bestRow, bestRow + length, filtered);
    return best;
}

// As PngEncoder::chooseFilter, with a trial buffer of `length` bytes from
// the caller.
int chooseFilterWith(const uint8_t* row, const uint8_t* above, size_t length, int pixelBytes, uint8_t* filtered,
                     uint8_t* trial) {
    return pixelBytes == 4 ? chooseRowFilter<4>(row, above, length, filtered, trial)
                           : chooseRowFilter<3>(row, above, length, filtered, trial);
}

// ceil(2^32 / alpha): (x * that) >> 32 is x / alpha exactly for every
// x = c * 256 below 2^16 (the rounding error x * (that * alpha - 2^32)
// stays below 2^24, far under 2^32), without a division per sample.
struct AlphaReciprocals {
    uint64_t of[256] = {};
    constexpr AlphaReciprocals() {
        for (uint64_t alpha = 1; alpha < 256; alpha++)
            of[alpha] = ((uint64_t(1) << 32) + alpha - 1) / alpha;
    }
};
constexpr AlphaReciprocals kAlphaReciprocals;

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
            const uint64_t reciprocal = kAlphaReciprocals.of[alpha];
            red = std::min<uint32_t>(uint32_t((red * 256 * reciprocal) >> 32), 255);
            green = std::min<uint32_t>(uint32_t((green * 256 * reciprocal) >> 32), 255);
            blue = std::min<uint32_t>(uint32_t((blue * 256 * reciprocal) >> 32), 255);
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
    return chooseFilterWith(row, above, length, pixelBytes, filtered, trial.data());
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

    std::vector<uint8_t> raw(rowLength), above(rowLength, 0), filtered(rowLength + 1), trial(rowLength);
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
            filtered[0] = uint8_t(
                chooseFilterWith(raw.data(), above.data(), rowLength, pixelBytes, filtered.data() + 1, trial.data()));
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
