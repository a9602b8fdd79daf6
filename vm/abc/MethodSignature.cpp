#include "vm/abc/MethodSignature.h"

#include <cassert>
#include <new>

#include "memory/GC.h"
#include "memory/TaggedSlot.h"

namespace Nerith {

MethodSignature* MethodSignature::create(TXgc::GC* gc, int32_t paramCount, int32_t optionalCount) {
    const size_t tail =
        size_t(paramCount) * sizeof(TXgc::GCMember<Traits>) + size_t(optionalCount) * sizeof(TaggedValue);
    void* memory = gc->allocExtra(sizeof(MethodSignature), tail, kAllocFlags);
    return ::new (memory) MethodSignature(paramCount, optionalCount);
}

MethodSignature::MethodSignature(int32_t paramCount, int32_t optionalCount)
    : m_paramCount(paramCount), m_optionalCount(optionalCount) {
    for (int32_t i = 0; i < paramCount; i++)
        ::new (&paramTypes()[i]) TXgc::GCMember<Traits>();
    // Zeroed memory: every default is the word 0 until set.
}

MethodSignature::~MethodSignature() {
    for (int32_t i = 0; i < m_optionalCount; i++) {
        TXgc::GC::releaseFromDyingHolder(reinterpret_cast<const void*>(TXgc::countedReferent(defaults()[i])));
        defaults()[i] = 0;
    }
}

bool MethodSignature::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_returnType);
    gc->markReachable(m_receiverType);
    for (int32_t i = 0; i < m_paramCount; i++)
        gc->markReachable(paramTypes()[i]);
    for (int32_t i = 0; i < m_optionalCount; i++)
        gc->markTaggedValue(defaults()[i]);
    return false;
}

void MethodSignature::setDefault(int32_t i, TaggedValue value) {
    TXgc::taggedWriteBarrier(TXgc::GC::gcOf(this), this, &defaults()[i], value);
}

void MethodSignature::setBody(uint32_t codePosition, int32_t maxStack, int32_t localCount,
                              int32_t scopeDepth) {
    m_codePosition = codePosition;
    m_maxStack = maxStack;
    m_localCount = localCount;
    m_scopeDepth = scopeDepth;
}

void MethodSignature::finishFrame() {
    const int64_t size = frameSizeFor(m_maxStack, m_localCount, m_scopeDepth);
    // Every body passed the parser's bound.
    assert(size <= kMaxFrameSize);
    m_frameSize = int32_t(size);
}

}  // namespace Nerith
