#include "vm/library/dates/DateClass.h"

#include <cmath>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/StringText.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

ScriptInstance* createCurrentDate(ClassClosure* cls) {
    DispatchTable* vtable = cls->instanceTable();
    return new (TXgc::GCBase::gcOf(vtable), vtable->traits()->totalSize()) DateObject(vtable, cls->prototype());
}

double parseText(String* text) {
    UTF16Text units(text);
    return DateValue::parse(units.units(), units.length());
}

String* formText(AvmCore* core, const DateValue& date, int32_t form) {
    char16_t buffer[DateValue::kFormatCapacity];
    int32_t length = 0;
    if (!date.format(form, buffer, &length))
        return core->emptyString();
    return core->newStringUTF16(buffer, length);
}

// The constructor takes at most this many arguments; more are ignored.
constexpr uint32_t kComponentCount = 7;

}  // namespace

// ---- The class object ----

DateClass::DateClass(DispatchTable* classTable) : ClassClosure(classTable, createCurrentDate) {}

ClassClosure* DateClass::createClassClosure(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    auto* cls = new (gc, classTable->traits()->totalSize()) DateClass(classTable);
    DispatchTable* vtable = cls->instanceTable();
    ScriptInstance* objectPrototype = cls->toplevel()->objectClass()->prototype();
    auto* prototype = new (gc, vtable->traits()->totalSize()) DateObject(vtable, objectPrototype);
    prototype->setTimeValue(NAN);
    cls->setPrototype(prototype);
    return cls;
}

DateObject* DateClass::newDate(double time) {
    auto* made = static_cast<DateObject*>(createCurrentDate(this));
    made->setTimeValue(time);
    return made;
}

TaggedValue DateClass::call(uint32_t, TaggedValue*) {
    return stringValue(formText(core(), DateValue(), 0));
}

TaggedValue DateClass::construct(uint32_t argc, TaggedValue* argv) {
    AvmCore* core = this->core();
    DateObject* made = nullptr;
    if (argc == 0) {
        made = static_cast<DateObject*>(createCurrentDate(this));
    } else if (argc == 1) {
        const TaggedValue value = argv[1];
        made = newDate(isStringValue(value) ? parseText(stringOf(value)) : core->valueToNumber(value));
    } else {
        double components[kComponentCount] = {0, 0, 1, 0, 0, 0, 0};
        for (uint32_t i = 0; i < argc && i < kComponentCount; ++i)
            components[i] = core->valueToNumber(argv[1 + i]);
        const DateValue date =
            DateValue::fromComponents(components[0], components[1], components[2], components[3],
                                      components[4], components[5], components[6], false);
        made = newDate(date.time());
    }
    return initializeInstance(made, argc < kComponentCount ? argc : kComponentCount, argv);
}

double DateClass::parse(TaggedValue s) {
    return parseText(core()->valueToString(s));
}

double DateClass::UTC(TaggedValue year, TaggedValue month, TaggedValue date, TaggedValue hours,
                      TaggedValue minutes, TaggedValue seconds, TaggedValue ms, TaggedValue*, uint32_t) {
    AvmCore* core = this->core();
    const double y = core->valueToNumber(year);
    const double mo = core->valueToNumber(month);
    const double d = core->valueToNumber(date);
    const double h = core->valueToNumber(hours);
    const double mi = core->valueToNumber(minutes);
    const double s = core->valueToNumber(seconds);
    const double milli = core->valueToNumber(ms);
    return DateValue::fromComponents(y, mo, d, h, mi, s, milli, true).time();
}

// ---- Instances ----

DateObject::DateObject(DispatchTable* vtable, ScriptInstance* delegate) : ScriptInstance(vtable, delegate) {}

DateObject::~DateObject() {
    m_date.setTime(0);
}

void DateObject::formatForDebugger(TextWriter& writer) const {
    char16_t buffer[DateValue::kFormatCapacity];
    int32_t length = 0;
    m_date.format(0, buffer, &length);
    writer.writeChar('<');
    writer.writeUTF16(buffer, size_t(length));
    writer.writeCString(">@");
    writer.writeHex(toValue());
}

double DateObject::AS3_valueOf() {
    return m_date.time();
}

double DateObject::AS3_getUTCFullYear() {
    return m_date.getComponent(0);
}

double DateObject::AS3_getUTCMonth() {
    return m_date.getComponent(1);
}

double DateObject::AS3_getUTCDate() {
    return m_date.getComponent(2);
}

double DateObject::AS3_getUTCDay() {
    return m_date.getComponent(3);
}

double DateObject::AS3_getUTCHours() {
    return m_date.getComponent(4);
}

double DateObject::AS3_getUTCMinutes() {
    return m_date.getComponent(5);
}

double DateObject::AS3_getUTCSeconds() {
    return m_date.getComponent(6);
}

double DateObject::AS3_getUTCMilliseconds() {
    return m_date.getComponent(7);
}

double DateObject::AS3_getFullYear() {
    return m_date.getComponent(8);
}

double DateObject::AS3_getMonth() {
    return m_date.getComponent(9);
}

double DateObject::AS3_getDate() {
    return m_date.getComponent(10);
}

double DateObject::AS3_getDay() {
    return m_date.getComponent(11);
}

double DateObject::AS3_getHours() {
    return m_date.getComponent(12);
}

double DateObject::AS3_getMinutes() {
    return m_date.getComponent(13);
}

double DateObject::AS3_getSeconds() {
    return m_date.getComponent(14);
}

double DateObject::AS3_getMilliseconds() {
    return m_date.getComponent(15);
}

double DateObject::AS3_getTimezoneOffset() {
    return m_date.getComponent(DateValue::kTimezoneOffset);
}

double DateObject::AS3_getTime() {
    return m_date.getComponent(DateValue::kTime);
}

String* DateObject::_toString(int32_t index) {
    return formText(core(), m_date, index);
}

double DateObject::_setTime(double value) {
    m_date.setTime(value);
    return m_date.time();
}

double DateObject::_get(int32_t index) {
    return m_date.getComponent(index);
}

double DateObject::setFields(int32_t field, bool utc, TaggedValue* rest, uint32_t restCount) {
    // Year, month, date, hours, minutes, seconds, milliseconds: the
    // arguments fill them from `field` on, and only those are changed.
    double fields[kComponentCount] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN};
    AvmCore* core = this->core();
    for (uint32_t i = 0; i < restCount && uint32_t(field) - 1 + i < kComponentCount; ++i) {
        const double value = core->valueToNumber(rest[i]);
        if (std::isnan(value)) {
            m_date.setTime(NAN);
            return NAN;
        }
        fields[field - 1 + i] = value;
    }
    if (field >= 4)
        m_date.setTimeComponents(fields[3], fields[4], fields[5], fields[6], utc);
    else
        m_date.setDateComponents(fields[0], fields[1], fields[2], utc);
    return m_date.time();
}

double DateObject::_setFullYear(TaggedValue* rest, uint32_t restCount) {
    return setFields(1, false, rest, restCount);
}

double DateObject::_setMonth(TaggedValue* rest, uint32_t restCount) {
    return setFields(2, false, rest, restCount);
}

double DateObject::_setDate(TaggedValue* rest, uint32_t restCount) {
    return setFields(3, false, rest, restCount);
}

double DateObject::_setHours(TaggedValue* rest, uint32_t restCount) {
    return setFields(4, false, rest, restCount);
}

double DateObject::_setMinutes(TaggedValue* rest, uint32_t restCount) {
    return setFields(5, false, rest, restCount);
}

double DateObject::_setSeconds(TaggedValue* rest, uint32_t restCount) {
    return setFields(6, false, rest, restCount);
}

double DateObject::_setMilliseconds(TaggedValue* rest, uint32_t restCount) {
    return setFields(7, false, rest, restCount);
}

double DateObject::_setUTCFullYear(TaggedValue* rest, uint32_t restCount) {
    return setFields(1, true, rest, restCount);
}

double DateObject::_setUTCMonth(TaggedValue* rest, uint32_t restCount) {
    return setFields(2, true, rest, restCount);
}

double DateObject::_setUTCDate(TaggedValue* rest, uint32_t restCount) {
    return setFields(3, true, rest, restCount);
}

double DateObject::_setUTCHours(TaggedValue* rest, uint32_t restCount) {
    return setFields(4, true, rest, restCount);
}

double DateObject::_setUTCMinutes(TaggedValue* rest, uint32_t restCount) {
    return setFields(5, true, rest, restCount);
}

double DateObject::_setUTCSeconds(TaggedValue* rest, uint32_t restCount) {
    return setFields(6, true, rest, restCount);
}

double DateObject::_setUTCMilliseconds(TaggedValue* rest, uint32_t restCount) {
    return setFields(7, true, rest, restCount);
}

}  // namespace Nerith
