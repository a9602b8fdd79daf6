#include "content/images/PngDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/images/BitmapSizeLimit.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

constexpr uint32_t chunkType(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}
constexpr uint32_t kIHDR = chunkType('I', 'H', 'D', 'R');
constexpr uint32_t kIDAT = chunkType('I', 'D', 'A', 'T');
constexpr uint32_t kIEND = chunkType('I', 'E', 'N', 'D');
constexpr uint32_t kPLTE = chunkType('P', 'L', 'T', 'E');
constexpr uint32_t kgAMA = chunkType('g', 'A', 'M', 'A');
constexpr uint32_t ktRNS = chunkType('t', 'R', 'N', 'S');


// Adam7, indexed by pass; index 0 stands for a non-interlaced image.
constexpr int kColumnStep[8] = {1, 8, 8, 4, 4, 2, 2, 1};
constexpr int kFirstColumn[8] = {0, 0, 4, 0, 2, 0, 1, 0};
constexpr int kRowStep[8] = {1, 8, 8, 8, 4, 4, 2, 2};
constexpr int kFirstRow[8] = {0, 0, 0, 4, 0, 2, 0, 1};

uint32_t readBig32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A grey sample of the image's depth as 8 bits (16 bits: its high byte).
uint32_t scaleGrey(uint32_t grey, int bitDepth) {
    switch (bitDepth) {
        case 1:
            return grey ? 255 : 0;
        case 2:
            return (grey | grey << 2 | grey << 4 | grey << 6) & 0xFF;
        case 4:
            return (grey | grey << 4) & 0xFF;
        case 16:
            return (grey >> 8) & 0xFF;
        default:
            return grey & 0xFF;
    }
}

uint32_t greyWord(uint32_t grey) { return 0xFF000000u + grey * 0x010101u; }

// The predictor nearest to left + above - upper left; written without
// branches on the distances, which are the row's hot loop.
inline uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c);
    int pb = std::abs(a - c);
    int pc = std::abs(a + b - 2 * c);
    int nearest = pb <= pc ? b : c;
    return uint8_t(pa <= pb && pa <= pc ? a : nearest);
}

// Undoes one row's filter in place; `previous` is the defiltered row above
// (null for a pass's first row, which counts as zeros).
void defilterRow(uint8_t filter, uint8_t* row, const uint8_t* previous, int64_t length, int bpp) {
    switch (filter) {
        case 1:
            for (int64_t i = bpp; i < length; i++) {
                row[i] = uint8_t(row[i] + row[i - bpp]);
            }
            break;
        case 2:
            if (previous) {
                for (int64_t i = 0; i < length; i++) {
                    row[i] = uint8_t(row[i] + previous[i]);
                }
            }
            break;
        case 3:
            for (int64_t i = 0; i < length; i++) {
                int left = i >= bpp ? row[i - bpp] : 0;
                int above = previous ? previous[i] : 0;
                row[i] = uint8_t(row[i] + ((left + above) >> 1));
            }
            break;
        case 4:
            if (!previous) {
                // Paeth over a zero row above is Sub.
                for (int64_t i = bpp; i < length; i++) {
                    row[i] = uint8_t(row[i] + row[i - bpp]);
                }
                break;
            }
            for (int64_t i = 0; i < bpp && i < length; i++) {
                row[i] = uint8_t(row[i] + previous[i]);
            }
            for (int64_t i = bpp; i < length; i++) {
                row[i] = uint8_t(row[i] + paeth(row[i - bpp], previous[i], previous[i - bpp]));
            }
            break;
        default:
            // None, and unknown filters leave the row as it is.
            break;
    }
}

struct InflateStream {
    z_stream stream{};
    bool open = false;
    ~InflateStream() {
        if (open) {
            inflateEnd(&stream);
        }
    }
};

}  // namespace

PngDecoder::PngDecoder(const uint8_t* data, size_t size, SBitmapCore* target, int32_t contentVersion)
    : m_target(target), m_contentVersion(contentVersion), m_size(size), m_data(data) {}

int64_t PngDecoder::readChunk(uint32_t& type) {
    for (;;) {
        if (m_position >= m_size || m_size - m_position <= 8) {
            return kChunksEnd;
        }
        uint64_t length = readBig32(m_data + m_position);
        type = readBig32(m_data + m_position + 4);
        m_position += 8;
        // The CRC must end before the last byte of the data.
        if (length + 4 >= m_size - m_position) {
            return kChunksEnd;
        }
        // zlib's CRC-32 is the PNG one (reflected 0xEDB88320, complemented).
        uLong crc = crc32_z(0, m_data + m_position - 4, size_t(length + 4));
        if (crc == readBig32(m_data + m_position + length)) {
            return type == kIEND ? kChunksEnd : int64_t(length);
        }
        // A damaged ancillary chunk (lower-case first letter) says nothing
        // the image needs and is passed over; a damaged critical one leaves
        // the image undecodable.
        if ((type & 0x20000000u) == 0) {
            return kDamagedCriticalChunk;
        }
        m_position += length + 4;
    }
}

bool PngDecoder::readHeader() {
    m_position = 0;
    if (m_size <= 8 || std::memcmp(m_data, kPngSignature, 8) != 0) {
        return false;
    }
    m_position = 8;
    uint32_t type = 0;
    if (readChunk(type) != 13 || type != kIHDR) {
        return false;
    }
    const uint8_t* header = m_data + m_position;
    int32_t width = int32_t(readBig32(header));
    int32_t height = int32_t(readBig32(header + 4));
    if (width <= 0 || height <= 0 || !isBitmapSizeAllowed(m_contentVersion, width, height)) {
        return false;
    }
    int depth = header[8];
    int colourType = header[9];
    bool accepted = false;
    switch (colourType) {
        case 0:
            accepted = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 3:
            accepted = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 2:
        case 4:
        case 6:
            accepted = depth == 8 || depth == 16;
            break;
        default:
            break;
    }
    if (!accepted || header[10] != 0 || header[11] != 0 || header[12] > 1) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bitDepth = depth;
    m_colourType = colourType;
    m_interlace = header[12];
    m_pass = m_interlace;
    m_hasAlpha = colourType == 4 || colourType == 6;
    m_headerEnd = m_position + 13 + 4;
    m_position = m_headerEnd;
    for (int64_t length; (length = readChunk(type)) >= 0;) {
        m_hasAlpha = m_hasAlpha || type == ktRNS;
        m_position += uint64_t(length) + 4;
    }
    m_position = m_headerEnd;
    return true;
}

int64_t PngDecoder::passGeometry() {
    int channels = m_colourType == 6 ? 4 : m_colourType == 4 ? 2 : m_colourType == 2 ? 3 : 1;
    m_pixelBytes = (m_bitDepth + 7) / 8 * channels;
    int step = kColumnStep[m_pass];
    m_columns = (int64_t(m_width) + step - kFirstColumn[m_pass] - 1) / step;
    m_rowBytes = (m_bitDepth * m_columns + 7) / 8 * channels;
    m_rows = (int64_t(m_height) + kRowStep[m_pass] - kFirstRow[m_pass] - 1) / kRowStep[m_pass];
    if (m_rowBytes <= 0 || m_rows <= 0) {
        return 0;
    }
    m_rowBytes += 1;
    return m_rows * m_rowBytes;
}

bool PngDecoder::applyPalette(const uint8_t* chunk, int64_t length) {
    if (length % 3 != 0 || length > 768) {
        return false;
    }
    for (int i = 0; i < 256; i++) {
        m_palette[i] = i < length / 3 ? 0xFF000000u | uint32_t(chunk[3 * i]) << 16 |
                                            uint32_t(chunk[3 * i + 1]) << 8 | chunk[3 * i + 2]
                                      : 0;
    }
    return true;
}

void PngDecoder::applyGamma(uint32_t value) {
    // A gamma of 0 would be an infinite exponent that blackens the image: it
    // says nothing usable and is ignored.
    if (value == 0) {
        return;
    }
    double exponent = 1.0 / (value / 100000.0 * 2.2);
    if (m_contentVersion >= 13) {
        if (std::fabs(exponent - 1.0) < 0.05) {
            exponent = 1.0;
        }
        for (int i = 0; i < 256; i++) {
            m_gammaTable[i] = uint8_t(std::pow(i / 255.0, exponent) * 255.0);
        }
    } else {
        for (int i = 0; i < 256; i++) {
            m_gammaTable[i] = uint8_t(std::pow(i * 0.00390625, exponent) * 255.0);
        }
    }
    m_gammaOn = m_gammaTable[255] != 0;
}

bool PngDecoder::applyTransparency(const uint8_t* chunk, int64_t length) {
    m_hasAlpha = true;
    switch (m_colourType) {
        case 0:
        case 2: {
            const int64_t samples = m_colourType == 0 ? 1 : 3;
            if (length != 2 * samples) {
                return false;
            }
            // A 16-bit key names whole samples: a pixel whose low bytes differ
            // is another colour, however alike its high bytes.
            if (m_bitDepth == 16) {
                m_wideKey = true;
                for (int64_t i = 0; i < samples; i++) {
                    m_wideKeySamples[i] = uint16_t(chunk[2 * i] << 8 | chunk[2 * i + 1]);
                }
            } else if (m_colourType == 0) {
                m_colourKey = greyWord(scaleGrey(uint32_t(chunk[0]) << 8 | chunk[1], m_bitDepth));
            } else {
                m_colourKey = 0xFF000000u | uint32_t(chunk[1]) << 16 | uint32_t(chunk[3]) << 8 | chunk[5];
            }
            return true;
        }
        case 3:
            if (length > 256) {
                return false;
            }
            for (int64_t i = 0; i < length; i++) {
                m_palette[i] = (m_palette[i] & 0x00FFFFFF) | uint32_t(chunk[i]) << 24;
            }
            return true;
        default:
            return true;
    }
}

void PngDecoder::convertRow(const uint8_t* row, int64_t columns, uint32_t* out) const {
    switch (m_colourType) {
        case 0:
        case 3:
            if (m_bitDepth < 8) {
                int perByte = 8 / m_bitDepth;
                uint32_t mask = (1u << m_bitDepth) - 1;
                for (int64_t c = 0; c < columns; c++) {
                    int shift = (perByte - 1 - int(c % perByte)) * m_bitDepth;
                    uint32_t sample = (row[c / perByte] >> shift) & mask;
                    out[c] = m_colourType == 3 ? m_palette[sample] : greyWord(scaleGrey(sample, m_bitDepth));
                }
            } else if (m_colourType == 3) {
                for (int64_t c = 0; c < columns; c++) {
                    out[c] = m_palette[row[c]];
                }
            } else {
                int step = m_bitDepth / 8;
                for (int64_t c = 0; c < columns; c++) {
                    out[c] = isWideKey(row + c * step, 1) ? 0 : greyWord(row[c * step]);
                }
            }
            break;
        case 2: {
            int step = m_bitDepth / 8;
            for (int64_t c = 0; c < columns; c++, row += 3 * step) {
                out[c] = isWideKey(row, 3) ? 0
                                           : 0xFF000000u | uint32_t(row[0]) << 16 | uint32_t(row[step]) << 8 |
                                                 row[2 * step];
            }
            break;
        }
        case 4: {
            int step = m_bitDepth / 8;
            for (int64_t c = 0; c < columns; c++, row += 2 * step) {
                out[c] = uint32_t(row[step]) << 24 | uint32_t(row[0]) * 0x010101u;
            }
            break;
        }
        default: {
            int step = m_bitDepth / 8;
            for (int64_t c = 0; c < columns; c++, row += 4 * step) {
                out[c] = uint32_t(row[3 * step]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[step]) << 8 |
                         row[2 * step];
            }
            break;
        }
    }
}

bool PngDecoder::isWideKey(const uint8_t* samples, int count) const {
    if (!m_wideKey) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        if ((samples[2 * i] << 8 | samples[2 * i + 1]) != m_wideKeySamples[i]) {
            return false;
        }
    }
    return true;
}

uint32_t PngDecoder::finishPixel(uint32_t argb) const {
    // The key is matched before gamma, on the colour as stored.
    if (m_colourKey && ((argb ^ m_colourKey) & 0x00FFFFFF) == 0) {
        return 0;
    }
    uint32_t alpha = argb >> 24;
    uint32_t red = (argb >> 16) & 0xFF;
    uint32_t green = (argb >> 8) & 0xFF;
    uint32_t blue = argb & 0xFF;
    if (m_gammaOn) {
        red = m_gammaTable[red];
        green = m_gammaTable[green];
        blue = m_gammaTable[blue];
    }
    if (alpha == 0) {
        return 0;
    }
    if (alpha != 0xFF) {
        red = red * alpha >> 8;
        green = green * alpha >> 8;
        blue = blue * alpha >> 8;
    }
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void PngDecoder::putPixel(uint32_t argb, int64_t column, int64_t row) {
    int64_t x = kFirstColumn[m_pass] + column * kColumnStep[m_pass];
    int64_t y = kFirstRow[m_pass] + row * kRowStep[m_pass];
    if (x >= m_target->width() || y >= m_target->height()) {
        return;
    }
    if (!m_target->bits()) {
        m_target->buildBitsIfNeeded();
    }
    uint8_t* base = m_target->bits();
    if (!base) {
        return;
    }
    uint32_t word = finishPixel(argb);
    std::memcpy(base + y * m_target->rowBytes() + 4 * x, &word, 4);
}

bool PngDecoder::writeRowDirectly(const uint8_t* row, int64_t columns, uint32_t* out) const {
    // The common 8-bit colour images with neither gamma nor a colour key go
    // straight into the target row.
    if (m_bitDepth != 8 || m_gammaOn || m_colourKey) {
        return false;
    }
    if (m_colourType == 2) {
        for (int64_t c = 0; c < columns; c++, row += 3) {
            out[c] = 0xFF000000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
        }
        return true;
    }
    if (m_colourType == 6) {
        for (int64_t c = 0; c < columns; c++, row += 4) {
            uint32_t alpha = row[3];
            uint32_t red = row[0], green = row[1], blue = row[2];
            if (alpha != 0xFF) {
                red = red * alpha >> 8;
                green = green * alpha >> 8;
                blue = blue * alpha >> 8;
            }
            out[c] = alpha ? alpha << 24 | red << 16 | green << 8 | blue : 0;
        }
        return true;
    }
    return false;
}

void PngDecoder::writePass(const uint8_t* rows, uint32_t* scratch) {
    int64_t columns = std::min<int64_t>(m_columns, m_target->width());
    for (int64_t r = 0; r < m_rows; r++, rows += m_rowBytes) {
        if (m_pass == 0 && r < m_target->height() &&
            writeRowDirectly(rows + 1, columns,
                             reinterpret_cast<uint32_t*>(m_target->bits() + r * m_target->rowBytes()))) {
            continue;
        }
        convertRow(rows + 1, columns, scratch);
        if (m_pass == 0) {
            if (r >= m_target->height()) {
                break;
            }
            uint8_t* out = m_target->bits() + r * m_target->rowBytes();
            for (int64_t c = 0; c < columns; c++) {
                uint32_t word = finishPixel(scratch[c]);
                std::memcpy(out + 4 * c, &word, 4);
            }
        } else {
            for (int64_t c = 0; c < columns; c++) {
                putPixel(scratch[c], c, r);
            }
        }
    }
}

bool PngDecoder::decode() {
    int firstPass = m_interlace ? 1 : 0;
    int lastPass = m_interlace ? 7 : 0;
    int64_t total = 0;
    for (m_pass = firstPass; m_pass <= lastPass; m_pass++) {
        total += passGeometry();
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(nullptr, &std::free);
    InflateStream inflater;
    int64_t written = 0;
    bool sawImageData = false;
    bool sawPalette = false;

    m_position = m_headerEnd;
    uint32_t type = 0;
    int64_t length = 0;
    for (; (length = readChunk(type)) >= 0; m_position += uint64_t(length) + 4) {
        const uint8_t* chunk = m_data + m_position;
        if (type == kIDAT) {
            if (!sawImageData) {
                sawImageData = true;
                // Zero rows stand in for data that never comes.
                buffer.reset(static_cast<uint8_t*>(std::calloc(size_t(std::max<int64_t>(total, 1)), 1)));
                if (!buffer || inflateInit(&inflater.stream) != Z_OK) {
                    return false;
                }
                inflater.open = true;
            }
            z_stream& z = inflater.stream;
            z.next_in = const_cast<uint8_t*>(chunk);
            uint64_t inputLeft = uint64_t(length);
            // zlib counts in 32 bits: feed and drain in pieces.
            while (inputLeft > 0 || z.avail_in > 0) {
                if (z.avail_in == 0) {
                    z.avail_in = uInt(std::min<uint64_t>(inputLeft, 1u << 30));
                    inputLeft -= z.avail_in;
                }
                if (written >= total) {
                    break;  // the image is whole; what follows is surplus
                }
                z.next_out = buffer.get() + written;
                z.avail_out = uInt(std::min<int64_t>(total - written, 1 << 30));
                uInt before = z.avail_out;
                int result = inflate(&z, Z_SYNC_FLUSH);
                written += before - z.avail_out;
                if (result == Z_STREAM_END) {
                    break;
                }
                if (result != Z_OK) {
                    return false;
                }
            }
        } else if (type == kPLTE) {
            if (!applyPalette(chunk, length)) {
                return false;
            }
            sawPalette = true;
        } else if (type == kgAMA) {
            if (length != 4) {
                return false;
            }
            applyGamma(readBig32(chunk));
        } else if (type == ktRNS) {
            if (!applyTransparency(chunk, length)) {
                return false;
            }
        }
    }
    // A damaged critical chunk fails the decode; the rows inflated before
    // it are kept, as after any cut.
    const bool whole = length != kDamagedCriticalChunk;
    if (!sawImageData) {
        return whole;
    }
    if (m_colourType == 3 && !sawPalette) {
        return false;
    }
    if (!m_target->bits()) {
        m_target->setup(bm32Bit, m_width, m_height, nullptr, false, false);
    }
    m_target->setAlphaPresent(m_hasAlpha);
    if (!m_target->bits()) {
        return whole;
    }
    m_target->lockBits(true);
    std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[size_t(m_width) + 8]);
    if (!scratch) {
        m_target->unlockBits();
        return false;
    }
    uint8_t* rows = buffer.get();
    for (m_pass = firstPass; m_pass <= lastPass; m_pass++) {
        int64_t passBytes = passGeometry();
        if (passBytes == 0) {
            continue;
        }
        uint8_t* previous = nullptr;
        for (int64_t r = 0; r < m_rows; r++) {
            uint8_t* row = rows + r * m_rowBytes;
            defilterRow(row[0], row + 1, previous, m_rowBytes - 1, m_pixelBytes);
            previous = row + 1;
        }
        writePass(rows, scratch.get());
        rows += passBytes;
    }
    m_target->unlockBits();
    return whole;
}
