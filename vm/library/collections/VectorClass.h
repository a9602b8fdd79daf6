// The Vector classes: the unapplied class Vector, which only serves to be
// applied to a type (Vector.<T>), and the typed classes that make vectors:
// the four built in (Vector.<*>, Vector.<int>, Vector.<uint>,
// Vector.<Number>) and one Vector.<T> for each other class T, made on
// first use.
//
// A Vector.<T>'s class object is kept in the domain of T's defining block,
// keyed by T's class object, never by name: two classes of one name in two
// domains get two vector classes. Its types are the ones a declaration of
// Vector.<T> names (VectorTypes.h), so a vector the class makes is of the
// declared type.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class TypedVectorClass;

class VectorClass final : public ClassClosure {
public:
    explicit VectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // The class of vectors of `elementClass`'s instances (null: Vector.<*>),
    // made on first use. VerifyError 1107 for a class without instances.
    static TypedVectorClass* getTypedVectorClass(Toplevel* toplevel, ClassClosure* elementClass);
    // A new vector of `length` elements of that class.
    static ScriptInstance* newVector(Toplevel* toplevel, ClassClosure* elementClass, uint32_t length);

    // ---- ClassClosure operations ----
    // new Vector(): TypeError 1007.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    // Vector.<T>: TypeError 1128 unless one argument; null means *.
    TaggedValue applyTypeArguments(uint32_t argc, TaggedValue* argv) override;
};

// What the four typed classes share: construction, conversion, the element
// coercion of object vectors and the class natives.
class TypedVectorClass : public ClassClosure {
public:
    TypedVectorClass(DispatchTable* classTable, ClassClosure* elementClass);

    // The class whose instances the elements are; null for Vector.<*> and
    // the three number kinds.
    ClassClosure* elementClass() const;
    // A value stored into an object vector: coerced to the element type
    // (TypeError 1034); with no element class, undefined becomes null.
    TaggedValue coerceElement(TaggedValue value);

    // A new vector of this class (Error 1000 past kMaxVectorLength).
    virtual ScriptInstance* newVector(uint32_t length, bool fixed) = 0;
    // A new vector holding element i of `source` at i, converted.
    ScriptInstance* newFromObject(ScriptInstance* source, uint32_t length);

    // ---- ClassClosure operations ----
    // new Vector.<T>(length = 0, fixed = false); ArgumentError 1063 for
    // more arguments.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    // Vector.<T>(value): the value itself when it is one, else a new vector
    // of its elements; ArgumentError 1112 unless one argument, TypeError
    // 1034 for a value that is no object.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives (the Array algorithms, on the vector as receiver) ----
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);

protected:
    template <class Object>
    ScriptInstance* makeVector(uint32_t length, bool fixed);

private:
    TXgc::RCMember<ScriptInstance> m_elementClass;
};

class ObjectVectorClass final : public TypedVectorClass {
public:
    ObjectVectorClass(DispatchTable* classTable, ClassClosure* elementClass = nullptr);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    ScriptInstance* newVector(uint32_t length, bool fixed) override;
};

class IntVectorClass final : public TypedVectorClass {
public:
    explicit IntVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    ScriptInstance* newVector(uint32_t length, bool fixed) override;
};

class UIntVectorClass final : public TypedVectorClass {
public:
    explicit UIntVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    ScriptInstance* newVector(uint32_t length, bool fixed) override;
};

class DoubleVectorClass final : public TypedVectorClass {
public:
    explicit DoubleVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    ScriptInstance* newVector(uint32_t length, bool fixed) override;
};

}  // namespace Nerith
