// The operand stack of CFF DICTs and charstrings: 48 numbers, each kept in
// the form it was written in (integer, 16.16 or 2.30 fixed point) and
// converted only when an operator reads it.
#pragma once

#include <cstdint>

#include "text/engine/layout/FontError.h"

enum CFFOperandKind : uint8_t {
    kOperandFixed = 0,     // 16.16
    kOperandFraction = 1,  // 2.30
    kOperandInteger = 2,
};

struct CFFOperand {
    int32_t value;
    uint8_t kind;
};

struct OperandStack {
    static constexpr int32_t kCapacity = 48;
    CFFOperand entries[kCapacity];
    int32_t count = 0;
    FontError* err = nullptr;

    // A 49th operand is dropped (kind 2).
    void push(int32_t value, uint8_t kind);
    void clear() { count = 0; }
    // Operand i counted from the bottom; a missing one is kind 2 and 0.
    int32_t fixedAt(int32_t i) const;
    int32_t fractionAt(int32_t i) const;
    int32_t integerAt(int32_t i) const;  // kind 2 unless written as an integer
    // The same from the top, removing it.
    int32_t popFixed();
    int32_t popFraction();
    int32_t popInteger();
};

int32_t operandToFixed(const CFFOperand& operand);
int32_t operandToFraction(const CFFOperand& operand);
