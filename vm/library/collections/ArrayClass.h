// ArrayClass: the class object of Array. Engine code makes arrays through
// it (newArray, newArrayFromValues) and appends with ArrayObject::push.
// Calling Array as a function constructs, as new does.
//
// Its prototype is itself an empty array. The natives of the generic Array
// algorithms (the static _pop ... _some) are in ArrayClassNatives.cpp,
// sorting in ArraySort.cpp.
#pragma once

#include <cstdint>
#include <optional>

#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ArrayClass final : public ClassClosure {
public:
    // The largest length an array can have.
    static constexpr uint32_t kMaxLength = 0xFFFFFFFFu;
    // Makes the prototype: an empty array delegating to Object's
    // prototype.
    explicit ArrayClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;
    // The Array class of the toplevel's builtin class table.
    static ArrayClass* ofToplevel(Toplevel* toplevel);

    // ---- Making arrays ----
    // Capacities above this are taken as this: a capacity is a hint.
    static constexpr uint32_t kCapacityHintLimit = 1u << 20;
    // An empty array with room for `capacity` elements.
    ArrayObject* newArray(uint32_t capacity = 0);
    // newArrayFromValues for an array with `names` dynamic properties of
    // its own, the pairs of `namePairs` (a match's index and input; see
    // ArrayObject::createWithNames), kept inside the array when they are
    // few.
    ArrayObject* newArrayWithNames(const TaggedValue* values, uint32_t count, const TaggedValue* namePairs,
                                   uint32_t names);
    // An array of copies of the `count` values, in order.
    ArrayObject* newArrayFromValues(const TaggedValue* values, uint32_t count);
    // The instance creator of Array and of the classes derived from it: an
    // empty array of the class's instance type, delegating to its
    // prototype (no elements at all when that type is not dynamic).
    static ScriptInstance* createArrayInstance(ClassClosure* cls);
    // The creator of a sealed class derived from Array that was set up by
    // code without the sealed-array fix: an empty LegacySealedArrayObject.
    static ScriptInstance* createLegacySealedArrayInstance(ClassClosure* cls);

    // ---- ClassClosure operations ----
    // Array(...) constructs, as new Array(...) does.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // For every class derived from Array: createArrayInstance, or for a
    // sealed one set up by code without the sealed-array fix (compatibility
    // flag kCompatSealedArrayStrict clear), createLegacySealedArrayInstance.
    InstanceCreator derivedInstanceCreator(Traits* derived) override;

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

    // The generic unshift of an object that is no array: each element k
    // that the object or its prototypes have moves to k + count, each one
    // they lack leaves k + count deleted; then the `count` values of
    // `values` go to 0 onward. RangeError 2108, before any change, when the
    // length would pass 2^32 - 1. The result is the new length.
    uint32_t unshiftGeneric(ScriptInstance* object, ScriptInstance* values, uint32_t count);

private:
    // The room of the table of an array made with `names` names. Worked
    // out once and kept: the instance type is this class's own and never
    // changes, and nearly every such array (a match's) has the same two
    // names.
    const TableRoom& roomForNames(uint32_t names);

    // The shared walk of the iteration natives: step(index, element,
    // callback result) for each element, until it answers false.
    template <class Step>
    void iterate(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject, bool checkClosure,
                 Step&& step);

    std::optional<TableRoom> m_namedRoom;
    uint32_t m_namedRoomNames = 0;
};
inline const uint32_t ArrayClass::kScriptSlotOffset = sizeof(ArrayClass);

}  // namespace Nerith
