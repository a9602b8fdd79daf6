// Compiled bodies of the start-up test block. StartupMain listens to the
// stage and to the application object and notes what it hears.
#include <string>

#include "StartupTestsConstants.h"
#include "StartupTestsGlue.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "tests/player/runtime/blocks/StartupTestLog.h"
#include "tests/player/script/blocks/TestBlockBodies.h"

namespace startup_testing {

std::vector<std::string>& startupScriptLog() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace startup_testing

namespace PlayerTests::StartupScripts::Compiled {

namespace {

namespace Block = PlayerTests::StartupScripts;
using namespace testblocks;
using startup_testing::startupScriptLog;

}  // namespace

// public function StartupMain() {
//     super();
//     log.push("StartupMain");
//     stage.addEventListener("resize", note);
//     NativeApplication.nativeApplication.addEventListener("status", note);
//     NativeApplication.nativeApplication.addEventListener("invoke", note);
// }
TaggedValue StartupMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    startupScriptLog().push_back("StartupMain");
    const TaggedValue note = publicProperty(frame, self->toValue(), "note");
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    if (!Nerith::isNull(stage))
        listen(frame, stage, "resize", note);
    // The application object, as NativeApplication's static accessor gives
    // it to script.
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(frame.toplevel()->core());
    if (ScriptInstance* application = core->getApplicationObject()) {
        listen(frame, application->toValue(), "status", note);
        listen(frame, application->toValue(), "invoke", note);
    }
    return kUndefinedValue;
}

TaggedValue StartupMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// public function note(event:Event):void {
//     switch (event.type) {
//     case "status": log.push("status " + event.code + " " + event.level); break;
//     case "invoke": log.push("invoke " + event.reason + " [" + event.arguments + "]"); break;
//     default: log.push(event.type);
//     }
// }
TaggedValue StartupMain::note(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue value = event->toValue();
    std::string entry = textOf(frame, publicProperty(frame, value, "type"));
    if (entry == "status")
        entry += " " + textOf(frame, publicProperty(frame, value, "code")) + " " +
                 textOf(frame, publicProperty(frame, value, "level"));
    else if (entry == "invoke")
        entry += " " + textOf(frame, publicProperty(frame, value, "reason")) + " [" +
                 textOf(frame, publicProperty(frame, value, "arguments")) + "]";
    startupScriptLog().push_back(entry);
    return kUndefinedValue;
}

// The class over MovieClip's chain, found by name.
TaggedValue Script_StartupMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::StartupMain::kClassId,
                                 Block::Script_StartupMain::Global::Name::StartupMain,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

}  // namespace PlayerTests::StartupScripts::Compiled
