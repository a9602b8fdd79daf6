// The interpreter's trace on the core's console, under the "interp" verbose
// flag: the method entered and left, and before each instruction the
// frame's values and the instruction itself.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class CallStackRecord;
class MethodInfo;
struct Instruction;

void traceEntry(AvmCore* core, MethodInfo* method);
void traceExit(AvmCore* core, MethodInfo* method);
// `record` is the frame's call-stack record, or null: while a debugger
// watches, the instruction is prefixed by the file and line it stands at.
void traceInstruction(AvmCore* core, const CallStackRecord* record, const Instruction& instruction,
                      const TaggedValue* locals, int32_t localCount, const TaggedValue* scopes, int32_t scopeDepth,
                      const TaggedValue* stack, int32_t depth);

}  // namespace Nerith
