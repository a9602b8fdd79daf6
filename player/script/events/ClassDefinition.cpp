#include "player/script/events/ClassDefinition.h"

#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"

namespace PlayerScript {

namespace {

// The global object and the deepest chain of the library (Object,
// EventDispatcher, DisplayObject, InteractiveObject, DisplayObjectContainer
// and two more levels of subclasses).
constexpr uint32_t kMaxScopes = 8;

}  // namespace

Nerith::ClassClosure* definePlayerClass(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* global,
                                        uint32_t classId, uint32_t bindName,
                                        std::initializer_list<uint32_t> baseChainNames) {
    Nerith::ScopeStack<kMaxScopes> scopes;
    scopes.push(global);
    Nerith::ClassClosure* base = nullptr;
    for (uint32_t name : baseChainNames) {
        base = Nerith::corelibrary::classOfValue(frame, frame.getDefinition(name));
        scopes.push(base);
    }
    Nerith::ClassClosure* cls = Nerith::newClass(frame, classId, scopes, base);
    frame.initProperty(bindName, global->toValue(), cls);
    return cls;
}

}  // namespace PlayerScript
