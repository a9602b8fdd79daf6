#include "legacy/xml/XMLTokenizer16.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"

namespace {

bool holdsAmpersand(const char16_t* begin, const char16_t* end) {
    for (; begin != end; begin++) {
        if (*begin == '&')
            return true;
    }
    return false;
}

// The built-in names, compared case-sensitively.
bool lookupEntity16(const char16_t* name, int32_t length, char16_t* unit) {
    static const struct {
        const char* name;
        char16_t unit;
    } kEntities[] = {
        {"amp", u'&'}, {"apos", u'\''}, {"gt", u'>'}, {"lt", u'<'}, {"nbsp", u'\u00A0'}, {"quot", u'"'},
    };
    for (const auto& entity : kEntities) {
        if (int32_t(std::strlen(entity.name)) != length)
            continue;
        int32_t i = 0;
        while (i < length && name[i] == char16_t(uint8_t(entity.name[i])))
            i++;
        if (i == length) {
            *unit = entity.unit;
            return true;
        }
    }
    return false;
}

}  // namespace

void freeXMLTokenAttributes(XMLTokenAttribute16* list) {
    while (list != nullptr) {
        XMLTokenAttribute16* next = list->next;
        TXgc::systemFree(list);
        list = next;
    }
}

void XMLToken16::clear() {
    freeXMLTokenAttributes(m_attributes);
    m_attributes = nullptr;
    m_kind = kNone;
    m_empty = 0;
    m_hasEntities = 0;
    m_isEndTag = 0;
    m_hasAttributes = 0;
    m_offset = 0;
    m_length = 0;
}

void XMLTokenizer16::setInput(const char16_t* text, int version, bool useCodepage, bool ignoreWhite) {
    m_text = text;
    startInput(text, version, useCodepage, ignoreWhite);
}

int XMLTokenizer16::nextToken(XMLToken16& token) {
    token.clear();
    return scanToken(token);
}

int XMLTokenizer16::takeToken(XMLToken16& token, xmlscan::TokenKinds::Kind kind, const char16_t* begin,
                              const char16_t* end, const char16_t* next) {
    token.m_kind = kind;
    token.m_offset = int32_t(begin - m_text);
    token.m_length = int32_t(end - begin);
    m_cursor = next;
    return kNoError;
}

int XMLTokenizer16::readText(XMLToken16& token) {
    const char16_t* end = m_cursor;
    bool ampersand = false;
    for (; *end != 0 && *end != '<'; end++)
        ampersand |= *end == '&';
    token.m_hasEntities = ampersand ? 1 : 0;
    return takeToken(token, XMLToken16::kText, m_cursor, end, end);
}

int XMLTokenizer16::startElement(XMLToken16& token, const char16_t* name, const char16_t* end) {
    token.m_isEndTag = *name == '/' ? 1 : 0;
    takeToken(token, XMLToken16::kElement, name, end, end);
    m_checkedNames.clear();
    return kNoError;
}

int XMLTokenizer16::addAttribute(XMLToken16& token, const char16_t* name, const char16_t* nameEnd,
                                 const char16_t* value, const char16_t* valueEnd) {
    token.m_hasAttributes = 1;
    if (m_attributeMode == AttributeMode::kCheck) {
        m_checkedNames.push_back(
            {int32_t(name - m_text), int32_t(nameEnd - name), holdsAmpersand(name, nameEnd)});
        return kNoError;
    }
    // The record and its two copies are one allocation.
    const size_t nameLength = size_t(nameEnd - name);
    const size_t valueLength = size_t(valueEnd - value);
    auto* attribute = static_cast<XMLTokenAttribute16*>(
        TXgc::systemMalloc(sizeof(XMLTokenAttribute16) + (nameLength + valueLength + 2) * sizeof(char16_t),
                           TXgc::kSystemMallocCanFail));
    if (attribute == nullptr)
        return kOutOfMemory;
    char16_t* nameCopy = reinterpret_cast<char16_t*>(attribute + 1);
    char16_t* valueCopy = nameCopy + nameLength + 1;
    std::memcpy(nameCopy, name, nameLength * sizeof(char16_t));
    nameCopy[nameLength] = 0;
    std::memcpy(valueCopy, value, valueLength * sizeof(char16_t));
    valueCopy[valueLength] = 0;
    if (holdsAmpersand(name, nameEnd))
        decodeEntities(nameCopy);
    if (holdsAmpersand(value, valueEnd))
        decodeEntities(valueCopy);
    *attribute = {token.m_attributes, nameCopy, valueCopy};
    token.m_attributes = attribute;
    return kNoError;
}

void XMLTokenizer16::decodeEntities(char16_t* text) const {
    int32_t length = 0;
    while (text[length] != 0)
        length++;
    text[decodeEntities(text, length)] = 0;
}

int32_t XMLTokenizer16::decodeEntities(char16_t* text, int32_t length) const {
    const char16_t* end =
        xmlscan::decodeEntities(text, text + length, lookupEntity16,
                                [this](int32_t value, char16_t* out) { return encodeReference(value, out); });
    return int32_t(end - text);
}

int XMLTokenizer16::encodeReference(int32_t value, char16_t out[4]) const {
    if (m_version < 6 || !m_useCodepage) {
        const char16_t unit = char16_t(uint32_t(value) & 0xFFFF);
        // A zero unit would end the text early: it writes nothing, as the
        // 8-bit form writes no zero byte.
        if (unit == 0)
            return 0;
        out[0] = unit;
        return 1;
    }
    // The code-page bytes, as UTF-16 from the system code page.
    char bytes[3];
    xmlscan::referenceBytes(value, bytes);
    char* converted = convertStringEncoding(bytes, kEncodingSystemCodePage, false);
    if (converted == nullptr)
        return 0;
    char16_t units[8];
    const int32_t written = utf8ToUtf16Buffer(reinterpret_cast<const uint8_t*>(converted),
                                              int32_t(std::strlen(converted)), units, 8);
    TXgc::systemFree(converted);
    const int total = written < 4 ? int(written) : 4;
    std::memcpy(out, units, size_t(total) * sizeof(char16_t));
    return total;
}
