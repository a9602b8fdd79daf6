// Methods, metadata and method bodies. Each method gets its implementation
// here: the installer's native entry, its compiled function, or (with
// neither) the byte-code path; a body is only located, never decoded.
#include <cmath>

#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Multiname.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/types/Traits.h"

namespace Nerith {

void AbcParser::readMethods() {
    const uint32_t count = readCount();
    m_pool->initMethods(count);
    m_methodCount = count;
    for (uint32_t m = 0; m < count; m++) {
        const uint32_t infoPosition = position();
        const uint32_t paramCount = readU30();
        const uint32_t returnTypePosition = position();
        readU30();
        Multiname type;
        for (uint32_t p = 0; p < paramCount; p++)
            readTypeName(type);
        readU30();  // the name index, read only for names printed later
        const uint8_t flags = readU8();
        const uint32_t next = position();
        seek(returnTypePosition);
        Multiname returnType;
        readTypeName(returnType);
        seek(next);

        MethodImplementation record{};
        const MethodImplementation* implementation = nullptr;
        AotCompiledFunction compiled = nullptr;
        if ((flags & MethodInfo::kNative) != 0) {
            const NativeMethodEntry* entry = m_installer->methodEntry(m);
            if (entry != nullptr) {
                record = NativeBindingInstaller::nativeRecord(*entry);
                implementation = &record;
            } else if (m_core->config().verifyOnly) {
                m_pool->setMayHoldNatives(true);
            } else {
                fail(kAbcNativeInLoadedCode);
            }
        } else if (m_installer->lookupCompiled(record, compiled, returnType, m, numberType())) {
            implementation = &record;
        }
        MethodInfo* method = MethodInfo::create(int32_t(m), m_pool, infoPosition, flags, implementation,
                                                reinterpret_cast<uintptr_t>(compiled));

        if ((flags & MethodInfo::kHasOptional) != 0) {
            // Default values are read when the signature is built.
            const uint32_t optionalCount = readU30();
            if (optionalCount == 0 || optionalCount > paramCount)
                fail(kAbcCorrupt);
            for (uint32_t o = 0; o < optionalCount; o++) {
                readU30();
                readU8();
            }
        }
        if ((flags & MethodInfo::kHasParamNames) != 0) {
            for (uint32_t p = 0; p < paramCount; p++)
                readU30();
        }
        m_pool->setMethodInfo(m, method);
    }
}

Traits* AbcParser::numberType() const {
    // Null while the core library itself is read: its own methods all get
    // the general adapter.
    return m_core->builtinTraits().numberType;
}

void AbcParser::readMetadata() {
    const uint32_t count = readCount();
    m_metadataCount = count;
    m_metadataNames.clear();
    for (uint32_t i = 0; i < count; i++) {
        m_pool->setMetadataPosition(i, position());
        const uint32_t nameIndex = readU30();
        checkStringIndex(nameIndex);
        m_metadataNames.push_back(nameIndex);
        // Keys, then values.
        const uint32_t items = readCount();
        for (uint32_t item = 0; item < 2 * items; item++)
            readU30();
    }
}

bool AbcParser::metadataNamed(uint32_t metadataIndex, CoreString name) {
    return m_pool->stringAt(m_metadataNames[metadataIndex]) == m_core->constant(name);
}

void AbcParser::applyExecPolicy(MethodInfo* method, uint32_t metadataIndex) {
    AbcDecoder entry(m_bytes, m_pool->metadataPosition(metadataIndex));
    entry.readU30();
    const uint32_t items = *entry.readU30();
    const uint32_t keysAt = uint32_t(entry.position());
    for (uint32_t item = 0; item < items; item++)
        entry.readU30();
    AbcDecoder keys(m_bytes, keysAt);
    for (uint32_t item = 0; item < items; item++) {
        const uint32_t key = *keys.readU30();
        const uint32_t value = *entry.readU30();
        if (key == 0 || key >= m_stringCount || m_pool->stringAt(key) != m_core->constant(kStrOsr))
            continue;
        if (value == 0 || value >= m_stringCount)
            fail(kAbcCorrupt);
        String* text = m_pool->stringAt(value);
        if (text != m_lastPolicyText) {
            const double number = stringToNumber(text);
            if (std::isnan(number))
                fail(kAbcCorrupt);
            m_lastPolicyText = text;
            m_lastPolicyValue = number;
        }
        if (!m_core->config().osrEnabled || method->isNative())
            continue;
        const int32_t threshold = toInt32FromDouble(m_lastPolicyValue);
        method->setOsrThreshold(m_core, threshold);
    }
}

void AbcParser::readBodies() {
    const uint32_t count = readCount();
    AotAbcDescriptor* descriptor = m_pool->descriptor();
    for (uint32_t i = 0; i < count; i++) {
        MethodInfo* method = readMethod();
        const uint32_t bodyPosition = position();
        const uint32_t maxStack = readU30();
        const uint32_t localCount = readU30();
        const uint32_t initScopeDepth = readU30();
        const uint32_t maxScopeDepth = readU30();
        // A frame that large is no program's: refusing it here keeps every
        // frame size the signature computes within 32 bits.
        if (MethodSignature::frameSizeFor(maxStack, localCount, int64_t(maxScopeDepth) - initScopeDepth) >
            MethodSignature::kMaxFrameSize)
            fail(kAbcCorrupt);
        skipBytes(readU30());

        const uint32_t exceptionCount = readCount();
        if (exceptionCount != 0)
            method->setFlags(MethodInfo::kHasExceptions);
        for (uint32_t e = 0; e < exceptionCount; e++) {
            readU30();  // from
            readU30();  // to
            readU30();  // target
            Multiname type;
            readTypeName(type);
            const uint32_t nameIndex = readU30();
            if (nameIndex != 0 && nameIndex >= m_multinameCount)
                fail(kAbcCpoolIndexRange, {nameIndex, m_multinameCount});
        }

        if (method->hasBytecodeBody()) {
            Traits* declarer = method->declaringTraits();
            if (declarer != nullptr && declarer->isInterface())
                fail(kAbcInterfaceBody, {method});
            if (method->bodyPosition() != 0)
                fail(kAbcDuplicateBody, {method});
            method->setBodyPosition(bodyPosition);
        }

        const uint32_t traitsPosition = position();
        const uint32_t traitCount = readU30();
        if (!method->hasFlag(MethodInfo::kNeedActivation) && traitCount == 0)
            continue;
        seek(traitsPosition);
        Traits* activation = readTraits(TraitsShape{
            .instanceSize = m_env.plainSizes.scriptObject,
            .slotOffset = 0,
            .base = nullptr,
            .ns = nullptr,
            .name = nullptr,
            .script = nullptr,
            .position = traitsPosition,
            .kind = TraitsPosKind::Activation,
            .protectedNamespace = nullptr,
            .isFinal = true,
        });
        method->setActivation(activation);
        if (!method->hasBytecodeBody() && descriptor != nullptr && descriptor->activationTraits != nullptr &&
            uint32_t(method->methodId()) < descriptor->methodCount)
            descriptor->activationTraits[method->methodId()] = activation;
    }
}

}  // namespace Nerith
