#include "vm/verifier/ScopeBindingSink.h"

#include <vector>

#include "vm/abc/MethodInfo.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/TypeFrame.h"

namespace Nerith {

void ScopeBindingSink::emit(const TypeFrame* frame, uint32_t pc, uint8_t opcode, Traits* type) {
    if (opcode == uint8_t(Opcode::newactivation))
        bindActivation();
    ForwardingSink::emit(frame, pc, opcode, type);
}

void ScopeBindingSink::emitWithOperand(const TypeFrame* frame, uint32_t pc, uint8_t opcode, uint32_t operand,
                                       Traits* type) {
    if (opcode == uint8_t(Opcode::newclass))
        bindClass(frame, type);
    else if (opcode == uint8_t(Opcode::newfunction))
        bindFunction(frame, operand, type);
    ForwardingSink::emitWithOperand(frame, pc, opcode, operand, type);
}

ScopeShape* ScopeBindingSink::shapeOver(const TypeFrame* frame, Traits* traits, Traits* append, Traits* extra) {
    std::vector<uintptr_t> entries;
    for (int32_t i = 0; i < frame->scopeDepth; i++)
        entries.push_back(ScopeShape::entryWord(frame->scope(i).traits, frame->scope(i).isWith));
    return ScopeShape::build(m_method->core()->gc(), traits, m_verifier->declaringShape(), entries.data(),
                             uint32_t(entries.size()), append, extra);
}

void ScopeBindingSink::bindActivation() {
    Traits* activation = m_method->activationTraits();
    if (activation == nullptr || activation->declaringScope() != nullptr)
        return;
    ScopeShape* outer = m_verifier->declaringShape();
    if (outer == nullptr)
        return;
    ScopeShape* shape = outer->withTraits(m_method->core()->gc(), activation);
    activation->setDeclaringScope(shape);
}

void ScopeBindingSink::bindClass(const TypeFrame* frame, Traits* classTraits) {
    AvmCore* core = m_method->core();
    Traits* instanceTraits = classTraits->instanceTraits();
    ScopeShape* classShape = shapeOver(frame, classTraits, nullptr, classTraits);
    if (frame->scopeDepth > 0) {
        // The innermost scope is the base class object.
        Traits* top = frame->scope(frame->scopeDepth - 1).traits;
        Traits* base = instanceTraits->base();
        if (base != nullptr && (top == nullptr || top->instanceTraits() != base))
            m_toplevel->throwVerifyError(kErrorCorruptAbc);
    }
    std::vector<uintptr_t> entries;
    for (int32_t i = 0; i < frame->scopeDepth; i++)
        entries.push_back(ScopeShape::entryWord(frame->scope(i).traits, frame->scope(i).isWith));
    ScopeShape* instanceShape =
        ScopeShape::build(core->gc(), instanceTraits, m_verifier->declaringShape(), entries.data(),
                          uint32_t(entries.size()), classTraits, instanceTraits);
    classTraits->resolve(m_toplevel);
    instanceTraits->resolve(m_toplevel);
    if (classTraits->declaringScope() != nullptr) {
        if (!ScopeShape::sameAs(classTraits->declaringScope(), classShape) ||
            !ScopeShape::sameAs(instanceTraits->declaringScope(), instanceShape))
            m_toplevel->throwVerifyError(kErrorCorruptAbc);
    } else {
        classTraits->setDeclaringScope(classShape);
        instanceTraits->setDeclaringScope(instanceShape);
    }
}

void ScopeBindingSink::bindFunction(const TypeFrame* frame, uint32_t methodIndex, Traits* type) {
    AvmCore* core = m_method->core();
    MethodInfo* function = m_method->pool()->getMethodInfo(methodIndex);
    ScopeShape* shape = shapeOver(frame, core->builtinTraits().functionType, nullptr, nullptr);
    ScopeShape* stored = function->declaringScope();
    if (stored == nullptr && function->declaringTraits() == nullptr) {
        function->makeFunction(m_toplevel, shape);
        return;
    }
    if (ScopeShape::sameAs(stored, shape))
        return;
    if (function != m_method)
        m_toplevel->throwVerifyError(kErrorCorruptAbc);
    if (stored != nullptr && stored->traits() != type) {
        TextWriter& console = core->console();
        console.writeCString("ERROR in ScopeChain::create, mismatched traits ");
        if (type != nullptr)
            type->print(console);
        console.writeChar(' ');
        if (stored->traits() != nullptr)
            stored->traits()->print(console);
        console.writeChar('\n');
        m_toplevel->throwVerifyError(kErrorCorruptAbc);
    }
}

}  // namespace Nerith
