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
namespace DateNames = Abc::Date::Instance::Name;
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

// The compiled bodies below come in families whose members differ only in
// the field or the text form they name; each body still needs its own
// symbol, so each family is written once as a macro and listed per member.
#define NERITH_DATE_UNPACK(...) __VA_ARGS__

// AS3 function toXString():String { return _toString(format); }
// prototype.toXString = function ():String { return (this as Date).AS3::toXString(); }
#define NERITH_DATE_TEXT(Method, format)                                                                    \
    VmString* Date::AS3_##Method(ScriptInstance* self, MethodEnv* env) {                                    \
        CompiledFrame frame(env);                                                                           \
        return dateOf(self)->_toString(format);                                                             \
    }                                                                                                       \
    VmString* Date::classInitializer_##Method(TaggedValue self, MethodEnv* env) {                           \
        CompiledFrame frame(env);                                                                           \
        DateObject* date = dateReceiver(frame, self);                                                       \
        return aotValueToString(frame.rec(), frame.callProperty(DateNames::AS3_##Method, date->toValue())); \
    }

// AS3 function setX(...):Number { return this._setX.apply(this, arguments); }
// prototype.setX = function (...):Number { return (this as Date).AS3::setX.apply(this, arguments); }
#define NERITH_DATE_SETTER(Setter, Params)                                                                   \
    double Date::AS3_##Setter(ScriptInstance* self, NERITH_DATE_UNPACK Params, TaggedValue* arguments,       \
                              uint32_t argumentCount, MethodEnv* env) {                                      \
        CompiledFrame frame(env);                                                                            \
        return applySetter(frame, DateNames::_##Setter, self->toValue(), arguments, argumentCount);          \
    }                                                                                                        \
    double Date::classInitializer_##Setter(TaggedValue self, NERITH_DATE_UNPACK Params,                      \
                                           TaggedValue* arguments, uint32_t argumentCount, MethodEnv* env) { \
        CompiledFrame frame(env);                                                                            \
        DateObject* date = dateReceiver(frame, self);                                                        \
        return applySetter(frame, DateNames::AS3_##Setter, date->toValue(), arguments, argumentCount);       \
    }

// A field's local and UTC setters take the same parameters.
#define NERITH_DATE_SETTERS(Field, Params) \
    NERITH_DATE_SETTER(set##Field, Params) \
    NERITH_DATE_SETTER(setUTC##Field, Params)

// public function get x():Number { return AS3::getX(); }
// prototype.getX = function ():Number { return (this as Date).AS3::getX(); }
#define NERITH_DATE_GETTER(property, Getter)                                   \
    double Date::get_##property(ScriptInstance* self, MethodEnv* env) {        \
        CompiledFrame frame(env);                                              \
        return callGetter(frame, DateNames::AS3_##Getter, self->toValue());    \
    }                                                                          \
    double Date::classInitializer_##Getter(TaggedValue self, MethodEnv* env) { \
        CompiledFrame frame(env);                                              \
        DateObject* date = dateReceiver(frame, self);                          \
        return callGetter(frame, DateNames::AS3_##Getter, date->toValue());    \
    }

// public function set x(value:Number):void { AS3::setX(value); }
#define NERITH_DATE_PROPERTY_SETTER(property, Setter)                                      \
    TaggedValue Date::set_##property(ScriptInstance* self, double value, MethodEnv* env) { \
        CompiledFrame frame(env);                                                          \
        frame.callProperty(DateNames::AS3_##Setter, self->toValue(), value);               \
        return kUndefinedValue;                                                            \
    }

// A field's local and UTC accessor properties, read and written.
#define NERITH_DATE_ACCESSORS(property, Field)        \
    NERITH_DATE_GETTER(property, get##Field)          \
    NERITH_DATE_GETTER(property##UTC, getUTC##Field)  \
    NERITH_DATE_PROPERTY_SETTER(property, set##Field) \
    NERITH_DATE_PROPERTY_SETTER(property##UTC, setUTC##Field)

NERITH_DATE_TEXT(toDateString, 1)
NERITH_DATE_TEXT(toTimeString, 2)
NERITH_DATE_TEXT(toLocaleString, 3)
NERITH_DATE_TEXT(toLocaleDateString, 4)
NERITH_DATE_TEXT(toLocaleTimeString, 5)
NERITH_DATE_TEXT(toUTCString, 6)

NERITH_DATE_SETTERS(FullYear, (TaggedValue, TaggedValue, TaggedValue))
NERITH_DATE_SETTERS(Month, (TaggedValue, TaggedValue))
NERITH_DATE_SETTERS(Date, (TaggedValue))
NERITH_DATE_SETTERS(Hours, (TaggedValue, TaggedValue, TaggedValue, TaggedValue))
NERITH_DATE_SETTERS(Minutes, (TaggedValue, TaggedValue, TaggedValue))
NERITH_DATE_SETTERS(Seconds, (TaggedValue, TaggedValue))
NERITH_DATE_SETTERS(Milliseconds, (TaggedValue))

NERITH_DATE_ACCESSORS(fullYear, FullYear)
NERITH_DATE_ACCESSORS(month, Month)
NERITH_DATE_ACCESSORS(date, Date)
NERITH_DATE_ACCESSORS(hours, Hours)
NERITH_DATE_ACCESSORS(minutes, Minutes)
NERITH_DATE_ACCESSORS(seconds, Seconds)
NERITH_DATE_ACCESSORS(milliseconds, Milliseconds)
NERITH_DATE_GETTER(day, getDay)
NERITH_DATE_GETTER(dayUTC, getUTCDay)
NERITH_DATE_GETTER(time, getTime)
NERITH_DATE_GETTER(timezoneOffset, getTimezoneOffset)
NERITH_DATE_PROPERTY_SETTER(time, setTime)

#undef NERITH_DATE_ACCESSORS
#undef NERITH_DATE_PROPERTY_SETTER
#undef NERITH_DATE_GETTER
#undef NERITH_DATE_SETTERS
#undef NERITH_DATE_SETTER
#undef NERITH_DATE_TEXT
#undef NERITH_DATE_UNPACK

// AS3 function toString():String { return _toString(0); }
VmString* Date::AS3_toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateOf(self)->_toString(0);
}

// ---- The prototype functions that are no family's ----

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
    return frame.callProperty(DateNames::AS3_valueOf, date->toValue());
}

// prototype.toString = function ():String { return (this as Date)._toString(0); }
VmString* Date::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return dateReceiver(frame, self)->_toString(0);
}

// prototype.toJSON = function (k:String):* { return (this as Date).AS3::toString(); }
TaggedValue Date::classInitializer_toJSON(TaggedValue self, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    DateObject* date = dateReceiver(frame, self);
    return frame.callProperty(DateNames::AS3_toString, date->toValue());
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
