// ArrayClass: the class object of Array. Engine code makes arrays through
// it (newArray, newArrayFromValues) and appends with ArrayObject::push.
// Calling Array as a function constructs, as new does.
//
// Its prototype is itself an empty array. The natives of the generic Array
// algorithms (the static _pop ... _some) are later work: each raises Error
// 1001 naming itself (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/library/ArrayObject.h"

namespace Nerith {

class ArrayClass final : public ClassClosure {
public:
    // Makes the prototype: an empty array delegating to Object's
    // prototype.
    explicit ArrayClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
    // The Array class of the toplevel's builtin class table.
    static ArrayClass* ofToplevel(Toplevel* toplevel);

    // ---- Making arrays ----
    // An empty array with room for `capacity` elements.
    ArrayObject* newArray(uint32_t capacity = 0);
    // An array of copies of the `count` values, in order.
    ArrayObject* newArrayFromValues(const TaggedValue* values, uint32_t count);
    // The instance creator of Array and of every class derived from it: an
    // empty array of the class's instance type, delegating to its
    // prototype (no elements at all when that type is not dynamic).
    static ScriptInstance* createArrayInstance(ClassClosure* cls);

    // ---- ClassClosure operations ----
    // Array(...) constructs, as new Array(...) does.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;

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

}  // namespace Nerith
