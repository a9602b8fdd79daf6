// The compiled bodies of LoaderInfo: its constructor passes to
// EventDispatcher's, parameters copies the content's arguments, the
// uncaught-error dispatcher is made on first use, dispatchEvent refuses,
// and its script defines the class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "content/LoaderInfoObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr int32_t kErrorLoaderInfoDispatch = 2118;

}  // namespace

// var args:Object = _getArgs();
// var result:Object = {};
// for (var name:String in args) result[name] = args[name];
// return result;
Nerith::TaggedValue LoaderInfo::get_parameters(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::TaggedValue args = static_cast<LoaderInfoObject*>(self)->_getArgs();
    Nerith::ScriptInstance* result = self->toplevel()->objectClass()->constructNoArguments();
    if (Nerith::isNullOrUndefined(args))
        return result->toValue();
    int32_t index = 0;
    while (frame.hasNext(args, index))
        result->setNamedProperty(Nerith::aotNextName(frame.rec(), args, index),
                                 Nerith::aotNextValue(frame.rec(), args, index));
    return result->toValue();
}

// if (_getUncaughtErrorEvents() == null)
//     _setUncaughtErrorEvents(new UncaughtErrorEvents());
// return _getUncaughtErrorEvents();
Nerith::ScriptInstance* LoaderInfo::get_uncaughtErrorEvents(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    auto* info = static_cast<LoaderInfoObject*>(self);
    if (info->_getUncaughtErrorEvents() == nullptr)
        info->_setUncaughtErrorEvents(
            Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::UncaughtErrorEvents::kName))));
    return info->_getUncaughtErrorEvents();
}

// Error.throwError(IllegalOperationError, 2118);
bool LoaderInfo::dispatchEvent(Nerith::ScriptInstance* self, Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorLoaderInfoDispatch);
}

Nerith::TaggedValue LoaderInfo::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

Nerith::TaggedValue LoaderInfo::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_LoaderInfo::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::LoaderInfo::kClassId,
                                       Abc::Script_LoaderInfo::Global::Name::LoaderInfo,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
