// Language records: the locales the text engine tells apart, each with its
// OpenType language system tag and the flags that change layout (right to
// left, Turkic casing). Records are interned: equal locales are the same
// record, so they compare by address. A default record (no language, tag
// "dflt") answers every locale the table lacks.
#pragma once

#include <cstddef>
#include <cstdint>

struct LanguageRecord {
    char language[5];
    char region[4];
    uint8_t flags;  // bit 0 right-to-left language, bit 1 Turkic casing
    char tag[5];
};

const LanguageRecord* defaultLanguageRecord();
// A tag such as "zh-Hant-TW" or "en_GB": language, an optional script
// subtag passed over, an optional region of 2 or 3 characters.
const LanguageRecord* parseLanguageTag(const char* text, size_t length);
// The last record of the language whose region is empty or the given one;
// the default record when none.
const LanguageRecord* findLanguage(const char* language, size_t languageLength, const char* region,
                                   size_t regionLength);
// A region's record falls back to its language's, a language's to the
// default record, the default record to none.
const LanguageRecord* languageFallback(const LanguageRecord* record);
// The record's OpenType tag as an integer ("dflt" for null).
uint32_t languageOpenTypeTag(const LanguageRecord* record);
bool languageUsesTurkicCasing(const LanguageRecord* record);
