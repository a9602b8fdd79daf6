// Toplevel: the VM's object for one global environment, the one in which
// the core library's builtin script runs and through which every script
// object of that environment reaches its builtin classes. Every
// DispatchTable names its Toplevel. It gives the VM the generic property
// protocol for any value (primitive or object), the error throwers, the E4X
// name conversions, the class alias registry and the object-encoding entry
// points. The player's toplevel derives from it.
//
// Until the environment has its builtin class table (the core library has
// not been loaded: the parser's own checks, and tests of the object model),
// a thrower raises the bare error id as the thrown value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/Binding.h"
#include "vm/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class BuiltinClassTable;
class ClassClosure;
class DispatchTable;
class DomainEnv;
class MethodEnv;
class Multiname;
class Namespace;
class ScriptEnvironment;
class ScriptInstance;
class String;
class Traits;

class Toplevel : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    explicit Toplevel(AvmCore* core);
    ~Toplevel() override;
    bool traceExact(TXgc::GC* gc, size_t cursor) override;

    // The builtin class ids the toplevel raises errors of and converts
    // primitives through (the order of the core library's class table).
    enum BuiltinClassId : uint32_t {
        kClassNamespace = 3,
        kClassBoolean = 4,
        kClassNumber = 5,
        kClassString = 8,
        kClassArray = 9,
        kClassMethodClosure = 15,
        kClassError = 17,
        kClassRangeError = 20,
        kClassReferenceError = 21,
        kClassTypeError = 24,
        kClassURIError = 25,
        kClassVerifyError = 26,
        kClassArgumentError = 28,
        kClassIOError = 29,
        kClassMemoryError = 30,
        kClassIllegalOperationError = 31,
        kClassEOFError = 32,
        kClassQName = 39,
    };

    AvmCore* core() const { return m_core; }
    TXgc::GC* gc() const;

    // ---- The builtin environment and classes ----
    ScriptEnvironment* builtinEnvironment() const { return m_builtinEnvironment; }
    BuiltinClassTable* builtinClasses() const { return m_builtinClasses; }
    void setBuiltinEnvironment(ScriptEnvironment* env, BuiltinClassTable* classes);
    // The class object of builtin class `id` (made on first use).
    ClassClosure* builtinClass(uint32_t id);
    // Object's class object, the class of plain objects; null until set.
    ClassClosure* objectClass() const { return m_objectClass; }
    void setObjectClass(ClassClosure* cls);

    // ---- Property protocol on any value ----
    Traits* traitsOfValue(TaggedValue value);
    ScriptInstance* toPrototype(TaggedValue value);
    TaggedValue getProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable);
    void setProperty(TaggedValue object, const Multiname* name, TaggedValue value, DispatchTable* vtable);
    TaggedValue getPublicProperty(TaggedValue object, String* name);
    void setPublicProperty(TaggedValue object, String* name, TaggedValue value);
    bool hasPropertyIn(TaggedValue name, TaggedValue value);
    bool hasProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable);
    bool instanceOf(TaggedValue value, TaggedValue rightSide);
    Traits* toClassInstanceTraits(TaggedValue value);

    // ---- Error throwers: each raises an error object of its class ----
    [[noreturn]] void throwError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                 String* arg3 = nullptr);
    [[noreturn]] void throwTypeError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                     String* arg3 = nullptr);
    [[noreturn]] void throwTypeErrorName(int32_t id, const char* name);
    [[noreturn]] void throwTypeErrorArg(int32_t id, String* arg) { throwTypeError(id, arg); }
    [[noreturn]] void throwNullParameterError(const char* parameterName);
    [[noreturn]] void throwReferenceError(int32_t id, const Multiname* name, const Traits* type = nullptr);
    [[noreturn]] void throwReferenceErrorName(int32_t id, const Multiname* name);
    [[noreturn]] void throwReferenceErrorString(int32_t id, String* name, const Traits* type = nullptr);
    [[noreturn]] void throwVerifyError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                       String* arg3 = nullptr);
    [[noreturn]] void throwVerifyErrorArg(int32_t id, String* arg) { throwVerifyError(id, arg); }
    [[noreturn]] void throwArgumentError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                         String* arg3 = nullptr);
    [[noreturn]] void throwArgumentErrorName(int32_t id, const char* name);
    [[noreturn]] void throwRangeError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                      String* arg3 = nullptr);
    [[noreturn]] void throwIOError(int32_t id);
    [[noreturn]] void throwEOFError(int32_t id);
    [[noreturn]] void throwMemoryError(int32_t id);
    [[noreturn]] void throwIllegalOperationError(int32_t id);
    // Raises error `id` of builtin error class `classId` with its message.
    [[noreturn]] void throwErrorOfClass(uint32_t classId, int32_t id, String* arg1 = nullptr,
                                        String* arg2 = nullptr, String* arg3 = nullptr);

protected:
    AvmCore* const m_core;
    TXgc::GCMember<ScriptEnvironment> m_builtinEnvironment;
    TXgc::GCMember<BuiltinClassTable> m_builtinClasses;
    TXgc::RCMember<ClassClosure> m_objectClass;
};

}  // namespace Nerith
