#include "tools/abcgen/AbcFile.h"
#include "tools/abcgen/AbcOutputError.h"
#include "vm/abc/AbcEncoding.h"

namespace AbcGen {

namespace {

void writeMethod(std::vector<uint8_t>& out, const AbcMethod& method) {
    appendCheckedU30(out, method.parameterTypes.size(), "parameter count");
    appendCheckedU30(out, method.returnType, "return type");
    for (uint32_t type : method.parameterTypes) {
        appendCheckedU30(out, type, "parameter type");
    }
    appendCheckedU30(out, method.name, "method name");
    Nerith::appendAbcU8(out, method.flags);
    if ((method.flags & kMethodHasOptional) != 0) {
        appendCheckedU30(out, method.optionalValues.size(), "optional count");
        for (const AbcValue& value : method.optionalValues) {
            appendCheckedU30(out, value.index, "default value");
            Nerith::appendAbcU8(out, static_cast<uint8_t>(value.kind));
        }
    }
}

// Items are written as all keys, then all values.
void writeMetadata(std::vector<uint8_t>& out, const AbcMetadata& metadata) {
    appendCheckedU30(out, metadata.name, "metadata name");
    appendCheckedU30(out, metadata.keys.size(), "metadata item count");
    for (uint32_t key : metadata.keys) {
        appendCheckedU30(out, key, "metadata key");
    }
    for (uint32_t value : metadata.values) {
        appendCheckedU30(out, value, "metadata value");
    }
}

void writeTraits(std::vector<uint8_t>& out, const std::vector<AbcTrait>& traits) {
    appendCheckedU30(out, traits.size(), "trait count");
    for (const AbcTrait& trait : traits) {
        appendCheckedU30(out, trait.name, "trait name");
        uint8_t kind = static_cast<uint8_t>(trait.kind) | trait.attributes;
        if (!trait.metadata.empty()) {
            kind |= kTraitHasMetadata;
        }
        Nerith::appendAbcU8(out, kind);
        switch (trait.kind) {
            case TraitKind::Slot:
            case TraitKind::Const:
                appendCheckedU30(out, trait.slotId, "slot id");
                appendCheckedU30(out, trait.typeName, "slot type");
                appendCheckedU30(out, trait.value.index, "slot value");
                if (trait.value.index != 0) {
                    Nerith::appendAbcU8(out, static_cast<uint8_t>(trait.value.kind));
                }
                break;
            case TraitKind::Class:
                appendCheckedU30(out, trait.slotId, "slot id");
                appendCheckedU30(out, trait.classIndex, "class index");
                break;
            case TraitKind::Method:
            case TraitKind::Getter:
            case TraitKind::Setter:
                appendCheckedU30(out, 0, "dispatch id");
                appendCheckedU30(out, trait.methodIndex, "method index");
                break;
        }
        if (!trait.metadata.empty()) {
            appendCheckedU30(out, trait.metadata.size(), "trait metadata count");
            for (uint32_t index : trait.metadata) {
                appendCheckedU30(out, index, "metadata index");
            }
        }
    }
}

void writeInstance(std::vector<uint8_t>& out, const AbcInstance& instance) {
    appendCheckedU30(out, instance.name, "class name");
    appendCheckedU30(out, instance.superName, "base class name");
    Nerith::appendAbcU8(out, instance.flags);
    if ((instance.flags & kInstanceProtectedNs) != 0) {
        appendCheckedU30(out, instance.protectedNs, "protected namespace");
    }
    appendCheckedU30(out, instance.interfaces.size(), "interface count");
    for (uint32_t interface : instance.interfaces) {
        appendCheckedU30(out, interface, "interface name");
    }
    appendCheckedU30(out, instance.initializer, "instance initializer");
    writeTraits(out, instance.traits);
}

void writeBody(std::vector<uint8_t>& out, const AbcBody& body) {
    appendCheckedU30(out, body.method, "body method");
    appendCheckedU30(out, body.maxStack, "max stack");
    appendCheckedU30(out, body.localCount, "local count");
    appendCheckedU30(out, body.initScopeDepth, "initial scope depth");
    appendCheckedU30(out, body.maxScopeDepth, "maximum scope depth");
    appendCheckedU30(out, body.code.size(), "code length");
    out.insert(out.end(), body.code.begin(), body.code.end());
    appendCheckedU30(out, body.exceptions.size(), "exception count");
    for (const AbcException& handler : body.exceptions) {
        appendCheckedU30(out, handler.from, "handler start");
        appendCheckedU30(out, handler.to, "handler end");
        appendCheckedU30(out, handler.target, "handler target");
        appendCheckedU30(out, handler.type, "handler type");
        appendCheckedU30(out, handler.name, "handler variable");
    }
    writeTraits(out, body.traits);
}

}  // namespace

std::vector<uint8_t> serializeAbc(const AbcFile& file) {
    std::vector<uint8_t> out;
    Nerith::appendAbcU16(out, Nerith::kAbcMinorVersion);
    Nerith::appendAbcU16(out, Nerith::kAbcMajorVersion);
    file.pool.write(out);
    appendCheckedU30(out, file.methods.size(), "method count");
    for (const AbcMethod& method : file.methods) {
        writeMethod(out, method);
    }
    appendCheckedU30(out, file.metadata.size(), "metadata count");
    for (const AbcMetadata& metadata : file.metadata) {
        writeMetadata(out, metadata);
    }
    appendCheckedU30(out, file.instances.size(), "class count");
    for (const AbcInstance& instance : file.instances) {
        writeInstance(out, instance);
    }
    for (const AbcClass& klass : file.classes) {
        appendCheckedU30(out, klass.initializer, "class initializer");
        writeTraits(out, klass.traits);
    }
    appendCheckedU30(out, file.scripts.size(), "script count");
    for (const AbcScript& script : file.scripts) {
        appendCheckedU30(out, script.initializer, "script initializer");
        writeTraits(out, script.traits);
    }
    appendCheckedU30(out, file.bodies.size(), "method body count");
    for (const AbcBody& body : file.bodies) {
        writeBody(out, body);
    }
    return out;
}

}  // namespace AbcGen
