// The resolved description of a block that the semantic pass builds from the
// syntax trees: qualified names, resolved types, checked constant values, the
// class, method and script indices and the slot layouts. The ABC writer and
// the C++ constants writer read only this model.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/abcgen/Ast.h"
#include "tools/abcgen/Manifest.h"
#include "vm/types/SlotLayout.h"

namespace AbcGen {

// Namespace kinds, valued as their constant kinds in the block format.
enum class NamespaceKind : uint8_t {
    Private = 0x05,
    Namespace = 0x08,  // a declared namespace (namespace X = "uri"), and interface members
    Package = 0x16,    // public: class members in the empty URI, package definitions in the package's URI
    PackageInternal = 0x17,
    Protected = 0x18,
    StaticProtected = 0x1A,
};

// Identity of a namespace. Private namespaces are never shared: `owner` tells
// them apart (the class or the file they belong to).
struct NamespaceId {
    NamespaceKind kind = NamespaceKind::Package;
    std::string uri;
    const void* owner = nullptr;

    bool operator==(const NamespaceId& other) const = default;
    std::string describe() const;
};

struct QualifiedName {
    NamespaceId ns;
    std::string name;

    bool operator==(const QualifiedName& other) const = default;
    // "uri::name", or the bare name in the empty public namespace.
    std::string describe() const;
};

struct TypeInfo;

// A resolved type annotation: '*', 'void', or a class (with the element type
// for Vector.<T>).
struct ResolvedType {
    enum class Kind : uint8_t { Any, Void, Class };
    Kind kind = Kind::Any;
    const TypeInfo* type = nullptr;
    std::shared_ptr<const ResolvedType> parameter;

    bool operator==(const ResolvedType& other) const;
    std::string describe() const;
};

// A constant initialiser or default after checking it against its type, in
// the constant kind it is written with.
struct ConstantValue {
    enum class Kind : uint8_t { None, Int, UInt, Double, String, True, False, Null, Namespace };
    Kind kind = Kind::None;  // None: no value, the type's zero (undefined for '*')
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    double doubleValue = 0.0;
    std::string text;  // String, and the URI of a Namespace
};

// A slot-holding trait: var, const, or a class defined by a script.
struct SlotInfo {
    enum class Kind : uint8_t { Var, Const, Class };
    Kind kind = Kind::Var;
    QualifiedName name;
    std::vector<uint16_t> apiLevels;  // version marks of the name, empty for none
    ResolvedType type;
    ConstantValue value;
    const TypeInfo* classType = nullptr;  // Kind::Class
    const std::vector<Metadata>* metadata = nullptr;
    SourceLocation location;
    std::string cppPrefix;  // "AS3_" for a name in the custom namespace AS3; names C++ constants
    // Layout: index among all slots of the type (inherited ones first) and byte
    // offset from the area anchor (see SlotArea).
    uint32_t slotIndex = 0;
    uint32_t offset = 0;
};

// Where the offsets of a slot area count from. Native sizes are C++ sizes that
// only the compiled glue knows, so offsets are relative to one of these.
enum class SlotAnchor : uint8_t {
    PlainObject,          // end of the plain script object's engine part
    NativeInstanceSlots,  // the slot area that the native instance class fixes
    AfterNativeInstance,  // end of a native instance class (anchorType)
    PlainClass,           // end of a plain class object
    NativeClassSlots,     // the slot area that the native class object fixes
    PlainScript,          // end of the plain script object (scripts and activations)
};

struct SlotArea {
    SlotAnchor anchor = SlotAnchor::PlainObject;
    const TypeInfo* anchorType = nullptr;  // the native class for the native anchors
    uint32_t inheritedSlotCount = 0;
    uint32_t start = 0;  // relative to the anchor
    uint32_t end = 0;    // relative to the anchor, aligned
};

struct ResolvedParameter {
    std::string name;
    ResolvedType type;
    std::optional<ConstantValue> defaultValue;
    SourceLocation location;
};

struct Signature {
    std::vector<ResolvedParameter> parameters;
    bool hasRest = false;
    ResolvedType returnType;

    size_t optionalCount() const;
};

enum class MethodRole : uint8_t {
    Method,
    Getter,
    Setter,
    Constructor,
    ClassInitializer,
    ScriptInitializer,
    InnerFunction,
};

struct MethodModel {
    uint32_t index = 0;  // in the block; meaningful for the block's own methods
    MethodRole role = MethodRole::Method;
    std::string abcName;  // the name written with the method; empty for none
    Signature signature;
    bool isNative = false;
    bool isInterfaceMethod = false;  // has no body
    bool needsActivation = false;
    bool needsArguments = false;  // its compiled function gets the actual argument list
    std::vector<SlotInfo> activationSlots;
    SlotArea activationArea;
    std::string nativeHandler;  // from [native("...")]
    std::vector<MethodModel*> innerFunctions;
    SourceLocation location;

    bool hasBody() const { return !isNative && !isInterfaceMethod; }
};

// A method, getter or setter trait.
struct MemberInfo {
    enum class Kind : uint8_t { Method, Getter, Setter };
    Kind kind = Kind::Method;
    QualifiedName name;
    std::vector<uint16_t> apiLevels;
    MethodModel* method = nullptr;
    bool isFinal = false;
    bool isOverride = false;
    const std::vector<Metadata>* metadata = nullptr;
    SourceLocation location;
    std::string cppPrefix;  // as for SlotInfo
};

struct TraitList {
    std::vector<SlotInfo> slots;
    std::vector<MemberInfo> members;
    SlotArea area;
};

// The engine classes that a native script class is paired with.
struct NativeClassInfo {
    std::string classType;
    std::string instanceType;          // empty: instances are plain script objects
    std::string gc;                    // "exact" or "conservative"; empty when not given
    std::string construct;             // how script may construct it; empty when not given
    bool sameBlockSubclasses = false;  // extend = "block": only classes of its own block may extend it
    bool plainSubclasses = false;      // subclasses = "plain": script subclasses are plain script objects
};

struct TypeInfo {
    const ClassDecl* decl = nullptr;
    const SourceFile* file = nullptr;
    const PackageDecl* package = nullptr;
    bool inBlock = false;
    QualifiedName name;
    std::vector<uint16_t> apiLevels;
    std::string dottedName;  // "a.b.C"
    const TypeInfo* base = nullptr;
    std::vector<const TypeInfo*> interfaces;
    bool isInterface = false;
    bool isFinal = false;
    bool isDynamic = false;
    std::optional<NativeClassInfo> native;
    NamespaceId privateNs;
    NamespaceId protectedNs;
    NamespaceId staticProtectedNs;
    NamespaceId interfaceNs;  // interfaces: the namespace of their methods
    TraitList instanceTraits;
    TraitList classTraits;
    MethodModel* constructor = nullptr;
    MethodModel* classInitializer = nullptr;
    uint32_t classIndex = 0;  // block classes only
};

struct ScriptInfo {
    const SourceFile* file = nullptr;
    uint32_t index = 0;
    NamespaceId privateNs;
    TraitList traits;  // classes, package variables, constants, namespaces and functions
    MethodModel* initializer = nullptr;
};

struct BlockModel {
    const Manifest* manifest = nullptr;
    std::deque<TypeInfo> types;  // every type seen, the block's and the referenced ones
    std::deque<MethodModel> methodStorage;
    std::deque<ScriptInfo> scriptStorage;  // every file seen, the block's and the referenced ones
    std::vector<TypeInfo*> classes;        // the block's, by class index
    std::vector<MethodModel*> methods;     // the block's, by method index
    std::vector<ScriptInfo*> scripts;      // the block's, by script index
};

// Storage kind of a slot of the given type.
Nerith::SlotStorage storageOf(const ResolvedType& type);

// Whether a type is the class of the top-level package with the given name
// ("int", "Number", "Object" ...).
bool isTopLevelClass(const TypeInfo* type, const char* name);

}  // namespace AbcGen
