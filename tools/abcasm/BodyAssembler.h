// BodyAssembler: writes the code of one method body instruction by
// instruction, the way tests and benchmarks need real bodies without a
// compiler: opcodes with their operands, labels that branches, switches and
// exception handlers name before or after they are placed, and debug lines.
//
// Nothing is checked beyond what writing needs (operands fit their fields,
// every named label is placed): bodies that the verifier must refuse are
// written just as easily, and raw() writes any bytes at all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/abcgen/AbcFile.h"
#include "vm/abc/Opcodes.h"

namespace AbcAsm {

using Nerith::Opcode;

struct Label {
    uint32_t id = 0;
};

// The four limits of a body's frame.
struct BodyLimits {
    uint32_t maxStack = 8;
    uint32_t localCount = 1;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 2;
};

class BodyAssembler {
public:
    Label newLabel();
    // The label stands for the current offset.
    BodyAssembler& place(Label label);
    uint32_t offset() const { return uint32_t(m_code.size()); }

    // An opcode without operands, or with one or two u30 operands.
    BodyAssembler& op(Opcode opcode);
    BodyAssembler& op(Opcode opcode, uint32_t operand);
    BodyAssembler& op(Opcode opcode, uint32_t first, uint32_t second);
    BodyAssembler& pushByte(int8_t value);
    // The 16-bit operand, written as a u30 of its bits (as compilers do).
    BodyAssembler& pushShort(int16_t value);
    // A jump or conditional branch to `target`: its s24 offset counts from
    // the end of the instruction.
    BodyAssembler& branch(Opcode opcode, Label target);
    // Offsets count from the switch's own start.
    BodyAssembler& lookupSwitch(Label defaultTarget, std::initializer_list<Label> cases);
    BodyAssembler& debugLine(uint32_t line);
    BodyAssembler& debugFile(uint32_t stringIndex);
    // Any bytes, unchecked.
    BodyAssembler& raw(std::initializer_list<uint8_t> bytes);

    // Control moves to `target` when a value of the type named by the
    // multiname `type` (0: any) is thrown in [from, to).
    BodyAssembler& handler(Label from, Label to, Label target, uint32_t type = 0, uint32_t name = 0);

    // The body of `method` with every label resolved. Throws
    // AbcGen::AbcOutputError when a named label was never placed or an
    // offset does not fit.
    AbcGen::AbcBody finish(uint32_t method, const BodyLimits& limits) const;

private:
    struct Fixup {
        uint32_t at;    // where the s24 goes
        uint32_t base;  // the offset it counts from
        uint32_t label;
    };
    struct PendingHandler {
        uint32_t from, to, target, type, name;
    };

    void appendU30(uint64_t value);
    void appendS24Fixup(uint32_t base, Label label);
    uint32_t resolved(uint32_t label) const;

    std::vector<uint8_t> m_code;
    std::vector<int64_t> m_labels;  // -1 while unplaced
    std::vector<Fixup> m_fixups;
    std::vector<PendingHandler> m_handlers;
};

}  // namespace AbcAsm
