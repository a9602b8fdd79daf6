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

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/types/Binding.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class BuiltinClassTable;
class ClassClosure;
class DataInput;
class DataOutput;
class DispatchTable;
class DomainEnv;
class MethodEnv;
class Multiname;
class Namespace;
class PlainValueHashtableHolder;
class ScriptEnvironment;
class ScriptInstance;
class String;
class Traits;
class ValueHashtableWeakKeys;

class Toplevel : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    explicit Toplevel(AvmCore* core);
    ~Toplevel() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    AvmCore* core() const { return m_core; }
    TXgc::GC* gc() const;

    // ---- The builtin environment and classes ----
    ScriptEnvironment* builtinEnvironment() const { return m_builtinEnvironment; }
    BuiltinClassTable* builtinClasses() const { return m_builtinClasses; }
    void setBuiltinEnvironment(ScriptEnvironment* env, BuiltinClassTable* classes);
    // The class object of builtin class `id` (made on first use).
    ClassClosure* builtinClass(uint32_t id);
    // A builtin class object entering itself while it is made, so that what
    // its own making runs (its prototype, its class initializer) finds it;
    // nothing while the environment has no class table yet.
    void registerBuiltinClass(uint32_t id, ClassClosure* cls);
    // Object's class object, the class of plain objects; null until set.
    ClassClosure* objectClass() const { return m_objectClass; }
    void setObjectClass(ClassClosure* cls);

    // ---- Property protocol on any value (ToplevelProperties.cpp) ----
    // Null raises TypeError 1009, undefined 1010. A primitive's type is the
    // core's builtin type (null while the core library is not loaded).
    Traits* traitsOfValue(TaggedValue value);
    // The object whose dynamic properties the value inherits: an object's
    // delegate, else the prototype of the primitive's builtin class (none
    // while the environment has no builtin classes).
    ScriptInstance* toPrototype(TaggedValue value);
    // An object's own table, else the instance table of the primitive's
    // builtin class (none without builtin classes).
    DispatchTable* dispatchTableOfValue(TaggedValue value);
    TaggedValue getProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable);
    void setProperty(TaggedValue object, const Multiname* name, TaggedValue value, DispatchTable* vtable);
    void setPropertyWithBinding(TaggedValue object, const Multiname* name, TaggedValue value,
                                DispatchTable* vtable, Binding binding);
    TaggedValue getPublicProperty(TaggedValue object, String* name);
    void setPublicProperty(TaggedValue object, String* name, TaggedValue value);
    // The `in` operator.
    bool hasPropertyIn(TaggedValue name, TaggedValue value);
    bool hasProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable);
    bool instanceOf(TaggedValue value, TaggedValue rightSide);
    Traits* toClassInstanceTraits(TaggedValue value);

    // ---- Binding search (ToplevelProperties.cpp) ----
    // None for no type, a runtime or attribute name, or one without name or
    // namespace; TypeError 1008 when a namespace set finds two bindings.
    Binding getBinding(Traits* traits, const Multiname* name);
    // The binding and the type that declares it (TypeError 1008 as above).
    Binding findBindingAndDeclarer(Traits* traits, const Multiname* name, Traits** declarer);

    // ---- Calls through bindings and on values (ToplevelCalls.cpp) ----
    // argv[0] is the receiver; argc counts the arguments after it.
    TaggedValue callPropertyWithBinding(TaggedValue receiver, const Multiname* name, uint32_t argc,
                                        TaggedValue* argv, DispatchTable* vtable);
    TaggedValue constructPropertyWithBinding(TaggedValue receiver, const Multiname* name, uint32_t argc,
                                             TaggedValue* argv, DispatchTable* vtable);
    // An object's call; TypeError 1006 naming "value" for anything else.
    TaggedValue callValue(TaggedValue value, uint32_t argc, TaggedValue* argv);
    // An object's construct; TypeError 1007 for anything else.
    TaggedValue constructValue(TaggedValue value, uint32_t argc, TaggedValue* argv);

    // ---- Coercions of compiled code (ToplevelCoercions.cpp) ----
    // Null, undefined and objects of `type` or a subtype pass (the value is
    // kept); anything else raises TypeError 1034.
    void coerceToClassType(TaggedValue value, Traits* type);
    // Null, undefined and namespaces pass; anything else raises 1034.
    void coerceToNamespaceType(TaggedValue value);
    [[noreturn]] void throwCoercionError(TaggedValue value, Traits* type);

    // ---- E4X names (ToplevelXmlNames.cpp) ----
    // A QName object with the attribute mark: an attribute QName itself,
    // else a new one of a QName, a string, a namespace's URI or an object's
    // text; null, undefined, booleans and numbers raise TypeError 1010.
    TaggedValue toAttributeName(TaggedValue value);
    // The XML name of a value: a QName's local name, URI and attribute
    // mark; for other values "@" makes an attribute, "*" any name, the
    // namespace the current public one (TypeError 1010 for null and
    // undefined).
    void toXmlName(TaggedValue value, Multiname& out);
    // An unqualified XML name with the default XML namespace added to its
    // namespaces when they lack it.
    void qualifyXmlName(const Multiname& in, Multiname& out);
    // The default XML namespace of the running method; TypeError 1082 when
    // none is set.
    Namespace* getDefaultNamespace();

    // ---- Block reading ----
    // An ABC variable-length integer; VerifyError 1107 at 2^30 or more.
    uint32_t readU30(const uint8_t*& position);

    // ---- Class aliases (ToplevelAliases.cpp) ----
    // TypeError 2007 for a null class or alias, ArgumentError 2085 for an
    // empty alias. A class registered earlier for the alias under the same
    // domain environment loses its alias.
    void registerClassAlias(String* alias, ClassClosure* cls);
    // TypeError 2007 / ArgumentError 2085 as above; ReferenceError 1014 for
    // an alias no class is registered for.
    ClassClosure* getClassByAlias(String* alias);
    // The alias registered for the class of `instanceTraits`, else "".
    String* getAliasOfClass(Traits* instanceTraits);
    // The class registered for `alias`, else Object's class object, so that
    // an unknown alias decodes as a plain object.
    ClassClosure* getClassOfAlias(String* alias);

    // ---- Script functions of the core library (ToplevelGlobalFunctions.cpp) ----
    // The package functions whose natives the core library's glue binds
    // on the toplevel. A String argument that arrives as null reads as
    // "null".
    // URIError 1052 for malformed escapes or UTF-8; decodeURI keeps the
    // escapes of reserved characters.
    String* decodeURI(String* uri);
    String* decodeURIComponent(String* uri);
    // URIError 1052 for an unpaired surrogate; encodeURI leaves reserved
    // characters as they are.
    String* encodeURI(String* uri);
    String* encodeURIComponent(String* uri);
    String* escape(String* s);
    String* unescape(String* s);
    bool isNaN(double n);
    bool isFinite(double n);
    // The longest leading number; NaN when there is none.
    double parseInt(String* s, int32_t radix);
    double parseFloat(String* s);
    bool isXMLName(TaggedValue str);
    // Whether the running code has the fix of a numbered bug.
    bool bugzilla(int32_t n);
    // A full memory barrier.
    void mfence();
    // Compare-and-swap of the 32-bit word at `addr` of the running code's
    // domain memory: the expected value when swapped, else the word found.
    // RangeError 1506 for an unaligned address or one past the end.
    int32_t casi32(int32_t addr, int32_t expectedVal, int32_t newVal);
    // The class alias functions as script calls them; the class argument
    // is checked to be a class (TypeError 1034).
    void scriptRegisterClassAlias(String* aliasName, ScriptInstance* classObject);
    ScriptInstance* scriptGetClassByAlias(String* aliasName);
    TaggedValue describeTypeJSON(TaggedValue o, uint32_t flags);
    // The qualified name of the value's type ("*" for none).
    String* getQualifiedClassName(TaggedValue value);
    // The name of the base of the value's class; null at the root or when
    // the base is Class.
    String* getQualifiedSuperclassName(TaggedValue value);

    // ---- Shared objects (ToplevelAliases.cpp) ----
    // The first registration of an id wins.
    void registerSharedObject(int32_t id, ScriptInstance* object);
    ScriptInstance* lookupSharedObject(int32_t id);

    // ---- Hooks the player's toplevel overrides (ToplevelHooks.cpp) ----
    // Whether the running code may use privileged operations.
    virtual bool isPrivilegedCode();
    // The character-set id of a character-set name; ArgumentError 2008
    // (naming "charSet") for one this toplevel cannot convert.
    virtual int32_t charsetId(String* name);
    // `length` bytes of `source` in character set `charset` as a string.
    virtual String* decodeBytes(DataInput* source, uint32_t length, int32_t charset);
    // Writes `text` in character set `charset` to `sink`.
    virtual void encodeString(String* text, int32_t charset, DataOutput* sink);
    // `text` converted from the platform's character set when the code-page
    // setting is on; none otherwise.
    virtual String* fromPlatformCodePage(const char* text);
    // One value in object encoding `encoding`; ArgumentError 1508 below 3.
    // The core library's codec, through the core's library hooks.
    virtual TaggedValue readObject(uint32_t encoding, DataInput* input);
    virtual void writeObject(uint32_t encoding, DataOutput* output, TaggedValue value);
    // Called by the ByteArray constructor with the new array.
    virtual void byteArrayCreated(ScriptInstance* array);
    // The domain environment class aliases are registered under; none while
    // the builtin environment is not set.
    virtual DomainEnv* classAliasDomainEnv();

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
    // The domain environment of the innermost running method; none when no
    // script runs.
    DomainEnv* runningDomainEnv() const;

    AvmCore* const m_core;
    TXgc::GCMember<ScriptEnvironment> m_builtinEnvironment;
    TXgc::GCMember<BuiltinClassTable> m_builtinClasses;
    TXgc::RCMember<ClassClosure> m_objectClass;

private:
    // The per-alias table of `alias` (registration key to class), made on
    // demand when `create`; none otherwise.
    ValueHashtableWeakKeys* aliasTable(String* alias, bool create);
    // The class registered for `alias`: along the running domain
    // environment's chain, then under this toplevel.
    TaggedValue lookupAlias(String* alias);

    // Instance traits to alias; the traits are held weakly.
    TXgc::GCMember<ValueHashtableWeakKeys> m_classToAlias;
    // Interned alias to the index of its table in m_aliasTables (the tables
    // are not values a table could hold).
    TXgc::GCMember<PlainValueHashtableHolder> m_aliasRegistry;
    // The per-alias tables. Nothing else refers to them, so they live in a
    // collector list this object traces.
    TXgc::GCList<ValueHashtableWeakKeys> m_aliasTables;
    // Integer id to object.
    TXgc::GCMember<PlainValueHashtableHolder> m_sharedObjects;
};

}  // namespace Nerith
