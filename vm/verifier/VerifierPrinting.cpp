// The verifier's verbose trace: states, values and scope shapes, as the
// console shows them while a method is verified (and after a failure).
#include <cstdio>

#include "vm/core/AvmCore.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"

namespace Nerith {

namespace {

constexpr int32_t kShownStackEntries = 20;

bool showsNotNull(const Traits* type) {
    if (type == nullptr)
        return true;
    const uint8_t builtin = type->builtinType();
    return builtin != kBuiltinInt && builtin != kBuiltinUint && builtin != kBuiltinNumber &&
           builtin != kBuiltinBoolean && builtin != kBuiltinNull && builtin != kBuiltinVoid;
}

}  // namespace

void ByteCodeVerifier::printValue(const FrameValue& value) {
    TextWriter& console = m_core->console();
    if (value.traits != nullptr)
        value.traits->print(console);
    else
        console.writeChar('*');
    if (value.notNull && showsNotNull(value.traits))
        console.writeChar('~');
}

void ByteCodeVerifier::printState(const char* label, const TypeFrame& frame) {
    TextWriter& console = m_core->console();
    char head[64];
    if (label[0] == 'B' && label[1] == '\0')
        std::snprintf(head, sizeof head, "B%d:", frame.pc);
    else if (label[0] != '\0' && frame.pc >= 0 && label[0] != 'e')
        std::snprintf(head, sizeof head, "%s B%d", label, frame.pc);
    else
        std::snprintf(head, sizeof head, "%s", label);
    char padded[80];
    std::snprintf(padded, sizeof padded, "%-23s[", head);
    console.writeCString(padded);
    for (int32_t i = 0; i < frame.localCount(); i++) {
        if (i > 0)
            console.writeChar(' ');
        printValue(frame.value(i));
    }
    console.writeCString("] {");
    for (int32_t i = 0; i < frame.scopeDepth; i++) {
        if (i > 0)
            console.writeChar(' ');
        printValue(frame.scope(i));
    }
    console.writeCString("} (");
    int32_t first = 0;
    if (frame.stackDepth > kShownStackEntries) {
        first = frame.stackDepth - kShownStackEntries;
        console.writeCString("...");
        console.writeInt(first);
        console.writeCString(": ");
    }
    for (int32_t i = first; i < frame.stackDepth; i++) {
        if (i > first)
            console.writeChar(' ');
        printValue(frame.value(frame.stackBase() + i));
    }
    console.writeChar(')');
    if (frame.backwardTarget)
        console.writeCString(" B");
    if (frame.exceptionTarget)
        console.writeCString(" E");
    console.writeChar('\n');
}

void ByteCodeVerifier::printScopeShape(const char* label, const ScopeShape* shape) {
    TextWriter& console = m_core->console();
    console.writeCString("  ");
    console.writeCString(label);
    console.writeCString(" = ");
    if (shape == nullptr) {
        console.writeCString("null\n");
        return;
    }
    console.writeChar('[');
    for (uint32_t i = 0; i < shape->entryCount(); i++) {
        if (i > 0)
            console.writeChar(',');
        Traits* type = shape->entryTraits(i);
        if (type != nullptr)
            type->print(console);
        else
            console.writeCString("*!");
    }
    console.writeCString("]\n");
}

}  // namespace Nerith
