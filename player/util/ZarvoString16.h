// ZarvoString16: the one-pointer handle through which the player passes a
// UTF-16 record around. Copying copies the pointer. Its field is barriered,
// so a handle may sit in a collected object as well as on the stack or in a
// root; never in memory the collector does not scan.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"

class StringRep16;
class StringRep16Host;

class ZarvoString16 {
public:
    explicit ZarvoString16(StringRep16* record) : m_record(record) {}
    ZarvoString16(const ZarvoString16& other) = default;
    ZarvoString16& operator=(const ZarvoString16& other) = default;

    StringRep16* record() const { return m_record; }
    void setRecord(StringRep16* record) { m_record = record; }

    // 0 when equal (StringRep16::compare).
    int compare(const ZarvoString16& other) const;
    bool equals(const ZarvoString16& other) const;
    double charCodeAt(int32_t index) const;
    // New records with the case changed and the same legacy flag; an empty
    // record is returned as it is.
    ZarvoString16 toLowerCase() const;
    ZarvoString16 toUpperCase() const;
    // The units from first up to end (exclusive; -1 or beyond the length
    // means the length) as a new flat record; the empty record for an empty
    // or out-of-range span.
    ZarvoString16 substring(const StringRep16Host& host, int32_t first, int32_t end) const;
    // Whether that span's text equals other's (an empty span equals only an
    // empty text).
    bool substringEquals(int32_t first, int32_t end, const ZarvoString16& other) const;
    // Compares while both texts have characters: either may be a prefix of
    // the other. Bytes of 128 or more never match.
    bool matchesAsciiPrefix(const char* ascii) const;
    // The distance from `start` to the first occurrence of the unit; -1 when
    // there is none or it is the text's last unit.
    int32_t distanceToUnit(char16_t unit, int32_t start) const;

private:
    TXgc::GCMember<StringRep16> m_record;
};
