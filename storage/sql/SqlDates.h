// Dates as the database keeps them: Julian day numbers, computed with the
// same calendar arithmetic as SQLite's date functions (which it does not
// export), so that a bound date reads back alike through julianday() and
// through the engine.
#pragma once

#include <cstdint>

namespace storage::sql {

// A wall-clock moment: 1-based month, seconds with their fraction.
struct SqlWallClock {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
};

// The moment as whole milliseconds of the Julian day count.
int64_t julianMillisecondsOf(const SqlWallClock& moment);
// The Julian day number of the moment (days with their fraction).
double julianDayOf(const SqlWallClock& moment);

// The moment a Julian day number stands for, rounded to the millisecond.
// `milliseconds` is that moment's millisecond within its second.
struct SqlJulianSplit {
    SqlWallClock moment;
    int wholeSeconds = 0;
    int milliseconds = 0;
};
// False outside the days the library's date functions accept (before
// 4714 BC, after 9999).
bool splitJulianDay(double julianDay, SqlJulianSplit& split);

}  // namespace storage::sql
