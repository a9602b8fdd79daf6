#include "text/field/device/ECharFormat.h"

#include <cstring>

#include "player/util/AsciiCase.h"
#include "player/util/PlayerCString.h"
#include "text/field/device/EDevice.h"

namespace {

uint32_t mix(uint32_t hash, uint32_t value) {
    return (hash ^ value) * 0x01000193u;
}

uint32_t mixBytes(uint32_t hash, const char* text, bool foldCase) {
    for (const char* p = text != nullptr ? text : ""; *p != 0; p++)
        hash = mix(hash, foldCase ? asciiToLower(uint8_t(*p)) : uint8_t(*p));
    return mix(hash, 0);
}

}  // namespace

ECharFormat::ECharFormat() {
    m_url.assign("");
    m_imageMarkup.assign("");
}

void ECharFormat::invalidateMetrics() {
    ascent = -1;
    descent = -1;
    tabUnit = -1;
    flags &= ~kMetricsValid;
}

void ECharFormat::setUrl(const char* text, bool keepLong) {
    m_url.assign(text);
    if (!keepLong)
        m_url.truncate(kLegacyUrlLength);
    invalidateMetrics();
}

void ECharFormat::setTarget(const char* text) {
    const size_t length = text != nullptr ? strnlen(text, kTargetSize - 1) : 0;
    std::memcpy(m_target, text, length);
    m_target[length] = 0;
    invalidateMetrics();
}

void ECharFormat::setFaceName(const char* name, int swfVersion) {
    m_font.setNameForVersion(name, swfVersion);
    invalidateMetrics();
}

void ECharFormat::set(const char* face, int32_t height, uint32_t flags, uint32_t color, int swfVersion) {
    m_font.setNameForVersion(face, swfVersion);
    this->flags = flags;
    this->color = color;
    this->height = height;
    m_target[0] = 0;
    m_url.assign("");
    m_imageMarkup.assign("");
    ascent = -1;
    descent = -1;
    tabUnit = -1;
}

bool ECharFormat::equals(const ECharFormat& other) const {
    return m_font.namesEqual(other.m_font) && playerStrCmpNoCase(m_target, other.m_target) == 0 &&
           m_url.equals(other.m_url) && m_imageMarkup.equals(other.m_imageMarkup) && height == other.height &&
           (flags & ~kMetricsValid) == (other.flags & ~kMetricsValid) && color == other.color &&
           letterSpacing == other.letterSpacing;
}

bool ECharFormat::sameAppearance(const ECharFormat& other) const {
    return m_font.namesEqual(other.m_font) && height == other.height &&
           (flags & ~kMetricsValid) == (other.flags & ~kMetricsValid) && color == other.color &&
           letterSpacing == other.letterSpacing;
}

uint32_t ECharFormat::hash() const {
    uint32_t hash = 0x811C9DC5u;
    hash = mixBytes(hash, m_font.name8().c_str(), false);
    hash = mixBytes(hash, m_font.nameUtf8().c_str(), false);
    hash = mixBytes(hash, m_target, true);
    hash = mixBytes(hash, m_url.c_str(), false);
    hash = mixBytes(hash, m_imageMarkup.c_str(), false);
    hash = mix(hash, uint32_t(height));
    hash = mix(hash, flags & ~kMetricsValid);
    hash = mix(hash, color);
    return mix(hash, uint32_t(letterSpacing));
}

void ECharFormat::ensureMetrics(EDevice& device, int swfVersion) {
    if (flags & kMetricsValid)
        return;
    device.selectFormatForVersion(*this, swfVersion);
    device.fontMetrics(&ascent, &descent, &tabUnit);
    flags |= kMetricsValid;
}
