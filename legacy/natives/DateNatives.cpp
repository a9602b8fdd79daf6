// Date (class 103): the legacy Date's constructor, Date.UTC, and its getters
// and setters in local and UTC forms over the time value a Date object
// keeps (legacy/DateObject). The calendar arithmetic is the core library's;
// the zone's standard and daylight-saving offsets are the platform's. What
// differs from the standard arithmetic is the legacy behaviour: two-digit
// years, hours rounded at the half millisecond, setMonth's date by version,
// and the day's remainder by version.
#include <cmath>
#include <limits>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/DateObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "vm/library/dates/DateCalendar.h"

namespace calendar = Nerith::datecalendar;

namespace {

enum DateMethod : intptr_t {
    kDateGetFullYear = 0,
    kDateGetYear = 1,
    kDateGetMonth = 2,
    kDateGetDate = 3,
    kDateGetDay = 4,
    kDateGetHours = 5,
    kDateGetMinutes = 6,
    kDateGetSeconds = 7,
    kDateGetMilliseconds = 8,
    kDateSetFullYear = 9,
    kDateSetMonth = 10,
    kDateSetDate = 11,
    kDateSetHours = 12,
    kDateSetMinutes = 13,
    kDateSetSeconds = 14,
    kDateSetMilliseconds = 15,
    kDateGetTime = 16,
    kDateSetTime = 17,
    kDateGetTimezoneOffset = 18,
    kDateToString = 19,
    kDateSetYear = 20,
    // Method n + 128 is the UTC form of method n.
    kDateUtcForm = 128,
    kDateConstruct = 256,
    kDateUtc = 257,
};

constexpr double kDateNaN = std::numeric_limits<double>::quiet_NaN();

// The arguments read, up to seven, until the first undefined one.
struct DateArguments {
    int32_t count = 0;
    double values[7] = {};

    explicit DateArguments(NativeCallInfo* call) {
        for (int32_t i = 0; i < call->argc && i < 7 && !call->argv[i].isUndefined(); i++)
            values[count++] = call->player->atomToNumber(call->argv[i], 0);
    }
    bool has(int32_t index) const { return index < count; }
    double at(int32_t index) const { return has(index) ? values[index] : kDateNaN; }
    double orElse(int32_t index, double fallback) const { return has(index) ? values[index] : fallback; }
};

double dateModulo(double value, double divisor) {
    const double result = std::fmod(value, divisor);
    return result < 0 ? result + divisor : result;
}

// The zone's offsets at a UTC instant, and the conversions they make.
double localFromUtc(double time) {
    return time + getTimeZoneOffset(time) + getDaylightSavingOffset(time);
}

double utcFromLocalTime(double local) {
    const double standard = local - getTimeZoneOffset(local);
    return standard - getDaylightSavingOffset(standard);
}

// A year below 100 (negative years too) is one of the 1900s.
double twoDigitYear(double year) {
    return year < 100 ? 1900 + year : year;
}

double daysInMonth(double month, double year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[int(month)] + (month == 1 && calendar::inLeapYear(year) ? 1 : 0);
}

// The time components as the getters read them (hours rounded at the half
// millisecond).
double hoursOf(double t) { return dateModulo(std::floor((t + 0.5) / calendar::kMsPerHour), 24); }
double minutesOf(double t) { return dateModulo(std::floor(t / calendar::kMsPerMinute), 60); }
double secondsOf(double t) { return dateModulo(std::floor(t / calendar::kMsPerSecond), 60); }
double millisecondsOf(double t) { return dateModulo(t, 1000); }

// MakeDate of year (two-digit rule), month, date, hours, minutes, seconds
// and milliseconds, the missing ones at their defaults.
double timeFromComponents(const DateArguments& args) {
    const double day = calendar::makeDay(twoDigitYear(args.orElse(0, 0)), args.orElse(1, 0), args.orElse(2, 1));
    const double time = calendar::makeTime(args.orElse(3, 0), args.orElse(4, 0), args.orElse(5, 0), args.orElse(6, 0));
    return calendar::makeDate(day, time);
}

int dateContentVersion(NativeCallInfo* call) {
    if (call->timeline != nullptr && call->timeline->scriptPlayer() != nullptr)
        return call->timeline->scriptPlayer()->getSwfVersion();
    return contentVersion(call);
}

void setDateText(NativeCallInfo* call, double time) {
    ZarvoString text;
    formatDateText(time, text);
    setResultText(call, text.text());
}

void constructDate(NativeCallInfo* call) {
    if (!call->construct) {
        setDateText(call, getUtcMilliseconds());
        return;
    }
    ScriptObject* self = thisObject(call);
    if (self == nullptr)
        return;
    const DateArguments args(call);
    double time;
    if (args.count == 0) {
        time = getUtcMilliseconds();
        if (dateContentVersion(call) >= 8)
            time = std::floor(time);
    } else if (args.count == 1) {
        time = args.at(0);
    } else {
        time = utcFromLocalTime(timeFromComponents(args));
    }
    // Times past the valid range are no date: reading the calendar fields
    // of a time far beyond it would never end. Inside it the time is kept
    // as it is, its fraction too.
    if (!(std::fabs(time) <= 8.64e15))
        time = kDateNaN;
    if (!adoptDateTime(self, time))
        call->thisAtom.setUndefined();
}

double readDateField(intptr_t method, double t) {
    if (std::isnan(t))
        return kDateNaN;
    switch (method) {
        case kDateGetFullYear: return calendar::yearFromTime(t);
        case kDateGetYear: return calendar::yearFromTime(t) - 1900;
        case kDateGetMonth: return calendar::monthFromTime(t);
        case kDateGetDate: return calendar::dateFromTime(t);
        case kDateGetDay: return dateModulo(std::floor(t / calendar::kMsPerDay) + 4, 7);
        case kDateGetHours: return hoursOf(t);
        case kDateGetMinutes: return minutesOf(t);
        case kDateGetSeconds: return secondsOf(t);
        default: return millisecondsOf(t);
    }
}

// setFullYear, setYear, setMonth and setDate: a new day, the time of day
// kept.
double setDateDay(intptr_t method, const DateArguments& args, double t, int version) {
    double day;
    if (method == kDateSetFullYear || method == kDateSetYear) {
        double year = args.at(0);
        if (method == kDateSetYear && year >= 0 && year <= 99)
            year += 1900;
        day = calendar::makeDay(year, args.orElse(1, calendar::monthFromTime(t)),
                                args.orElse(2, calendar::dateFromTime(t)));
    } else if (method == kDateSetMonth) {
        const double month = std::isnan(args.at(0)) ? 0 : args.at(0);
        const double year = calendar::yearFromTime(t);
        double date = args.orElse(1, calendar::dateFromTime(t));
        // From SWF 7 a kept date past the new month's end is its last day.
        if (!args.has(1) && version >= 7 && month >= 0 && month <= 11) {
            const double days = daysInMonth(std::floor(month), year);
            if (date >= days)
                date = days;
        }
        day = calendar::makeDay(year, month, date);
    } else {
        day = calendar::makeDay(calendar::yearFromTime(t), calendar::monthFromTime(t), args.at(0));
    }
    double remainder = std::fmod(t, calendar::kMsPerDay);
    if (version >= 8 && remainder < 0)
        remainder += calendar::kMsPerDay;
    return day * calendar::kMsPerDay + remainder;
}

// setHours, setMinutes, setSeconds, setMilliseconds: the given components
// replace t's from the one the method names on.
double setDateTimeOfDay(intptr_t method, const DateArguments& args, double t) {
    double components[4] = {hoursOf(t), minutesOf(t), secondsOf(t), millisecondsOf(t)};
    const int first = int(method - kDateSetHours);
    for (int i = first; i < 4; i++) {
        if (i == first || args.has(i - first))
            components[i] = args.at(i - first);
    }
    return std::floor(t / calendar::kMsPerDay) * calendar::kMsPerDay +
           calendar::makeTime(components[0], components[1], components[2], components[3]);
}

}  // namespace

void DateNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == kDateConstruct) {
        constructDate(call);
        return;
    }
    if (call->methodIndex == kDateUtc) {
        if (call->argc >= 2)
            call->result.setDouble(player, timeFromComponents(DateArguments(call)));
        return;
    }
    const ScriptAtom self = call->thisAtom.unwrapped();
    ScriptObject* date = self.isObject() ? self.objectValue() : nullptr;
    if (!isDateObject(date))
        return;
    const bool utc = call->methodIndex >= kDateUtcForm;
    const intptr_t method = utc ? call->methodIndex - kDateUtcForm : call->methodIndex;
    const double stored = dateTimeValue(date);
    const double t = utc ? stored : localFromUtc(stored);
    const DateArguments args(call);
    double changed;
    switch (method) {
        case kDateGetTime:
            call->result.setDouble(player, stored);
            return;
        case kDateSetTime:
            call->result.setDouble(player, setDateTimeValue(date, args.at(0)));
            return;
        case kDateGetTimezoneOffset:
            call->result.setDouble(
                player, -(getTimeZoneOffset(stored) + getDaylightSavingOffset(stored)) / calendar::kMsPerMinute);
            return;
        case kDateToString:
            setDateText(call, stored);
            return;
        case kDateSetFullYear:
        case kDateSetMonth:
        case kDateSetDate:
        case kDateSetYear:
            changed = setDateDay(method, args, t, dateContentVersion(call));
            break;
        case kDateSetHours:
        case kDateSetMinutes:
        case kDateSetSeconds:
        case kDateSetMilliseconds:
            changed = setDateTimeOfDay(method, args, t);
            break;
        default:
            if (method >= kDateGetFullYear && method <= kDateGetMilliseconds)
                call->result.setDouble(player, readDateField(method, t));
            return;
    }
    if (!utc)
        changed = utcFromLocalTime(changed);
    call->result.setDouble(player, setDateTimeValue(date, changed));
}
