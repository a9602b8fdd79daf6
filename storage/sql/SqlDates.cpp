#include "storage/sql/SqlDates.h"

#include <cmath>

namespace storage::sql {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
// The last millisecond the library's date functions accept (9999-12-31
// 23:59:59.999).
constexpr int64_t kLastJulianMillisecond = 464269060799999;

}  // namespace

int64_t julianMillisecondsOf(const SqlWallClock& moment) {
    int year = moment.year;
    int month = moment.month;
    if (month <= 2) {
        year--;
        month += 12;
    }
    const int centuries = year / 100;
    const int leapCorrection = 2 - centuries + centuries / 4;
    const int yearDays = 36525 * (year + 4716) / 100;
    const int monthDays = 306001 * (month + 1) / 10000;
    int64_t milliseconds =
        int64_t((yearDays + monthDays + moment.day + leapCorrection - 1524.5) * double(kMillisecondsPerDay));
    milliseconds += int64_t(moment.hours) * 3600000 + int64_t(moment.minutes) * 60000 +
                    int64_t(moment.seconds * 1000 + 0.5);
    return milliseconds;
}

double julianDayOf(const SqlWallClock& moment) {
    return double(julianMillisecondsOf(moment)) / double(kMillisecondsPerDay);
}

bool splitJulianDay(double julianDay, SqlJulianSplit& split) {
    const double scaled = julianDay * double(kMillisecondsPerDay) + 0.5;
    if (!(scaled >= 0) || scaled >= double(kLastJulianMillisecond + 1))
        return false;
    const int64_t milliseconds = int64_t(scaled);
    const int dayNumber = int((milliseconds + 43200000) / kMillisecondsPerDay);
    int alpha = int((dayNumber - 1867216.25) / 36524.25);
    alpha = dayNumber + 1 + alpha - alpha / 4;
    const int shifted = alpha + 1524;
    const int years = int((shifted - 122.1) / 365.25);
    const int yearDays = (36525 * (years & 32767)) / 100;
    const int months = int((shifted - yearDays) / 30.6001);
    SqlWallClock& moment = split.moment;
    moment.day = shifted - yearDays - int(30.6001 * months);
    moment.month = months < 14 ? months - 1 : months - 13;
    moment.year = moment.month > 2 ? years - 4716 : years - 4715;
    // The time of day from the whole milliseconds: splitting the seconds'
    // fraction in floating point would lose a millisecond (0.123 s reads
    // as 122.99... ms).
    const int64_t ofDay = (milliseconds + 43200000) % kMillisecondsPerDay;
    const int wholeSeconds = int(ofDay / 1000);
    moment.hours = wholeSeconds / 3600;
    moment.minutes = (wholeSeconds / 60) % 60;
    split.wholeSeconds = wholeSeconds % 60;
    split.milliseconds = int(ofDay % 1000);
    moment.seconds = split.wholeSeconds + split.milliseconds / 1000.0;
    return true;
}

}  // namespace storage::sql
