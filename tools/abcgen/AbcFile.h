// A block in the shape of the byte-code format, with every name already an
// index into its constant pool. AbcBuilder fills it from the model and
// serializeAbc writes it out.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/abcgen/ConstantPool.h"

namespace AbcGen {

// Method flags of the format.
inline constexpr uint8_t kMethodNeedArguments = 0x01;
inline constexpr uint8_t kMethodNeedActivation = 0x02;
inline constexpr uint8_t kMethodNeedRest = 0x04;
inline constexpr uint8_t kMethodHasOptional = 0x08;
inline constexpr uint8_t kMethodNative = 0x20;

// Constant kinds of default values.
enum class ConstantKind : uint8_t {
    Undefined = 0x00,
    Utf8 = 0x01,
    Int = 0x03,
    UInt = 0x04,
    Double = 0x06,
    Namespace = 0x08,
    False = 0x0A,
    True = 0x0B,
    Null = 0x0C,
};

struct AbcValue {
    uint32_t index = 0;  // 0: no value, the type's zero
    ConstantKind kind = ConstantKind::Undefined;
};

struct AbcMethod {
    std::vector<uint32_t> parameterTypes;
    uint32_t returnType = 0;
    uint32_t name = 0;
    uint8_t flags = 0;
    std::vector<AbcValue> optionalValues;
};

struct AbcMetadata {
    uint32_t name = 0;
    std::vector<uint32_t> keys;  // 0 for a keyless item
    std::vector<uint32_t> values;
};

// Trait kinds and attribute bits of the format.
enum class TraitKind : uint8_t { Slot = 0, Method = 1, Getter = 2, Setter = 3, Class = 4, Const = 6 };
inline constexpr uint8_t kTraitFinal = 0x10;
inline constexpr uint8_t kTraitOverride = 0x20;
inline constexpr uint8_t kTraitHasMetadata = 0x40;

struct AbcTrait {
    uint32_t name = 0;
    TraitKind kind = TraitKind::Slot;
    uint8_t attributes = 0;  // final and override; the metadata bit is derived
    uint32_t slotId = 0;     // slots, constants and classes: 0 lets the VM number them in order
    uint32_t typeName = 0;
    AbcValue value;
    uint32_t classIndex = 0;
    uint32_t methodIndex = 0;
    std::vector<uint32_t> metadata;
};

// Instance flags of the format.
inline constexpr uint8_t kInstanceSealed = 0x01;
inline constexpr uint8_t kInstanceFinal = 0x02;
inline constexpr uint8_t kInstanceInterface = 0x04;
inline constexpr uint8_t kInstanceProtectedNs = 0x08;

struct AbcInstance {
    uint32_t name = 0;
    uint32_t superName = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces;
    uint32_t initializer = 0;
    std::vector<AbcTrait> traits;
};

struct AbcClass {
    uint32_t initializer = 0;
    std::vector<AbcTrait> traits;
};

struct AbcScript {
    uint32_t initializer = 0;
    std::vector<AbcTrait> traits;
};

// One catch handler of a body: code offsets, the caught type's multiname
// (0 catches everything) and the catch variable's name (0 for none).
struct AbcException {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t target = 0;
    uint32_t type = 0;
    uint32_t name = 0;
};

struct AbcBody {
    uint32_t method = 0;
    uint32_t maxStack = 0;
    uint32_t localCount = 0;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 0;
    std::vector<uint8_t> code;
    std::vector<AbcException> exceptions;
    std::vector<AbcTrait> traits;  // the activation's slots
};

struct AbcFile {
    ConstantPool pool;
    std::vector<AbcMethod> methods;
    std::vector<AbcMetadata> metadata;
    std::vector<AbcInstance> instances;
    std::vector<AbcClass> classes;  // one per instance
    std::vector<AbcScript> scripts;
    std::vector<AbcBody> bodies;
};

// The block's bytes, version 46.16. Throws AbcOutputError when a count or
// index does not fit the format.
std::vector<uint8_t> serializeAbc(const AbcFile& file);

}  // namespace AbcGen
