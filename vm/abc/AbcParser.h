// AbcParser: turns one byte-code block into a PoolObject: its constant pool,
// one MethodInfo per method, the Traits of every instance type, class type,
// script and activation, and the registration of every top-level definition.
//
// Blocks never come from content as byte code. The two library blocks and
// every compiled-in block are parsed with a NativeBindingInstaller, which
// says for each method whether it is native, compiled or byte code; a block
// handed over without one must be the 24-byte stub that names a compiled-in
// block (AbcStubSelection.h), and anything else is refused.
//
// Parsing is eager for structure and lazy for values: every section is
// walked and every index checked, with no read past the end of the block,
// while strings, signatures, type names in trait lists and method bodies are
// only located (the pool, the method and the type read them on first need).
//
// Files: AbcParser.cpp (entry, version, primitive and index readers),
// AbcParserConstants.cpp (the constant pool), AbcParserMethods.cpp (methods,
// metadata, bodies), AbcParserTypes.cpp (instances, classes, scripts, trait
// lists and the registration of definitions).
//
// Every failure is a VerifyError raised through verifyError, the one place
// that turns an id into a thrown error.
//
// The core library block (AbcParseEnvironment::coreLibrary) fills the core's
// builtin type record as it is read: its first base-less instance type is
// Object, the other builtin instance types and void are recorded between
// the instances and the classes, the class-side types after the classes.
// Every class type then has the core's Class type as base and every script
// type its Object type; a block parsed while the core has no library falls
// back to no base for class types and its own first base-less class for
// scripts.
//
// Not built yet (each arrives with what it needs):
//   - error objects: the parser runs without a toplevel, so verifyError
//     throws the bare error id (see ToplevelVerifyError.h);
//   - class creators, the core's running method counter, the debugger's
//     method records and the verbose section dump (only the version line is
//     written).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "memory/GCList.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/PoolErrors.h"
#include "vm/types/TraitsKinds.h"

namespace Nerith {

class AvmCore;
class Domain;
class MethodInfo;
class Multiname;
class Namespace;
class NamespaceSet;
class NativeBindingInstaller;
class PoolBytes;
class PoolObject;
class String;
class Toplevel;
class Traits;
struct AotAbcDescriptorTable;

// The ids the parser raises.
enum AbcErrorId : int32_t {
    kAbcMethodIndexRange = 1027,        // "Method_info %1 exceeds method_count=%2."
    kAbcClassNotFound = 1014,           // "Class %1 could not be found."
    kAbcCpoolIndexRange = 1032,         // "Cpool index %1 is out of range %2."
    kAbcCpoolWrongType = 1033,          // "Cpool entry %1 is wrong type."
    kAbcNotAbcFile = 1042,              // "Not an ABC file.  major_version=%1 minor_version=%2."
    kAbcUnsupportedTrait = 1045,        // "Unsupported traits kind=%1."
    kAbcMethodBeforeDefinition = 1046,  // "MethodInfo-%1 referenced before definition."
    kAbcClassBeforeDefinition = 1059,   // "ClassInfo-%1 is referenced before definition."
    kAbcClassIndexRange = 1060,         // "ClassInfo %1 exceeds class_count=%2."
    kAbcAlreadyBound = 1071,            // "Function %1 has already been bound to %2."
    kAbcNativeInLoadedCode = 1079,      // "Native methods are not allowed in loaded code."
    kAbcIllegalNamespace = 1080,        // "Illegal value for namespace."
    kAbcExtendsFinal = 1103,            // "Class %1 cannot extend final base class."
    kAbcCorrupt = 1107,                 // "The ABC data is corrupt, attempt to read out of bounds."
    kAbcCannotExtend = 1110,            // "%1 cannot extend %2."
    kAbcCannotImplement = 1111,         // "%1 cannot implement %2."
    kAbcDuplicateBody = 1121,           // "Method %1 has a duplicate method body."
    kAbcInterfaceBody = 1122,           // "Interface method %1 has illegal method body."
};

// The engine sizes that types without a native class start from: whoever
// parses supplies them (the core passes the sizes of ScriptInstance and
// ClassClosure, AvmCore::parseEnvironment).
struct PlainObjectSizes {
    uint16_t scriptObject = 0;  // instances, scripts, activations
    uint16_t classObject = 0;   // class types
};

// What a parse runs in, besides the block and its installer.
struct AbcParseEnvironment {
    AvmCore* core = nullptr;
    Toplevel* toplevel = nullptr;  // receives raised errors; none at start-up
    Domain* domain = nullptr;      // where definitions go (see above)
    int32_t apiVersion = 36;
    PlainObjectSizes plainSizes;
    // The blocks a stub may select.
    const AotAbcDescriptorTable* compiledBlocks = nullptr;
    // The block is the core library (see above); only the core's
    // initBuiltinPool parses one.
    bool coreLibrary = false;
};

class AbcParser {
public:
    // ---- Entry ----
    // Parses `data` with `installer`, or, without one, the compiled-in block
    // that the stub in `data` selects. Raises 1107 for anything else and for
    // a parse that fails without raising.
    static PoolObject* decode(const AbcParseEnvironment& env, PoolBytes* data,
                              NativeBindingInstaller* installer);
    // 0 for an accepted version word (0.0, 46.16 and 47.12), 1107 for fewer
    // than 4 bytes, 1042 for any other version.
    static int32_t checkVersion(std::span<const uint8_t> data);

    // The one way the parser fails. Until error objects exist the thrown
    // script value is the id; the arguments are those of the message.
    [[noreturn]] static void verifyError(AvmCore* core, int32_t id,
                                         std::initializer_list<PoolErrorArg> args = {});

private:
    AbcParser(const AbcParseEnvironment& env, PoolBytes* data, NativeBindingInstaller* installer);

    // The sections in block order; null when a section failed without
    // raising.
    PoolObject* parse();
    void readConstantPool();
    void readIntegerConstants();
    void readStringConstants();
    void readNamespaces();
    // Marks versioned every public URI that one of the `count` namespace
    // entries at the current position carries with a version marker, and
    // comes back to the position.
    void registerMarkedUris(uint32_t count);
    void readNamespaceSets();
    void readMultinames();
    void checkTypeNames();
    void readMethods();
    void readMetadata();
    void readInstances();
    void readClasses();
    void readScripts();
    void readBodies();

    // ---- Types (AbcParserTypes.cpp) ----
    struct TraitsShape {
        uint16_t instanceSize;
        uint16_t slotOffset;
        Traits* base;
        Namespace* ns;
        String* name;
        MethodInfo* script;  // the script whose definitions are registered
        uint32_t position;   // of the declaration (instance_info, class_info, ...)
        TraitsPosKind kind;
        Namespace* protectedNamespace;
        bool isFinal;
    };
    // Reads a trait list at the current position into a new type.
    Traits* readTraits(const TraitsShape& shape);
    // The trait's name: a qualified name, or a set in a pool that may hold
    // natives, with its namespaces as a set in `set`.
    uint32_t readTraitName(Multiname& name, NamespaceSet*& set);
    // The native class entry of class `index` when it gives sizes.
    void instanceSizeFor(uint32_t classIndex, Traits* base, uint16_t& size, uint16_t& slotOffset);
    // The core library's steps between and after the instances and classes.
    void recordBuiltinInstanceTypes();
    // The base of every script type.
    Traits* scriptBaseType() const;
    void bindInitializer(MethodInfo* init, Traits* type);
    void registerScriptDefinition(const Multiname& name, NamespaceSet* set, MethodInfo* script);
    void registerClassDefinition(const Multiname& name, NamespaceSet* set, Traits* instanceType);
    void addPoolType(const Multiname& name, NamespaceSet* set, Traits* type);
    // The namespace a definition is registered under.
    Namespace* definitionNamespace(NamespaceSet* set);
    // Whether metadata entry `metadataIndex` has the name `name`.
    bool metadataNamed(uint32_t metadataIndex, CoreString name);
    void applyExecPolicy(MethodInfo* method, uint32_t metadataIndex);
    // The type a return type must name for the Number adapter.
    Traits* numberType() const;

    // ---- Primitive readers: each checks the bounds first (1107) ----
    uint8_t readU8();
    uint32_t readU30();
    uint32_t readU32();
    int32_t readS32();
    double readD64();
    // A count that cannot exceed the bytes left.
    uint32_t readCount();
    void skipBytes(uint32_t count);
    uint32_t position() const { return uint32_t(m_in.position()); }
    void seek(uint32_t position) { m_in = AbcDecoder(m_bytes, position); }

    // ---- Index readers ----
    Namespace* namespaceAt(uint32_t index);
    Namespace* readNamespace();
    // 1032 for 0 and for an index beyond the strings.
    void checkStringIndex(uint32_t index);
    String* stringAt(uint32_t index);
    // A name index (0 for none), checked but not made into a string.
    void skipString();
    void readTypeName(Multiname& name);
    // The name's multiname index.
    uint32_t readQName(Multiname& name);
    MethodInfo* readMethod();
    MethodInfo* methodAt(uint32_t index);

    [[noreturn]] void fail(int32_t id, std::initializer_list<PoolErrorArg> args = {}) {
        verifyError(m_core, id, args);
    }

    AvmCore* const m_core;
    const AbcParseEnvironment& m_env;
    PoolBytes* const m_data;
    NativeBindingInstaller* const m_installer;
    std::span<const uint8_t> m_bytes;
    AbcDecoder m_in;
    PoolObject* m_pool = nullptr;
    // The section counts as the block gives them (the pool keeps room for
    // at least one entry of each).
    uint32_t m_stringCount = 0;
    uint32_t m_namespaceCount = 0;
    uint32_t m_namespaceSetCount = 0;
    uint32_t m_multinameCount = 0;
    uint32_t m_methodCount = 0;
    uint32_t m_metadataCount = 0;
    uint32_t m_classCount = 0;
    // The name index of each metadata entry.
    std::vector<uint32_t> m_metadataNames;
    // The instance types by class index.
    TXgc::GCList<Traits> m_instances;
    // The first instance type without base of this block: the base of its
    // script types while the core records no Object type.
    Traits* m_objectType = nullptr;
    // The last execution-policy value parsed, by its text.
    String* m_lastPolicyText = nullptr;
    double m_lastPolicyValue = 0;
};

}  // namespace Nerith
