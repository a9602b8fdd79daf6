#include "game/GameClassDefinition.h"

#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/ClassClosure.h"

namespace Game::classdefs {

namespace {

// Object, the longest chain, and the global object.
constexpr uint32_t kMaxScopes = 8;

}  // namespace

void defineGameClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName, BaseChain chain,
                     Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    auto* toplevel = static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel());
    Nerith::ScopeStack<kMaxScopes> scopes;
    scopes.push(global);
    Nerith::ClassClosure* base = toplevel->objectClass();
    scopes.push(base);
    for (const char* name : chain) {
        base = toplevel->getClassByNameInDomainOrThrow(env->poolEnv()->domainEnv(), frame.text(name));
        scopes.push(base);
    }
    Nerith::ClassClosure* cls = Nerith::newClass(frame, classId, scopes, base);
    frame.initProperty(bindName, global->toValue(), cls);
}

}  // namespace Game::classdefs
