// DateValue: the time value of a script Date, milliseconds since 1970-01-01
// 00:00:00 UTC (NaN for an invalid date), with the calendar arithmetic
// between it and its components in UTC and in local time, its seven text
// forms and the reading of date text.
//
// Every stored value is clipped: NaN, infinities and magnitudes above
// 8.64e15 become NaN, anything else is truncated toward zero (and -0 is
// +0). Values built from components (the Date constructor, Date.UTC, the
// parser) are clipped too, so an overflowing year is an invalid date.
//
// Local time follows the zone database at each instant (the platform's
// vmpiLocalTimeOffset): the whole offset, daylight saving included, whatever
// its size and sign. A local time that the switch to daylight saving skips
// is read with the offset in force before the switch; one that occurs twice
// is read as the later instant.
//
// Files: DateValue.cpp (arithmetic and components), DateValueFormat.cpp (the
// text forms), DateParser.cpp (reading text).
#pragma once

#include <cstdint>

namespace Nerith {

class DateValue {
public:
    static constexpr double kMaxTime = 8.64e15;
    // Units a text form takes at most, the terminating 0 unit included.
    static constexpr int32_t kFormatCapacity = 64;

    // The current time.
    DateValue();
    // A stored value: clip(time).
    explicit DateValue(double time) : m_time(clip(time)) {}

    // TimeClip.
    static double clip(double time);

    // The date of the components (local time unless `utc`), clipped. A year
    // below 100 has 1900 added (negative years included).
    static DateValue fromComponents(double year, double month, double date, double hours, double minutes,
                                    double seconds, double ms, bool utc);

    double time() const { return m_time; }
    void setTime(double time) { m_time = clip(time); }

    // Component index 0 to 7: UTC full year, month, date, day of the week,
    // hours, minutes, seconds, milliseconds; 8 to 15 the same in local time;
    // 16 the zone offset in minutes (positive west of Greenwich); 17 the
    // time value. NaN for an invalid date; 0 for any other index.
    double getComponent(int32_t index) const;
    enum Component : int32_t {
        kLocalFullYear = 8,
        kTimezoneOffset = 16,
        kTime = 17,
    };

    // Minutes to add to local time to get UTC at instant t.
    static double timezoneOffset(double t);

    // A NaN operand keeps the current component (of local time unless
    // `utc`). An invalid date stays invalid when its time is set; when its
    // date is set with a year, the missing parts come from +0 as it stands.
    void setTimeComponents(double hours, double minutes, double seconds, double ms, bool utc);
    void setDateComponents(double year, double month, double date, bool utc);

    // Text form 0 to 6 (toString, toDateString, toTimeString, toLocaleString,
    // toLocaleDateString, toLocaleTimeString, toUTCString) into `buffer` of
    // kFormatCapacity units, 0-terminated; false for another form.
    bool format(int32_t form, char16_t* buffer, int32_t* length) const;

    // The time value that date text gives, clipped; NaN when it cannot be
    // read (see DateParser.cpp).
    static double parse(const char16_t* units, int32_t length);

private:
    double m_time;
};

}  // namespace Nerith
