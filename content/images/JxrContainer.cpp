#include "content/images/JxrContainer.h"

#include <cstring>
#include <new>

namespace {

constexpr uint8_t kSignature[4] = {0x49, 0x49, 0xBC, 0x01};

constexpr uint16_t kTagPixelFormat = 0xBC01;
constexpr uint16_t kTagWidth = 0xBC80;
constexpr uint16_t kTagHeight = 0xBC81;
constexpr uint16_t kTagImageOffset = 0xBCC0;
constexpr uint16_t kTagImageByteCount = 0xBCC1;
constexpr uint16_t kTagAlphaOffset = 0xBCC2;
constexpr uint16_t kTagAlphaByteCount = 0xBCC3;
constexpr uint16_t kTagImageBandPresence = 0xBCC4;
constexpr uint16_t kTagAlphaBandPresence = 0xBCC5;
// The only tags an entry of type 7 (undefined) may carry.
constexpr uint16_t kTagExifDirectory = 0x8773;
constexpr uint16_t kTagPadding = 0xEA1C;

constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeUndefined = 7;
constexpr uint32_t kMaxArrayCount = 0x40000000;

// The final byte of each pixel format GUID 6FDDC324-4E03-4BFE-B185-
// 3D77768DC9xx, in the order of the codec's pixel format indices.
constexpr uint8_t kPixelFormatEnds[] = {
    0x0D, 0x0C, 0x0E, 0x15, 0x12, 0x3B, 0x18, 0x40, 0x42, 0x41, 0x1B, 0x0F, 0x16, 0x1D, 0x3A, 0x1E,
    0x19, 0x10, 0x17, 0x1A, 0x1C, 0x2C, 0x1F, 0x2D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x08, 0x0B, 0x13, 0x3E, 0x3F, 0x11, 0x05, 0x09, 0x0A, 0x14, 0x3D, 0x54, 0x55, 0x56, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53};
constexpr int kPixelFormatCount = int(sizeof kPixelFormatEnds);
static_assert(kPixelFormatCount == 79);

// The GUID in its stored byte order (the first three fields little-endian).
struct PixelFormatGuids {
    uint8_t bytes[kPixelFormatCount][16];
    PixelFormatGuids() {
        static constexpr uint8_t kStem[15] = {0x24, 0xC3, 0xDD, 0x6F, 0x03, 0x4E, 0xFE, 0x4B,
                                              0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9};
        for (int i = 0; i < kPixelFormatCount; i++) {
            std::memcpy(bytes[i], kStem, sizeof kStem);
            bytes[i][15] = kPixelFormatEnds[i];
        }
    }
};
const PixelFormatGuids kGuids;

int guidIndex(const uint8_t* guid) {
    for (int i = 0; i < kPixelFormatCount; i++) {
        if (std::memcmp(kGuids.bytes[i], guid, 16) == 0)
            return i;
    }
    return JxrContainer::kNoPixelFormat;
}

uint32_t elementSize(uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

uint32_t readLittle(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | p[i];
    return value;
}

bool readU16(JxrMemoryStream& stream, uint16_t& value) {
    uint8_t bytes[2];
    if (stream.read(bytes, 2) != 2)
        return false;
    value = uint16_t(readLittle(bytes, 2));
    return true;
}

bool readU32(JxrMemoryStream& stream, uint32_t& value) {
    uint8_t bytes[4];
    if (stream.read(bytes, 4) != 4)
        return false;
    value = readLittle(bytes, 4);
    return true;
}

}  // namespace

std::unique_ptr<JxrContainer> JxrContainer::create() {
    return std::unique_ptr<JxrContainer>(new (std::nothrow) JxrContainer());
}

const uint8_t* JxrContainer::pixelFormatGuid(int index) {
    return index >= 0 && index < kPixelFormatCount ? kGuids.bytes[index] : nullptr;
}

int32_t JxrContainer::fail(int32_t error) {
    if (m_error == 0)
        m_error = error;
    return m_error;
}

// ---- Reading ------------------------------------------------------------------------

int32_t JxrContainer::read(const uint8_t* bytes, int32_t length) {
    if (m_error != 0)
        return m_error;
    JxrMemoryStream stream(bytes, length);
    uint8_t header[4];
    if (stream.read(header, 4) != 4 || std::memcmp(header, kSignature, 4) != 0)
        return fail(kNotJpegXr);
    uint32_t offset = 0;
    if (!readU32(stream, offset))
        return fail(kReadFailure);
    try {
        while (offset != 0) {
            if (offset >= uint32_t(length) || m_imageCount >= kMaxDirectories || (offset & 1) != 0)
                return fail(kMalformed);
            if (stream.seek(int32_t(offset), 0) != int32_t(offset))
                return fail(kReadFailure);
            uint32_t next = 0;
            if (int32_t error = readDirectory(stream, next))
                return fail(error);
            m_imageCount++;
            offset = next;
        }
    } catch (const std::bad_alloc&) {
        return fail(kOutOfMemory);
    }
    return 0;
}

int32_t JxrContainer::readDirectory(JxrMemoryStream& stream, uint32_t& next) {
    uint16_t count = 0;
    if (!readU16(stream, count))
        return kReadFailure;
    // The entries must be there before their table is made.
    if (int64_t(count) * 12 > int64_t(stream.length()) - stream.position())
        return kReadFailure;
    std::vector<Entry>& entries = m_entries[size_t(m_imageCount)];
    entries.resize(count);
    bool alphaOffset = false, alphaByteCount = false, alphaBand = false;
    for (uint16_t i = 0; i < count; i++) {
        Entry& entry = entries[i];
        if (!readU16(stream, entry.tag) || !readU16(stream, entry.type) || !readU32(stream, entry.count) ||
            !readU32(stream, entry.value))
            return kReadFailure;
        if (i > 0 && entry.tag <= entries[i - 1].tag)
            return kMalformed;
        if (entry.type == kTypeUndefined && entry.tag != kTagExifDirectory && entry.tag != kTagPadding)
            return kMalformed;
        alphaOffset |= entry.tag == kTagAlphaOffset;
        alphaByteCount |= entry.tag == kTagAlphaByteCount;
        alphaBand |= entry.tag == kTagAlphaBandPresence;
    }
    // No alpha tags, the offset with the byte count, or those with the
    // band presence.
    if (alphaOffset != alphaByteCount || (alphaBand && !alphaOffset))
        return kMalformed;
    if (!readU32(stream, next))
        return kReadFailure;
    const int32_t after = stream.position();
    for (Entry& entry : entries) {
        if (int32_t error = resolveValue(stream, entry))
            return error;
    }
    stream.seek(after, 0);
    return 0;
}

int32_t JxrContainer::resolveValue(JxrMemoryStream& stream, Entry& entry) {
    const uint32_t size = elementSize(entry.type);
    if (size == 0)
        return 0;  // types 0 and above 12 stay as read
    const uint64_t bytes = uint64_t(entry.count) * size;
    if (bytes <= 4 && size != 8) {
        // Inline: the value field holds them.
        if (entry.type == kTypeAscii) {
            for (uint32_t i = 0; i + 1 < entry.count; i++) {
                if (((entry.value >> (8 * i)) & 0xFF) == 0 && ((entry.value >> (8 * (i + 1))) & 0xFF) == 0)
                    return kMalformed;
            }
        }
        return 0;
    }
    if ((entry.value & 1) != 0)
        return kMalformed;
    if (entry.count == 0 || entry.count >= kMaxArrayCount)
        return kOutOfMemory;
    // The array must lie within the data before it is made.
    if (uint64_t(entry.value) + bytes > uint64_t(stream.length()))
        return kReadFailure;
    if (stream.seek(int32_t(entry.value), 0) != int32_t(entry.value))
        return kReadFailure;
    entry.array.resize(size_t(bytes));
    if (stream.read(entry.array.data(), int32_t(bytes)) != int32_t(bytes))
        return kReadFailure;
    if (entry.type == kTypeAscii) {
        for (size_t i = 0; i + 1 < entry.array.size(); i++) {
            if (entry.array[i] == 0 && entry.array[i + 1] == 0)
                return kMalformed;
        }
    }
    return 0;
}

int32_t JxrContainer::imageCount() {
    if (m_error != 0)
        return m_error;
    if (m_imageCount < 64)
        return m_imageCount;
    return fail(kMalformed);
}

const JxrContainer::Entry* JxrContainer::find(int image, uint16_t tag) {
    for (const Entry& entry : m_entries[size_t(image)]) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}

int JxrContainer::pixelFormatIndex(int image) {
    if (m_error != 0)
        return kNoPixelFormat;
    if (image < 0 || image >= m_imageCount) {
        fail(kBadIndex);
        return kNoPixelFormat;
    }
    const Entry* entry = find(image, kTagPixelFormat);
    const int index = entry != nullptr && entry->array.size() == 16 ? guidIndex(entry->array.data()) : kNoPixelFormat;
    if (index == kNoPixelFormat)
        fail(kMalformed);
    return index;
}

uint32_t JxrContainer::singleValue(int image, uint16_t tag, bool required) {
    if (m_error != 0)
        return 0;
    if (image < 0 || image >= m_imageCount) {
        fail(kBadIndex);
        return 0;
    }
    const Entry* entry = find(image, tag);
    if (entry == nullptr) {
        if (required)
            fail(kMalformed);
        return 0;
    }
    if (entry->count != 1 || (entry->type != kTypeByte && entry->type != kTypeShort && entry->type != kTypeLong)) {
        fail(kMalformed);
        return 0;
    }
    const uint32_t size = elementSize(entry->type);
    return size == 4 ? entry->value : entry->value & ((1u << (8 * size)) - 1);
}

uint32_t JxrContainer::imageWidth(int image) {
    return singleValue(image, kTagWidth, true);
}
uint32_t JxrContainer::imageHeight(int image) {
    return singleValue(image, kTagHeight, true);
}
uint32_t JxrContainer::imageOffset(int image) {
    return singleValue(image, kTagImageOffset, true);
}
uint32_t JxrContainer::imageByteCount(int image) {
    return singleValue(image, kTagImageByteCount, true);
}
uint32_t JxrContainer::alphaOffset(int image) {
    return singleValue(image, kTagAlphaOffset, false);
}
uint32_t JxrContainer::alphaByteCount(int image) {
    return singleValue(image, kTagAlphaByteCount, false);
}

uint8_t JxrContainer::bandPresence(int image, uint16_t tag) {
    if (m_error != 0)
        return uint8_t(m_error);
    if (image < 0 || image >= m_imageCount) {
        fail(kBadIndex);
        return 255;
    }
    const Entry* entry = find(image, tag);
    if (entry == nullptr)
        return 255;
    if (entry->type != kTypeByte || entry->count != 1) {
        fail(kMalformed);
        return 251;
    }
    return uint8_t(entry->value);
}

uint8_t JxrContainer::imageBandPresence(int image) {
    return bandPresence(image, kTagImageBandPresence);
}
uint8_t JxrContainer::alphaBandPresence(int image) {
    return bandPresence(image, kTagAlphaBandPresence);
}

// ---- Writing --------------------------------------------------------------------------

void JxrContainer::writeU16(uint16_t value) {
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    m_output.write(bytes, 2);
}

void JxrContainer::writeU32(uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    m_output.write(bytes, 4);
}

void JxrContainer::patchU32(int32_t position, uint32_t value) {
    const int32_t back = m_output.position();
    m_output.seek(position, 0);
    writeU32(value);
    m_output.seek(back, 0);
}

void JxrContainer::beginWrite() {
    m_output.write(kSignature, 4);
    writeU32(8);
}

int32_t JxrContainer::setSingleImage() {
    if (m_imageCount != 0)
        return fail(kMalformed);
    m_imageCount = 1;
    return 0;
}

void JxrContainer::setPixelFormat(int index) {
    if (const uint8_t* guid = pixelFormatGuid(index))
        std::memcpy(m_pixelFormat.data(), guid, 16);
}

int JxrContainer::pixelFormatOfWriter() {
    const int index = guidIndex(m_pixelFormat.data());
    if (index == kNoPixelFormat)
        fail(kMalformed);
    return index;
}

int32_t JxrContainer::writeDirectory() {
    if (m_error != 0)
        return m_error;
    if (m_imageCount != 1)
        return fail(kBadIndex);
    const int entries = m_hasAlphaPlane ? 7 : 5;
    const int32_t directory = m_output.position();
    const int32_t guidOffset = directory + 2 + 12 * entries + 4;
    m_codedImageOffset = guidOffset + 16;
    // Each entry's value field sits 8 bytes into it.
    auto valueField = [&](int entry) { return directory + 2 + 12 * entry + 8; };
    m_byteCountPosition = valueField(4);
    m_alphaOffsetPosition = m_hasAlphaPlane ? valueField(5) : 0;
    m_alphaByteCountPosition = m_hasAlphaPlane ? valueField(6) : 0;
    writeU16(uint16_t(entries));
    const struct {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    } table[7] = {{kTagPixelFormat, kTypeByte, 16, uint32_t(guidOffset)},
                  {kTagWidth, kTypeLong, 1, uint32_t(m_width)},
                  {kTagHeight, kTypeLong, 1, uint32_t(m_height)},
                  {kTagImageOffset, kTypeLong, 1, uint32_t(m_codedImageOffset)},
                  {kTagImageByteCount, kTypeLong, 1, 0},
                  {kTagAlphaOffset, kTypeLong, 1, 0},
                  {kTagAlphaByteCount, kTypeLong, 1, 0}};
    for (int i = 0; i < entries; i++) {
        writeU16(table[i].tag);
        writeU16(table[i].type);
        writeU32(table[i].count);
        writeU32(table[i].value);
    }
    writeU32(0);
    m_output.write(m_pixelFormat.data(), 16);
    return 0;
}

int32_t JxrContainer::finishImage() {
    if (m_error != 0)
        return m_error;
    const int32_t end = int32_t((int64_t(m_output.length()) + 1) & ~int64_t(1));
    if (m_codedImageOffset >= end)
        return fail(kMalformed);
    patchU32(m_byteCountPosition, uint32_t(end - m_codedImageOffset));
    if (m_hasAlphaPlane)
        patchU32(m_alphaOffsetPosition, uint32_t(end));
    m_output.seek(end, 0);
    m_alphaStart = end;
    return 0;
}

int32_t JxrContainer::finishAlphaPlane() {
    if (m_error != 0)
        return m_error;
    if (!m_hasAlphaPlane || m_output.length() <= m_alphaStart)
        return fail(kMalformed);
    patchU32(m_alphaByteCountPosition, uint32_t(m_output.length() - m_alphaStart));
    return 0;
}
