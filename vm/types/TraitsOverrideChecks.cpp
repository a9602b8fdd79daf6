// The signature checks of resolution: a method that replaces an inherited
// one, and a class's implementation of an interface's method, must take and
// return the same types, so that a call compiled against the inherited or
// interface signature stays valid.
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

// A type, or "*" for the any type.
void writeType(TextWriter& writer, const Traits* type) {
    if (type != nullptr) {
        type->print(writer);
    } else {
        writer.writeChar('*');
    }
}

// The two lines of a mismatch report: what each method has, then the method.
void writeMismatch(TextWriter& writer, const Traits* virtType, MethodInfo* virt, const Traits* overType,
                   MethodInfo* over) {
    writer.writeCString("   virt ");
    writeType(writer, virtType);
    writer.writeChar(' ');
    virt->printName(writer);
    writer.writeCString("\n   over ");
    writeType(writer, overType);
    writer.writeChar(' ');
    over->printName(writer);
    writer.writeChar('\n');
}

void writeParamCounts(TextWriter& writer, const char* label, MethodSignature* signature, MethodInfo* method) {
    writer.writeCString(label);
    writer.writeCString(" params=");
    writer.writeInt(signature->paramCount());
    writer.writeCString(" optional=");
    writer.writeInt(signature->optionalCount());
    writer.writeChar(' ');
    method->printName(writer);
    writer.writeChar('\n');
}

// The method flag that marks an override whose receiver is typed Object in
// the method it replaces: callers may pass it a receiver of another type.
constexpr uint32_t kUnmatchedReceiver = 0x1000;

}  // namespace

bool Traits::checkOverrideSignature(MethodInfo* virt, MethodInfo* over) {
    if (virt == over) {
        return true;
    }
    // Mismatches are reported whatever the verbose setting: they end in a
    // VerifyError whose message does not say which part differed.
    TextWriter& console = m_core->console();
    MethodSignature* vs = virt->signature();
    MethodSignature* os = over->signature();
    if (vs->returnType() != os->returnType()) {
        console.writeCString("\nreturn types dont match\n");
        writeMismatch(console, vs->returnType(), virt, os->returnType(), over);
        return false;
    }
    if (vs->paramCount() != os->paramCount() || vs->optionalCount() != os->optionalCount()) {
        console.writeCString("\nparam count mismatch\n");
        writeParamCounts(console, "   virt", vs, virt);
        writeParamCounts(console, "   over", os, over);
        return false;
    }
    Traits* receiver = vs->receiverType();
    const bool receiverFits =
        (receiver == nullptr || subtypeof(receiver)) && isMachineCompatible(receiver, this);
    if (!receiverFits) {
        if (receiver == nullptr || receiver->builtinType() != kBuiltinObject || isMachineType()) {
            console.writeCString("\nparam 0 incompatible\n");
            writeMismatch(console, receiver, virt, this, over);
            return false;
        }
        over->setFlags(kUnmatchedReceiver);
    }
    for (int32_t i = 1; i <= vs->paramCount(); i++) {
        if (vs->paramType(i) != os->paramType(i)) {
            console.writeCString("\nparam ");
            console.writeInt(i);
            console.writeCString(" incompatible\n");
            writeMismatch(console, vs->paramType(i), virt, os->paramType(i), over);
            return false;
        }
    }
    if (virt->hasFlag(kUnmatchedReceiver)) {
        over->setFlags(kUnmatchedReceiver);
    }
    return true;
}

bool Traits::checkInterfaceImplementations(TraitsBindings* bindings) {
    bool ok = true;
    for (Traits* const* p = m_secondary; *p != nullptr; p++) {
        Traits* itf = *p;
        if (!itf->isInterface()) {
            continue;
        }
        TraitsBindings* itfBindings = itf->getTraitsBindings();
        MultinameBindingTable* itfTable = itfBindings->table();
        for (uint32_t i = itfTable->nextIndex(0); i != 0; i = itfTable->nextIndex(i)) {
            const Binding wanted = itfTable->valueAt(i);
            const Binding found = bindings->findBinding(itfTable->nameAt(i), itfTable->namespaceAt(i));
            if (isMethodBinding(wanted)) {
                ok = isMethodBinding(found) &&
                     checkOverrideSignature(itfBindings->methodAt(methodIdOf(wanted)),
                                            bindings->methodAt(methodIdOf(found))) &&
                     ok;
            } else if (isAccessorBinding(wanted)) {
                if (hasGetter(wanted)) {
                    ok = hasGetter(found) &&
                         checkOverrideSignature(itfBindings->methodAt(getterIdOf(wanted)),
                                                bindings->methodAt(getterIdOf(found))) &&
                         ok;
                }
                if (hasSetter(wanted)) {
                    ok = hasSetter(found) &&
                         checkOverrideSignature(itfBindings->methodAt(setterIdOf(wanted)),
                                                bindings->methodAt(setterIdOf(found))) &&
                         ok;
                }
            } else {
                ok = false;
            }
        }
    }
    return ok;
}

// Every inherited entry this type replaced is compared, so that each
// mismatch is found (not only the first).
bool Traits::checkOverrides(TraitsBindings* bindings) {
    bool ok = true;
    if (TraitsBindings* base = bindings->base()) {
        for (uint32_t i = 0; i < base->methodCount(); i++) {
            MethodInfo* virt = base->methodAt(i);
            MethodInfo* over = bindings->methodAt(i);
            if (virt != nullptr && over != nullptr && virt != over) {
                ok = checkOverrideSignature(virt, over) && ok;
            }
        }
    }
    if (!isInterface()) {
        ok = checkInterfaceImplementations(bindings) && ok;
    }
    return ok;
}

}  // namespace Nerith
