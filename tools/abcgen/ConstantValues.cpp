#include "tools/abcgen/ConstantValues.h"

#include <cmath>
#include <cstdint>

namespace AbcGen {

namespace {

ConstantValue make(ConstantValue::Kind kind) {
    ConstantValue value;
    value.kind = kind;
    return value;
}

// Beyond 2^53 no value fits int or uint, and doubles stop being exact.
constexpr uint64_t kExactIntegerLimit = uint64_t{1} << 53;

// The literal's value as an exact integer, when it is one small enough to
// matter for int and uint.
std::optional<int64_t> integralValue(const Literal& literal) {
    if (literal.kind == Literal::Kind::Integer) {
        if (literal.magnitude > kExactIntegerLimit) {
            return std::nullopt;
        }
        return literal.negative ? -static_cast<int64_t>(literal.magnitude)
                                : static_cast<int64_t>(literal.magnitude);
    }
    if (literal.kind == Literal::Kind::Double && std::isfinite(literal.number) &&
        std::trunc(literal.number) == literal.number &&
        std::fabs(literal.number) <= static_cast<double>(kExactIntegerLimit) &&
        !(literal.number == 0.0 && std::signbit(literal.number))) {
        return static_cast<int64_t>(literal.number);
    }
    return std::nullopt;
}

ConstantValue intConstant(int64_t value) {
    ConstantValue constant = make(ConstantValue::Kind::Int);
    constant.intValue = static_cast<int32_t>(value);
    return constant;
}

ConstantValue uintConstant(int64_t value) {
    ConstantValue constant = make(ConstantValue::Kind::UInt);
    constant.uintValue = static_cast<uint32_t>(value);
    return constant;
}

ConstantValue doubleConstant(double value) {
    ConstantValue constant = make(ConstantValue::Kind::Double);
    constant.doubleValue = value;
    return constant;
}

bool fitsInt(int64_t value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

bool fitsUint(int64_t value) {
    return value >= 0 && value <= UINT32_MAX;
}

// Untyped and Object slots keep a number in the smallest kind that holds it
// exactly; a written double stays a double.
ConstantValue numberForAnyType(const Literal& literal) {
    if (literal.kind == Literal::Kind::Integer) {
        std::optional<int64_t> value = integralValue(literal);
        if (value && fitsInt(*value)) {
            return intConstant(*value);
        }
        if (value && fitsUint(*value)) {
            return uintConstant(*value);
        }
    }
    return doubleConstant(literal.number);
}

std::optional<ConstantValue> forAnyType(const Literal& literal) {
    switch (literal.kind) {
        case Literal::Kind::Undefined:
            return make(ConstantValue::Kind::None);
        case Literal::Kind::Null:
            return make(ConstantValue::Kind::Null);
        case Literal::Kind::True:
            return make(ConstantValue::Kind::True);
        case Literal::Kind::False:
            return make(ConstantValue::Kind::False);
        case Literal::Kind::Integer:
        case Literal::Kind::Double:
            return numberForAnyType(literal);
        case Literal::Kind::String: {
            ConstantValue value = make(ConstantValue::Kind::String);
            value.text = literal.text;
            return value;
        }
    }
    return std::nullopt;
}

bool isNumber(const Literal& literal) {
    return literal.kind == Literal::Kind::Integer || literal.kind == Literal::Kind::Double;
}

std::string spelling(const Literal& literal) {
    switch (literal.kind) {
        case Literal::Kind::Undefined:
            return "undefined";
        case Literal::Kind::Null:
            return "null";
        case Literal::Kind::True:
            return "true";
        case Literal::Kind::False:
            return "false";
        case Literal::Kind::String:
            return "\"" + literal.text + "\"";
        case Literal::Kind::Integer:
        case Literal::Kind::Double:
            break;
    }
    return literal.text;
}

}  // namespace

std::optional<ConstantValue> checkConstant(const Literal& literal, const ResolvedType& type,
                                           std::string& error) {
    if (literal.kind == Literal::Kind::Undefined) {
        return make(ConstantValue::Kind::None);
    }
    if (type.kind == ResolvedType::Kind::Any) {
        return forAnyType(literal);
    }
    const TypeInfo* info = type.type;
    std::optional<ConstantValue> result;
    if (type.kind == ResolvedType::Kind::Class && type.parameter == nullptr) {
        if (isTopLevelClass(info, "Object")) {
            result = forAnyType(literal);
        } else if (isTopLevelClass(info, "Boolean")) {
            if (literal.kind == Literal::Kind::True || literal.kind == Literal::Kind::False) {
                result = forAnyType(literal);
            }
        } else if (isTopLevelClass(info, "Number")) {
            if (isNumber(literal)) {
                result = doubleConstant(literal.number);
            }
        } else if (isTopLevelClass(info, "int")) {
            std::optional<int64_t> value = integralValue(literal);
            if (value && fitsInt(*value)) {
                result = intConstant(*value);
            }
        } else if (isTopLevelClass(info, "uint")) {
            std::optional<int64_t> value = integralValue(literal);
            if (value && fitsUint(*value)) {
                result = uintConstant(*value);
            }
        } else if (isTopLevelClass(info, "String")) {
            if (literal.kind == Literal::Kind::String || literal.kind == Literal::Kind::Null) {
                result = forAnyType(literal);
            }
        }
    }
    if (!result && literal.kind == Literal::Kind::Null && !isTopLevelClass(info, "Boolean") &&
        !isTopLevelClass(info, "Number") && !isTopLevelClass(info, "int") && !isTopLevelClass(info, "uint")) {
        result = make(ConstantValue::Kind::Null);
    }
    if (!result) {
        error = "value " + spelling(literal) + " does not fit type " + type.describe();
    }
    return result;
}

}  // namespace AbcGen
