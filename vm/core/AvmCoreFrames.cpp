// What the running code is, read from the frame list: the innermost record
// that decides gives the code context, and through it the compatibility
// flags and the API version; records without an answer are passed over.
#include "vm/core/AvmCore.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/exec/PoolEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/ScopeChain.h"

namespace Nerith {

uint32_t AvmCore::createCompatibilityFlags(int32_t version) {
    return compatibilityFlagsForVersion(version);
}

CodeContext* AvmCore::currentCodeContext() const {
    for (const CallFrameRecord* record = m_frameListHead; record != nullptr; record = record->next()) {
        if (CodeContext* context = record->codeContext())
            return context;
        // A pool with native bindings runs on behalf of its callers, and so
        // does one loaded without a context of its own.
        if (const MethodEnv* env = record->methodEnv()) {
            if (!env->method()->pool()->mayHoldNatives()) {
                if (CodeContext* context = env->scope()->poolEnv()->codeContext())
                    return context;
            }
        }
    }
    return nullptr;
}

uint32_t AvmCore::currentCompatibilityFlags() const {
    if (const CodeContext* context = currentCodeContext())
        return context->compatibilityFlags();
    return m_builtinCompatibilityFlags;
}

int32_t AvmCore::currentApiVersion() {
    for (const CallFrameRecord* record = m_frameListHead; record != nullptr; record = record->next()) {
        if (const CodeContext* context = record->codeContext())
            return context->apiVersion();
        // A pool with native bindings runs on behalf of its callers: its
        // own version does not decide.
        if (const MethodEnv* env = record->methodEnv()) {
            const PoolObject* pool = env->method()->pool();
            if (!pool->mayHoldNatives())
                return pool->apiVersion();
        }
    }
    return defaultApiVersion();
}

Namespace* AvmCore::findDefaultXmlNamespace() const {
    if (m_frameListHead == nullptr)
        return m_publicNamespace;
    for (const CallFrameRecord* record = m_frameListHead; record != nullptr; record = record->next()) {
        if (record->hasDefaultXmlNamespace())
            return record->defaultXmlNamespace();
        if (const MethodEnv* env = record->methodEnv())
            return env->scope()->defaultXmlNamespace();
    }
    return nullptr;
}

void AvmCore::setDefaultXmlNamespace(CallFrameRecord* record, String* uri) {
    record->setDefaultXmlNamespace(makeNamespace(uri, Namespace::kPublic, currentApiVersion()));
}

void AvmCore::setDefaultXmlNamespaceLate(CallFrameRecord* record, TaggedValue value) {
    setDefaultXmlNamespace(record, internValueString(value));
}

bool AvmCore::noScriptRunning() const {
    for (const CallFrameRecord* record = m_frameListHead; record != nullptr; record = record->next()) {
        if (record->isMethodFrame())
            return false;
    }
    return true;
}

int32_t AvmCore::collectRunningMethods(MethodInfo** methods, int32_t capacity) const {
    int32_t found = 0;
    for (const CallFrameRecord* record = m_frameListHead; record != nullptr; record = record->next()) {
        if (const MethodEnv* env = record->methodEnv()) {
            if (found == capacity)
                return capacity + 1;
            methods[found++] = env->method();
        }
    }
    return found;
}

}  // namespace Nerith
