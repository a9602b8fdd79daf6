// Compiled bodies of BenchMain.as.
#include "ContentBenchConstants.h"
#include "ContentBenchGlue.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace BenchBlocks::Content::Compiled {

namespace {

namespace Block = BenchBlocks::Content;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr uint32_t kScopes = 8;

}  // namespace

// public function BenchMain() { super(); addEventListener("enterFrame", onEnterFrame); }
TaggedValue BenchMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    Nerith::Toplevel* toplevel = frame.toplevel();
    const TaggedValue listener = toplevel->getPublicProperty(self->toValue(), frame.text("onEnterFrame"));
    frame.call(toplevel->getPublicProperty(self->toValue(), frame.text("addEventListener")), self->toValue(),
               Nerith::stringValue(frame.text("enterFrame")), listener);
    return kUndefinedValue;
}

TaggedValue BenchMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue BenchMain::onEnterFrame(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// class BenchMain extends Sprite {}, over Sprite's chain found by name.
TaggedValue Script_BenchMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* toplevel = static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel());
    Nerith::ScopeStack<kScopes> scopes;
    scopes.push(global);
    Nerith::ClassClosure* base = toplevel->objectClass();
    scopes.push(base);
    for (const char* name :
         {"zarvo.events.EventDispatcher", "zarvo.display.DisplayObject", "zarvo.display.InteractiveObject",
          "zarvo.display.DisplayObjectContainer", "zarvo.display.Sprite"}) {
        base = toplevel->getClassByNameInDomainOrThrow(env->poolEnv()->domainEnv(), frame.text(name));
        scopes.push(base);
    }
    Nerith::ClassClosure* cls = Nerith::newClass(frame, Block::BenchMain::kClassId, scopes, base);
    frame.initProperty(Block::Script_BenchMain::Global::Name::BenchMain, global->toValue(), cls);
    return kUndefinedValue;
}

}  // namespace BenchBlocks::Content::Compiled
