// MethodEnv: finding where a name is defined, in the domain's scripts and
// along the scopes a method sees.
#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

// Whether `type` binds the name; a name two namespaces bind differently is
// ReferenceError 1008.
bool typeBinds(Toplevel* toplevel, Traits* type, const Multiname* name) {
    if (type == nullptr)
        return false;
    Traits* declarer;
    const Binding binding = type->getTraitsBindings()->findBindingAndDeclarer(*name, &declarer);
    if (binding == kBindingAmbiguous)
        toplevel->throwReferenceError(kErrorAmbiguousBinding, name);
    return binding != kBindingNone;
}

}  // namespace

// ---- Definitions ---------------------------------------------------------------

ScriptInstance* MethodEnv::findDefinition(const Multiname* name) {
    PoolEnv* pool = poolEnv();
    ScriptEnvironment* script = DomainManager::of(core())->findScriptEnvByMultiname(pool, *name);
    if (script == DomainManager::ambiguousScriptEnv())
        toplevel()->throwReferenceError(kErrorAmbiguousBinding, name);
    if (script == nullptr)
        toplevel()->throwReferenceError(kErrorUndefinedVariable, name);
    return script->initGlobal();
}

ScriptInstance* MethodEnv::findGlobalProperty(ScriptInstance* global, const Multiname* name) {
    if (name->isAnyName() || name->isAnyNamespace())
        return nullptr;
    PoolEnv* pool = poolEnv();
    ScriptEnvironment* script = DomainManager::of(core())->findScriptEnvByMultiname(pool, *name);
    if (script == DomainManager::ambiguousScriptEnv())
        toplevel()->throwReferenceError(kErrorAmbiguousBinding, name);
    if (script != nullptr)
        return script->initGlobal();
    return global != nullptr ? findInDelegates(global, name) : nullptr;
}

ScriptInstance* MethodEnv::findInDelegates(ScriptInstance* object, const Multiname* name) {
    if (typeBinds(toplevel(), object->traits(), name))
        return object;
    for (ScriptInstance* o = object; o != nullptr; o = o->delegate())
        if (o->hasPropertyByMultiname(name))
            return object;
    return nullptr;
}

// ---- Scope search --------------------------------------------------------------

TaggedValue MethodEnv::findProperty(ScopeChain* outer, const TaggedValue* scopes, uint32_t depth,
                                    const Multiname* name, bool strict, const TaggedValue* withBase) {
    Toplevel* top = toplevel();
    const uint32_t captured = outer != nullptr ? outer->size() : 0;

    // 1. The with-scopes of the running method, from the top: searched
    // dynamically, through their delegates.
    uint32_t index = depth;
    if (withBase != nullptr) {
        const uint32_t firstWith = uint32_t(withBase - scopes);
        while (index > firstWith) {
            const TaggedValue value = scopes[--index];
            if (isObjectValue(value) && findInDelegates(scriptObjectOf(value), name) != nullptr)
                return value;
        }
    }
    // 2. The other live scopes by their types' bindings. Without captured
    // scopes the bottom one is the global, searched last.
    const uint32_t lowest = captured == 0 ? 1 : 0;
    while (index > lowest) {
        const TaggedValue value = scopes[--index];
        Traits* type = top->traitsOfValue(value);
        if (index == 0 && outer->shape()->hasExtra())
            type = outer->shape()->extraTraits();
        if (typeBinds(top, type, name))
            return value;
    }
    // 3. The captured scopes from the innermost down to index 1.
    for (uint32_t i = captured; i > 1; i--) {
        const TaggedValue value = outer->scope(i - 1);
        if (outer->shape()->isWithScope(i - 1)) {
            if (isObjectValue(value) && findInDelegates(scriptObjectOf(value), name) != nullptr)
                return value;
            continue;
        }
        Traits* type = outer->shape()->entryTraits(i - 1);
        if (typeBinds(top, type != nullptr ? type : top->traitsOfValue(value), name))
            return value;
    }
    // 4. The global scope and the domain's definitions.
    TaggedValue global = kUndefinedValue;
    if (captured != 0)
        global = outer->scope(0);
    else if (depth != 0)
        global = scopes[0];
    if (!name->isAttr()) {
        ScriptInstance* globalObject = isObjectValue(global) ? scriptObjectOf(global) : nullptr;
        if (ScriptInstance* found = findGlobalProperty(globalObject, name))
            return found->toValue();
    }
    if (strict)
        top->throwReferenceError(kErrorUndefinedVariable, name);
    return name->isAttr() ? kUndefinedValue : global;
}

}  // namespace Nerith
