// The compiled bodies of Security (its class initializer stores the sandbox
// names; the class refuses construction, so the constructor is Object's;
// the sandbox bridge's proxy functions), the constant classes SecurityPanel
// and SecurityPrivilege, and the engine's SandboxBridge class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/system/SecurityClass.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace SecurityStatic = Abc::Security::Static;
namespace ProxySlots = Abc::Security::Activation::static_createSandboxBridgeProxyFunction;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr auto kProxyTargetFunc = Nerith::slotField<TaggedValue>(ProxySlots::kAnchor, ProxySlots::Offset::targetFunc);
constexpr auto kProxyTargetObj = Nerith::slotField<TaggedValue>(ProxySlots::kAnchor, ProxySlots::Offset::targetObj);
constexpr auto kProxySrcToplevel =
    Nerith::slotField<TaggedValue>(ProxySlots::kAnchor, ProxySlots::Offset::srcToplevel);
constexpr auto kProxyDestToplevel =
    Nerith::slotField<TaggedValue>(ProxySlots::kAnchor, ProxySlots::Offset::destToplevel);

// Object slots hold null, never undefined.
TaggedValue objectSlotValue(TaggedValue value) {
    return value == Nerith::kUndefinedValue ? Nerith::kNullObjectValue : value;
}

}  // namespace

// ---- Security ----

TaggedValue Security::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Security::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const struct {
        uint32_t offset;
        const char* text;
    } constants[] = {{SecurityStatic::Offset::REMOTE, "remote"},
                     {SecurityStatic::Offset::LOCAL_WITH_FILE, "localWithFile"},
                     {SecurityStatic::Offset::LOCAL_WITH_NETWORK, "localWithNetwork"},
                     {SecurityStatic::Offset::LOCAL_TRUSTED, "localTrusted"},
                     {SecurityStatic::Offset::APPLICATION, "application"}};
    for (const auto& constant : constants)
        Nerith::SlotField<Nerith::String*>(SecurityClass::kScriptSlotOffset + constant.offset)
            .set(self, frame.text(constant.text));
    return kUndefinedValue;
}

// return function (...args) { ... }, closing over the four arguments.
TaggedValue Security::static_createSandboxBridgeProxyFunction(ScriptInstance* self, TaggedValue targetFunc,
                                                              TaggedValue targetObj, TaggedValue srcToplevel,
                                                              TaggedValue destToplevel, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kProxyTargetFunc.set(activation, objectSlotValue(targetFunc));
    kProxyTargetObj.set(activation, objectSlotValue(targetObj));
    kProxySrcToplevel.set(activation, objectSlotValue(srcToplevel));
    kProxyDestToplevel.set(activation, objectSlotValue(destToplevel));
    Nerith::ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    return Nerith::newFunction(frame, Abc::Security::Method::static_createSandboxBridgeProxyFunction_function1,
                               scopes)
        ->toValue();
}

// var copies:Array = Security.duplicateSandboxBridgeInputArguments(srcToplevel, args);
// return Security.duplicateSandboxBridgeOutputArgument(destToplevel,
//                                                      targetFunc.apply(targetObj, copies));
TaggedValue Security::static_createSandboxBridgeProxyFunction_function1(TaggedValue, TaggedValue* rest,
                                                                        uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    const TaggedValue args =
        Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArrayFromValues(rest, restCount)->toValue();
    const TaggedValue security = frame.getDefinition(Abc::Security::kName);
    const TaggedValue copies = frame.callProperty(SecurityStatic::Name::duplicateSandboxBridgeInputArguments,
                                                  security, kProxySrcToplevel.get(activation), args);
    const TaggedValue targetFunc = kProxyTargetFunc.get(activation);
    const TaggedValue apply =
        frame.toplevel()->getPublicProperty(targetFunc, frame.text("apply"));
    const TaggedValue result = frame.call(apply, targetFunc, kProxyTargetObj.get(activation), copies);
    return frame.callProperty(SecurityStatic::Name::duplicateSandboxBridgeOutputArgument, security,
                              kProxyDestToplevel.get(activation), result);
}

TaggedValue Script_Security::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Security::kClassId,
                                       Abc::Script_Security::Global::Name::Security,
                                       {Abc::Referenced::Object}, env);
}

// ---- The constant classes ----

ENUMERATION_CLASS_BODIES(SecurityPanel, StringConstant, {Offset::DEFAULT, "default"},
                         {Offset::PRIVACY, "privacy"}, {Offset::LOCAL_STORAGE, "localStorage"},
                         {Offset::MICROPHONE, "microphone"}, {Offset::CAMERA, "camera"},
                         {Offset::DISPLAY, "display"}, {Offset::SETTINGS_MANAGER, "settingsManager"})

// SecurityPrivilege's constants are untyped slots holding Strings.
TaggedValue SecurityPrivilege::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SecurityPrivilege::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Offset = Abc::SecurityPrivilege::Static::Offset;
    const struct {
        uint32_t offset;
        const char* text;
    } constants[] = {{Offset::FILE, "file"},
                     {Offset::FILE_READ, "fileRead"},
                     {Offset::FILE_WRITE, "fileWrite"},
                     {Offset::FILE_APPSTORE, "fileAppstore"},
                     {Offset::FILE_PATHACCESS, "filePathAccess"},
                     {Offset::FILE_TEMP, "fileTemp"},
                     {Offset::FILE_WRITE_RESOURCE, "fileWriteResource"},
                     {Offset::HTTP_ALL, "httpAll"},
                     {Offset::HTML, "html"},
                     {Offset::WINDOW, "window"},
                     {Offset::SCREEN, "screen"}};
    for (const auto& constant : constants)
        Nerith::SlotField<TaggedValue>(Nerith::compiledbody::kPlainClassSlotStart + constant.offset)
            .set(self, Nerith::stringValue(frame.text(constant.text)));
    return kUndefinedValue;
}

TaggedValue Script_SecurityPrivilege::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SecurityPrivilege::kClassId,
                                       Abc::Script_SecurityPrivilege::Global::Name::SecurityPrivilege,
                                       {Abc::Referenced::Object}, env);
}

// ---- SandboxBridge: made by the engine only ----

TaggedValue SandboxBridge::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SandboxBridge::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_SandboxBridge::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SandboxBridge::kClassId,
                                       Abc::Script_SandboxBridge::Global::Name::SandboxBridge,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
