// What the core library's compiled bodies share: defining a script's classes
// over their base chain, filling a prototype (or a class object) with new
// function objects, and the for-in walk that makes a prototype's functions
// non-enumerable. Each is the statement sequence a compiler emits for the
// script forms named in the comments, written once.
//
// The bodies themselves: ObjectBodies.cpp, FunctionBodies.cpp,
// ErrorBodies.cpp, ClassInitializerBodies.cpp, ScriptInitializers*.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/exec/CompiledBody.h"

namespace Nerith {

class ClassClosure;
class ObjectClass;

namespace corelibrary {

// The Object class of the running environment, whose private and protected
// class natives the bodies call directly (the script reaches them through
// the class object in its scope, so replacing the class's properties changes
// nothing).
ObjectClass* objectClass(CompiledFrame& frame);

// o.name and o.name = v for a name in the public namespace, as script code
// reads and writes the dynamic properties of prototypes.
TaggedValue getPublic(CompiledFrame& frame, TaggedValue object, const char* name);
void setPublic(CompiledFrame& frame, TaggedValue object, const char* name, TaggedValue value);

// The class object that a definition's value holds; TypeError 1009 for
// null or any value that is no class.
ClassClosure* classOfValue(CompiledFrame& frame, TaggedValue value);

// `class C extends B` at script level: the base chain (outermost first,
// Object first; empty for Object itself and for interfaces) is pushed above
// the global object, the class is made with the last entry as base and bound
// under `bindName` in the global object.
ClassClosure* defineClass(CompiledFrame& frame, ScriptInstance* global, uint32_t classId, uint32_t bindName,
                          std::initializer_list<ClassClosure*> baseChain);

// The same with the base chain found by name (multiname indices, Object
// first), as the later scripts find their bases.
ClassClosure* defineClassByName(CompiledFrame& frame, ScriptInstance* global, uint32_t classId,
                                uint32_t bindName, std::initializer_list<uint32_t> baseChainNames);

// One function a class initializer creates: the inner method and the public
// names it is stored under (a second name shares the same function object).
struct InstalledFunction {
    uint32_t method;
    const char* name;
    const char* alias = nullptr;
};

// `target.name = function ...` for each entry in order, every function
// closing over the running method's scope and the scope stack.
template <uint32_t Capacity>
void installFunctions(CompiledFrame& frame, ScopeStack<Capacity>& scopes, TaggedValue target,
                      std::initializer_list<InstalledFunction> functions) {
    for (const InstalledFunction& entry : functions) {
        const TaggedValue function = newFunction(frame, entry.method, scopes)->toValue();
        setPublic(frame, target, entry.name, function);
        if (entry.alias != nullptr)
            setPublic(frame, target, entry.alias, function);
    }
}

// The same from a class initializer: the functions close over the class
// scope (the class object the initializer runs on).
void installFunctions(CompiledFrame& frame, ScriptInstance* classObject, TaggedValue target,
                      std::initializer_list<InstalledFunction> functions);

// The prototype of the class a class initializer runs on; TypeError
// 1009/1010 if it were null or undefined.
TaggedValue prototypeOf(CompiledFrame& frame, ScriptInstance* classObject);

// The whole of most class initializers' prototype work: the functions go on
// the prototype of the class the initializer runs on (closing over the class
// scope), then none of the prototype's names stays enumerable.
void installPrototypeFunctions(CompiledFrame& frame, ScriptInstance* classObject,
                               std::initializer_list<InstalledFunction> functions);

// Object._dontEnumPrototype: every enumerable name found by a for-in walk
// of `prototype` (its delegates included) is made non-enumerable on
// `prototype` itself. Null does nothing.
void dontEnumPrototype(CompiledFrame& frame, TaggedValue prototype);

}  // namespace corelibrary
}  // namespace Nerith
