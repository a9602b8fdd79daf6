// TypeFrame: what the verifier knows at one code position: for each local,
// scope entry and operand stack entry its type (null: any), whether it is
// known not to be null, and whether a scope entry is a with-scope. The
// blocks of a method keep one each; the verifier's current state is one
// more. Frames are plain memory, not collected: the Traits they name are
// kept by their pools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nerith {

class Traits;

struct FrameValue {
    Traits* traits = nullptr;
    bool notNull = false;
    bool isWith = false;
};

class TypeFrame {
public:
    TypeFrame(int32_t localCount, int32_t maxScope, int32_t maxStack);

    int32_t localCount() const { return m_localCount; }
    int32_t maxScope() const { return m_maxScope; }
    int32_t maxStack() const { return m_maxStack; }
    int32_t scopeBase() const { return m_localCount; }
    int32_t stackBase() const { return m_localCount + m_maxScope; }
    int32_t frameSize() const { return int32_t(m_values.size()); }

    FrameValue& value(int32_t index) { return m_values[size_t(index)]; }
    const FrameValue& value(int32_t index) const { return m_values[size_t(index)]; }
    FrameValue& local(int32_t index) { return value(index); }
    FrameValue& scope(int32_t index) { return value(scopeBase() + index); }
    const FrameValue& scope(int32_t index) const { return value(scopeBase() + index); }
    // The stack entry `fromTop` below the top (0: the top).
    FrameValue& stackTop(int32_t fromTop = 0) { return value(stackTopIndex(fromTop)); }
    int32_t stackTopIndex(int32_t fromTop = 0) const { return stackBase() + stackDepth - 1 - fromTop; }

    void push(Traits* traits, bool notNull);
    void push(const FrameValue& entry) { value(stackBase() + stackDepth++) = entry; }
    FrameValue pop() { return value(stackBase() + --stackDepth); }
    void pushScope(const FrameValue& entry) { value(scopeBase() + scopeDepth++) = entry; }

    // The state of another frame of the same method, flags and links kept.
    void copyStateFrom(const TypeFrame& other);

    int32_t pc = 0;
    int32_t scopeDepth = 0;
    int32_t stackDepth = 0;
    int32_t withBase = -1;
    bool backwardTarget = false;
    bool exceptionTarget = false;
    bool queued = false;
    TypeFrame* next = nullptr;

private:
    int32_t m_localCount;
    int32_t m_maxScope;
    int32_t m_maxStack;
    std::vector<FrameValue> m_values;
};

}  // namespace Nerith
