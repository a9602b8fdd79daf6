// Linking a dispatch table: every method entry gets the environment it runs
// in. An entry the type inherits unchanged shares the base table's
// environment (so the method keeps the base's scope); an override or a new
// method gets an environment over the chain the table is linked with.
#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/types/DispatchTable.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

using TXgc::GC;

void DispatchTable::bindMethods(ScopeChain* scope) {
    if (m_linked)
        return;
    Traits* traits = m_traits;
    traits->resolve(m_toplevel);
    m_scope.set(GC::gcOf(this), this, scope);
    if (traits->declaringScope() == nullptr)
        traits->setDeclaringScope(scope->shape());
    // An initializer made before linking stays: a script's table gets its
    // script environment (the one that holds the global object) first.
    MethodInfo* init = traits->initializer();
    if (init != nullptr && m_initializer == nullptr)
        setInitializer(newMethodEnv(init, scope));

    AvmCore* core = traits->core();
    TraitsBindings* bindings = traits->getTraitsBindings();
    DispatchTable* base = m_base;
    for (uint32_t slot = 0; slot < m_methodCount; slot++) {
        MethodInfo* method = bindings->methodAt(slot);
        if (method == nullptr) {
            if (core->verboseFor(kVerboseTraits)) {
                TextWriter& console = core->console();
                console.writeCString("WARNING: empty disp_id ");
                console.writeUint(slot);
                console.writeCString(" on ");
                traits->print(console);
                console.writeChar('\n');
            }
            continue;
        }
        MethodEnv* inherited =
            base != nullptr && slot < base->m_methodCount ? base->methodEnv(slot) : nullptr;
        setMethodEnv(slot, inherited != nullptr && inherited->method() == method
                               ? inherited
                               : newMethodEnv(method, scope));
    }
    if (base != nullptr && base->traits()->isDictionary())
        traits->setDictionary(true);
    // The execution manager gives the new table its interface-call slots.
    if (ExecutionManager* manager = core->executionManager())
        manager->initInterfaceTable(this);
    m_linked = true;
}

MethodEnv* DispatchTable::newMethodEnv(MethodInfo* method, ScopeChain* scope) {
    GC* gc = GC::gcOf(this);
    MethodEnv* env = new (gc, MethodEnv::kAllocFlags) MethodEnv(method, scope);
    const int32_t id = method->methodId();
    if (id != MethodInfo::kSynthesizedId && !scope->poolEnv()->registerMethodEnv(uint32_t(id), env)) {
        AvmCore* core = method->core();
        if (core->verboseFor(kVerboseTraits)) {
            TextWriter& console = core->console();
            console.writeCString("WARNING: tried to re-register global MethodEnv for ");
            method->printName(console);
            console.writeChar('\n');
        }
    }
    return env;
}

}  // namespace Nerith
