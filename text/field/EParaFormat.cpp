#include "text/field/EParaFormat.h"

#include <algorithm>
#include <cstring>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "player/util/ZarvoString.h"

EParaFormat& EParaFormat::operator=(const EParaFormat& other) {
    if (&other == this)
        return *this;
    setTabStops(other.m_tabStops, other.m_tabStopCount);
    alignment = other.alignment;
    leftMargin = other.leftMargin;
    rightMargin = other.rightMargin;
    indent = other.indent;
    leading = other.leading;
    blockIndent = other.blockIndent;
    bullet = other.bullet;
    return *this;
}

EParaFormat::~EParaFormat() {
    TXgc::systemFree(m_tabStops);
}

bool EParaFormat::equals(const EParaFormat& other) const {
    return alignment == other.alignment && leftMargin == other.leftMargin &&
           rightMargin == other.rightMargin && indent == other.indent && leading == other.leading &&
           blockIndent == other.blockIndent && bullet == other.bullet &&
           m_tabStopCount == other.m_tabStopCount &&
           (m_tabStopCount == 0 ||
            std::memcmp(m_tabStops, other.m_tabStops, sizeof(int32_t) * size_t(m_tabStopCount)) == 0);
}

uint32_t EParaFormat::hash() const {
    uint32_t hash = 0x811C9DC5u;
    const int32_t fields[] = {alignment, leftMargin,  rightMargin,   indent,
                              leading,   blockIndent, bullet ? 1 : 0};
    for (int32_t field : fields)
        hash = (hash ^ uint32_t(field)) * 0x01000193u;
    for (int32_t i = 0; i < m_tabStopCount; i++)
        hash = (hash ^ uint32_t(m_tabStops[i])) * 0x01000193u;
    return hash;
}

bool EParaFormat::isEmpty() const {
    return alignment == 0 && leftMargin == 0 && rightMargin == 0 && indent == 0 && leading == 0 &&
           blockIndent == 0 && !bullet && m_tabStopCount == 0;
}

void EParaFormat::clear() {
    *this = EParaFormat();
}

void EParaFormat::setTabStops(const int32_t* stops, int32_t count) {
    TXgc::systemFree(m_tabStops);
    m_tabStops = nullptr;
    m_tabStopCount = 0;
    if (count <= 0)
        return;
    if (count > INT32_MAX / int32_t(sizeof(int32_t)))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    m_tabStops = static_cast<int32_t*>(TXgc::systemMalloc(sizeof(int32_t) * size_t(count)));
    std::memcpy(m_tabStops, stops, sizeof(int32_t) * size_t(count));
    m_tabStopCount = count;
}

void EParaFormat::tabStopsToString(ZarvoString& out) const {
    for (int32_t i = 0; i < m_tabStopCount; i++) {
        if (i > 0)
            out.appendChar(',');
        out.appendInt(m_tabStops[i], 10);
    }
}

void EParaFormat::parseTabStops(const char* text) {
    int32_t count = 1;
    for (const char* p = text; *p != 0; p++)
        count += *p == ',' ? 1 : 0;
    int32_t* stops = static_cast<int32_t*>(TXgc::systemMalloc(sizeof(int32_t) * size_t(count)));
    int32_t index = 0;
    int64_t value = 0;
    for (const char* p = text;; p++) {
        if (*p == ',' || *p == 0) {
            stops[index++] = int32_t(value);
            value = 0;
            if (*p == 0)
                break;
        } else if (*p >= '0' && *p <= '9') {
            value = std::min<int64_t>(value * 10 + (*p - '0'), INT32_MAX);
        }
    }
    TXgc::systemFree(m_tabStops);
    m_tabStops = stops;
    m_tabStopCount = count;
}
