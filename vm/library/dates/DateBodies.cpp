// The compiled bodies of Date: the constructor (the class object reads the
// arguments), the builtin-namespace text methods and setters, the accessor
// properties and the prototype functions. The class initializer is in
// ClassInitializerBodies.cpp.
//
// The field setters pass on exactly the arguments the script gave (their
// declarations take `arguments`), so a setter given one value changes one
// field.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/dates/DateClass.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
namespace Names = Abc::Date::Instance::Name;
using VmString = Nerith::String;

// `this as Date` by coercion (TypeError 1034), then a null check.
DateObject* dateReceiver(CompiledFrame& frame, TaggedValue self) {
    frame.toplevel()->coerceToClassType(self, frame.core()->builtinTraits().dateType);
    if (isNullOrUndefined(self))
        aotThrowNullOrUndefined(frame.env(), self);
    return static_cast<DateObject*>(scriptObjectOf(self));
}

DateObject* dateOf(ScriptInstance* self) {
    return static_cast<DateObject*>(self);
}

// return Number(this.<setter>.apply(this, arguments)): `setter` is read by
// name, so a replaced or deleted method is what runs (TypeError 1009/1010
// for null or undefined).
double applySetter(CompiledFrame& frame, uint32_t setter, TaggedValue self, TaggedValue* arguments,
                   uint32_t argumentCount) {
    const TaggedValue list = aotNewArrayForEnv(frame.env(), arguments, argumentCount)->toValue();
    const TaggedValue method = frame.getProperty(setter, self);
    if (isNullOrUndefined(method))
        aotThrowNullOrUndefined(frame.env(), method);
    return aotToNumber(frame.callProperty(Abc::Function::Instance::Name::AS3_apply, method, self, list));
}

// return Number(this.<getter>()).
double callGetter(CompiledFrame& frame, uint32_t getter, TaggedValue self) {
    return aotToNumber(frame.callProperty(getter, self));
}

}  // namespace

// public function Date(year:* = undefined, ...) { super(); }
TaggedValue Date::constructor(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue, TaggedValue,
                              TaggedValue, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// AS3 function setTime(t:* = undefined):Number { return _setTime(Number(t)); }
double Date::AS3_setTime(ScriptInstance* self, TaggedValue t, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_setTime(aotToNumber(t));
}

// AS3 function toString():String { return _toString(0); }
VmString* Date::AS3_toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(0);
}

// AS3 function toDateString():String { return _toString(1); }
VmString* Date::AS3_toDateString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(1);
}

// AS3 function toTimeString():String { return _toString(2); }
VmString* Date::AS3_toTimeString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(2);
}

// AS3 function toLocaleString():String { return _toString(3); }
VmString* Date::AS3_toLocaleString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(3);
}

// AS3 function toLocaleDateString():String { return _toString(4); }
VmString* Date::AS3_toLocaleDateString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(4);
}

// AS3 function toLocaleTimeString():String { return _toString(5); }
VmString* Date::AS3_toLocaleTimeString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(5);
}

// AS3 function toUTCString():String { return _toString(6); }
VmString* Date::AS3_toUTCString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(6);
}

// AS3 function setFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number {
//     return this._setFullYear.apply(this, arguments); }
double Date::AS3_setFullYear(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue,
                             TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setFullYear, self->toValue(), arguments, argumentCount);
}

// AS3 function setMonth(month:* = undefined, date:* = undefined):Number {
//     return this._setMonth.apply(this, arguments); }
double Date::AS3_setMonth(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue* arguments,
                          uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setMonth, self->toValue(), arguments, argumentCount);
}

// AS3 function setDate(date:* = undefined):Number {
//     return this._setDate.apply(this, arguments); }
double Date::AS3_setDate(ScriptInstance* self, TaggedValue, TaggedValue* arguments, uint32_t argumentCount,
                         MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setDate, self->toValue(), arguments, argumentCount);
}

// AS3 function setHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* =
// undefined):Number {
//     return this._setHours.apply(this, arguments); }
double Date::AS3_setHours(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue, TaggedValue,
                          TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setHours, self->toValue(), arguments, argumentCount);
}

// AS3 function setMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number {
//     return this._setMinutes.apply(this, arguments); }
double Date::AS3_setMinutes(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue,
                            TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setMinutes, self->toValue(), arguments, argumentCount);
}

// AS3 function setSeconds(seconds:* = undefined, ms:* = undefined):Number {
//     return this._setSeconds.apply(this, arguments); }
double Date::AS3_setSeconds(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue* arguments,
                            uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setSeconds, self->toValue(), arguments, argumentCount);
}

// AS3 function setMilliseconds(ms:* = undefined):Number {
//     return this._setMilliseconds.apply(this, arguments); }
double Date::AS3_setMilliseconds(ScriptInstance* self, TaggedValue, TaggedValue* arguments,
                                 uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setMilliseconds, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number {
//     return this._setUTCFullYear.apply(this, arguments); }
double Date::AS3_setUTCFullYear(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue,
                                TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCFullYear, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCMonth(month:* = undefined, date:* = undefined):Number {
//     return this._setUTCMonth.apply(this, arguments); }
double Date::AS3_setUTCMonth(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue* arguments,
                             uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCMonth, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCDate(date:* = undefined):Number {
//     return this._setUTCDate.apply(this, arguments); }
double Date::AS3_setUTCDate(ScriptInstance* self, TaggedValue, TaggedValue* arguments, uint32_t argumentCount,
                            MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCDate, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* =
// undefined):Number {
//     return this._setUTCHours.apply(this, arguments); }
double Date::AS3_setUTCHours(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue, TaggedValue,
                             TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCHours, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number {
//     return this._setUTCMinutes.apply(this, arguments); }
double Date::AS3_setUTCMinutes(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue,
                               TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCMinutes, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCSeconds(seconds:* = undefined, ms:* = undefined):Number {
//     return this._setUTCSeconds.apply(this, arguments); }
double Date::AS3_setUTCSeconds(ScriptInstance* self, TaggedValue, TaggedValue, TaggedValue* arguments,
                               uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCSeconds, self->toValue(), arguments, argumentCount);
}

// AS3 function setUTCMilliseconds(ms:* = undefined):Number {
//     return this._setUTCMilliseconds.apply(this, arguments); }
double Date::AS3_setUTCMilliseconds(ScriptInstance* self, TaggedValue, TaggedValue* arguments,
                                    uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return applySetter(frame, Names::_setUTCMilliseconds, self->toValue(), arguments, argumentCount);
}

// public function get fullYear():Number { return AS3::getFullYear(); }
double Date::get_fullYear(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getFullYear, self->toValue());
}

// public function set fullYear(value:Number):void { AS3::setFullYear(value); }
TaggedValue Date::set_fullYear(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setFullYear, self->toValue(), value);
    return kUndefinedValue;
}

// public function get month():Number { return AS3::getMonth(); }
double Date::get_month(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getMonth, self->toValue());
}

// public function set month(value:Number):void { AS3::setMonth(value); }
TaggedValue Date::set_month(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setMonth, self->toValue(), value);
    return kUndefinedValue;
}

// public function get date():Number { return AS3::getDate(); }
double Date::get_date(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getDate, self->toValue());
}

// public function set date(value:Number):void { AS3::setDate(value); }
TaggedValue Date::set_date(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setDate, self->toValue(), value);
    return kUndefinedValue;
}

// public function get hours():Number { return AS3::getHours(); }
double Date::get_hours(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getHours, self->toValue());
}

// public function set hours(value:Number):void { AS3::setHours(value); }
TaggedValue Date::set_hours(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setHours, self->toValue(), value);
    return kUndefinedValue;
}

// public function get minutes():Number { return AS3::getMinutes(); }
double Date::get_minutes(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getMinutes, self->toValue());
}

// public function set minutes(value:Number):void { AS3::setMinutes(value); }
TaggedValue Date::set_minutes(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setMinutes, self->toValue(), value);
    return kUndefinedValue;
}

// public function get seconds():Number { return AS3::getSeconds(); }
double Date::get_seconds(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getSeconds, self->toValue());
}

// public function set seconds(value:Number):void { AS3::setSeconds(value); }
TaggedValue Date::set_seconds(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setSeconds, self->toValue(), value);
    return kUndefinedValue;
}

// public function get milliseconds():Number { return AS3::getMilliseconds(); }
double Date::get_milliseconds(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getMilliseconds, self->toValue());
}

// public function set milliseconds(value:Number):void { AS3::setMilliseconds(value); }
TaggedValue Date::set_milliseconds(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setMilliseconds, self->toValue(), value);
    return kUndefinedValue;
}

// public function get fullYearUTC():Number { return AS3::getUTCFullYear(); }
double Date::get_fullYearUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCFullYear, self->toValue());
}

// public function set fullYearUTC(value:Number):void { AS3::setUTCFullYear(value); }
TaggedValue Date::set_fullYearUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCFullYear, self->toValue(), value);
    return kUndefinedValue;
}

// public function get monthUTC():Number { return AS3::getUTCMonth(); }
double Date::get_monthUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCMonth, self->toValue());
}

// public function set monthUTC(value:Number):void { AS3::setUTCMonth(value); }
TaggedValue Date::set_monthUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCMonth, self->toValue(), value);
    return kUndefinedValue;
}

// public function get dateUTC():Number { return AS3::getUTCDate(); }
double Date::get_dateUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCDate, self->toValue());
}

// public function set dateUTC(value:Number):void { AS3::setUTCDate(value); }
TaggedValue Date::set_dateUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCDate, self->toValue(), value);
    return kUndefinedValue;
}

// public function get hoursUTC():Number { return AS3::getUTCHours(); }
double Date::get_hoursUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCHours, self->toValue());
}

// public function set hoursUTC(value:Number):void { AS3::setUTCHours(value); }
TaggedValue Date::set_hoursUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCHours, self->toValue(), value);
    return kUndefinedValue;
}

// public function get minutesUTC():Number { return AS3::getUTCMinutes(); }
double Date::get_minutesUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCMinutes, self->toValue());
}

// public function set minutesUTC(value:Number):void { AS3::setUTCMinutes(value); }
TaggedValue Date::set_minutesUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCMinutes, self->toValue(), value);
    return kUndefinedValue;
}

// public function get secondsUTC():Number { return AS3::getUTCSeconds(); }
double Date::get_secondsUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCSeconds, self->toValue());
}

// public function set secondsUTC(value:Number):void { AS3::setUTCSeconds(value); }
TaggedValue Date::set_secondsUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCSeconds, self->toValue(), value);
    return kUndefinedValue;
}

// public function get millisecondsUTC():Number { return AS3::getUTCMilliseconds(); }
double Date::get_millisecondsUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCMilliseconds, self->toValue());
}

// public function set millisecondsUTC(value:Number):void { AS3::setUTCMilliseconds(value); }
TaggedValue Date::set_millisecondsUTC(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setUTCMilliseconds, self->toValue(), value);
    return kUndefinedValue;
}

// public function get time():Number { return AS3::getTime(); }
double Date::get_time(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getTime, self->toValue());
}

// public function set time(value:Number):void { AS3::setTime(value); }
TaggedValue Date::set_time(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Names::AS3_setTime, self->toValue(), value);
    return kUndefinedValue;
}

// public function get timezoneOffset():Number { return AS3::getTimezoneOffset(); }
double Date::get_timezoneOffset(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getTimezoneOffset, self->toValue());
}

// public function get day():Number { return AS3::getDay(); }
double Date::get_day(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getDay, self->toValue());
}

// public function get dayUTC():Number { return AS3::getUTCDay(); }
double Date::get_dayUTC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return callGetter(frame, Names::AS3_getUTCDay, self->toValue());
}

// ---- The prototype functions ----

// prototype.setTime = function (t:* = undefined):Number { return (this as Date)._setTime(Number(t)); }
double Date::classInitializer_setTime(TaggedValue self, TaggedValue t, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return date->_setTime(aotToNumber(t));
}

// prototype.valueOf = function ():* { return (this as Date).AS3::valueOf(); }
TaggedValue Date::classInitializer_valueOf(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return frame.callProperty(Names::AS3_valueOf, date->toValue());
}

// prototype.toString = function ():String { return (this as Date)._toString(0); }
VmString* Date::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateReceiver(frame, self)->_toString(0);
}

// prototype.toDateString = function ():String { return (this as Date).AS3::toDateString(); }
VmString* Date::classInitializer_toDateString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toDateString, date->toValue()));
}

// prototype.toTimeString = function ():String { return (this as Date).AS3::toTimeString(); }
VmString* Date::classInitializer_toTimeString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toTimeString, date->toValue()));
}

// prototype.toLocaleString = function ():String { return (this as Date).AS3::toLocaleString(); }
VmString* Date::classInitializer_toLocaleString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toLocaleString, date->toValue()));
}

// prototype.toLocaleDateString = function ():String { return (this as Date).AS3::toLocaleDateString(); }
VmString* Date::classInitializer_toLocaleDateString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toLocaleDateString, date->toValue()));
}

// prototype.toLocaleTimeString = function ():String { return (this as Date).AS3::toLocaleTimeString(); }
VmString* Date::classInitializer_toLocaleTimeString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toLocaleTimeString, date->toValue()));
}

// prototype.toUTCString = function ():String { return (this as Date).AS3::toUTCString(); }
VmString* Date::classInitializer_toUTCString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return aotValueToString(frame.rec(), frame.callProperty(Names::AS3_toUTCString, date->toValue()));
}

// prototype.toJSON = function (k:String):* { return (this as Date).AS3::toString(); }
TaggedValue Date::classInitializer_toJSON(TaggedValue self, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return frame.callProperty(Names::AS3_toString, date->toValue());
}

// prototype.getUTCFullYear = function ():Number { return (this as Date).AS3::getUTCFullYear(); }
double Date::classInitializer_getUTCFullYear(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCFullYear, date->toValue());
}

// prototype.getUTCMonth = function ():Number { return (this as Date).AS3::getUTCMonth(); }
double Date::classInitializer_getUTCMonth(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCMonth, date->toValue());
}

// prototype.getUTCDate = function ():Number { return (this as Date).AS3::getUTCDate(); }
double Date::classInitializer_getUTCDate(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCDate, date->toValue());
}

// prototype.getUTCDay = function ():Number { return (this as Date).AS3::getUTCDay(); }
double Date::classInitializer_getUTCDay(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCDay, date->toValue());
}

// prototype.getUTCHours = function ():Number { return (this as Date).AS3::getUTCHours(); }
double Date::classInitializer_getUTCHours(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCHours, date->toValue());
}

// prototype.getUTCMinutes = function ():Number { return (this as Date).AS3::getUTCMinutes(); }
double Date::classInitializer_getUTCMinutes(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCMinutes, date->toValue());
}

// prototype.getUTCSeconds = function ():Number { return (this as Date).AS3::getUTCSeconds(); }
double Date::classInitializer_getUTCSeconds(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCSeconds, date->toValue());
}

// prototype.getUTCMilliseconds = function ():Number { return (this as Date).AS3::getUTCMilliseconds(); }
double Date::classInitializer_getUTCMilliseconds(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getUTCMilliseconds, date->toValue());
}

// prototype.getFullYear = function ():Number { return (this as Date).AS3::getFullYear(); }
double Date::classInitializer_getFullYear(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getFullYear, date->toValue());
}

// prototype.getMonth = function ():Number { return (this as Date).AS3::getMonth(); }
double Date::classInitializer_getMonth(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getMonth, date->toValue());
}

// prototype.getDate = function ():Number { return (this as Date).AS3::getDate(); }
double Date::classInitializer_getDate(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getDate, date->toValue());
}

// prototype.getDay = function ():Number { return (this as Date).AS3::getDay(); }
double Date::classInitializer_getDay(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getDay, date->toValue());
}

// prototype.getHours = function ():Number { return (this as Date).AS3::getHours(); }
double Date::classInitializer_getHours(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getHours, date->toValue());
}

// prototype.getMinutes = function ():Number { return (this as Date).AS3::getMinutes(); }
double Date::classInitializer_getMinutes(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getMinutes, date->toValue());
}

// prototype.getSeconds = function ():Number { return (this as Date).AS3::getSeconds(); }
double Date::classInitializer_getSeconds(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getSeconds, date->toValue());
}

// prototype.getMilliseconds = function ():Number { return (this as Date).AS3::getMilliseconds(); }
double Date::classInitializer_getMilliseconds(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getMilliseconds, date->toValue());
}

// prototype.getTimezoneOffset = function ():Number { return (this as Date).AS3::getTimezoneOffset(); }
double Date::classInitializer_getTimezoneOffset(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getTimezoneOffset, date->toValue());
}

// prototype.getTime = function ():Number { return (this as Date).AS3::getTime(); }
double Date::classInitializer_getTime(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return callGetter(frame, Names::AS3_getTime, date->toValue());
}

// prototype.setFullYear = function (year = undefined, month = undefined, date = undefined):Number {
//     return (this as Date).AS3::setFullYear.apply(this, arguments); }
double Date::classInitializer_setFullYear(TaggedValue self, TaggedValue, TaggedValue, TaggedValue,
                                          TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setFullYear, date->toValue(), arguments, argumentCount);
}

// prototype.setMonth = function (month = undefined, date = undefined):Number {
//     return (this as Date).AS3::setMonth.apply(this, arguments); }
double Date::classInitializer_setMonth(TaggedValue self, TaggedValue, TaggedValue, TaggedValue* arguments,
                                       uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setMonth, date->toValue(), arguments, argumentCount);
}

// prototype.setDate = function (date = undefined):Number {
//     return (this as Date).AS3::setDate.apply(this, arguments); }
double Date::classInitializer_setDate(TaggedValue self, TaggedValue, TaggedValue* arguments,
                                      uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setDate, date->toValue(), arguments, argumentCount);
}

// prototype.setHours = function (hours = undefined, minutes = undefined, seconds = undefined, ms =
// undefined):Number {
//     return (this as Date).AS3::setHours.apply(this, arguments); }
double Date::classInitializer_setHours(TaggedValue self, TaggedValue, TaggedValue, TaggedValue, TaggedValue,
                                       TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setHours, date->toValue(), arguments, argumentCount);
}

// prototype.setMinutes = function (minutes = undefined, seconds = undefined, ms = undefined):Number {
//     return (this as Date).AS3::setMinutes.apply(this, arguments); }
double Date::classInitializer_setMinutes(TaggedValue self, TaggedValue, TaggedValue, TaggedValue,
                                         TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setMinutes, date->toValue(), arguments, argumentCount);
}

// prototype.setSeconds = function (seconds = undefined, ms = undefined):Number {
//     return (this as Date).AS3::setSeconds.apply(this, arguments); }
double Date::classInitializer_setSeconds(TaggedValue self, TaggedValue, TaggedValue, TaggedValue* arguments,
                                         uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setSeconds, date->toValue(), arguments, argumentCount);
}

// prototype.setMilliseconds = function (ms = undefined):Number {
//     return (this as Date).AS3::setMilliseconds.apply(this, arguments); }
double Date::classInitializer_setMilliseconds(TaggedValue self, TaggedValue, TaggedValue* arguments,
                                              uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setMilliseconds, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCFullYear = function (year = undefined, month = undefined, date = undefined):Number {
//     return (this as Date).AS3::setUTCFullYear.apply(this, arguments); }
double Date::classInitializer_setUTCFullYear(TaggedValue self, TaggedValue, TaggedValue, TaggedValue,
                                             TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCFullYear, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCMonth = function (month = undefined, date = undefined):Number {
//     return (this as Date).AS3::setUTCMonth.apply(this, arguments); }
double Date::classInitializer_setUTCMonth(TaggedValue self, TaggedValue, TaggedValue, TaggedValue* arguments,
                                          uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCMonth, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCDate = function (date = undefined):Number {
//     return (this as Date).AS3::setUTCDate.apply(this, arguments); }
double Date::classInitializer_setUTCDate(TaggedValue self, TaggedValue, TaggedValue* arguments,
                                         uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCDate, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCHours = function (hours = undefined, minutes = undefined, seconds = undefined, ms =
// undefined):Number {
//     return (this as Date).AS3::setUTCHours.apply(this, arguments); }
double Date::classInitializer_setUTCHours(TaggedValue self, TaggedValue, TaggedValue, TaggedValue,
                                          TaggedValue, TaggedValue* arguments, uint32_t argumentCount,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCHours, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCMinutes = function (minutes = undefined, seconds = undefined, ms = undefined):Number {
//     return (this as Date).AS3::setUTCMinutes.apply(this, arguments); }
double Date::classInitializer_setUTCMinutes(TaggedValue self, TaggedValue, TaggedValue, TaggedValue,
                                            TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCMinutes, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCSeconds = function (seconds = undefined, ms = undefined):Number {
//     return (this as Date).AS3::setUTCSeconds.apply(this, arguments); }
double Date::classInitializer_setUTCSeconds(TaggedValue self, TaggedValue, TaggedValue,
                                            TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCSeconds, date->toValue(), arguments, argumentCount);
}

// prototype.setUTCMilliseconds = function (ms = undefined):Number {
//     return (this as Date).AS3::setUTCMilliseconds.apply(this, arguments); }
double Date::classInitializer_setUTCMilliseconds(TaggedValue self, TaggedValue, TaggedValue* arguments,
                                                 uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return applySetter(frame, Names::AS3_setUTCMilliseconds, date->toValue(), arguments, argumentCount);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
