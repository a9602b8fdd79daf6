// Operand conversions between the three number forms, saturating where a
// value does not fit the wanted form.
#include "text/engine/cff/OperandStack.h"

#include <limits>

namespace {

enum OperandStackSite : uint32_t {
    kSiteOverflow = 1,
    kSiteMissing = 2,
    kSiteNotInteger = 3,
};

int32_t saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

}  // namespace

int32_t operandToFixed(const CFFOperand& o) {
    switch (o.kind) {
    case kOperandInteger: return saturate(int64_t(o.value) * 65536);
    case kOperandFraction: return (o.value + 8192) >> 14;
    default: return o.value;
    }
}

int32_t operandToFraction(const CFFOperand& o) {
    switch (o.kind) {
    case kOperandInteger: return saturate(int64_t(o.value) << 30);
    case kOperandFixed: return saturate(int64_t(o.value) * 16384);
    default: return o.value;
    }
}

void OperandStack::push(int32_t value, uint8_t kind) {
    if (count >= kCapacity) {
        setStatus(err, kFontKindStackOverflow, kFontModuleOperandStack, kSiteOverflow);
        return;
    }
    entries[count++] = {value, kind};
}

int32_t OperandStack::fixedAt(int32_t i) const {
    if (i < 0 || i >= count) {
        setStatus(err, kFontKindStackOverflow, kFontModuleOperandStack, kSiteMissing);
        return 0;
    }
    return operandToFixed(entries[i]);
}

int32_t OperandStack::fractionAt(int32_t i) const {
    if (i < 0 || i >= count) {
        setStatus(err, kFontKindStackOverflow, kFontModuleOperandStack, kSiteMissing);
        return 0;
    }
    return operandToFraction(entries[i]);
}

int32_t OperandStack::integerAt(int32_t i) const {
    if (i < 0 || i >= count) {
        setStatus(err, kFontKindStackOverflow, kFontModuleOperandStack, kSiteMissing);
        return 0;
    }
    if (entries[i].kind != kOperandInteger) {
        setStatus(err, kFontKindStackOverflow, kFontModuleOperandStack, kSiteNotInteger);
        return 0;
    }
    return entries[i].value;
}

int32_t OperandStack::popFixed() {
    int32_t v = fixedAt(count - 1);
    if (count > 0)
        --count;
    return v;
}

int32_t OperandStack::popFraction() {
    int32_t v = fractionAt(count - 1);
    if (count > 0)
        --count;
    return v;
}

int32_t OperandStack::popInteger() {
    int32_t v = integerAt(count - 1);
    if (count > 0)
        --count;
    return v;
}
