// The legacy Date's object: a legacy object of kind 8 whose native data is an
// 8-byte buffer holding the time value (milliseconds since 1970-01-01 UTC).
// What the value model's neighbours need of it: making one, reading and
// setting its time, the zone offset a time is written with, and its text.
// The Date class's script methods and constructor come with the legacy
// global object.
#pragma once

#include <cstdint>

class LegacyHost;
class ScriptObject;
class ZarvoString;

constexpr uint8_t kObjectKindDate = 8;

// A new Date object holding TimeClip(time).
ScriptObject* newDateObject(LegacyHost* host, double time);
// Makes an existing object a Date holding the time as it is (the
// constructor keeps a fractional millisecond); false when the buffer cannot
// be allocated.
bool adoptDateTime(ScriptObject* object, double time);
bool isDateObject(const ScriptObject* object);
// The stored time; NaN for an object that is no Date.
double dateTimeValue(const ScriptObject* object);
// Stores TimeClip(time) (NaN past ±8.64e15, for NaN and infinities) and
// answers it; nothing for an object that is no Date.
double setDateTimeValue(ScriptObject* object, double time);
// getTimezoneOffset: local time minus UTC at the instant, negated, in whole
// minutes (0 for NaN).
int32_t dateTimezoneOffset(double time);
// toString: "Tue Mar 5 14:03:09 GMT+0100 2024", or "Invalid Date".
void formatDateText(double time, ZarvoString& out);
