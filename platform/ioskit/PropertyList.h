// PropertyListValue: one value of a property list (the bundle's info
// dictionary, the user defaults, the strings tables): a string, a number, a
// boolean, a date, bytes, an array or a dictionary with string keys.
//
// The scalar readings boolValue and intValue answer what the platform's
// string and number objects answer to the same messages, so that a setting
// written as <string>YES</string> reads like <true/>.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ioskit {

struct PropertyListEntry;

class PropertyListValue {
public:
    enum class Kind { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };
    using Array = std::vector<PropertyListValue>;
    using Entries = std::vector<PropertyListEntry>;

    // An empty dictionary.
    PropertyListValue();

    static PropertyListValue string(std::string text);
    static PropertyListValue integer(int64_t value);
    static PropertyListValue real(double value);
    static PropertyListValue boolean(bool value);
    // Seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
    static PropertyListValue date(double seconds);
    static PropertyListValue data(std::string bytes);
    static PropertyListValue array(Array items);
    static PropertyListValue dictionary();
    // An array of strings.
    static PropertyListValue strings(const std::vector<std::string>& texts);

    Kind kind() const { return m_kind; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isDictionary() const { return m_kind == Kind::Dictionary; }

    // The text of a string, the bytes of data; empty for the other kinds.
    const std::string& text() const { return m_text; }
    int64_t integerValue() const { return m_integer; }
    double realValue() const { return m_real; }
    bool booleanValue() const { return m_integer != 0; }
    double dateValue() const { return m_real; }

    // As `boolValue` of a number or a string; none for the other kinds.
    std::optional<bool> boolValue() const;
    // As `intValue` of a number or a string (a string's number saturates, a
    // real saturates and NaN gives 0); none for the other kinds.
    std::optional<int32_t> intValue() const;

    // Arrays.
    const Array& items() const { return m_items; }
    void append(PropertyListValue item);

    // Dictionaries: entries sorted by key, each key once.
    const Entries& entries() const { return m_entries; }
    // The value under the key, or null (also for a value that is not a
    // dictionary).
    const PropertyListValue* find(std::string_view key) const;
    // Adds the entry or replaces the value under its key.
    void set(std::string key, PropertyListValue value);
    // Removes the key; false when it was not there.
    bool remove(std::string_view key);
    // Turns entries gathered in any order, a key perhaps more than once, into
    // a sorted dictionary in which the last value of each key counts.
    static PropertyListValue dictionaryFrom(Entries entries);

private:
    // Out of line: the entries' type is complete only there.
    explicit PropertyListValue(Kind kind, std::string text = {}, int64_t integer = 0, double real = 0);

    Kind m_kind;
    std::string m_text;
    int64_t m_integer = 0;  // integers and booleans
    double m_real = 0;      // reals and dates
    Array m_items;
    Entries m_entries;
};

struct PropertyListEntry {
    std::string key;
    PropertyListValue value;
};

}  // namespace ioskit
