#include "media/video/kit/SorensonDecoder.h"

#include <mutex>
#include <new>

#include "media/video/kit/KitResult.h"

namespace {

// The process's table references, counted under one lock whichever thread
// makes or drops instances.
std::mutex g_decoderTablesLock;
int32_t g_dequantisationTables = 0;
int32_t g_bitStreamTables = 0;

bool haveTables() {
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    return g_dequantisationTables > 0;
}

class HeaderBitReader {
public:
    HeaderBitReader(const uint8_t* data, size_t length) : m_data(data), m_bits(length * 8) {}
    // Reads never pass the end, so the bits left are never negative.
    bool has(size_t count) const { return count <= m_bits - m_position; }
    uint32_t read(int32_t count) {
        uint32_t value = 0;
        for (int32_t i = 0; i < count; ++i, ++m_position)
            value = value << 1 | (m_data[m_position >> 3] >> (7 - (m_position & 7)) & 1u);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_bits;
    size_t m_position = 0;
};

// Sizes of the picture-size codes 2..6.
constexpr int32_t kSorensonFixedSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};

}  // namespace

int32_t readSorensonHeader(const uint8_t* data, size_t length, SorensonHeader& header) {
    if (data == nullptr)
        return kit::kBadStream;
    HeaderBitReader bits(data, length);
    if (!bits.has(17 + 5 + 8 + 3) || bits.read(17) != 1)
        return kit::kBadStream;
    if (bits.read(5) > 1)
        return kit::kBadStream;
    bits.read(8);  // temporal reference
    const uint32_t sizeCode = bits.read(3);
    int32_t width = 0;
    int32_t height = 0;
    if (sizeCode <= 1) {
        const int32_t fieldBits = sizeCode == 0 ? 8 : 16;
        if (!bits.has(size_t(fieldBits) * 2))
            return kit::kBadStream;
        width = int32_t(bits.read(fieldBits));
        height = int32_t(bits.read(fieldBits));
    } else if (sizeCode <= 6) {
        width = kSorensonFixedSizes[sizeCode - 2][0];
        height = kSorensonFixedSizes[sizeCode - 2][1];
    }
    if (width == 0 || height == 0 || !bits.has(2))
        return kit::kBadStream;
    header.pictureType = int32_t(bits.read(2));
    header.width = width;
    header.height = height;
    return kit::kOk;
}

void SorensonDecoder::acquireTables() {
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    ++g_dequantisationTables;
}

void SorensonDecoder::releaseTables() {
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    if (g_dequantisationTables > 0)
        --g_dequantisationTables;
}

int32_t SorensonDecoder::dropSharedTables() {
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    if (g_bitStreamTables > 0)
        --g_bitStreamTables;
    return g_bitStreamTables;
}

SorensonDecoder* SorensonDecoder::create(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* instance = new (std::nothrow) SorensonDecoder(width, height);
    if (instance == nullptr)
        return nullptr;
    if (!instance->m_decoder.open(AvDecoder::Codec::FlvH263, width, height)) {
        delete instance;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    ++g_bitStreamTables;
    return instance;
}

void SorensonDecoder::destroy(SorensonDecoder* instance) {
    if (instance == nullptr)
        return;
    delete instance;
    std::lock_guard<std::mutex> hold(g_decoderTablesLock);
    if (g_bitStreamTables > 0)
        --g_bitStreamTables;
}

int32_t SorensonDecoder::setOption(SorensonDecoder* instance, const KitOption& option) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (option.id != kOptionDeblocking)
        return kit::kBadOption;
    instance->m_deblocking = option.value;
    // Mode 2 asks for the loop filter the stream may not announce; the
    // decoder below filters only what the stream asks, so 2 acts as 0.
    instance->m_decoder.skipLoopFilter(option.value == 1);
    return kit::kOk;
}

int32_t SorensonDecoder::parseHeader(SorensonDecoder* instance, const uint8_t* data, size_t length,
                                     SorensonHeader& header) {
    if (instance == nullptr)
        return kit::kNoInstance;
    return readSorensonHeader(data, length, header);
}

int32_t SorensonDecoder::decode(SorensonDecoder* instance, const uint8_t* data, size_t length,
                                const PixelTarget* target) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (!haveTables())
        return kit::kBadStream;
    SorensonHeader header;
    if (readSorensonHeader(data, length, header) != kit::kOk)
        return kit::kBadStream;
    if (header.width != instance->m_width || header.height != instance->m_height)
        return kit::kSizeChanged;
    if (!instance->m_decoder.decode(data, length))
        return kit::kBadStream;
    if (target != nullptr)
        return convertPicture(instance, *target);
    return kit::kOk;
}

YuvPicture SorensonDecoder::getPicture(const SorensonDecoder* instance) {
    if (instance == nullptr)
        return {};
    YuvPicture picture = instance->m_decoder.picture();
    if (picture.y != nullptr) {
        picture.width = instance->m_width;
        picture.height = instance->m_height;
    }
    return picture;
}

int32_t SorensonDecoder::convertPicture(SorensonDecoder* instance, const PixelTarget& target) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (target.kind != 3)
        return kit::kBadTarget;
    getPicture(instance).convertTo32(instance->m_converter, target);
    return kit::kOk;
}
