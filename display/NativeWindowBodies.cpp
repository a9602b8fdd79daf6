// The compiled bodies of NativeWindow and NativeWindowInitOptions: their
// constructors, the script initializers that define them, and the window's
// fixed answers (windows cannot be managed on this platform).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/NativeWindowObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

}  // namespace

// super(null); _init(initOptions, true);
TaggedValue NativeWindow::constructor(ScriptInstance* self, ScriptInstance* initOptions, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    static_cast<WindowObject*>(self)->_init(initOptions, true);
    return kUndefinedValue;
}

TaggedValue NativeWindow::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeWindow::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeWindow::kClassId,
                                       Abc::Script_NativeWindow::Global::Name::NativeWindow,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

bool NativeWindow::static_get_isSupported(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::static_get_supportsMenu(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::static_get_supportsNotification(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::static_get_supportsTransparency(ScriptInstance*, MethodEnv*) {
    return false;
}
ScriptInstance* NativeWindow::static_get_systemMinSize(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeWindow::static_get_systemMaxSize(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
// The stage the window shows, linked when the window was made.
ScriptInstance* NativeWindow::get_stage(ScriptInstance* self, MethodEnv*) {
    return static_cast<WindowObject*>(self)->stage();
}
ScriptInstance* NativeWindow::get_bounds(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeWindow::get_minSize(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeWindow::get_maxSize(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeWindow::get_menu(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
String* NativeWindow::get_title(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
String* NativeWindow::get_displayState(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
String* NativeWindow::get_systemChrome(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
String* NativeWindow::get_type(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
bool NativeWindow::get_closed(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_visible(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_transparent(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_minimizable(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_maximizable(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_resizable(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_alwaysInFront(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::get_active(ScriptInstance*, MethodEnv*) {
    return false;
}
double NativeWindow::get_width(ScriptInstance*, MethodEnv*) {
    return 0;
}
double NativeWindow::get_height(ScriptInstance*, MethodEnv*) {
    return 0;
}
double NativeWindow::get_x(ScriptInstance*, MethodEnv*) {
    return 0;
}
double NativeWindow::get_y(ScriptInstance*, MethodEnv*) {
    return 0;
}
TaggedValue NativeWindow::set_title(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_bounds(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_visible(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_minSize(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_maxSize(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_alwaysInFront(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_menu(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_width(ScriptInstance*, double, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_height(ScriptInstance*, double, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_x(ScriptInstance*, double, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::set_y(ScriptInstance*, double, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::minimize(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::maximize(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::restore(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::close(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::activate(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::notifyUser(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeWindow::_ensureZOrder(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
bool NativeWindow::startMove(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::startResize(ScriptInstance*, String*, MethodEnv*) {
    return false;
}
bool NativeWindow::orderToFront(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::orderToBack(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::orderInFrontOf(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeWindow::orderInBackOf(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return false;
}
ScriptInstance* NativeWindow::globalToScreen(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return nullptr;
}

// systemChrome = NativeWindowSystemChrome.STANDARD; transparent = false;
// resizable = true; maximizable = true; minimizable = true;
TaggedValue NativeWindowInitOptions::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    namespace Name = Abc::NativeWindowInitOptions::Instance::Name;
    frame.setProperty(Name::systemChrome, self, frame.value(frame.text("standard")));
    frame.setProperty(Name::transparent, self, false);
    frame.setProperty(Name::resizable, self, true);
    frame.setProperty(Name::maximizable, self, true);
    frame.setProperty(Name::minimizable, self, true);
    return kUndefinedValue;
}

TaggedValue NativeWindowInitOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeWindowInitOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::NativeWindowInitOptions::kClassId,
        Abc::Script_NativeWindowInitOptions::Global::Name::NativeWindowInitOptions, {Abc::Referenced::Object},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
