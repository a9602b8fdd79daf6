// The calendar arithmetic of script dates, on doubles: days, years, months
// and times of day of a time value, the making of a time value from
// components, and local time. Shared by DateValue, its text forms and the
// date parser.
#pragma once

namespace Nerith::datecalendar {

inline constexpr double kMsPerDay = 86400000.0;
inline constexpr double kMsPerHour = 3600000.0;
inline constexpr double kMsPerMinute = 60000.0;
inline constexpr double kMsPerSecond = 1000.0;

// floor(t / day) and what is left of the day, never negative.
double day(double t);
double timeWithinDay(double t);
// 0 for Sunday.
double weekDay(double t);

double dayFromYear(double year);
bool inLeapYear(double year);
double yearFromTime(double t);
// 0 to 11.
double monthFromTime(double t);
// 1 to 31.
double dateFromTime(double t);
double hourFromTime(double t);
double minFromTime(double t);
double secFromTime(double t);
double msFromTime(double t);

// NaN when any operand is NaN or infinite; the operands are truncated.
double makeTime(double hours, double minutes, double seconds, double ms);
double makeDay(double year, double month, double date);
double makeDate(double day, double time);

// The local offset at instant t in milliseconds (east positive), and the
// conversions between UTC and local time. NaN stays NaN.
double localOffset(double t);
double localTime(double t);
double utcFromLocal(double local);

}  // namespace Nerith::datecalendar
