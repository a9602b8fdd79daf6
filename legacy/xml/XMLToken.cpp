#include <cstring>
#include <limits>

#include "legacy/NumberParsing.h"
#include "legacy/xml/XMLTokenizer.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"

void XMLToken::clear() {
    if (m_text != m_inline)
        TXgc::systemFree(m_text);
    m_text = nullptr;
    m_inline[0] = 0;
    while (m_attributes != nullptr) {
        XMLTokenAttribute* next = m_attributes->next;
        TXgc::systemFree(m_attributes->name);
        TXgc::systemFree(m_attributes->value);
        TXgc::systemFree(m_attributes);
        m_attributes = next;
    }
    m_kind = kNone;
    m_empty = 0;
}

bool XMLToken::setText(const char* begin, const char* end) {
    const size_t length = size_t(end - begin);
    char* buffer = m_inline;
    if (length >= sizeof(m_inline)) {
        buffer = static_cast<char*>(TXgc::systemMalloc(length + 1, TXgc::kSystemMallocCanFail));
        if (buffer == nullptr)
            return false;
    }
    std::memcpy(buffer, begin, length);
    buffer[length] = 0;
    m_text = buffer;
    return true;
}

const char* XMLToken::getAttribute(const char* name) const {
    for (const XMLTokenAttribute* attribute = m_attributes; attribute != nullptr;
         attribute = attribute->next) {
        if (playerStrEqualNoCase(attribute->name, name))
            return attribute->value;
    }
    return nullptr;
}

bool XMLToken::getAttributeInt(const char* name, int32_t* result) const {
    const char* value = getAttribute(name);
    return value != nullptr && parseIntRadix(value, result, 10, false) != 0;
}

bool XMLToken::getAttributeNumber(const char* name, double* result) const {
    const char* value = getAttribute(name);
    if (value == nullptr)
        return false;
    double number = std::numeric_limits<double>::quiet_NaN();
    parseLegacyNumber(value, &number);
    *result = number;
    return true;
}
