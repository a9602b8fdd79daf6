#include "content/images/JpegDecoder.h"

#include <jerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/images/JpegDeblocking.h"
#include "content/images/JpegKernels.h"
#include "render/bitmap/SBitmapCore.h"

// The library's source manager over a JpegByteSource. The whole rest of the
// data is handed over at once; past its end the library is given an
// end-of-image marker, so it never waits for bytes that will not come.
struct JpegDecoder::Source {
    jpeg_source_mgr manager;
    JpegByteSource* bytes;
    bool servingEnd;

    static constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

    static Source* of(j_decompress_ptr info) { return reinterpret_cast<Source*>(info->src); }

    static void initialise(j_decompress_ptr) {}

    static boolean fill(j_decompress_ptr info) {
        Source* source = of(info);
        JpegByteSource* bytes = source->bytes;
        if (bytes && bytes->position < bytes->size) {
            source->manager.next_input_byte = bytes->data + bytes->position;
            source->manager.bytes_in_buffer = bytes->size - bytes->position;
            bytes->position = bytes->size;
            source->servingEnd = false;
        } else {
            source->manager.next_input_byte = kEndOfImage;
            source->manager.bytes_in_buffer = 2;
            source->servingEnd = true;
        }
        return TRUE;
    }

    static void skip(j_decompress_ptr info, long count) {
        // A count of 0 or less skips nothing.
        if (count <= 0) {
            return;
        }
        Source* source = of(info);
        if (size_t(count) > source->manager.bytes_in_buffer) {
            // Everything handed over is skipped, and then the rest.
            source->manager.next_input_byte += source->manager.bytes_in_buffer;
            source->manager.bytes_in_buffer = 0;
            return;
        }
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
    }

    // The unread bytes go back to the data; APPn segments after the image
    // are stepped over.
    static void terminate(j_decompress_ptr info) {
        Source* source = of(info);
        JpegByteSource* bytes = source->bytes;
        if (!bytes) {
            return;
        }
        if (!source->servingEnd) {
            bytes->position -= source->manager.bytes_in_buffer;
        }
        source->manager.bytes_in_buffer = 0;
        source->servingEnd = false;
        while (bytes->size - bytes->position >= 4) {
            const uint8_t* at = bytes->data + bytes->position;
            if (at[0] != 0xFF || at[1] < 0xE0 || at[1] > 0xEF) {
                break;
            }
            size_t length = size_t(at[2]) << 8 | at[3];
            if (length > 2 && length + 2 > bytes->size - bytes->position) {
                break;
            }
            bytes->position += 2 + length;
        }
    }
};

namespace {

// The marker an image sets its own deblocking with: APP14 "Zarvo\0\0" and a
// big-endian 8.8 strength.
constexpr int kDeblockingMarker = JPEG_APP0 + 14;

int32_t quantisationSum(const JQUANT_TBL* table) {
    int32_t sum = 0;
    for (int i = 0; table && i < DCTSIZE2; i++) {
        sum += table->quantval[i];
    }
    return sum;
}

uint32_t reduceProduct(uint32_t x) { return (x + (x >> 8) + 1) >> 8; }

uint8_t clampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

JpegDecoder::JpegDecoder() : m_source(new Source{}) {
    m_source->manager.init_source = Source::initialise;
    m_source->manager.fill_input_buffer = Source::fill;
    m_source->manager.skip_input_data = Source::skip;
    m_source->manager.resync_to_restart = jpeg_resync_to_restart;
    m_source->manager.term_source = Source::terminate;
}

JpegDecoder::~JpegDecoder() {
    if (m_created) {
        jpeg_destroy_decompress(&m_info);
    }
    delete m_source;
}

void JpegDecoder::setSource(JpegByteSource* source) {
    if (m_imageHeaderRead) {
        jpeg_abort_decompress(&m_info);
        m_imageHeaderRead = false;
    }
    m_source->bytes = source;
    m_source->manager.next_input_byte = nullptr;
    m_source->manager.bytes_in_buffer = 0;
    m_source->servingEnd = false;
}

bool JpegDecoder::begin(JpegByteSource* source, bool& badHuffmanTable) {
    if (!m_created) {
        m_lastError = jpegCreate(&m_info, &m_errors);
        if (m_lastError) {
            return false;
        }
        m_created = true;
        m_info.src = &m_source->manager;
        jpeg_save_markers(&m_info, kDeblockingMarker, 0xFFFF);
    }
    setSource(source);
    // A stream of tables only is accepted here.
    if (!readHeader(false)) {
        badHuffmanTable = m_lastError == JERR_BAD_HUFF_TABLE;
        return false;
    }
    return true;
}

bool JpegDecoder::readHeader(bool requireImage) {
    if (m_imageHeaderRead) {
        return true;
    }
    int result = 0;
    m_deblockEnabled = false;
    m_lastError = jpegReadHeader(&m_info, requireImage, &result);
    if (m_lastError) {
        jpeg_abort_decompress(&m_info);
        return false;
    }
    m_imageHeaderRead = result == JPEG_HEADER_OK;
    readDeblockingMarker();
    return true;
}

void JpegDecoder::readDeblockingMarker() {
    for (jpeg_saved_marker_ptr marker = m_info.marker_list; marker; marker = marker->next) {
        if (marker->marker == kDeblockingMarker && marker->data_length >= 9 &&
            std::memcmp(marker->data, "Zarvo\0\0", 7) == 0) {
            m_deblockEnabled = true;
            m_deblockStrength = uint16_t(marker->data[7] << 8 | marker->data[8]);
        }
    }
}

bool JpegDecoder::describe(SBitmapCore& target) {
    if (!m_created || !readHeader(true)) {
        return false;
    }
    // A texture core takes a size without memory; the pixels come with the
    // decode, in the 32-bit layout of the same row size.
    target.setup(bmTexture, int32_t(std::min<uint32_t>(m_info.image_width, INT32_MAX)),
                 int32_t(std::min<uint32_t>(m_info.image_height, INT32_MAX)), nullptr, false, false);
    target.setFormat(bm32Bit);
    return true;
}

int JpegDecoder::fail(int code) {
    m_lastError = code;
    m_imageHeaderRead = false;
    jpeg_abort_decompress(&m_info);
    return code;
}

int JpegDecoder::decode(SBitmapCore& target, uint16_t strength, int scale) {
    if (!m_created) {
        return JERR_NO_SOI;
    }
    if (!readHeader(true)) {
        return m_lastError;
    }
    m_info.scale_num = 1;
    m_info.scale_denom = scale == 2 || scale == 4 || scale == 8 ? unsigned(scale) : 1;
    // A header claiming more blocks than the bytes left could code
    // describes an image the data cannot fill (the library would make up
    // the rest), and nothing is allocated for it.
    if (!dataCanFill()) {
        return fail(JERR_INPUT_EOF);
    }

    uint32_t combined = 256;
    bool deblock = strength != 0;
    if (m_deblockEnabled) {
        combined = m_deblockStrength;
        deblock = strength != 0 || combined != 0;
    }
    if (strength != 0) {
        uint32_t product = uint32_t(strength) * combined;
        m_deblockStrength = product < 16777216 ? uint16_t(std::min<uint32_t>(product >> 8, 65535)) : 65535;
    } else {
        m_deblockStrength = uint16_t(combined);
    }

    switch (m_info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            m_info.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            deblock = deblock && m_info.jpeg_color_space == JCS_YCbCr;
            // Raw YCbCr for the filter; otherwise the library's RGB in our
            // word layout (0xFFRRGGBB in memory order B, G, R, A).
            m_info.out_color_space = deblock ? JCS_YCbCr : JCS_EXT_BGRA;
            break;
        default:
            deblock = false;
            m_info.out_color_space = JCS_CMYK;
            break;
    }
    m_lastError = jpegStart(&m_info);
    if (m_lastError) {
        return fail(m_lastError);
    }
    if (m_info.output_width > kMaxOutputSide || m_info.output_height > kMaxOutputSide) {
        return fail(JERR_IMAGE_TOO_BIG);
    }
    installJpegKernels(&m_info);
    if (!target.bits()) {
        target.setup(bm32Bit, int32_t(m_info.output_width), int32_t(m_info.output_height), nullptr, false, false);
        target.setAlphaPresent(false);
        if (!target.bits()) {
            return fail(JERR_OUT_OF_MEMORY);
        }
    }
    target.lockBits(true);
    int code = deblock ? decodeDeblocked(target) : decodeRows(target);
    target.unlockBits();
    if (code) {
        target.purge(false);
        return fail(code);
    }
    m_imageHeaderRead = false;
    m_lastError = jpegFinish(&m_info);
    if (m_lastError) {
        // The pixels are whole; only the bytes after them were bad.
        jpeg_abort_decompress(&m_info);
    }
    return 0;
}

bool JpegDecoder::dataCanFill() const {
    // Arithmetic-coded data puts no floor under the image's size: its
    // encoder drops the zero bytes that end a scan and the decoder reads
    // zeros in their place, so a flat image of any size codes in a few bytes.
    if (m_info.arith_code) {
        return true;
    }
    // Huffman codes spend at least a bit on each unit of the first scan
    // (its DC scan when progressive).
    const uint64_t mcuWidth = 8 * uint64_t(std::max(m_info.max_h_samp_factor, 1));
    const uint64_t mcuHeight = 8 * uint64_t(std::max(m_info.max_v_samp_factor, 1));
    const uint64_t units = (m_info.image_width + mcuWidth - 1) / mcuWidth *
                           ((m_info.image_height + mcuHeight - 1) / mcuHeight);
    uint64_t left = m_source->manager.bytes_in_buffer;
    if (m_source->bytes != nullptr && m_source->bytes->position < m_source->bytes->size) {
        left += m_source->bytes->size - m_source->bytes->position;
    }
    return units <= 8 * left;
}

int JpegDecoder::decodeRows(SBitmapCore& target) {
    uint32_t width = m_info.output_width;
    uint32_t height = m_info.output_height;
    uint32_t copyWidth = std::min<uint32_t>(width, uint32_t(target.width()));
    uint32_t copyHeight = std::min<uint32_t>(height, uint32_t(target.height()));
    uint8_t* pixels = target.bits();
    int64_t rowBytes = target.rowBytes();
    bool straight = m_info.out_color_space == JCS_EXT_BGRA && copyWidth == width && target.format() == bm32Bit;
    std::unique_ptr<uint8_t, FreeDeleter> rowBuffer;
    if (!straight) {
        rowBuffer.reset(static_cast<uint8_t*>(std::malloc(size_t(width) * m_info.output_components + 4)));
        if (!rowBuffer) {
            return JERR_OUT_OF_MEMORY;
        }
    }
    // Rows past the target's own are decoded into the row buffer or a spare
    // row and dropped.
    while (m_info.output_scanline < height) {
        uint32_t y = m_info.output_scanline;
        JDIMENSION read = 0;
        if (straight && y < copyHeight) {
            JSAMPROW rows[16];
            uint32_t count = std::min<uint32_t>(16, copyHeight - y);
            for (uint32_t i = 0; i < count; i++) {
                rows[i] = pixels + int64_t(y + i) * rowBytes;
            }
            int code = jpegReadScanlines(&m_info, rows, count, &read);
            if (code) {
                return code;
            }
            continue;
        }
        if (!rowBuffer) {
            rowBuffer.reset(static_cast<uint8_t*>(std::malloc(size_t(width) * 4 + 4)));
            if (!rowBuffer) {
                return JERR_OUT_OF_MEMORY;
            }
        }
        JSAMPROW row = rowBuffer.get();
        int code = jpegReadScanlines(&m_info, &row, 1, &read);
        if (code) {
            return code;
        }
        if (read == 0 || y >= copyHeight) {
            continue;
        }
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + int64_t(y) * rowBytes);
        const uint8_t* in = rowBuffer.get();
        switch (m_info.out_color_space) {
            case JCS_GRAYSCALE:
                for (uint32_t x = 0; x < copyWidth; x++) {
                    out[x] = 0xFF000000u + in[x] * 0x010101u;
                }
                break;
            case JCS_CMYK:
                for (uint32_t x = 0; x < copyWidth; x++, in += 4) {
                    uint32_t k = in[3];
                    out[x] = 0xFF000000u | reduceProduct(in[0] * k) << 16 | reduceProduct(in[1] * k) << 8 |
                             reduceProduct(in[2] * k);
                }
                break;
            default:
                for (uint32_t x = 0; x < copyWidth; x++, in += 4) {
                    uint32_t word;
                    std::memcpy(&word, in, 4);
                    out[x] = word | 0xFF000000u;
                }
                break;
        }
    }
    return 0;
}

int JpegDecoder::decodeDeblocked(SBitmapCore& target) {
    const size_t width = m_info.output_width;
    const size_t height = m_info.output_height;
    const int components = m_info.output_components;
    // The image sits 8 samples in from the left and top of each plane, with
    // room for the filter's reach on every side.
    const size_t stride = (width + 31) & ~size_t(7);
    const size_t rows = (height + 31) & ~size_t(7);
    const size_t planeBytes = stride * rows;
    std::unique_ptr<uint8_t, FreeDeleter> planes(
        static_cast<uint8_t*>(std::malloc(planeBytes * size_t(components))));
    std::unique_ptr<uint8_t, FreeDeleter> scratch(static_cast<uint8_t*>(std::calloc(planeBytes, 1)));
    std::unique_ptr<uint8_t, FreeDeleter> rowBuffer(static_cast<uint8_t*>(std::malloc(width * size_t(components))));
    if (!planes || !scratch || !rowBuffer) {
        return JERR_OUT_OF_MEMORY;
    }
    while (m_info.output_scanline < height) {
        size_t y = m_info.output_scanline;
        JSAMPROW row = rowBuffer.get();
        JDIMENSION read = 0;
        int code = jpegReadScanlines(&m_info, &row, 1, &read);
        if (code) {
            return code;
        }
        if (read == 0) {
            continue;
        }
        for (int c = 0; c < components; c++) {
            uint8_t* out = planes.get() + size_t(c) * planeBytes + (y + 8) * stride;
            const uint8_t* in = rowBuffer.get() + c;
            std::memset(out, in[0], 8);
            for (size_t x = 0; x < width; x++) {
                out[8 + x] = in[x * size_t(components)];
            }
            // Rows repeat their last sample to the right, as their first to
            // the left: zeros there would darken the image's last columns.
            std::memset(out + 8 + width, in[(width - 1) * size_t(components)], stride - 8 - width);
        }
    }
    for (int c = 0; c < components; c++) {
        uint8_t* plane = planes.get() + size_t(c) * planeBytes;
        for (size_t y = 0; y < 8; y++) {
            std::memcpy(plane + y * stride, plane + 8 * stride, stride);
        }
        for (size_t y = height + 8; y < rows; y++) {
            std::memcpy(plane + y * stride, plane + (height + 7) * stride, stride);
        }
    }
    int64_t luma = int64_t(quantisationSum(m_info.quant_tbl_ptrs[0])) * m_deblockStrength / 16384;
    if (!m_info.quant_tbl_ptrs[0]) {
        luma = 0;
    }
    int64_t chroma = m_info.quant_tbl_ptrs[1]
                         ? (luma + quantisationSum(m_info.quant_tbl_ptrs[1])) * m_deblockStrength / 16384
                         : luma;
    for (int c = 0; c < components; c++) {
        deblockPlane(planes.get() + size_t(c) * planeBytes, scratch.get(), stride, rows,
                     int32_t(std::min<int64_t>(c == 0 ? luma : chroma, INT32_MAX)));
    }

    size_t copyWidth = std::min<size_t>(width, size_t(target.width()));
    size_t copyHeight = std::min<size_t>(height, size_t(target.height()));
    for (size_t y = 0; y < copyHeight; y++) {
        uint32_t* out = reinterpret_cast<uint32_t*>(target.bits() + int64_t(y) * target.rowBytes());
        const uint8_t* luminance = planes.get() + (y + 8) * stride + 8;
        if (components == 1) {
            for (size_t x = 0; x < copyWidth; x++) {
                out[x] = 0xFF000000u + luminance[x] * 0x010101u;
            }
            continue;
        }
        const uint8_t* blueDifference = luminance + planeBytes;
        const uint8_t* redDifference = luminance + 2 * planeBytes;
        for (size_t x = 0; x < copyWidth; x++) {
            int32_t luminanceValue = luminance[x];
            int32_t cb = blueDifference[x] - 128;
            int32_t cr = redDifference[x] - 128;
            int32_t red = luminanceValue + ((cr * 91881) >> 16);
            int32_t green = luminanceValue - ((cb * 22554 + cr * 46802) >> 16);
            int32_t blue = luminanceValue + ((cb * 116130) >> 16);
            out[x] = 0xFF000000u | uint32_t(clampByte(red)) << 16 | uint32_t(clampByte(green)) << 8 | clampByte(blue);
        }
    }
    return 0;
}
