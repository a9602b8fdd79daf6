#include "vm/interpreter/InterpreterTrace.h"

#include "vm/abc/MethodInfo.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/verifier/Instruction.h"
#include "vm/verifier/OpcodeTable.h"

namespace Nerith {

namespace {

constexpr int32_t kTracedStackEntries = 20;

void writeTraced(TextWriter& out, TaggedValue value) {
    if (isObjectValue(value) && !isNull(value)) {
        scriptObjectOf(value)->traits()->print(out);
        return;
    }
    out.writeValue(value);
}

void writeValues(TextWriter& out, const TaggedValue* values, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (i > 0)
            out.writeChar(' ');
        writeTraced(out, values[i]);
    }
}

}  // namespace

void traceEntry(AvmCore* core, MethodInfo* method) {
    TextWriter& out = core->console();
    out.writeCString("interp ");
    method->printName(out);
    out.writeChar('\n');
}

void traceExit(AvmCore* core, MethodInfo* method) {
    TextWriter& out = core->console();
    out.writeCString("exit ");
    method->printName(out);
    out.writeChar('\n');
}

void traceInstruction(AvmCore* core, const CallStackRecord* record, const Instruction& in,
                      const TaggedValue* locals, int32_t localCount, const TaggedValue* scopes, int32_t scopeDepth,
                      const TaggedValue* stack, int32_t depth) {
    TextWriter& out = core->console();
    out.writeCString("                          [");
    writeValues(out, locals, localCount);
    out.writeCString("] {");
    writeValues(out, scopes, scopeDepth);
    out.writeCString("} (");
    int32_t first = 0;
    if (depth > kTracedStackEntries) {
        first = depth - kTracedStackEntries;
        out.writeCString("...");
        out.writeInt(first);
        out.writeCString(": ");
    }
    writeValues(out, stack + first, depth - first);
    out.writeCString(")\n  ");
    if (core->debugger() != nullptr && record != nullptr && record->file() != nullptr) {
        out.writeChar('[');
        out.writeString(record->file());
        out.writeChar(':');
        out.writeInt(record->line());
        out.writeCString("] ");
    }
    out.writeUint(in.pc);
    out.writeCString(":");
    out.writeCString(opcodeInfo(in.opcode).name);
    const int8_t operands = opcodeInfo(in.opcode).operandCount;
    if (isBranchOpcode(in.opcode)) {
        out.writeCString(" ");
        out.writeInt(int32_t(in.target));
    } else if (operands >= 1) {
        out.writeChar(' ');
        out.writeInt(int32_t(in.a));
        if (operands >= 2) {
            out.writeChar(' ');
            out.writeInt(int32_t(in.b));
        }
    }
    out.writeChar('\n');
}

}  // namespace Nerith
