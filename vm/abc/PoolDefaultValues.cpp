// Default values of parameters and slots: a constant of the pool, checked
// against the declared type. Int and uint constants beyond the integer range
// are boxed once and cached, so that every read of a default gives the same
// value.
#include <optional>

#include "vm/core/AvmCore.h"
#include "vm/numbers/MathUtils.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolErrors.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// The builtin code of a declared type; null is the any type.
uint8_t builtinOf(const Traits* type) {
    return type == nullptr ? uint8_t(kBuiltinAny) : uint8_t(type->builtinType());
}

// What a parameter or slot of the type holds before anything is stored.
TaggedValue zeroOfType(AvmCore* core, const Traits* type) {
    switch (builtinOf(type)) {
        case kBuiltinAny:
            return kUndefinedValue;
        case kBuiltinBoolean:
            return kFalseValue;
        case kBuiltinInt:
        case kBuiltinUint:
            return kZeroValue;
        case kBuiltinNumber:
            return core->nanValue();
        case kBuiltinString:
            return kNullStringValue;
        case kBuiltinNamespace:
            return kNullNamespaceValue;
        default:
            return kNullObjectValue;
    }
}

bool isNamespaceConstant(uint8_t kind) {
    return kind == kConstantPrivateNs || kind == kConstantNamespace ||
           (kind >= kConstantPackageNamespace && kind <= kConstantStaticProtectedNs);
}

}  // namespace

std::optional<uint32_t> PoolObject::sectionCount(uint8_t kind) const {
    if (kind == kConstantUtf8)
        return stringCount();
    if (kind == kConstantInt)
        return intCount();
    if (kind == kConstantUInt)
        return uintCount();
    if (kind == kConstantDouble)
        return doubleCount();
    if (isNamespaceConstant(kind))
        return namespaceCount();
    return std::nullopt;
}

TaggedValue PoolObject::cachedNumberValue(TXgc::TaggedValueList& cache, uint32_t index, double value) {
    const TaggedValue cached = cache.get(index);
    if (cached != kNullObjectValue)
        return cached;
    const TaggedValue boxed = m_core->doubleToValue(value);
    cache.set(index, boxed);
    return boxed;
}

TaggedValue PoolObject::defaultValueFor(Toplevel* toplevel, uint32_t index, uint8_t kind,
                                        Traits* declaredType) {
    if (index == 0)
        return zeroOfType(m_core, declaredType);

    const std::optional<uint32_t> count = sectionCount(kind);
    if (count && index >= *count) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorCpoolIndexOutOfRange, {index, *count});
        return kUndefinedValue;
    }

    TaggedValue value;
    switch (kind) {
        case kConstantUtf8:
            value = stringValue(stringAt(index));
            break;
        case kConstantInt: {
            const int32_t number = intConstant(index);
            value = fitsIntegerValue(number) ? integerValue(number)
                                             : cachedNumberValue(m_intValues, index, double(number));
            break;
        }
        case kConstantUInt: {
            const uint32_t number = uintConstant(index);
            value = fitsIntegerValue(number) ? integerValue(int32_t(number))
                                             : cachedNumberValue(m_uintValues, index, double(number));
            break;
        }
        case kConstantDouble:
            value = doubleConstant(index);
            break;
        case kConstantFalse:
            value = kFalseValue;
            break;
        case kConstantTrue:
            value = kTrueValue;
            break;
        case kConstantNull:
            value = kNullObjectValue;
            break;
        default:
            if (!isNamespaceConstant(kind)) {
                if (toplevel != nullptr)
                    raiseVerifyError(toplevel, kErrorIllegalDefaultValue, {declaredType});
                return kUndefinedValue;
            }
            value = namespaceAt(index)->toValue();
            break;
    }

    if (!defaultFitsType(value, declaredType)) {
        if (toplevel != nullptr) {
            if (declaredType == nullptr)
                raiseVerifyError(toplevel, kErrorCorruptAbc);
            raiseVerifyError(toplevel, kErrorIllegalDefaultValue, {declaredType});
        }
        return kUndefinedValue;
    }
    return value;
}

bool PoolObject::defaultFitsType(TaggedValue value, Traits* declaredType) {
    switch (builtinOf(declaredType)) {
        case kBuiltinAny:
            return true;
        case kBuiltinBoolean:
            return isBooleanValue(value);
        case kBuiltinInt:
            // An integral double that int cannot hold would not survive the
            // store, so it does not fit either.
            return isIntegerValue(value) ||
                   (isDoubleValue(value) &&
                    doubleOf(value) == double(saturatingDoubleToInt32(doubleOf(value))));
        case kBuiltinUint:
            return (isIntegerValue(value) && integerOf(value) >= 0) ||
                   (isDoubleValue(value) &&
                    doubleOf(value) == double(saturatingDoubleToUint32(doubleOf(value))));
        case kBuiltinNumber:
            return isNumberValue(value);
        case kBuiltinNamespace:
            return isNull(value) || kindOf(value) == kTagNamespace;
        case kBuiltinObject:
            return value != kUndefinedValue;
        case kBuiltinString:
            return isNull(value) || kindOf(value) == kTagString;
        default:
            return isNull(value);
    }
}

}  // namespace Nerith
