#include "vm/library/dates/DateCalendar.h"

#include <algorithm>
#include <cmath>

#include "memory/VMPI.h"

namespace Nerith::datecalendar {

namespace {

// Days before each month, ordinary then leap years.
constexpr double kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// x mod m made non-negative.
double positiveModulo(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

// Day of the year (0-based) and whether the year is a leap year.
struct YearDay {
    double dayInYear;
    int leap;
};

YearDay yearDay(double t) {
    const double year = yearFromTime(t);
    return {day(t) - dayFromYear(year), inLeapYear(year) ? 1 : 0};
}

int monthIndex(const YearDay& at) {
    int month = 0;
    while (month < 11 && at.dayInYear >= kMonthStart[at.leap][month + 1])
        ++month;
    return month;
}

}  // namespace

double day(double t) {
    return std::floor(t / kMsPerDay);
}

double timeWithinDay(double t) {
    return positiveModulo(t, kMsPerDay);
}

double weekDay(double t) {
    return positiveModulo(day(t) + 4, 7);
}

double dayFromYear(double year) {
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}

bool inLeapYear(double year) {
    return std::fmod(year, 4) == 0 && (std::fmod(year, 100) != 0 || std::fmod(year, 400) == 0);
}

double yearFromTime(double t) {
    if (!std::isfinite(t))
        return NAN;
    // An estimate within a year or two of the answer, then corrected: the
    // largest year whose start is not after t.
    double year = std::floor(day(t) / 365.2425) + 1970;
    while (dayFromYear(year) * kMsPerDay > t)
        year -= 1;
    while (dayFromYear(year + 1) * kMsPerDay <= t)
        year += 1;
    return year;
}

double monthFromTime(double t) {
    return monthIndex(yearDay(t));
}

double dateFromTime(double t) {
    const YearDay at = yearDay(t);
    return at.dayInYear - kMonthStart[at.leap][monthIndex(at)] + 1;
}

double hourFromTime(double t) {
    return positiveModulo(std::floor(t / kMsPerHour), 24);
}

double minFromTime(double t) {
    return positiveModulo(std::floor(t / kMsPerMinute), 60);
}

double secFromTime(double t) {
    return positiveModulo(std::floor(t / kMsPerSecond), 60);
}

double msFromTime(double t) {
    return positiveModulo(t, kMsPerSecond);
}

double makeTime(double hours, double minutes, double seconds, double ms) {
    if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(ms))
        return NAN;
    return std::trunc(hours) * kMsPerHour + std::trunc(minutes) * kMsPerMinute +
           std::trunc(seconds) * kMsPerSecond + std::trunc(ms);
}

double makeDay(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return NAN;
    const double m = std::trunc(month);
    const double ym = std::trunc(year) + std::floor(m / 12);
    const int mn = int(positiveModulo(m, 12));
    return dayFromYear(ym) + kMonthStart[inLeapYear(ym) ? 1 : 0][mn] + std::trunc(date) - 1;
}

double makeDate(double day, double time) {
    if (!std::isfinite(day) || !std::isfinite(time))
        return NAN;
    return std::trunc(day) * kMsPerDay + std::trunc(time);
}

double localOffset(double t) {
    return vmpiLocalTimeOffset(t);
}

double localTime(double t) {
    return t + localOffset(t);
}

double utcFromLocal(double local) {
    if (!std::isfinite(local))
        return local;
    // The offsets well before and well after the instant (no zone switches
    // twice within this window). Where they differ, the instant may fall in
    // a switch: each reading is tried against the offset at its own instant.
    constexpr double kWindow = 30 * kMsPerHour;
    const double early = localOffset(local - kWindow);
    const double late = localOffset(local + kWindow);
    if (early == late)
        return local - early;
    const double byEarly = local - early;
    const double byLate = local - late;
    const bool earlyHolds = localOffset(byEarly) == early;
    const bool lateHolds = localOffset(byLate) == late;
    if (earlyHolds && lateHolds)
        return std::max(byEarly, byLate);  // a repeated local time: the later instant
    if (lateHolds)
        return byLate;
    return byEarly;  // the early reading holds, or the time was skipped
}

}  // namespace Nerith::datecalendar
