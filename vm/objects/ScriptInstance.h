// ScriptInstance: the base of every script object (plain objects, class
// objects, functions, arrays, errors and every native class of the script
// libraries). It owns the object's link to its type (the DispatchTable,
// which leads to the Traits and the Toplevel), its prototype link (the
// delegate), the fixed slots its Traits declare and, for dynamic types, the
// table of dynamic properties. Its virtual operations are the property
// protocol that the whole VM and all compiled code use; native classes
// override them.
//
// Calling form: `argv[0]` is the receiver and `argc` counts the arguments
// after it, so argv holds argc + 1 values.
//
// Layout: the counted-object header, the DispatchTable, the delegate, then
// at the Traits' slot offset the declared slots and, for dynamic types, at
// the Traits' hash-table offset the dynamic-property table (inline, or a
// pointer to a ValueHashtableHolder for dictionary-kind types). An object's
// size is its Traits' total size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/values/TaggedValue.h"
#include "vm/values/VmRCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class ArrayObject;
class AvmCore;
class ClassClosure;
class CodeContext;
class DispatchTable;
class MethodClosure;
class MethodEnv;
class Multiname;
class String;
class TextWriter;
class Toplevel;
class Traits;
class ValueHashtable;

// Receives the dynamic-property tables of objects (the memory profiler's
// walk of object references).
class ObjectReferenceVisitor {
public:
    virtual void visitTable(const class ScriptInstance* object, const ValueHashtable* table) = 0;

protected:
    ~ObjectReferenceVisitor() = default;
};

class ScriptInstance : public VmRCObject {
public:
    // Script objects are exactly traced, finalized and counted.
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // ---- Construction ----
    ScriptInstance(DispatchTable* vtable, ScriptInstance* delegate);
    // With a non-zero capacity a dynamic type's inline table is made at once,
    // with room for that many names.
    ScriptInstance(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity);
    ~ScriptInstance() override;

    // A plain object of the type of `vtable`, sized by its Traits; with a
    // capacity its table is made at once, with room for that many names.
    // A small object of a dynamic type keeps a small table inside itself,
    // after the Traits' size, so that it is one allocation until its table
    // grows past that room.
    static ScriptInstance* createPlain(DispatchTable* vtable, ScriptInstance* delegate,
                                       uint32_t capacity = 0);
    // createPlain for an object literal of `count` (at least one) names,
    // each interned and no index: the pairs (name, value) go straight into
    // the table made for them, the first of two equal names keeping its
    // value.
    static ScriptInstance* createWithPairs(DispatchTable* vtable, ScriptInstance* delegate,
                                           const TaggedValue* pairs, uint32_t count);
    // Memory for an object of `totalSize` bytes (the Traits' total size,
    // at least sizeof the engine class).
    static void* operator new(size_t size, TXgc::GC* gc, size_t totalSize);
    static void operator delete(void* object, TXgc::GC* gc, size_t totalSize);
    using VmRCObject::operator delete;

    // ---- The type ----
    DispatchTable* dispatchTable() const { return m_vtable; }
    Traits* traits() const;
    Toplevel* toplevel() const;
    AvmCore* core() const;
    TXgc::GC* gc() const;
    ScriptInstance* delegate() const { return m_delegate; }
    void setDelegate(ScriptInstance* delegate);

    // ---- Virtual operations: the property protocol ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    uintptr_t toValue() const override;
    virtual size_t memorySize() const;
    virtual void reportReferences(ObjectReferenceVisitor& visitor) const;
    virtual TaggedValue getDescendants(const Multiname* name);
    virtual TaggedValue callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv);
    virtual TaggedValue getNamedProperty(TaggedValue name) const;
    virtual void setNamedProperty(TaggedValue name, TaggedValue value);
    virtual bool deleteNamedProperty(TaggedValue name);
    virtual bool hasNamedProperty(TaggedValue name) const;
    virtual bool isNamedPropertyEnumerable(TaggedValue name) const;
    virtual void setNamedPropertyEnumerable(TaggedValue name, bool enumerable);
    virtual TaggedValue getPropertyByMultiname(const Multiname* name) const;
    virtual void setPropertyByMultiname(const Multiname* name, TaggedValue value);
    virtual bool deletePropertyByMultiname(const Multiname* name);
    virtual bool hasPropertyByMultiname(const Multiname* name) const;
    virtual TaggedValue getIndexedProperty(uint32_t index) const;
    virtual void setIndexedProperty(uint32_t index, TaggedValue value);
    virtual bool deleteIndexedProperty(uint32_t index);
    virtual bool hasIndexedProperty(uint32_t index) const;
    virtual TaggedValue defaultValue();
    virtual String* toString();
    virtual TaggedValue call(uint32_t argc, TaggedValue* argv);
    virtual TaggedValue construct(uint32_t argc, TaggedValue* argv);
    virtual TaggedValue nextName(uint32_t index);
    virtual TaggedValue nextValue(uint32_t index);
    virtual uint32_t nextNameIndex(uint32_t index);
    virtual TaggedValue applyTypeArguments(uint32_t argc, TaggedValue* argv);
    virtual MethodClosure* asMethodClosure();
    virtual String* formatObjectText();
    virtual CodeContext* codeContextOfFunction() const;
    virtual ArrayObject* asArrayObject();
    virtual uint32_t getLengthValue();
    virtual void setLengthValue(uint32_t length);
    virtual ClassClosure* asClassClosure();
    virtual void formatForDebugger(TextWriter& writer) const;
    virtual MethodEnv* methodEnvOfFunction() const;
    virtual bool findOwnDynamicProperty(TaggedValue name, TaggedValue* value) const;

    // ---- Slots (by slot index of the Traits' bindings) ----
    TaggedValue getSlotValue(uint32_t slot) const;
    // The object a slot holds, or null.
    ScriptInstance* slotObject(uint32_t slot) const;
    // Coerces the value to the slot's type and stores it (TypeError 1034).
    void storeSlotValue(uint32_t slot, TaggedValue value);

    // ---- Helpers of the protocol ----
    // The own dynamic-property table; null for sealed types. Made on first
    // use.
    ValueHashtable* dynamicTable() const;
    // construct() with no arguments; ArgumentError 2012 when the result is
    // not an object.
    ScriptInstance* constructNoArguments();
    // The creation routine of classes that cannot be instantiated.
    [[noreturn]] void raiseNotInstantiable();
    // Whether instances of this type carry a dynamic-property table (a
    // dynamic type, or a sealed subtype of one).
    bool hasDynamicTable() const;

    // The table without making it: null for sealed types, and for
    // dictionary-kind types before their holder is made; an inline table
    // may still be without storage (empty).
    ValueHashtable* existingTable() const;

protected:
    // Calls the public method `name` of this object with no arguments;
    // TypeError 1006 when the property is not an object.
    TaggedValue callPublicMethod(String* name);
    // The first of the two methods whose result is not an object; TypeError
    // 1050 when both give objects.
    TaggedValue primitiveThrough(String* first, String* second);
    // The byte at `offset` of the instance (slots, the table word).
    char* fieldAt(uint32_t offset) const {
        return reinterpret_cast<char*>(const_cast<ScriptInstance*>(this)) + offset;
    }
    // With a capacity, makes the dynamic table with room for that many
    // names (dynamic, non-dictionary types).
    void makeTable(uint32_t capacity);
    // Room for the dynamic table inside a small object of a dynamic type,
    // after its fixed part (the engine class or the Traits' size): what a
    // table made for `capacity` names takes, or for an object made empty
    // the table of its first two names. No slots where the type has no
    // inline table or the object would not stay small.
    struct TableRoom {
        TableRoom(size_t classSize, const Traits* type, uint32_t capacity);
        size_t totalSize() const { return offset + (1 + slots) * sizeof(uintptr_t); }
        size_t offset;
        uint32_t slots = 0;
    };
    // The two-argument constructor for the factories here, which have the
    // object's collector at hand: it is passed down, not found again from
    // the page by each constructor of the chain.
    ScriptInstance(TXgc::GC* gc, DispatchTable* vtable, ScriptInstance* delegate);
    // Its two stores while the collector marks: the general ones, out of
    // line, so that the usual construction keeps nothing aside for them.
    void storeFirstFieldsWhileMarking(DispatchTable* vtable, ScriptInstance* delegate);
    // Hands the room to the table, on an object allocated at
    // room.totalSize(); answers the table. With `names`, the count the room
    // was made for, the table is ready for them, as makeTable leaves it.
    ValueHashtable* giveTableRoom(const TableRoom& room, uint32_t names);
    // Hands the room to the table with the `count` pairs of an object
    // literal in it (ValueHashtable::attachRoomWithLiteral: interned names,
    // none an index), on an object of type `type` made by `gc` at
    // room.totalSize().
    void giveTableRoomWithLiteral(TXgc::GC* gc, const Traits* type, const TableRoom& room, const TaggedValue* pairs,
                                  uint32_t count);

    TXgc::GCMember<DispatchTable> m_vtable;
    TXgc::RCMember<ScriptInstance> m_delegate;
};

// The object of a non-null object value.
inline ScriptInstance* scriptObjectOf(TaggedValue value) {
    return static_cast<ScriptInstance*>(pointerOf(value));
}

// A name value for the dynamic-property tables: a string that is a
// canonical decimal integer below 2^28 becomes that integer value, any other
// string its interned copy; other values are named by their interned string
// (and become integers by the same rule).
TaggedValue normalizePropertyName(AvmCore* core, TaggedValue name);

}  // namespace Nerith
