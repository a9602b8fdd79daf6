#include "vm/library/data/json/JSONParser.h"

#include <array>
#include <cstring>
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

// The units that end a run of plain string text: the quote, the backslash
// and the controls below 0x20 (which fail). One load decides for a unit
// below 256, where the tests would take three comparisons.
constexpr std::array<bool, 256> kEndsStringRun = [] {
    std::array<bool, 256> ends{};
    for (uint32_t unit = 0; unit < 256; unit++)
        ends[unit] = unit < 0x20 || unit == '"' || unit == '\\';
    return ends;
}();

template <class Unit>
bool endsStringRun(Unit unit) {
    if constexpr (sizeof(Unit) == 1)
        return kEndsStringRun[unit];
    else
        return unit < 256 && kEndsStringRun[unit];
}

uint32_t textHash(const uint8_t* bytes, int32_t length) {
    if (length == 0)
        return 0;
    return uint32_t(length) * 31 + uint32_t(bytes[0]) * 7 + uint32_t(bytes[length - 1]) * 3 +
           uint32_t(bytes[length / 2]);
}


// Powers of ten a decimal number of at most kExactDigits digits is divided
// by exactly: both are doubles without rounding, so the quotient is the
// correctly rounded value of the text, as the general conversion gives.
constexpr int32_t kExactDigits = 15;
constexpr double kExactPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

JSONParser::JSONParser(Toplevel* toplevel, String* text)
    : m_toplevel(toplevel),
      m_core(toplevel->core()),
      m_text(text),
      m_units(textViewOf(text)),
      m_end(m_units.length()) {}

template <>
const uint8_t* JSONParser::units<uint8_t>() const {
    return m_units.narrowUnits();
}

template <>
const char16_t* JSONParser::units<char16_t>() const {
    return m_units.wideUnits();
}

template <class Unit>
TaggedValue JSONParser::parseUnits() {
    nextToken<Unit>();
    const TaggedValue value = parseValue<Unit>();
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

template <class Unit>
void JSONParser::nextToken() {
    // Only the token parseObject asks for as a name is one.
    const bool keyNext = m_keyNext;
    m_keyNext = false;
    const Unit* text = units<Unit>();
    uint32_t pos = m_pos;
    while (pos < m_end) {
        const Unit unit = text[pos];
        if (unit != 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D)
            break;
        pos++;
    }
    m_pos = pos;
    if (pos == m_end) {
        m_token = 0;
        return;
    }
    const Unit unit = text[pos];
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
            scanString<Unit>(keyNext);
            m_token = '"';
            return;
        case 'f':
            m_pos++;
            expectKeyword<Unit>("alse");
            m_token = 'f';
            return;
        case 'n':
            m_pos++;
            expectKeyword<Unit>("ull");
            m_token = 'n';
            return;
        case 't':
            m_pos++;
            expectKeyword<Unit>("rue");
            m_token = 't';
            return;
        default:
            if (unit == '-' || unit == '.' || isDigit(unit)) {
                scanNumber<Unit>();
                m_token = '0';
                return;
            }
            fail();
    }
}

template <class Unit>
void JSONParser::expectKeyword(const char* rest) {
    const Unit* text = units<Unit>();
    for (; *rest != 0; rest++, m_pos++) {
        if (m_pos >= m_end || text[m_pos] != Unit(*rest))
            fail();
    }
}

template <class Unit>
void JSONParser::skipColon() {
    const Unit* text = units<Unit>();
    auto isSpace = [](Unit unit) { return unit == 0x20 || unit == 0x09 || unit == 0x0A || unit == 0x0D; };
    while (m_pos < m_end && isSpace(text[m_pos]))
        m_pos++;
    if (m_pos >= m_end || text[m_pos] != ':')
        fail();
    m_pos++;
}

template <class Unit>
void JSONParser::scanDigits() {
    const Unit* text = units<Unit>();
    const uint32_t start = m_pos;
    while (m_pos < m_end && isDigit(text[m_pos]))
        m_pos++;
    if (m_pos == start)
        fail();
}

template <class Unit>
void JSONParser::scanNumber() {
    const Unit* text = units<Unit>();
    m_numberStart = m_pos;
    if (text[m_pos] == '-')
        m_pos++;
    scanDigits<Unit>();
    if (m_pos < m_end && text[m_pos] == '.') {
        m_pos++;
        scanDigits<Unit>();
    }
    if (m_pos < m_end && (text[m_pos] == 'e' || text[m_pos] == 'E')) {
        m_pos++;
        if (m_pos < m_end && (text[m_pos] == '+' || text[m_pos] == '-'))
            m_pos++;
        scanDigits<Unit>();
    }
    m_numberEnd = m_pos;
}

template <class Unit>
void JSONParser::scanString(bool isKey) {
    const Unit* text = units<Unit>();
    const uint32_t start = m_pos;
    uint32_t pos = start;
    // The run of plain units up to the closing quote or the first escape.
    while (pos < m_end && !endsStringRun(text[pos]))
        pos++;
    if (pos < m_end && text[pos] == '"') {
        if constexpr (sizeof(Unit) == 1) {
            // A name is found in the intern table without a substring made
            // first; a short value may be one met before.
            if (isKey)
                m_tokenString = internName(text + start, int32_t(pos - start));
            else if (pos - start <= kShortValueLength)
                m_tokenString = shortValue(start, pos);
            else
                m_tokenString = m_text->substring(m_core->sharedStrings(), int32_t(start), int32_t(pos));
        } else {
            m_tokenString = m_text->substring(m_core->sharedStrings(), int32_t(start), int32_t(pos));
        }
        m_pos = pos + 1;
        return;
    }
    // Escapes (or a failure): the value is built unit by unit.
    std::u16string built(text + start, text + pos);
    for (;;) {
        if (pos >= m_end)
            fail();
        const Unit unit = text[pos];
        if (unit < 0x20)
            fail();
        if (unit == '"')
            break;
        if (unit != '\\') {
            built.push_back(char16_t(unit));
            pos++;
            continue;
        }
        pos++;
        if (pos >= m_end)
            fail();
        const Unit kind = text[pos++];
        switch (kind) {
            case '"':
            case '/':
            case '\\':
                built.push_back(char16_t(kind));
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
                    const int32_t digit = pos < m_end ? hexValue(text[pos]) : -1;
                    if (digit < 0)
                        fail();
                    code = code * 16 + uint32_t(digit);
                    pos++;
                }
                // Surrogates go in as they come, unpaired ones included.
                built.push_back(char16_t(code));
                break;
            }
            default:
                fail();
        }
    }
    m_tokenString = m_core->newStringUTF16(built.data(), int32_t(built.size()));
    m_pos = pos + 1;
}

bool JSONParser::KeptText::holds(const uint8_t* bytes, int32_t count) const {
    if (string == nullptr || length != count)
        return false;
    const int32_t copied = count < kCopied ? count : kCopied;
    for (int32_t i = 0; i < copied; i++) {
        if (copy[i] != bytes[i])
            return false;
    }
    return count <= kCopied || std::memcmp(string->latin1Units() + kCopied, bytes + kCopied,
                                           size_t(count - kCopied)) == 0;
}

void JSONParser::KeptText::keep(String* kept, const uint8_t* bytes, int32_t count) {
    // An 8-bit text makes 8-bit strings, but a name the intern table
    // already held is kept only if it is stored so.
    string = kept->is8Bit() ? kept : nullptr;
    length = count;
    std::memcpy(copy, bytes, size_t(count < kCopied ? count : kCopied));
}

String* JSONParser::internName(const uint8_t* bytes, int32_t length) {
    KeptText& kept = m_names[textHash(bytes, length) % kNameCacheSize];
    if (kept.holds(bytes, length))
        return kept.string;
    String* name = m_core->internCString(reinterpret_cast<const char*>(bytes), length);
    kept.keep(name, bytes, length);
    return name;
}

String* JSONParser::shortValue(uint32_t start, uint32_t end) {
    const uint8_t* bytes = m_units.narrowUnits() + start;
    const auto length = int32_t(end - start);
    KeptText& kept = m_values[textHash(bytes, length) % kValueCacheSize];
    if (kept.holds(bytes, length))
        return kept.string;
    String* value = m_text->substring(m_core->sharedStrings(), int32_t(start), int32_t(end));
    kept.keep(value, bytes, length);
    return value;
}

template <class Unit>
TaggedValue JSONParser::numberValue() {
    const Unit* text = units<Unit>() + m_numberStart;
    const uint32_t length = m_numberEnd - m_numberStart;
    // A decimal of few digits without an exponent is read here: its digits
    // make an integer a double holds exactly.
    const bool negative = text[0] == '-';
    uint64_t digits = 0;
    int32_t digitCount = 0;
    int32_t places = 0;
    bool exact = true;
    for (uint32_t i = negative ? 1 : 0; i < length; i++) {
        const Unit unit = text[i];
        if (unit == '.') {
            places = int32_t(length - i - 1);
            continue;
        }
        if (!isDigit(unit) || ++digitCount > kExactDigits) {
            exact = false;
            break;
        }
        digits = digits * 10 + uint64_t(unit - '0');
    }
    if (exact) {
        const double magnitude = double(digits) / kExactPowersOfTen[places];
        return m_core->doubleToValue(negative ? -magnitude : magnitude);
    }
    // The token is a decimal number by the grammar, so the conversion
    // reads all of it.
    return m_core->doubleToValue(convertStringToNumber(TextView(text, length)));
}

template <class Unit>
TaggedValue JSONParser::parseValue() {
    checkStack();
    TaggedValue value;
    switch (m_token) {
        case '"':
            value = stringValue(m_tokenString);
            break;
        case '0':
            value = numberValue<Unit>();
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
            return parseArray<Unit>();
        case '{':
            return parseObject<Unit>();
        default:
            fail();
    }
    nextToken<Unit>();
    return value;
}

template <class Unit>
TaggedValue JSONParser::parseArray() {
    nextToken<Unit>();
    ClassClosure* arrayClass = m_toplevel->builtinClass(kBuiltinClassArray);
    ScriptInstance* array = arrayClass->instanceCreator()(arrayClass);
    if (m_token != ']') {
        for (uint32_t index = 0;; index++) {
            const TaggedValue element = parseValue<Unit>();
            array->setIndexedProperty(index, element);
            if (m_token == ']')
                break;
            if (m_token != ',')
                fail();
            nextToken<Unit>();
        }
    }
    nextToken<Unit>();
    return array->toValue();
}

void JSONParser::storeMember(ScriptInstance* object, String* key, TaggedValue value) {
    uint32_t index;
    if (key->parseIndex(index))
        object->setIndexedProperty(index, value);
    else
        object->setNamedProperty(stringValue(m_core->internString(key)), value);
}

template <class Unit>
TaggedValue JSONParser::parseObject() {
    m_keyNext = true;
    nextToken<Unit>();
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
            skipColon<Unit>();
            nextToken<Unit>();
            const TaggedValue member = parseValue<Unit>();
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
            nextToken<Unit>();
        }
    }
    if (object == nullptr)
        makeObject();
    nextToken<Unit>();
    return object->toValue();
}

TaggedValue JSONParser::parse() {
    return m_units.isWide() ? parseUnits<char16_t>() : parseUnits<uint8_t>();
}

}  // namespace Nerith
