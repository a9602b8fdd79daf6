#include "platform/ioskit/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ioskit {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A string's boolValue: after blanks, a sign and leading zeros, "Y", "y",
// "T", "t" or a digit 1 to 9 reads as true; whatever follows is ignored.
bool stringBoolValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        i++;
    while (i < text.size() && text[i] == '0')
        i++;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// A string's intValue: the decimal number after blanks and a sign,
// saturated; 0 when none.
int32_t stringIntValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
    return int32_t(negative ? -magnitude : magnitude);
}

int32_t saturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

bool keyBefore(const PropertyListEntry& entry, std::string_view key) {
    return entry.key < key;
}

}  // namespace

PropertyListValue::PropertyListValue() : m_kind(Kind::Dictionary) {}

PropertyListValue::PropertyListValue(Kind kind, std::string text, int64_t integer, double real)
    : m_kind(kind), m_text(std::move(text)), m_integer(integer), m_real(real) {}

PropertyListValue PropertyListValue::string(std::string text) {
    return PropertyListValue(Kind::String, std::move(text));
}

PropertyListValue PropertyListValue::integer(int64_t integer) {
    return PropertyListValue(Kind::Integer, {}, integer);
}

PropertyListValue PropertyListValue::real(double real) {
    return PropertyListValue(Kind::Real, {}, 0, real);
}

PropertyListValue PropertyListValue::boolean(bool flag) {
    return PropertyListValue(Kind::Boolean, {}, flag ? 1 : 0);
}

PropertyListValue PropertyListValue::date(double seconds) {
    return PropertyListValue(Kind::Date, {}, 0, seconds);
}

PropertyListValue PropertyListValue::data(std::string bytes) {
    return PropertyListValue(Kind::Data, std::move(bytes));
}

PropertyListValue PropertyListValue::array(Array items) {
    PropertyListValue value(Kind::Array);
    value.m_items = std::move(items);
    return value;
}

PropertyListValue PropertyListValue::dictionary() {
    return PropertyListValue(Kind::Dictionary);
}

PropertyListValue PropertyListValue::strings(const std::vector<std::string>& texts) {
    PropertyListValue value(Kind::Array);
    for (const std::string& text : texts)
        value.m_items.push_back(string(text));
    return value;
}

std::optional<bool> PropertyListValue::boolValue() const {
    switch (m_kind) {
        case Kind::Boolean:
        case Kind::Integer:
            return m_integer != 0;
        case Kind::Real:
            return m_real != 0;
        case Kind::String:
            return stringBoolValue(m_text);
        default:
            return std::nullopt;
    }
}

std::optional<int32_t> PropertyListValue::intValue() const {
    switch (m_kind) {
        case Kind::Boolean:
        case Kind::Integer:
            // A number's intValue keeps the low 32 bits.
            return int32_t(uint32_t(uint64_t(m_integer)));
        case Kind::Real:
            return saturatedInt(m_real);
        case Kind::String:
            return stringIntValue(m_text);
        default:
            return std::nullopt;
    }
}

void PropertyListValue::append(PropertyListValue item) {
    m_items.push_back(std::move(item));
}

const PropertyListValue* PropertyListValue::find(std::string_view key) const {
    if (m_kind != Kind::Dictionary)
        return nullptr;
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyBefore);
    return at != m_entries.end() && at->key == key ? &at->value : nullptr;
}

void PropertyListValue::set(std::string key, PropertyListValue value) {
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyBefore);
    if (at != m_entries.end() && at->key == key)
        at->value = std::move(value);
    else
        m_entries.insert(at, PropertyListEntry{std::move(key), std::move(value)});
}

bool PropertyListValue::remove(std::string_view key) {
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyBefore);
    if (at == m_entries.end() || at->key != key)
        return false;
    m_entries.erase(at);
    return true;
}

PropertyListValue PropertyListValue::dictionaryFrom(Entries entries) {
    // Stable: of equal keys the one read last stays last, and is kept.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PropertyListEntry& a, const PropertyListEntry& b) { return a.key < b.key; });
    PropertyListValue value(Kind::Dictionary);
    for (PropertyListEntry& entry : entries) {
        if (!value.m_entries.empty() && value.m_entries.back().key == entry.key)
            value.m_entries.back().value = std::move(entry.value);
        else
            value.m_entries.push_back(std::move(entry));
    }
    return value;
}

}  // namespace ioskit
