#include "render/3d/core/Context3DTextures.h"

#include <algorithm>
#include <bit>

#include "render/3d/core/Context3DDevice.h"
#include "render/3d/core/TextureFormatTable.h"

uint32_t mipLevelCount(uint32_t a, uint32_t b, uint32_t c) {
    return uint32_t(std::bit_width(a | b | c));
}

bool compressedFormatMatches(uint32_t textureFormat, uint32_t dataFormat) {
    switch (textureFormat) {
        case 1:
        case 11:
            return dataFormat <= 1;
        case 6:
        case 12:
            return dataFormat == 2 || dataFormat == 3;
        case 8:
        case 13:
            return dataFormat == 4 || dataFormat == 5;
        default:
            return false;
    }
}

Context3DTextureBase::Context3DTextureBase(Context3DDevice* owner, int32_t kind, uint32_t format)
    : Context3DResource(owner), format(format), m_kind(kind) {}

Context3DTextureBase::~Context3DTextureBase() {
    releaseTextureMemory();
}

void Context3DTextureBase::releaseTextureMemory() {
    if (accountedBytes != 0 && owner() != nullptr) {
        owner()->releaseResource(m_kind, accountedBytes);
        if (isCompressedStatisticsFormat(format)) {
            const int slot = m_kind == kContext3DRectangleTexture ? 2
                             : m_kind == kContext3DCubeTexture    ? 1
                                                                  : 0;
            owner()->removeCompressedStatistics(slot, accountedBytes);
        }
    }
    accountedBytes = 0;
}

void Context3DTextureBase::recomputeBaseLevel(uint32_t missing) {
    if (streamingLevels == 0)
        availableBaseLevel = 0;
    else if (streamingLevels < 32 && (missing >> streamingLevels) != 0)
        availableBaseLevel = -1;
    else
        availableBaseLevel = int32_t(std::bit_width(missing));
}

bool Context3DTextureBase::completeFor(uint32_t missing, uint32_t streamingLevels, bool baseOnly) {
    if (baseOnly)
        return (missing & 1) == 0;
    return streamingLevels >= 32 || (missing >> streamingLevels) == 0;
}

Context3DTexture::Context3DTexture(Context3DDevice* owner, int32_t width, int32_t height, uint32_t format)
    : Context3DTextureBase(owner, kContext3DTexture, format) {
    availableBaseLevel = -1;
    m_width = width;
    m_height = height;
}

bool Context3DTexture::isValid() const {
    return m_width != 0 && m_height != 0 && format >= 1 && format <= 15;
}

bool Context3DTexture::fitsDevice() const {
    const int32_t max = owner() ? owner()->maxTextureDimension() : 0;
    return m_width > 0 && m_height > 0 && m_width <= max && m_height <= max && format >= 1 && format <= 15;
}

void Context3DTexture::setSize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
    const uint32_t levels = mipLevelCount(uint32_t(width) | uint32_t(height), 0, 0);
    m_missing = levels >= 32 ? 0xFFFFFFFF : (1u << levels) - 1;
    recomputeBaseLevel(m_missing);
}

void Context3DTexture::levelUploaded(uint32_t level) {
    if (level < 32)
        m_missing &= ~(1u << level);
    recomputeBaseLevel(m_missing);
}

void Context3DTexture::markAllLevelsPresent(int32_t) {
    m_missing = 0;
    availableBaseLevel = 0;
}

Context3DCubeTexture::Context3DCubeTexture(Context3DDevice* owner, int32_t edge, uint32_t format)
    : Context3DTextureBase(owner, kContext3DCubeTexture, format), m_edge(edge) {
    const uint32_t levels = mipLevelCount(uint32_t(edge), 0, 0);
    std::fill(std::begin(m_faces), std::end(m_faces), levels >= 32 ? 0xFFFFFFFF : (1u << levels) - 1);
    combine();
}

void Context3DCubeTexture::combine() {
    m_combined = 0;
    for (uint32_t face : m_faces)
        m_combined |= face;
    recomputeBaseLevel(m_combined);
}

void Context3DCubeTexture::levelUploaded(uint32_t face, uint32_t level) {
    if (face < 6 && level < 32)
        m_faces[face] &= ~(1u << level);
    combine();
}

void Context3DCubeTexture::markAllLevelsPresent(int32_t face) {
    if (face >= 0 && face < 6)
        m_faces[face] = 0;
    combine();
}

Context3DRectangleTexture::Context3DRectangleTexture(Context3DDevice* owner, int32_t width, int32_t height,
                                                     uint32_t format)
    : Context3DTextureBase(owner, kContext3DRectangleTexture, format), m_width(width), m_height(height) {}

bool Context3DRectangleTexture::fitsDevice() const {
    const int32_t max =
        owner() ? std::max(owner()->maxTextureDimension(), owner()->maxBackBufferDimension()) : 0;
    return m_width > 0 && m_height > 0 && m_width <= max && m_height <= max && format >= 1 && format <= 15 &&
           format != 6 && format != 8;
}
