// SimpleButton's constructor: the base constructor, the button's node and
// states, then each state argument given is assigned by name (a subclass
// may override the setters), and the up state is shown.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/SimpleButtonObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
namespace ButtonNames = PlayerScript::PlayerLibraryAbc::SimpleButton::Instance::Name;
}  // namespace

Nerith::TaggedValue SimpleButton::constructor(Nerith::ScriptInstance* self, Nerith::ScriptInstance* upState,
                                              Nerith::ScriptInstance* overState,
                                              Nerith::ScriptInstance* downState,
                                              Nerith::ScriptInstance* hitTestState, Nerith::MethodEnv* env) {
    classbodies::constructBase(self, env);
    auto* button = static_cast<SimpleButtonObject*>(self);
    button->constructButton();
    Nerith::CompiledFrame frame(env);
    if (upState != nullptr)
        frame.setProperty(ButtonNames::upState, self, upState->toValue());
    if (overState != nullptr)
        frame.setProperty(ButtonNames::overState, self, overState->toValue());
    if (downState != nullptr)
        frame.setProperty(ButtonNames::downState, self, downState->toValue());
    if (hitTestState != nullptr)
        frame.setProperty(ButtonNames::hitTestState, self, hitTestState->toValue());
    button->_updateButton();
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
