// TypeDescriptionBuilder: the description of a value's type as a tree of
// plain script objects and arrays (its name, flags, bases, interfaces,
// members and metadata), for the reflection natives of the core library:
// describeTypeJSON returns the tree, describeType turns it into XML, and
// JSON.stringify lists the readable members of sealed objects with it.
//
// A builder lives for one call. Members are listed in declaration order,
// from the root of the class chain down (an override keeps the place of
// the member it replaces), so a description never depends on addresses.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class MethodInfo;
class PoolObject;
class ScriptInstance;
class String;
class Toplevel;
class Traits;

class TypeDescriptionBuilder {
public:
    // The request flags (the core library's constants of the same names).
    enum Flags : uint32_t {
        kHideNsUriMethods = 1,
        kIncludeBases = 2,
        kIncludeInterfaces = 4,
        kIncludeVariables = 8,
        kIncludeAccessors = 16,
        kIncludeMethods = 32,
        kIncludeMetadata = 64,
        kIncludeConstructor = 128,
        kIncludeTraits = 256,
        kUseInstanceTraits = 512,
        kHideObject = 1024,
    };

    explicit TypeDescriptionBuilder(Toplevel* toplevel);
    TypeDescriptionBuilder(const TypeDescriptionBuilder&) = delete;
    TypeDescriptionBuilder& operator=(const TypeDescriptionBuilder&) = delete;

    // The top record, or null when the value's type has none (an integer
    // described with kUseInstanceTraits).
    TaggedValue describeType(TaggedValue value, uint32_t flags);
    // The qualified name of the value's type; "*" for none.
    String* getQualifiedClassName(TaggedValue value);
    // The name of the base of the value's class; null at the root, or when
    // the base is the type of Class.
    String* getQualifiedSuperclassName(TaggedValue value);

    // The key strings of the records, by index.
    enum Key : uint32_t {
        kAccess, kAccessors, kApi, kAsterisk, kBases, kConstructor, kDeclaredBy, kEmpty, kInterfaces,
        kIsDynamic, kIsFinal, kIsStatic, kKey, kMetadata, kMethod, kMethods, kName, kNative, kOptional,
        kParameters, kReadonly, kReadwrite, kReturnType, kTraits, kType, kUri, kValue, kVariables,
        kWriteonly, kKeyCount
    };

private:
    Traits* typeOf(TaggedValue value);
    String* typeName(Traits* type);
    String* key(Key index);
    ScriptInstance* newRecord();
    ScriptInstance* newArray();
    void set(ScriptInstance* record, Key name, TaggedValue value);
    void append(ScriptInstance* array, TaggedValue value);

    TaggedValue traitsRecord(Traits* type, uint32_t flags);
    // The accessors, methods and variables parts, stored into `record`.
    void describeMembers(Traits* type, uint32_t flags, ScriptInstance* record);
    TaggedValue parameterList(MethodInfo* method);
    // Appends the records of the metadata list at `position` to `list`
    // (made on first need).
    void appendMetadata(PoolObject* pool, uint32_t position, ScriptInstance*& list);
    String* poolString(PoolObject* pool, uint32_t index);

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    String* m_keys[kKeyCount] = {};
};

}  // namespace Nerith
