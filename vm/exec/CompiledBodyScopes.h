// The local scope stack of a compiled body: the values script code pushed
// with `pushscope` / `pushwith`, each with its type, in the form class and
// closure creation and the scope search take them.
//
//   ScopeStack<2> scopes;
//   scopes.push(global);                      // the script's global object
//   scopes.push(objectClass);                 // the base class, as the compiler pushes it
//   ClassClosure* board = newClass(frame, Game::Board::kClassId, scopes, objectClass);
//
// The stack lives in the body's frame (the conservative stack scan keeps the
// values alive).
#pragma once

#include <cassert>
#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

template <uint32_t Capacity>
class ScopeStack {
public:
    void push(ScriptInstance* object) { pushEntry(object->toValue(), object->traits()); }
    // A with-scope: its properties are searched by a full property test.
    void pushWith(ScriptInstance* object) {
        if (m_withBase < 0)
            m_withBase = int32_t(m_depth);
        pushEntry(object->toValue(), object->traits());
        m_withCount++;
    }
    void pop() {
        assert(m_depth > 0);
        m_depth--;
        if (m_withBase >= 0 && uint32_t(m_withBase) + m_withCount > m_depth) {
            m_withCount--;
            if (m_withCount == 0)
                m_withBase = -1;
        }
    }

    uint32_t depth() const { return m_depth; }
    // The with-scopes are the last withCount() entries (the compiler only
    // pushes ordinary scopes above a with-scope where it closes over them).
    uint32_t withCount() const { return m_withCount; }
    int32_t withBase() const { return m_withBase; }
    TaggedValue* values() { return m_values; }
    Traits* const* types() const { return m_types; }

private:
    void pushEntry(TaggedValue value, Traits* type) {
        assert(m_depth < Capacity);
        m_values[m_depth] = value;
        m_types[m_depth] = type;
        m_depth++;
    }

    TaggedValue m_values[Capacity] = {};
    Traits* m_types[Capacity] = {};
    uint32_t m_depth = 0;
    uint32_t m_withCount = 0;
    int32_t m_withBase = -1;
};

// The class object of class `classId` of the running method's block, made
// over the scope stack; `base` is null for a class without base class. The
// type cells are the site's: the class is made once per script run, and a
// block may be loaded by more than one core, so nothing is kept between
// runs.
template <uint32_t Capacity>
ClassClosure* newClass(CompiledFrame& frame, uint32_t classId, ScopeStack<Capacity>& scopes,
                       ClassClosure* base) {
    Traits* classType = nullptr;
    Traits* instanceType = nullptr;
    return aotNewClass(frame.env(), classId, &classType, &instanceType, scopes.types(), base,
                       scopes.withCount(), scopes.depth(), scopes.values());
}

// A function object of inner method `methodIndex` closing over the running
// method's scope and the scope stack (`function ...` in a body).
template <uint32_t Capacity>
FunctionObject* newFunction(CompiledFrame& frame, uint32_t methodIndex, ScopeStack<Capacity>& scopes) {
    uintptr_t declaringScope = 0;
    return aotNewFunction(frame.env(), methodIndex, &declaringScope, scopes.types(), scopes.withCount(),
                          scopes.depth(), scopes.values());
}

// The value a name finds along the scope stack, the captured scope and the
// globals (ReferenceError 1065 when none has it).
template <uint32_t Capacity>
TaggedValue findPropStrict(CompiledFrame& frame, uint32_t nameIndex, ScopeStack<Capacity>& scopes) {
    return aotFindPropStrict(frame.name(nameIndex), frame.env(), scopes.withBase(), scopes.depth(),
                             scopes.values());
}

}  // namespace Nerith
