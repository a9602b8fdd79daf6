// The Vector classes: the generic Vector class object, and the four
// specialized kinds (objects, int, uint, Number) with their instances.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class VectorClass final : public ClassClosure {
public:
    explicit VectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectVectorClass final : public ClassClosure {
public:
    explicit ObjectVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);
};

class ObjectVectorObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    ScriptInstance* newThisType();
    uint32_t get_length();
    void set_length(uint32_t value);
    bool get_fixed();
    void set_fixed(bool f);
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    void _reverse();
    void _spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount, TaggedValue args,
                       uint32_t offset);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
    TaggedValue _filter(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _map(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue AS3_pop();
    TaggedValue AS3_shift();
};

class IntVectorClass final : public ClassClosure {
public:
    explicit IntVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);
};

class IntVectorObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    ScriptInstance* newThisType();
    uint32_t get_length();
    void set_length(uint32_t value);
    bool get_fixed();
    void set_fixed(bool f);
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    void _reverse();
    void _spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount, TaggedValue args,
                       uint32_t offset);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
    TaggedValue _filter(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _map(ScriptInstance* callback, TaggedValue thisObject);
    int32_t AS3_pop();
    int32_t AS3_shift();
};

class UIntVectorClass final : public ClassClosure {
public:
    explicit UIntVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);
};

class UIntVectorObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    ScriptInstance* newThisType();
    uint32_t get_length();
    void set_length(uint32_t value);
    bool get_fixed();
    void set_fixed(bool f);
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    void _reverse();
    void _spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount, TaggedValue args,
                       uint32_t offset);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
    TaggedValue _filter(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _map(ScriptInstance* callback, TaggedValue thisObject);
    uint32_t AS3_pop();
    uint32_t AS3_shift();
};

class DoubleVectorClass final : public ClassClosure {
public:
    explicit DoubleVectorClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // ---- Natives ----
    bool _every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    void _forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    bool _some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _sort(TaggedValue o, ScriptInstance* args);
};

class DoubleVectorObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    ScriptInstance* newThisType();
    uint32_t get_length();
    void set_length(uint32_t value);
    bool get_fixed();
    void set_fixed(bool f);
    uint32_t AS3_push(TaggedValue* rest, uint32_t restCount);
    void _reverse();
    void _spliceHelper(uint32_t insertPoint, uint32_t insertCount, uint32_t deleteCount, TaggedValue args,
                       uint32_t offset);
    uint32_t AS3_unshift(TaggedValue* rest, uint32_t restCount);
    TaggedValue _filter(ScriptInstance* callback, TaggedValue thisObject);
    TaggedValue _map(ScriptInstance* callback, TaggedValue thisObject);
    double AS3_pop();
    double AS3_shift();
};

}  // namespace Nerith
