#include "legacy/DateObject.h"

#include <cmath>
#include <cstring>

#include "legacy/AuxiliaryData.h"
#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/util/ZarvoString.h"
#include "vm/library/dates/DateCalendar.h"

namespace calendar = Nerith::datecalendar;

namespace {

constexpr double kTimeClipLimit = 8.64e15;

double timeClip(double time) {
    if (!std::isfinite(time) || std::fabs(time) > kTimeClipLimit)
        return NAN;
    return std::trunc(time) + 0.0;
}

void freeDateBuffer(ScriptObject*, void* buffer) {
    TXgc::systemFree(buffer);
}

// A modulo that is never negative.
double positiveModulo(double value, double divisor) {
    const double result = std::fmod(value, divisor);
    return result < 0 ? result + divisor : result;
}

}  // namespace

ScriptObject* newDateObject(LegacyHost* host, double time) {
    ScriptObject* object = host->newPlainObject(0);
    adoptDateTime(object, timeClip(time));
    return object;
}

bool adoptDateTime(ScriptObject* object, double time) {
    auto* buffer = static_cast<double*>(TXgc::systemMalloc(sizeof(double)));
    if (buffer == nullptr)
        return false;
    *buffer = time;
    object->setKind(kObjectKindDate);
    object->setNativeData(buffer);
    object->setNativeDataDestructor(freeDateBuffer);
    return true;
}

bool isDateObject(const ScriptObject* object) {
    return object != nullptr && object->kind() == kObjectKindDate &&
           object->auxiliaryData()->nativeData() != nullptr;
}

double dateTimeValue(const ScriptObject* object) {
    if (!isDateObject(object))
        return NAN;
    return *static_cast<const double*>(object->auxiliaryData()->nativeData());
}

double setDateTimeValue(ScriptObject* object, double time) {
    if (!isDateObject(object))
        return NAN;
    const double clipped = timeClip(time);
    *static_cast<double*>(object->auxiliaryData()->nativeData()) = clipped;
    return clipped;
}

int32_t dateTimezoneOffset(double time) {
    if (std::isnan(time))
        return 0;
    return int32_t(std::trunc(-calendar::localOffset(time) / calendar::kMsPerMinute));
}

void formatDateText(double time, ZarvoString& out) {
    out.assign("");
    if (std::isnan(time)) {
        out.assign("Invalid Date");
        return;
    }
    const double local = calendar::localTime(time);
    const double month = calendar::monthFromTime(local);
    const double weekDay = calendar::weekDay(local);
    if (!(month >= 0 && month <= 11 && weekDay >= 0 && weekDay <= 6)) {
        out.assign("Invalid Date");
        return;
    }
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    out.appendBytes(kDays + int(weekDay) * 3, 3);
    out.appendChar(' ');
    out.appendBytes(kMonths + int(month) * 3, 3);
    out.appendChar(' ');
    out.appendInt(int32_t(calendar::dateFromTime(local)), 10);
    out.appendChar(' ');
    out.appendIntPadded(int32_t(positiveModulo(std::floor((local + 0.5) / calendar::kMsPerHour), 24)), 2);
    out.appendChar(':');
    out.appendIntPadded(int32_t(positiveModulo(std::floor(local / calendar::kMsPerMinute), 60)), 2);
    out.appendChar(':');
    out.appendIntPadded(int32_t(positiveModulo(std::floor(local / calendar::kMsPerSecond), 60)), 2);
    const int32_t offset = int32_t(std::trunc((local - time) / calendar::kMsPerMinute));
    out.append(offset >= 0 ? " GMT+" : " GMT-");
    const int32_t magnitude = offset >= 0 ? offset : -offset;
    out.appendIntPadded(magnitude / 60, 2);
    out.appendIntPadded(magnitude % 60, 2);
    out.appendChar(' ');
    out.appendInt(int32_t(calendar::yearFromTime(local)), 10);
}
