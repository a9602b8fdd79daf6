#include "vm/verifier/TypeFrame.h"

namespace Nerith {

TypeFrame::TypeFrame(int32_t localCount, int32_t maxScope, int32_t maxStack)
    : m_localCount(localCount),
      m_maxScope(maxScope),
      m_maxStack(maxStack),
      m_values(size_t(localCount) + size_t(maxScope) + size_t(maxStack)) {}

void TypeFrame::push(Traits* traits, bool notNull) {
    push(FrameValue{traits, notNull, false});
}

void TypeFrame::copyStateFrom(const TypeFrame& other) {
    m_values = other.m_values;
    scopeDepth = other.scopeDepth;
    stackDepth = other.stackDepth;
    withBase = other.withBase;
}

}  // namespace Nerith
