// ObjectClass: the class object of Object, the root of every script class.
// It makes the plain objects that engine code needs (createEmptyObject),
// answers Object called or constructed (the argument itself when there is
// one that is an object or primitive, else a new plain object), and holds
// the private natives behind Object's prototype functions.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class ObjectClass final : public ClassClosure {
public:
    // Registers itself as its toplevel's Object class and makes its
    // prototype, which has no delegate.
    explicit ObjectClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // A new plain object delegating to Object's prototype; with a capacity
    // its table is made at once, with room for that many names.
    ScriptInstance* createEmptyObject(uint32_t capacity = 0);

    // ---- ScriptInstance operations ----
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    // Bound in o's type under the name in the running code's public
    // namespace, or (objects only) an own dynamic property.
    bool _hasOwnProperty(TaggedValue o, String* name);
    bool _propertyIsEnumerable(TaggedValue o, String* name);
    // ReferenceError 1056 for anything but an object.
    void _setPropertyIsEnumerable(TaggedValue o, String* name, bool enumerable);
    // Whether o is on the prototype chain of V (V itself excluded).
    bool _isPrototypeOf(TaggedValue o, TaggedValue V);
    // "[object Name]", or an object's own text; TypeError 1009/1010 for null
    // and undefined.
    String* _toString(TaggedValue o);

private:
    // The name as the dynamic tables compare it: null is "null", interned.
    String* propertyName(String* name);
};
inline const uint32_t ObjectClass::kScriptSlotOffset = sizeof(ObjectClass);

}  // namespace Nerith
