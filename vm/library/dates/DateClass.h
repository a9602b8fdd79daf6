// DateClass and DateObject: the class object of Date and its instances, a
// time value (DateValue) in milliseconds.
//
// The class object interprets the constructor's arguments: none is the
// current time, one is date text (a string) or a time value, two or more
// are local components. Engine code makes dates of a time value with
// DateClass::newDate and reads them with DateObject::timeValue.
#pragma once

#include <cstdint>

#include "vm/library/dates/DateValue.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class DateObject;

class DateClass final : public ClassClosure {
public:
    explicit DateClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // A new Date of `time`, clipped (NaN and out-of-range values give an
    // invalid date).
    DateObject* newDate(double time);

    // Date(...) as a function: the current time in text form 0; the
    // arguments are ignored.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    double parse(TaggedValue s);
    double UTC(TaggedValue year, TaggedValue month, TaggedValue date, TaggedValue hours, TaggedValue minutes,
               TaggedValue seconds, TaggedValue ms, TaggedValue* rest, uint32_t restCount);
};
inline const uint32_t DateClass::kScriptSlotOffset = sizeof(DateClass);

class DateObject final : public ScriptInstance {
public:
    // A date of the current time.
    DateObject(DispatchTable* vtable, ScriptInstance* delegate);
    ~DateObject() override;

    double timeValue() const { return m_date.time(); }
    // Stores the value clipped.
    void setTimeValue(double time) { m_date.setTime(time); }

    // ---- ScriptInstance operations ----
    // "<" the text form 0 ">@" the address.
    void formatForDebugger(TextWriter& writer) const override;

    // ---- Natives ----
    double AS3_valueOf();
    double AS3_getUTCFullYear();
    double AS3_getUTCMonth();
    double AS3_getUTCDate();
    double AS3_getUTCDay();
    double AS3_getUTCHours();
    double AS3_getUTCMinutes();
    double AS3_getUTCSeconds();
    double AS3_getUTCMilliseconds();
    double AS3_getFullYear();
    double AS3_getMonth();
    double AS3_getDate();
    double AS3_getDay();
    double AS3_getHours();
    double AS3_getMinutes();
    double AS3_getSeconds();
    double AS3_getMilliseconds();
    double AS3_getTimezoneOffset();
    double AS3_getTime();
    String* _toString(int32_t index);
    double _setTime(double value);
    double _get(int32_t index);
    double _setFullYear(TaggedValue* rest, uint32_t restCount);
    double _setMonth(TaggedValue* rest, uint32_t restCount);
    double _setDate(TaggedValue* rest, uint32_t restCount);
    double _setHours(TaggedValue* rest, uint32_t restCount);
    double _setMinutes(TaggedValue* rest, uint32_t restCount);
    double _setSeconds(TaggedValue* rest, uint32_t restCount);
    double _setMilliseconds(TaggedValue* rest, uint32_t restCount);
    double _setUTCFullYear(TaggedValue* rest, uint32_t restCount);
    double _setUTCMonth(TaggedValue* rest, uint32_t restCount);
    double _setUTCDate(TaggedValue* rest, uint32_t restCount);
    double _setUTCHours(TaggedValue* rest, uint32_t restCount);
    double _setUTCMinutes(TaggedValue* rest, uint32_t restCount);
    double _setUTCSeconds(TaggedValue* rest, uint32_t restCount);
    double _setUTCMilliseconds(TaggedValue* rest, uint32_t restCount);

private:
    // The field setters: `field` 1 to 7 (year, month, date, hours, minutes,
    // seconds, milliseconds) is the first the arguments fill.
    double setFields(int32_t field, bool utc, TaggedValue* rest, uint32_t restCount);

    DateValue m_date;
};

}  // namespace Nerith
