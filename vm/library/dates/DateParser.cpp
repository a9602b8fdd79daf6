// Reading date text: the forms the text methods write ("Sat Jan 1 00:00:00
// GMT+0100 2000", "Jan 1 2000 3:00 PM", "12/31/99", ...), in one left to
// right scan that fills year, month, date, hour, minute, second and a zone
// offset. Numbers are placed by what precedes and follows them; words are
// month and day names, "GMT", "UTC", "AM" and "PM". Anything else, and a
// number too long to be any field, fails the read.
#include <cmath>
#include <iterator>

#include "vm/library/dates/DateCalendar.h"
#include "vm/library/dates/DateValue.h"

namespace Nerith {

using namespace datecalendar;

namespace {

constexpr int32_t kUnset = -1;
// Digit runs saturate here; a longer number is no field of any date.
constexpr int64_t kLargestNumber = 0x7fffffff;

bool isDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr const char* kKeywords[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                     "Aug", "Sep", "Oct", "Nov", "Dec", "Sun", "Mon",
                                     "Tue", "Wed", "Thu", "Fri", "Sat", "GMT", "UTC"};
constexpr int kFirstDay = 12;
constexpr int kGMT = 19;
constexpr int kUTC = 20;

class DateTextReader {
public:
    DateTextReader(const char16_t* units, int32_t length) : m_units(units), m_length(length) {}

    double read() {
        if (m_length < 1)
            return NAN;
        int32_t i = 0;
        while (i < m_length) {
            const char16_t c = m_units[i];
            if (c < 0x21) {
                ++i;
            } else if (c == '+' || c == '/' || c == ':') {
                m_separator = c;
                ++i;
            } else if (c == ',' || c == '-') {
                if (c == '-' && i + 1 < m_length && isDigit(m_units[i + 1]))
                    m_separator = '-';
                ++i;
            } else if (isDigit(c)) {
                if (!number(i))
                    return NAN;
            } else if (!word(i)) {
                return NAN;
            }
        }
        if (m_year == kUnset || m_month == kUnset || m_date == kUnset)
            return NAN;
        // Years read are 100 or more (the short ones have 1900 added), so the
        // components stand as they are; only the final value is clipped.
        const double t = makeDate(makeDay(m_year, m_month, m_date),
                                  makeTime(orZero(m_hour), orZero(m_minute), orZero(m_second), 0));
        return DateValue::clip(m_zoneSet ? t + double(m_zoneMinutes) * kMsPerMinute : utcFromLocal(t));
    }

private:
    // A run of digits from `i`; `i` moves past it.
    bool number(int32_t& i) {
        int64_t v = 0;
        while (i < m_length && isDigit(m_units[i])) {
            v = v * 10 + (m_units[i] - '0');
            if (v > kLargestNumber)
                return false;
            ++i;
        }
        const bool endsText = i == m_length;
        const char16_t follower = endsText ? m_units[i - 1] : m_units[i];
        const char16_t separator = m_separator;
        m_separator = 0;
        if (separator == '+' || separator == '-')
            return zone(v, separator);
        if (v >= 70)
            return year(v, follower, endsText);
        if (separator == '/' && m_month != kUnset && m_date != kUnset && m_year == kUnset)
            return year(v, follower, endsText);
        const int32_t value = int32_t(v);
        if (follower == ':')
            return m_hour == kUnset ? fill(m_hour, value) : fill(m_minute, value);
        if (follower == '/')
            return m_month == kUnset ? fill(m_month, value - 1) : fill(m_date, value);
        if (!(follower == '-' || follower == ',' || follower < 0x21 || endsText))
            return false;
        if (m_hour != kUnset && m_minute == kUnset)
            return fill(m_minute, value);
        if (m_minute != kUnset && m_second == kUnset)
            return fill(m_second, value);
        return fill(m_date, value);
    }

    // "+hh", "+hhmm" and the same after '-': the offset from UTC.
    bool zone(int64_t v, char16_t sign) {
        const int64_t minutes = v > 23 ? v % 100 + (v / 100) * 60 : v * 60;
        if (m_zoneSet && m_zoneMinutes != 0)
            return false;
        m_zoneSet = true;
        m_zoneMinutes = sign == '+' ? -minutes : minutes;
        return true;
    }

    bool year(int64_t v, char16_t follower, bool endsText) {
        if (m_year != kUnset)
            return false;
        if (follower > 0x20 && follower != ',' && follower != '/' && !endsText)
            return false;
        m_year = int32_t(v < 100 ? v + 1900 : v);
        return true;
    }

    static double orZero(int32_t field) { return field == kUnset ? 0 : field; }

    static bool fill(int32_t& field, int32_t value) {
        if (field != kUnset)
            return false;
        field = value;
        return true;
    }

    // A unit that starts a word, and the letters after it.
    bool word(int32_t& i) {
        const int32_t start = i++;
        while (i < m_length && isLetter(m_units[i]))
            ++i;
        const int32_t length = i - start;
        const char16_t* w = m_units + start;
        m_separator = 0;
        if (length < 2 || length > 3)
            return false;
        for (int32_t k = 0; k < length; ++k) {
            if (!isLetter(w[k]))
                return false;
        }
        if (length == 2) {
            const bool pm = w[0] == 'P' && w[1] == 'M';
            const bool am = w[0] == 'A' && w[1] == 'M';
            if ((!pm && !am) || m_hour < 0 || m_hour > 12)
                return false;
            if (pm && m_hour != 12)
                m_hour += 12;
            if (am && m_hour == 12)
                m_hour = 0;
            return true;
        }
        for (int k = 0; k < int(std::size(kKeywords)); ++k) {
            const char* keyword = kKeywords[k];
            if (w[0] != char16_t(keyword[0]) || w[1] != char16_t(keyword[1]) || w[2] != char16_t(keyword[2]))
                continue;
            if (k < kFirstDay) {
                m_month = k;
            } else if (k == kUTC) {
                m_zoneSet = true;
                m_zoneMinutes = 0;
            }
            return k <= kGMT || k == kUTC;
        }
        return false;
    }

    const char16_t* m_units;
    int32_t m_length;
    char16_t m_separator = 0;
    int32_t m_year = kUnset;
    int32_t m_month = kUnset;
    int32_t m_date = kUnset;
    int32_t m_hour = kUnset;
    int32_t m_minute = kUnset;
    int32_t m_second = kUnset;
    bool m_zoneSet = false;
    int64_t m_zoneMinutes = 0;
};

}  // namespace

double DateValue::parse(const char16_t* units, int32_t length) {
    return DateTextReader(units, length).read();
}

}  // namespace Nerith
