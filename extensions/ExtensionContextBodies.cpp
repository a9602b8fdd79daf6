// The compiled bodies of zarvo.external.ExtensionContext: the argument
// checks and the disposed checks in front of the natives of
// ExtensionContextObject.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/ExtensionContextObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;


namespace ContextSlots = Abc::ExtensionContext::Instance;
constexpr auto kActionScriptData = Nerith::slotField<TaggedValue, ExtensionContextObject>(
    ContextSlots::kAnchor, ContextSlots::Offset::m_actionScriptData);

ExtensionContextObject* contextOf(ScriptInstance* self) {
    return static_cast<ExtensionContextObject*>(self);
}

// if (_disposed()) Error.throwError(IllegalOperationError, 3501);
void checkNotDisposed(ScriptInstance* self) {
    if (contextOf(self)->_disposed())
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorExtensionContextDisposed);
}

}  // namespace

TaggedValue ExtensionContext::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kActionScriptData.set(self, Nerith::kNullObjectValue);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue ExtensionContext::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// if (extensionID == null) Error.throwError(ArgumentError, 2004);
// return _createExtensionContext(extensionID, contextType);
ScriptInstance* ExtensionContext::static_createExtensionContext(ScriptInstance* self,
                                                                Nerith::String* extensionID,
                                                                Nerith::String* contextType, MethodEnv* env) {
    CompiledFrame frame(env);
    if (extensionID == nullptr)
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          Nerith::kErrorInvalidParameter);
    return static_cast<ExtensionContextClass*>(self)->_createExtensionContext(extensionID, contextType);
}

// return new File(_getExtensionDirectory(extensionID));
ScriptInstance* ExtensionContext::static_getExtensionDirectory(ScriptInstance* self,
                                                               Nerith::String* extensionID, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* directory =
        static_cast<ExtensionContextClass*>(self)->_getExtensionDirectory(extensionID);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::File::kName), directory));
}

// return _call(functionName, args);
TaggedValue ExtensionContext::call(ScriptInstance* self, Nerith::String* functionName, TaggedValue* rest,
                                   uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* args = Nerith::aotNewArrayForEnv(env, rest, restCount);
    return contextOf(self)->_call(functionName, args);
}

TaggedValue ExtensionContext::get_actionScriptData(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkNotDisposed(self);
    return kActionScriptData.get(self);
}

TaggedValue ExtensionContext::set_actionScriptData(ScriptInstance* self, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkNotDisposed(self);
    kActionScriptData.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_ExtensionContext::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ExtensionContext::kClassId,
                                       Abc::Script_ExtensionContext::Global::Name::ExtensionContext,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
