// ArrayClass and ArrayObject: the class object of Array and its dense or
// sparse instances.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/ClassClosure.h"
#include "vm/ScriptInstance.h"

namespace Nerith {

class ArrayClass final : public ClassClosure {
public:
    explicit ArrayClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    TaggedValue _pop(TaggedValue o);
    TaggedValue _reverse(TaggedValue o);
    ScriptInstance* _concat(TaggedValue o, ScriptInstance* args);
    TaggedValue _shift(TaggedValue o);
    ScriptInstance* _slice(TaggedValue o, double A, double B);
    uint32_t _unshift(TaggedValue o, ScriptInstance* args);
    ScriptInstance* _splice(TaggedValue o, ScriptInstance* args);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);
    TaggedValue _sortOn(TaggedValue o, TaggedValue names, TaggedValue options);
    int32_t _indexOf(TaggedValue o, TaggedValue searchElement, int32_t fromIndex);
    int32_t _lastIndexOf(TaggedValue o, TaggedValue searchElement, int32_t fromIndex);
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    ScriptInstance* _filter(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    ScriptInstance* _map(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
};
inline const uint32_t ArrayClass::kScriptSlotOffset = sizeof(ArrayClass);

class ArrayObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- ScriptInstance operations ----
    ArrayObject* asArrayObject() override { return this; }

    // ---- Natives ----
    uint32_t get_length();
    void set_length(uint32_t newLength);
    TaggedValue AS3_pop();
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
};

}  // namespace Nerith
