// The compiled bodies of the application's icons, its constant classes and
// Updater. The phone makes no platform icon, so the icons answer their
// empty values: no images, a size of 0, no menu.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/desktop/IconClasses.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

constexpr int32_t kErrorStageNotImplemented = 2071;

constexpr auto kIconBitmaps = Nerith::slotField<ScriptInstance*, EventDispatcherObject>(
    Abc::Icon::Instance::kAnchor, Abc::Icon::Instance::Offset::_bitmaps);
constexpr auto kWindowIconBitmaps = Nerith::slotField<ScriptInstance*, EventDispatcherObject>(
    Abc::NativeWindowIcon::Instance::kAnchor, Abc::NativeWindowIcon::Instance::Offset::_windowBitmaps);
constexpr auto kTrayTooltip = Nerith::slotField<String*, EventDispatcherObject>(
    Abc::SystemTrayIcon::Instance::kAnchor, Abc::SystemTrayIcon::Instance::Offset::_tooltip);
constexpr auto kMaxTipLength = Nerith::slotField<double, SystemTrayIconClass>(
    Abc::SystemTrayIcon::Static::kAnchor, Abc::SystemTrayIcon::Static::Offset::MAX_TIP_LENGTH);

// Error.throwError(IllegalOperationError, 2071);
[[noreturn]] void refuseOnPlainIcon(ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorStageNotImplemented);
}

ScriptInstance* newEmptyArray(ScriptInstance* self) {
    return Nerith::ArrayClass::ofToplevel(PlayerToplevel::of(self))->newArray();
}

}  // namespace

ENUMERATION_CLASS_BODIES(SystemIdleMode, StringConstant, {Offset::NORMAL, "normal"},
                         {Offset::KEEP_AWAKE, "keepAwake"})
ENUMERATION_CLASS_BODIES(InvokeEventReason, StringConstant, {Offset::LOGIN, "login"},
                         {Offset::NOTIFICATION, "notification"}, {Offset::OPEN_URL, "openUrl"},
                         {Offset::STANDARD, "standard"})
ENUMERATION_CLASS_BODIES(NotificationType, StringConstant, {Offset::INFORMATIONAL, "informational"},
                         {Offset::CRITICAL, "critical"})

// ---- Icon ----

// super(null);
TaggedValue Icon::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kIconBitmaps.set(self, nullptr);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue Icon::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* Icon::get_bitmaps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIconBitmaps.get(self);
}

TaggedValue Icon::set_bitmaps(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kIconBitmaps.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_Icon::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Icon::kClassId, Abc::Script_Icon::Global::Name::Icon,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- InteractiveIcon ----

TaggedValue InteractiveIcon::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue InteractiveIcon::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* InteractiveIcon::get_bitmaps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseOnPlainIcon(self);
}

TaggedValue InteractiveIcon::set_bitmaps(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseOnPlainIcon(self);
}

int32_t InteractiveIcon::get_width(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseOnPlainIcon(self);
}

int32_t InteractiveIcon::get_height(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    refuseOnPlainIcon(self);
}

TaggedValue Script_InteractiveIcon::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::InteractiveIcon::kClassId, Abc::Script_InteractiveIcon::Global::Name::InteractiveIcon,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Icon::kName}, env);
}

// ---- DockIcon: made only by the platform, which makes none ----

TaggedValue DockIcon::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue DockIcon::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* DockIcon::get_bitmaps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newEmptyArray(self);
}

TaggedValue DockIcon::set_bitmaps(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

int32_t DockIcon::get_width(ScriptInstance*, MethodEnv*) {
    return 0;
}

int32_t DockIcon::get_height(ScriptInstance*, MethodEnv*) {
    return 0;
}

// Without a platform icon no menu is stored.
ScriptInstance* DockIcon::get_menu(ScriptInstance*, MethodEnv*) {
    return nullptr;
}

TaggedValue DockIcon::set_menu(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue DockIcon::bounce(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue Script_DockIcon::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::DockIcon::kClassId, Abc::Script_DockIcon::Global::Name::DockIcon,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Icon::kName, Abc::InteractiveIcon::kName},
        env);
}

// ---- SystemTrayIcon: made only by the platform, which makes none ----

TaggedValue SystemTrayIcon::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kTrayTooltip.set(self, nullptr);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue SystemTrayIcon::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kMaxTipLength.set(self, 63);
    return kUndefinedValue;
}

ScriptInstance* SystemTrayIcon::get_bitmaps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newEmptyArray(self);
}

TaggedValue SystemTrayIcon::set_bitmaps(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

int32_t SystemTrayIcon::get_width(ScriptInstance*, MethodEnv*) {
    return 0;
}

int32_t SystemTrayIcon::get_height(ScriptInstance*, MethodEnv*) {
    return 0;
}

// Without a platform icon no menu is stored.
ScriptInstance* SystemTrayIcon::get_menu(ScriptInstance*, MethodEnv*) {
    return nullptr;
}

TaggedValue SystemTrayIcon::set_menu(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

String* SystemTrayIcon::get_tooltip(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kTrayTooltip.get(self);
}

TaggedValue SystemTrayIcon::set_tooltip(ScriptInstance* self, String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kTrayTooltip.set(self, value);
    return kUndefinedValue;
}

TaggedValue Script_SystemTrayIcon::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::SystemTrayIcon::kClassId, Abc::Script_SystemTrayIcon::Global::Name::SystemTrayIcon,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Icon::kName, Abc::InteractiveIcon::kName},
        env);
}

// ---- NativeWindowIcon ----

TaggedValue NativeWindowIcon::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kWindowIconBitmaps.set(self, nullptr);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue NativeWindowIcon::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* NativeWindowIcon::get_bitmaps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kWindowIconBitmaps.get(self);
}

// The array itself is kept; no platform icon is told.
TaggedValue NativeWindowIcon::set_bitmaps(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kWindowIconBitmaps.set(self, value);
    return kUndefinedValue;
}

int32_t NativeWindowIcon::get_width(ScriptInstance*, MethodEnv*) {
    return 0;
}

int32_t NativeWindowIcon::get_height(ScriptInstance*, MethodEnv*) {
    return 0;
}

TaggedValue Script_NativeWindowIcon::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::NativeWindowIcon::kClassId, Abc::Script_NativeWindowIcon::Global::Name::NativeWindowIcon,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::Icon::kName, Abc::InteractiveIcon::kName},
        env);
}

// ---- Updater: the store updates applications on the phone ----

TaggedValue Updater::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Updater::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

bool Updater::static_get_isSupported(ScriptInstance*, MethodEnv*) {
    return false;
}

// throw new IllegalOperationError("This method is not supported in this profile.");
TaggedValue Updater::update(ScriptInstance*, ScriptInstance*, String*, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ClassClosure* error = frame.toplevel()->builtinClass(Nerith::kBuiltinClassIllegalOperationError);
    frame.throwValue(
        frame.construct(error->toValue(), frame.text("This method is not supported in this profile.")));
}

TaggedValue Script_Updater::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Updater::kClassId,
                                       Abc::Script_Updater::Global::Name::Updater, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
