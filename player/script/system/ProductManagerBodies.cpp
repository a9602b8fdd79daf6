// The compiled bodies of ProductManager: its constructor runs
// EventDispatcher's and hands both arguments to the native part.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/system/ProductManagerObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

// super(); ctor(name, shared);
Nerith::TaggedValue ProductManager::constructor(Nerith::ScriptInstance* self, Nerith::String* name, bool shared,
                                                Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<ProductManagerObject*>(self)->ctor(name, shared);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue ProductManager::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_ProductManager::scriptInitializer(Nerith::ScriptInstance* global,
                                                             Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ProductManager::kClassId,
                                       Abc::Script_ProductManager::Global::Name::ProductManager,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
