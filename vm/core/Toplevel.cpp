// The toplevel's own record: construction, tracing, and the builtin
// environment and classes it reaches.
#include "vm/core/Toplevel.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

Toplevel::Toplevel(AvmCore* core) : m_core(core), m_aliasTables(core->gc(), 0) {}

Toplevel::~Toplevel() = default;

bool Toplevel::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_builtinEnvironment.get());
    gc->markReachable(m_builtinClasses.get());
    gc->markReachable(m_objectClass.value());
    gc->markReachable(m_classToAlias.get());
    gc->markReachable(m_aliasRegistry.get());
    m_aliasTables.traceExact(gc);
    gc->markReachable(m_sharedObjects.get());
    return false;
}

TXgc::GC* Toplevel::gc() const {
    return m_core->gc();
}

void Toplevel::setBuiltinEnvironment(ScriptEnvironment* env, BuiltinClassTable* classes) {
    m_builtinEnvironment = env;
    m_builtinClasses = classes;
}

void Toplevel::registerBuiltinClass(uint32_t id, ClassClosure* cls) {
    if (m_builtinClasses != nullptr)
        m_builtinClasses->setClass(id, cls);
}

void Toplevel::setObjectClass(ClassClosure* cls) {
    m_objectClass = cls;
}

}  // namespace Nerith
