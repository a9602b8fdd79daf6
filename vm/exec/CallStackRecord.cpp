#include "vm/exec/CallStackRecord.h"

#include "vm/sampler/Sampler.h"

#include "vm/abc/MethodInfo.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"

namespace Nerith {

void CallStackRecord::clear() {
    m_hostWords[0] = 0;
    m_hostWords[1] = 0;
    m_core = nullptr;
    m_env = nullptr;
    m_method = nullptr;
    m_next = nullptr;
    m_pseudoName = 0;
    m_position = {nullptr, 0};
    m_frame = nullptr;
    m_frameTypes = nullptr;
    m_depth = 0;
    m_codePosition = -1;
}

void CallStackRecord::link(AvmCore* core) {
    m_core = core;
    m_next = core->callStackHead();
    m_depth = m_next != nullptr ? m_next->m_depth + 1 : 1;
    core->setCallStackHead(this);
    // Ticks since the last sample are taken with the stack as it was.
    if (Sampler* sampler = core->sampler())
        sampler->takeSample();
}

void CallStackRecord::enter(AvmCore* core, MethodEnv* env, MethodInfo* method, void* frame,
                            const void* frameTypes, String* file) {
    clear();
    m_env = env;
    m_method = method;
    m_frame = frame;
    m_frameTypes = frameTypes;
    m_position.file = file;
    link(core);
    // A pool keeps its counters only while a debugger is attached; the
    // sampler's invocation counts read them.
    if (env != nullptr && method != nullptr && method->methodId() >= 0)
        if (PoolEnv* pool = env->poolEnv())
            pool->countInvocation(uint32_t(method->methodId()));
}

CallStackRecord::SourcePosition* CallStackRecord::enter(AvmCore* core, PseudoName name) {
    clear();
    if (name != 0) {
        m_pseudoName = name;
        link(core);
    }
    return &m_position;
}

void CallStackRecord::exit() {
    if (m_core == nullptr)
        return;
    if (Sampler* sampler = m_core->sampler())
        sampler->takeSample();
    m_core->setCallStackHead(m_next);
    m_next = nullptr;
    m_core = nullptr;
}

void CallStackRecord::initUnlinked(MethodInfo* method) {
    clear();
    m_method = method;
}

}  // namespace Nerith
