// The compiled bodies of NativeWindow and NativeWindowInitOptions: their
// constructors and the script initializers that define them.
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
