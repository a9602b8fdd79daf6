#include "vm/exec/CallFrameRecord.h"

#include "vm/core/AvmCore.h"

namespace Nerith {

CallFrameScope::CallFrameScope(AvmCore* core, MethodEnv* env) : m_core(core), m_record(env) {
    link();
}

CallFrameScope::CallFrameScope(AvmCore* core, CodeContext* context) : m_core(core), m_record(context) {
    link();
}

void CallFrameScope::link() {
    m_record.m_next = m_core->frameListHead();
    m_core->setFrameListHead(&m_record);
}

CallFrameScope::~CallFrameScope() {
    m_core->setFrameListHead(m_record.m_next);
}

}  // namespace Nerith
