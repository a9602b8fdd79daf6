#include "tools/abcasm/BodyAssembler.h"

#include <string>

#include "tools/abcgen/AbcOutputError.h"
#include "vm/abc/AbcEncoding.h"

namespace AbcAsm {

Label BodyAssembler::newLabel() {
    m_labels.push_back(-1);
    return Label{uint32_t(m_labels.size() - 1)};
}

BodyAssembler& BodyAssembler::place(Label label) {
    m_labels.at(label.id) = int64_t(m_code.size());
    return *this;
}

void BodyAssembler::appendU30(uint64_t value) {
    AbcGen::appendCheckedU30(m_code, value, "operand");
}

BodyAssembler& BodyAssembler::op(Opcode opcode) {
    m_code.push_back(uint8_t(opcode));
    return *this;
}

BodyAssembler& BodyAssembler::op(Opcode opcode, uint32_t operand) {
    op(opcode);
    appendU30(operand);
    return *this;
}

BodyAssembler& BodyAssembler::op(Opcode opcode, uint32_t first, uint32_t second) {
    op(opcode, first);
    appendU30(second);
    return *this;
}

BodyAssembler& BodyAssembler::pushByte(int8_t value) {
    op(Opcode::pushbyte);
    m_code.push_back(uint8_t(value));
    return *this;
}

BodyAssembler& BodyAssembler::pushShort(int16_t value) {
    return op(Opcode::pushshort, uint16_t(value));
}

void BodyAssembler::appendS24Fixup(uint32_t base, Label label) {
    m_labels.at(label.id);
    m_fixups.push_back(Fixup{uint32_t(m_code.size()), base, label.id});
    m_code.insert(m_code.end(), 3, 0);
}

BodyAssembler& BodyAssembler::branch(Opcode opcode, Label target) {
    op(opcode);
    // The offset counts from the end of the instruction, just past it.
    const uint32_t at = uint32_t(m_code.size());
    appendS24Fixup(at + 3, target);
    return *this;
}

BodyAssembler& BodyAssembler::lookupSwitch(Label defaultTarget, std::initializer_list<Label> cases) {
    if (cases.size() == 0)
        throw AbcGen::AbcOutputError("a lookupswitch needs at least one case");
    const uint32_t start = offset();
    op(Opcode::lookupswitch);
    appendS24Fixup(start, defaultTarget);
    appendU30(cases.size() - 1);
    for (Label label : cases)
        appendS24Fixup(start, label);
    return *this;
}

BodyAssembler& BodyAssembler::debugLine(uint32_t line) {
    return op(Opcode::debugline, line);
}

BodyAssembler& BodyAssembler::debugFile(uint32_t stringIndex) {
    return op(Opcode::debugfile, stringIndex);
}

BodyAssembler& BodyAssembler::raw(std::initializer_list<uint8_t> bytes) {
    m_code.insert(m_code.end(), bytes.begin(), bytes.end());
    return *this;
}

BodyAssembler& BodyAssembler::handler(Label from, Label to, Label target, uint32_t type, uint32_t name) {
    m_handlers.push_back(PendingHandler{from.id, to.id, target.id, type, name});
    return *this;
}

uint32_t BodyAssembler::resolved(uint32_t label) const {
    const int64_t at = m_labels.at(label);
    if (at < 0)
        throw AbcGen::AbcOutputError("label " + std::to_string(label) + " is named but never placed");
    return uint32_t(at);
}

AbcGen::AbcBody BodyAssembler::finish(uint32_t method, const BodyLimits& limits) const {
    AbcGen::AbcBody body;
    body.method = method;
    body.maxStack = limits.maxStack;
    body.localCount = limits.localCount;
    body.initScopeDepth = limits.initScopeDepth;
    body.maxScopeDepth = limits.maxScopeDepth;
    body.code = m_code;
    for (const Fixup& fixup : m_fixups) {
        const int64_t delta = int64_t(resolved(fixup.label)) - int64_t(fixup.base);
        if (delta < -(int64_t(1) << 23) || delta >= (int64_t(1) << 23))
            throw AbcGen::AbcOutputError("a branch offset does not fit 24 bits");
        const uint32_t bits = uint32_t(delta);
        body.code[fixup.at] = uint8_t(bits);
        body.code[fixup.at + 1] = uint8_t(bits >> 8);
        body.code[fixup.at + 2] = uint8_t(bits >> 16);
    }
    for (const PendingHandler& pending : m_handlers)
        body.exceptions.push_back(AbcGen::AbcException{resolved(pending.from), resolved(pending.to),
                                                       resolved(pending.target), pending.type, pending.name});
    return body;
}

}  // namespace AbcAsm
