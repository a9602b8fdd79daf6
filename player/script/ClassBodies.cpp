#include "player/script/ClassBodies.h"

#include "player/script/PlayerToplevel.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::classbodies {

Nerith::TaggedValue defineOneClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                   std::initializer_list<uint32_t> baseChainNames, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    definePlayerClass(frame, global, classId, bindName, baseChainNames);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue defineOneClassByNames(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                          std::initializer_list<const char*> baseChainBelowObject,
                                          Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    defineClassByNames(frame, global, classId, bindName, baseChainBelowObject);
    return Nerith::kUndefinedValue;
}

void defineClassByNames(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* global, uint32_t classId,
                        uint32_t bindName, std::initializer_list<const char*> baseChainBelowObject) {
    // The global object, Object and the longest chain a block names.
    constexpr uint32_t kMaxScopes = 8;
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    Nerith::ScopeStack<kMaxScopes> scopes;
    scopes.push(global);
    Nerith::ClassClosure* base = toplevel->objectClass();
    scopes.push(base);
    for (const char* name : baseChainBelowObject) {
        base = toplevel->getClassByNameInDomainOrThrow(frame.env()->poolEnv()->domainEnv(), frame.text(name));
        scopes.push(base);
    }
    Nerith::ClassClosure* cls = Nerith::newClass(frame, classId, scopes, base);
    frame.initProperty(bindName, global->toValue(), cls);
}

}  // namespace PlayerScript::classbodies
