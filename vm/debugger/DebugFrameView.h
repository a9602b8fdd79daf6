// DebugFrameView: one frame of the call stack as the debugger's agent sees
// it, made on demand by Debugger::frameAt: where it stands in its source,
// its arguments and locals (read and written), its receiver, its method's
// name and the names of its registers.
//
// Registers are the frame's register area: the receiver in register 0, the
// declared parameters after it, then the locals up to the method's local
// count. Only interpreted frames have call-stack records while a debugger
// watches, and their registers hold tagged values.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class CallStackRecord;
class DebugSourceRecord;
class Debugger;
class MethodInfo;
class String;

class DebugFrameView {
public:
    DebugFrameView(Debugger* debugger, CallStackRecord* frame);
    virtual ~DebugFrameView() = default;
    DebugFrameView(const DebugFrameView&) = delete;
    DebugFrameView& operator=(const DebugFrameView&) = delete;

    // The source record of the frame's file in its block's record, and its
    // line; false unless both are known and the line is positive.
    virtual bool sourceLocation(DebugSourceRecord*& source, int32_t& line) const;
    // The declared parameters (not the receiver); false without a method or
    // registers.
    virtual bool arguments(std::vector<TaggedValue>& out) const;
    // The registers after the parameters, up to the local count.
    virtual bool locals(std::vector<TaggedValue>& out) const;
    // Only below the parameter count.
    virtual bool setArgument(int32_t index, TaggedValue value);
    // Only within the locals, and never the first local of a method with an
    // arguments object or a rest array.
    virtual bool setLocal(int32_t index, TaggedValue value);
    // The receiver; false (and undefined) when unknown.
    virtual bool thisValue(TaggedValue& out) const;
    virtual String* methodName() const;
    // The name a debug instruction gave register `reg`, or null.
    virtual String* localName(int32_t reg) const;

private:
    TaggedValue* registers() const;
    int32_t parameterCount() const;
    int32_t localCount() const;

    Debugger* const m_debugger;
    CallStackRecord* const m_frame;
    MethodInfo* const m_method;
};

}  // namespace Nerith
