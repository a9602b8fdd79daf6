#include "vm/library/dates/DateValue.h"

#include <cmath>

#include "memory/VMPI.h"
#include "vm/library/dates/DateCalendar.h"

namespace Nerith {

using namespace datecalendar;

DateValue::DateValue() : m_time(vmpiCurrentTimeMillisDouble()) {}

double DateValue::clip(double time) {
    if (!(std::fabs(time) <= kMaxTime))
        return NAN;
    return std::trunc(time) + 0.0;
}

DateValue DateValue::fromComponents(double year, double month, double date, double hours, double minutes,
                                    double seconds, double ms, bool utc) {
    if (year < 100)
        year += 1900;
    double t = makeDate(makeDay(year, month, date), makeTime(hours, minutes, seconds, ms));
    if (!utc)
        t = utcFromLocal(t);
    return DateValue(t);
}

double DateValue::timezoneOffset(double t) {
    return -localOffset(t) / kMsPerMinute;
}

double DateValue::getComponent(int32_t index) const {
    const double t = m_time;
    if (std::isnan(t))
        return NAN;
    if (index < 0 || index > kTime)
        return 0;
    if (index == kTimezoneOffset)
        return timezoneOffset(t);
    if (index == kTime)
        return t;
    const double c = index >= kLocalFullYear ? localTime(t) : t;
    switch (index % 8) {
        case 0:
            return yearFromTime(c);
        case 1:
            return monthFromTime(c);
        case 2:
            return dateFromTime(c);
        case 3:
            return weekDay(c);
        case 4:
            return hourFromTime(c);
        case 5:
            return minFromTime(c);
        case 6:
            return secFromTime(c);
        default:
            return msFromTime(c);
    }
}

void DateValue::setTimeComponents(double hours, double minutes, double seconds, double ms, bool utc) {
    const double c = utc ? m_time : localTime(m_time);
    if (std::isnan(hours))
        hours = hourFromTime(c);
    if (std::isnan(minutes))
        minutes = minFromTime(c);
    if (std::isnan(seconds))
        seconds = secFromTime(c);
    if (std::isnan(ms))
        ms = msFromTime(c);
    double r = makeDate(day(c), makeTime(hours, minutes, seconds, ms));
    if (!utc)
        r = utcFromLocal(r);
    setTime(r);
}

void DateValue::setDateComponents(double year, double month, double date, bool utc) {
    double c = 0.0;
    if (!std::isnan(m_time)) {
        c = utc ? m_time : localTime(m_time);
    } else if (std::isnan(year)) {
        return;
    }
    if (std::isnan(year))
        year = yearFromTime(c);
    if (std::isnan(month))
        month = monthFromTime(c);
    if (std::isnan(date))
        date = dateFromTime(c);
    double r = makeDate(makeDay(year, month, date), timeWithinDay(c));
    if (!utc)
        r = utcFromLocal(r);
    setTime(r);
}

}  // namespace Nerith
