// The compiled bodies of the library's root class: the document class of
// its SWF, which nothing in the program calls.
#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/extensions/support/ExtensionScripts.h"

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

namespace Root = _7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite;

TaggedValue Root::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue Root::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Root::allowDomainInRSL(ScriptInstance*, TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    extensionscripts::applySecurity(frame, "allowDomain", rest, restCount);
    return kUndefinedValue;
}

TaggedValue Root::allowInsecureDomainInRSL(ScriptInstance*, TaggedValue* rest, uint32_t restCount,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    extensionscripts::applySecurity(frame, "allowInsecureDomain", rest, restCount);
    return kUndefinedValue;
}

TaggedValue Script_GameServiceRoot::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    extensionscripts::defineSpriteClass(
        frame, global,
        Abc::_7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite::kClassId,
        Abc::Script_GameServiceRoot::Global::Name::
            _7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite);
    return kUndefinedValue;
}

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled
