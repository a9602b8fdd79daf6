#include "vm/library/DateClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

DateClass::DateClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* DateClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DateClass>(classTable);
}

double DateClass::parse(TaggedValue) {
    nativeNotImplemented(toplevel(), "Date.parse");
}

double DateClass::UTC(TaggedValue, TaggedValue, TaggedValue, TaggedValue, TaggedValue, TaggedValue,
                      TaggedValue, TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date.UTC");
}

double DateObject::AS3_valueOf() {
    nativeNotImplemented(toplevel(), "Date/valueOf");
}

double DateObject::AS3_getUTCFullYear() {
    nativeNotImplemented(toplevel(), "Date/getUTCFullYear");
}

double DateObject::AS3_getUTCMonth() {
    nativeNotImplemented(toplevel(), "Date/getUTCMonth");
}

double DateObject::AS3_getUTCDate() {
    nativeNotImplemented(toplevel(), "Date/getUTCDate");
}

double DateObject::AS3_getUTCDay() {
    nativeNotImplemented(toplevel(), "Date/getUTCDay");
}

double DateObject::AS3_getUTCHours() {
    nativeNotImplemented(toplevel(), "Date/getUTCHours");
}

double DateObject::AS3_getUTCMinutes() {
    nativeNotImplemented(toplevel(), "Date/getUTCMinutes");
}

double DateObject::AS3_getUTCSeconds() {
    nativeNotImplemented(toplevel(), "Date/getUTCSeconds");
}

double DateObject::AS3_getUTCMilliseconds() {
    nativeNotImplemented(toplevel(), "Date/getUTCMilliseconds");
}

double DateObject::AS3_getFullYear() {
    nativeNotImplemented(toplevel(), "Date/getFullYear");
}

double DateObject::AS3_getMonth() {
    nativeNotImplemented(toplevel(), "Date/getMonth");
}

double DateObject::AS3_getDate() {
    nativeNotImplemented(toplevel(), "Date/getDate");
}

double DateObject::AS3_getDay() {
    nativeNotImplemented(toplevel(), "Date/getDay");
}

double DateObject::AS3_getHours() {
    nativeNotImplemented(toplevel(), "Date/getHours");
}

double DateObject::AS3_getMinutes() {
    nativeNotImplemented(toplevel(), "Date/getMinutes");
}

double DateObject::AS3_getSeconds() {
    nativeNotImplemented(toplevel(), "Date/getSeconds");
}

double DateObject::AS3_getMilliseconds() {
    nativeNotImplemented(toplevel(), "Date/getMilliseconds");
}

double DateObject::AS3_getTimezoneOffset() {
    nativeNotImplemented(toplevel(), "Date/getTimezoneOffset");
}

double DateObject::AS3_getTime() {
    nativeNotImplemented(toplevel(), "Date/getTime");
}

String* DateObject::_toString(int32_t) {
    nativeNotImplemented(toplevel(), "Date/_toString");
}

double DateObject::_setTime(double) {
    nativeNotImplemented(toplevel(), "Date/_setTime");
}

double DateObject::_get(int32_t) {
    nativeNotImplemented(toplevel(), "Date/_get");
}

double DateObject::_setFullYear(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setFullYear");
}

double DateObject::_setMonth(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setMonth");
}

double DateObject::_setDate(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setDate");
}

double DateObject::_setHours(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setHours");
}

double DateObject::_setMinutes(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setMinutes");
}

double DateObject::_setSeconds(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setSeconds");
}

double DateObject::_setMilliseconds(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setMilliseconds");
}

double DateObject::_setUTCFullYear(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCFullYear");
}

double DateObject::_setUTCMonth(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCMonth");
}

double DateObject::_setUTCDate(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCDate");
}

double DateObject::_setUTCHours(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCHours");
}

double DateObject::_setUTCMinutes(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCMinutes");
}

double DateObject::_setUTCSeconds(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCSeconds");
}

double DateObject::_setUTCMilliseconds(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Date/_setUTCMilliseconds");
}

}  // namespace Nerith
