#include "legacy/xml/XMLTokenizer.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"

const char XMLTokenizer::kPlayerEntities[] = "&amp\0\"quot\0'apos\0<lt\0>gt\0\xA0nbsp\0";

namespace {

// A NUL-terminated copy of [begin, end), null when memory runs out.
char* copyRange(const char* begin, const char* end) {
    const size_t length = size_t(end - begin);
    char* copy = static_cast<char*>(TXgc::systemMalloc(length + 1, TXgc::kSystemMallocCanFail));
    if (copy != nullptr) {
        std::memcpy(copy, begin, length);
        copy[length] = 0;
    }
    return copy;
}

// Every blank run becomes one space, in place.
void condenseBlanks(char* text) {
    char* out = text;
    for (const char* in = text; *in != 0;) {
        if (xmlscan::isBlank(*in)) {
            *out++ = ' ';
            in = xmlscan::skipBlanks(in);
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

// The character byte of the table entry named by `length` bytes of `name`
// (ASCII case ignored).
bool lookupEntity(const char* entities, const char* name, size_t length, char* byte) {
    for (const char* entry = entities; *entry != 0;) {
        const char* entryName = entry + 1;
        const size_t entryLength = std::strlen(entryName);
        if (entryLength == length && playerStrNCmpNoCase(entryName, name, int32_t(length)) == 0) {
            *byte = entry[0];
            return true;
        }
        entry = entryName + entryLength + 1;
    }
    return false;
}

}  // namespace

XMLTokenizer::~XMLTokenizer() {
    TXgc::systemFree(m_text);
}

void XMLTokenizer::setInput(char* text, int version, bool useCodepage, bool copy, bool ignoreWhite) {
    TXgc::systemFree(m_text);
    m_text = copy ? playerStrDup(text) : text;
    startInput(m_text, version, useCodepage, ignoreWhite);
}

int XMLTokenizer::nextToken(XMLToken& token, const char* entities) {
    token.clear();
    m_entities = entities;
    return scanToken(token);
}

int XMLTokenizer::readText(XMLToken& token) {
    const char* end = std::strchr(m_cursor, '<');
    if (end == nullptr)
        end = m_cursor + std::strlen(m_cursor);
    if (!token.setText(m_cursor, end))
        return kOutOfMemory;
    if (m_condenseWhite)
        condenseBlanks(token.textBuffer());
    decodeEntities(token.textBuffer(), m_entities);
    token.m_kind = XMLToken::kText;
    m_cursor = end;
    return kNoError;
}

int XMLTokenizer::takeToken(XMLToken& token, xmlscan::TokenKinds::Kind kind, const char* begin,
                            const char* end, const char* next) {
    if (!token.setText(begin, end))
        return kOutOfMemory;
    token.m_kind = kind;
    m_cursor = next;
    return kNoError;
}

int XMLTokenizer::startElement(XMLToken& token, const char* name, const char* end) {
    if (!token.setText(name, end))
        return kOutOfMemory;
    decodeEntities(token.textBuffer(), m_entities);
    token.m_kind = XMLToken::kElement;
    return kNoError;
}

int XMLTokenizer::addAttribute(XMLToken& token, const char* name, const char* nameEnd, const char* value,
                               const char* valueEnd) {
    char* nameCopy = copyRange(name, nameEnd);
    if (nameCopy == nullptr)
        return kOutOfMemory;
    char* valueCopy = copyRange(value, valueEnd);
    auto* attribute = static_cast<XMLTokenAttribute*>(
        TXgc::systemMalloc(sizeof(XMLTokenAttribute), TXgc::kSystemMallocCanFail));
    if (valueCopy == nullptr || attribute == nullptr) {
        // An attribute whose value cannot be kept is dropped; reading goes on.
        TXgc::systemFree(nameCopy);
        TXgc::systemFree(valueCopy);
        TXgc::systemFree(attribute);
        return kNoError;
    }
    decodeEntities(nameCopy, m_entities);
    decodeEntities(valueCopy, m_entities);
    *attribute = {token.m_attributes, nameCopy, valueCopy};
    token.m_attributes = attribute;
    return kNoError;
}

void XMLTokenizer::decodeEntities(char* text, const char* entities) const {
    char* end = xmlscan::decodeEntities(
        text, text + std::strlen(text),
        [entities](const char* name, int32_t length, char* byte) {
            return lookupEntity(entities, name, size_t(length), byte);
        },
        [this](int32_t value, char* out) { return encodeReference(value, out); });
    *end = 0;
}

int XMLTokenizer::encodeReference(int32_t value, char out[8]) const {
    if (m_version >= 6 && !m_useCodepage) {
        const uint32_t unit = uint32_t(value) & 0xFFFF;
        if (unit == 0)
            return 0;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
        return encodeCodePointUTF8(unit, 0, bytes, bytes + 3);
    }
    char bytes[3];
    const int count = xmlscan::referenceBytes(value, bytes);
    if (m_version < 6) {
        std::memcpy(out, bytes, size_t(count));
        return count;
    }
    char* converted = convertStringEncoding(bytes, kEncodingSystemCodePage, false);
    const size_t length = std::strlen(converted);
    std::memcpy(out, converted, length);
    TXgc::systemFree(converted);
    return int(length);
}
