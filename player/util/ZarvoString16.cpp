#include "player/util/ZarvoString16.h"

#include "memory/GC.h"
#include "player/util/StringRep16.h"
#include "player/util/WideString.h"

using TXgc::GC;

int ZarvoString16::compare(const ZarvoString16& other) const {
    return StringRep16::compare(m_record, other.m_record);
}

bool ZarvoString16::equals(const ZarvoString16& other) const {
    return compare(other) == 0;
}

double ZarvoString16::charCodeAt(int32_t index) const {
    return m_record->charCodeAt(index);
}

ZarvoString16 ZarvoString16::toLowerCase() const {
    return ZarvoString16(m_record->caseMappedCopy(false));
}

ZarvoString16 ZarvoString16::toUpperCase() const {
    return ZarvoString16(m_record->caseMappedCopy(true));
}

ZarvoString16 ZarvoString16::substring(const StringRep16Host& host, int32_t first, int32_t end) const {
    StringRep16* source = m_record;
    const int32_t length = source->length();
    // A span that starts before the text is empty rather than read outside it.
    if (first == end || first < 0 || first >= length)
        return ZarvoString16(host.emptyRecord());
    if (end == -1 || end > length)
        end = length;
    if (end - first <= 0)
        return ZarvoString16(host.emptyRecord());
    GC* gc = GC::gcOf(source);
    StringRep16* record = StringRep16::allocate(gc);
    record->initSubstring(gc, source, first, end - first);
    return ZarvoString16(record);
}

bool ZarvoString16::substringEquals(int32_t first, int32_t end, const ZarvoString16& other) const {
    StringRep16* source = m_record;
    StringRep16* text = other.m_record;
    const int32_t length = source->length();
    if (first == end || first < 0 || first >= length)
        return text->isEmpty();
    if (end == -1 || end > length)
        end = length;
    const int32_t count = end - first;
    if (count != text->length())
        return false;
    if (count <= 0)
        return text->isEmpty();
    if (source->isLegacy() || text->isLegacy()) {
        GC* gc = GC::gcOf(source);
        StringRep16* span = StringRep16::allocate(gc);
        span->initSubstring(gc, source, first, count);
        return StringRep16::compare(span, text) == 0;
    }
    return wideStrNCmp(source->getUTF16() + first, text->getUTF16(), count) == 0;
}

bool ZarvoString16::matchesAsciiPrefix(const char* ascii) const {
    const char16_t* units = m_record->getUTF16();
    for (; *units != 0 && *ascii != 0; units++, ascii++) {
        const uint8_t byte = uint8_t(*ascii);
        if (byte >= 0x80 || *units != byte)
            return false;
    }
    return true;
}

int32_t ZarvoString16::distanceToUnit(char16_t unit, int32_t start) const {
    const int32_t length = m_record->length();
    if (start < 0)
        return -1;
    const char16_t* units = m_record->getUTF16();
    for (int32_t i = start; i < length; i++) {
        if (units[i] == unit)
            return i == length - 1 ? -1 : i - start;
    }
    return -1;
}
