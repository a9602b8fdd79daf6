#include "vm/objects/BuiltinClassTable.h"

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

using TXgc::GC;

BuiltinClassTable* BuiltinClassTable::create(ScriptEnvironment* scriptEnv, uint32_t count) {
    GC* gc = GC::gcOf(scriptEnv);
    // The object holds one cell itself; the others follow it.
    const size_t extra = count > 1 ? (size_t(count) - 1) * sizeof(ClassClosure*) : 0;
    void* memory = gc->allocExtra(sizeof(BuiltinClassTable), extra, kAllocFlags);
    return ::new (memory) BuiltinClassTable(scriptEnv, count);
}

BuiltinClassTable::BuiltinClassTable(ScriptEnvironment* scriptEnv, uint32_t count) : m_count(count) {
    m_scriptEnv = scriptEnv;
}

void BuiltinClassTable::setClass(uint32_t id, ClassClosure* cls) {
    if (m_classes[id] == nullptr)
        GC::gcOf(this)->writeBarrierRC(this, &m_classes[id], cls);
}

ClassClosure* BuiltinClassTable::lookupClass(uint32_t id) {
    // The script environment's method belongs to the pool whose classes
    // this table holds.
    PoolObject* pool = m_scriptEnv->method()->pool();
    Traits* instanceType = pool->classTraits(id)->instanceTraits();
    Multiname name(instanceType->ns(), instanceType->name());

    // Runs the defining script on first use; a failed lookup leaves the
    // cell empty, so the next call tries again.
    ScriptInstance* global = m_scriptEnv->findDefinition(&name);
    Toplevel* toplevel = m_scriptEnv->toplevel();
    const TaggedValue value = toplevel->getProperty(global->toValue(), &name, global->dispatchTable());

    // A class constructor that ran during the lookup may have filled the
    // cell already; it registered this same object.
    GC* gc = GC::gcOf(this);
    gc->writeBarrierRC(this, &m_classes[id], pointerOf(value));
    ClassClosure* cls = m_classes[id];
    // The class slot of the defining script held null or undefined: a
    // broken library, from which nothing can recover.
    if (cls == nullptr)
        gc->heap()->abortOutOfMemory();
    return cls;
}

bool BuiltinClassTable::traceExact(TXgc::GCBase* gc, size_t cursor) {
    (void)cursor;
    gc->markReachable(m_scriptEnv.get());
    for (uint32_t i = 0; i < m_count; ++i)
        gc->markReachable(m_classes[i]);
    return false;
}

}  // namespace Nerith
