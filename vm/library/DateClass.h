// DateClass and DateObject: the class object of Date and its instances, a
// time value in milliseconds.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class DateClass final : public ClassClosure {
public:
    explicit DateClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    double parse(TaggedValue s);
    double UTC(TaggedValue year, TaggedValue month, TaggedValue date, TaggedValue hours, TaggedValue minutes,
               TaggedValue seconds, TaggedValue ms, TaggedValue* rest, uint32_t restCount);
};
inline const uint32_t DateClass::kScriptSlotOffset = sizeof(DateClass);

class DateObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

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
};

}  // namespace Nerith
