#include "vm/library/data/json/JSONParser.h"

#include <string>

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeStackCheck.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

bool isDigit(char16_t unit) {
    return unit >= '0' && unit <= '9';
}

int32_t hexValue(char16_t unit) {
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

}  // namespace

JSONParser::JSONParser(Toplevel* toplevel, String* text)
    : m_toplevel(toplevel), m_core(toplevel->core()), m_text(text), m_units(textViewOf(text)) {}

TaggedValue JSONParser::parse() {
    nextToken();
    const TaggedValue value = parseValue();
    if (m_token != 0)
        fail();
    return value;
}

void JSONParser::fail() {
    m_toplevel->throwErrorOfClass(CoreLibraryAbc::SyntaxError::kClassId, kErrorJsonInvalidParseInput);
}

void JSONParser::checkStack() {
    checkNativeStack(m_core, m_toplevel);
}

void JSONParser::nextToken() {
    // Only the token parseObject asks for as a name is one.
    const bool keyNext = m_keyNext;
    m_keyNext = false;
    const uint32_t end = m_units.length();
    while (m_pos < end) {
        const char16_t unit = m_units[m_pos];
        if (unit != 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D)
            break;
        m_pos++;
    }
    if (m_pos == end) {
        m_token = 0;
        return;
    }
    const char16_t unit = m_units[m_pos];
    switch (unit) {
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
        case ':':
            m_token = char(unit);
            m_pos++;
            return;
        case '"':
            m_pos++;
            scanString(keyNext);
            m_token = '"';
            return;
        case 'f':
            m_pos++;
            expectKeyword("alse");
            m_token = 'f';
            return;
        case 'n':
            m_pos++;
            expectKeyword("ull");
            m_token = 'n';
            return;
        case 't':
            m_pos++;
            expectKeyword("rue");
            m_token = 't';
            return;
        default:
            if (unit == '-' || unit == '.' || isDigit(unit)) {
                scanNumber();
                m_token = '0';
                return;
            }
            fail();
    }
}

void JSONParser::expectKeyword(const char* rest) {
    for (; *rest != 0; rest++, m_pos++) {
        if (m_pos >= m_units.length() || m_units[m_pos] != char16_t(*rest))
            fail();
    }
}

uint32_t JSONParser::scanDigits() {
    const uint32_t start = m_pos;
    while (m_pos < m_units.length() && isDigit(m_units[m_pos]))
        m_pos++;
    if (m_pos == start)
        fail();
    return m_pos - start;
}

void JSONParser::scanNumber() {
    const uint32_t end = m_units.length();
    m_numberStart = m_pos;
    if (m_units[m_pos] == '-')
        m_pos++;
    scanDigits();
    if (m_pos < end && m_units[m_pos] == '.') {
        m_pos++;
        scanDigits();
    }
    if (m_pos < end && (m_units[m_pos] == 'e' || m_units[m_pos] == 'E')) {
        m_pos++;
        if (m_pos < end && (m_units[m_pos] == '+' || m_units[m_pos] == '-'))
            m_pos++;
        scanDigits();
    }
    m_numberEnd = m_pos;
}

void JSONParser::scanString(bool isKey) {
    const uint32_t end = m_units.length();
    const uint32_t start = m_pos;
    // Filled only once an escape is met: until then the value is a
    // substring of the text.
    std::u16string built;
    bool escaped = false;
    uint32_t runStart = start;
    auto appendRun = [&](uint32_t runEnd) {
        for (uint32_t i = runStart; i < runEnd; i++)
            built.push_back(m_units[i]);
    };
    for (;;) {
        if (m_pos >= end)
            fail();
        const char16_t unit = m_units[m_pos];
        if (unit < 0x20)
            fail();
        if (unit == '"')
            break;
        if (unit != '\\') {
            m_pos++;
            continue;
        }
        appendRun(m_pos);
        escaped = true;
        m_pos++;
        if (m_pos >= end)
            fail();
        const char16_t kind = m_units[m_pos++];
        switch (kind) {
            case '"':
            case '/':
            case '\\':
                built.push_back(kind);
                break;
            case 'b':
                built.push_back(u'\b');
                break;
            case 'f':
                built.push_back(u'\f');
                break;
            case 'n':
                built.push_back(u'\n');
                break;
            case 'r':
                built.push_back(u'\r');
                break;
            case 't':
                built.push_back(u'\t');
                break;
            case 'u': {
                uint32_t code = 0;
                for (int i = 0; i < 4; i++) {
                    const int32_t digit = m_pos < end ? hexValue(m_units[m_pos]) : -1;
                    if (digit < 0)
                        fail();
                    code = code * 16 + uint32_t(digit);
                    m_pos++;
                }
                // Surrogates go in as they come, unpaired ones included.
                built.push_back(char16_t(code));
                break;
            }
            default:
                fail();
        }
        runStart = m_pos;
    }
    if (!escaped) {
        // A name of 8-bit text is found in the intern table without a
        // substring made first.
        if (isKey && !m_units.isWide())
            m_tokenString =
                internName(reinterpret_cast<const char*>(m_units.narrowUnits() + start), int32_t(m_pos - start));
        else
            m_tokenString = m_text->substring(m_core->sharedStrings(), int32_t(start), int32_t(m_pos));
    } else {
        appendRun(m_pos);
        m_tokenString = m_core->newStringUTF16(built.data(), int32_t(built.size()));
    }
    m_pos++;
}

String* JSONParser::internName(const char* bytes, int32_t length) {
    const auto unit = [bytes](int32_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
    const uint32_t hash = length == 0 ? 0 : uint32_t(length) * 31 + unit(0) * 7 + unit(length - 1) * 3 + unit(length / 2);
    String*& kept = m_names[hash % kNameCacheSize];
    if (kept == nullptr || kept->length() != length || !kept->equalsLatin1(bytes, length))
        kept = m_core->internCString(bytes, length);
    return kept;
}

TaggedValue JSONParser::numberValue() {
    // The token is a decimal number by the grammar, so the conversion
    // reads all of it.
    TextView digits = m_units.isWide()
                          ? TextView(m_units.wideUnits() + m_numberStart, m_numberEnd - m_numberStart)
                          : TextView(m_units.narrowUnits() + m_numberStart, m_numberEnd - m_numberStart);
    return m_core->doubleToValue(convertStringToNumber(digits));
}

TaggedValue JSONParser::parseValue() {
    checkStack();
    TaggedValue value;
    switch (m_token) {
        case '"':
            value = stringValue(m_tokenString);
            break;
        case '0':
            value = numberValue();
            break;
        case 't':
            value = kTrueValue;
            break;
        case 'f':
            value = kFalseValue;
            break;
        case 'n':
            value = kNullObjectValue;
            break;
        case '[':
            return parseArray();
        case '{':
            return parseObject();
        default:
            fail();
    }
    nextToken();
    return value;
}

TaggedValue JSONParser::parseArray() {
    nextToken();
    ClassClosure* arrayClass = m_toplevel->builtinClass(kBuiltinClassArray);
    ScriptInstance* array = arrayClass->instanceCreator()(arrayClass);
    if (m_token != ']') {
        for (uint32_t index = 0;; index++) {
            const TaggedValue element = parseValue();
            array->setIndexedProperty(index, element);
            if (m_token == ']')
                break;
            if (m_token != ',')
                fail();
            nextToken();
        }
    }
    nextToken();
    return array->toValue();
}

void JSONParser::storeMember(ScriptInstance* object, String* key, TaggedValue value) {
    uint32_t index;
    if (key->parseIndex(index))
        object->setIndexedProperty(index, value);
    else
        object->setNamedProperty(stringValue(m_core->internString(key)), value);
}

TaggedValue JSONParser::parseObject() {
    m_keyNext = true;
    nextToken();
    // The first members wait on the machine stack (where the collector sees
    // them), so that the object is made with room for them all; a later
    // duplicate name still replaces an earlier value, in text order.
    constexpr uint32_t kWaiting = 16;
    TaggedValue waiting[2 * kWaiting];
    uint32_t waitingCount = 0;
    ScriptInstance* object = nullptr;
    auto makeObject = [&] {
        object = static_cast<ObjectClass*>(m_toplevel->objectClass())->createEmptyObject(waitingCount);
        for (uint32_t i = 0; i < waitingCount; i++)
            storeMember(object, stringOf(waiting[2 * i]), waiting[2 * i + 1]);
    };
    if (m_token != '}') {
        for (;;) {
            if (m_token != '"')
                fail();
            String* key = m_tokenString;
            nextToken();
            if (m_token != ':')
                fail();
            nextToken();
            const TaggedValue member = parseValue();
            if (object == nullptr && waitingCount < kWaiting) {
                waiting[2 * waitingCount] = stringValue(key);
                waiting[2 * waitingCount + 1] = member;
                waitingCount++;
            } else {
                if (object == nullptr)
                    makeObject();
                storeMember(object, key, member);
            }
            if (m_token == '}')
                break;
            if (m_token != ',')
                fail();
            m_keyNext = true;
            nextToken();
        }
    }
    if (object == nullptr)
        makeObject();
    nextToken();
    return object->toValue();
}

}  // namespace Nerith
