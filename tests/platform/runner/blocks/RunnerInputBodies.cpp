// Compiled bodies of the runner's input test block. RunnerInputMain listens
// to the stage's pointer and key events and to the application's lifecycle
// and notes what it hears.
#include <string>

#include "RunnerInputTestsConstants.h"
#include "RunnerInputTestsGlue.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "tests/player/script/blocks/TestBlockBodies.h"

namespace runner_testing {

std::vector<std::string>& runnerInputLog() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace runner_testing

namespace PlatformTests::RunnerInput::Compiled {

namespace {

namespace Block = PlatformTests::RunnerInput;
using namespace testblocks;
using runner_testing::runnerInputLog;

}  // namespace

// public function RunnerInputMain() {
//     super();
//     addEventListener("click", noteAtRoot);
//     for each (var type:String in ["mouseDown", "click", "keyDown", "keyUp", "gestureSwipe", "fullScreen",
//                                   "stageVideoAvailability", "orientationChanging", "orientationChange"])
//         stage.addEventListener(type, note);
//     for each (type in ["deactivate", "exiting"])
//         NativeApplication.nativeApplication.addEventListener(type, note);
// }
TaggedValue RunnerInputMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue note = publicProperty(frame, self->toValue(), "note");
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    listen(frame, self->toValue(), "click", publicProperty(frame, self->toValue(), "noteAtRoot"));
    if (!Nerith::isNull(stage)) {
        for (const char* type : {"mouseDown", "click", "keyDown", "keyUp", "gestureSwipe", "fullScreen",
                                 "stageVideoAvailability", "orientationChanging", "orientationChange"})
            listen(frame, stage, type, note);
    }
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(frame.toplevel()->core());
    if (ScriptInstance* application = core->getApplicationObject()) {
        for (const char* type : {"deactivate", "exiting"})
            listen(frame, application->toValue(), type, note);
    }
    return kUndefinedValue;
}

TaggedValue RunnerInputMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// public function note(event:Event):void {
//     var entry:String = event.type;
//     if (event.type == "keyDown" || event.type == "keyUp") entry += " " + event.keyCode;
//     else if (event.type == "gestureSwipe") entry += " " + event.offsetX + "," + event.offsetY;
//     else if (event.type == "fullScreen") entry += " " + event.fullScreen;
//     else if (event.type == "stageVideoAvailability") entry += " " + event.availability + " " +
//     event.reason; else if (event.type.indexOf("orientation") == 0)
//         entry += " " + event.beforeOrientation + " " + event.afterOrientation;
//     log.push(entry);
//     if (event.type == "keyDown" && event.keyCode == 70) stage.displayState = "fullScreen";
//     if (event.type == "keyDown" && event.keyCode == 79) stage.setOrientation("rotatedRight");
// }
TaggedValue RunnerInputMain::note(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue value = event->toValue();
    std::string entry = textOf(frame, publicProperty(frame, value, "type"));
    if (entry == "keyDown" || entry == "keyUp")
        entry += " " + textOf(frame, publicProperty(frame, value, "keyCode"));
    else if (entry == "gestureSwipe")
        entry += " " + textOf(frame, publicProperty(frame, value, "offsetX")) + "," +
                 textOf(frame, publicProperty(frame, value, "offsetY"));
    else if (entry == "fullScreen")
        entry += " " + textOf(frame, publicProperty(frame, value, "fullScreen"));
    else if (entry == "stageVideoAvailability")
        entry += " " + textOf(frame, publicProperty(frame, value, "availability")) + " " +
                 textOf(frame, publicProperty(frame, value, "reason"));
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    if (entry.rfind("orientation", 0) == 0)
        entry += " " + textOf(frame, publicProperty(frame, value, "beforeOrientation")) + " " +
                 textOf(frame, publicProperty(frame, value, "afterOrientation"));
    runnerInputLog().push_back(entry);
    if (entry == "keyDown 70")
        frame.toplevel()->setPublicProperty(stage, frame.text("displayState"),
                                            Nerith::stringValue(frame.text("fullScreen")));
    if (entry == "keyDown 79")
        frame.call(publicProperty(frame, stage, "setOrientation"), stage,
                   Nerith::stringValue(frame.text("rotatedRight")));
    return kUndefinedValue;
}

// public function noteAtRoot(event:Event):void { log.push("root " + event.type); }
TaggedValue RunnerInputMain::noteAtRoot(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    runnerInputLog().push_back("root " + textOf(frame, publicProperty(frame, event->toValue(), "type")));
    return kUndefinedValue;
}

// The class over MovieClip's chain, found by name.
TaggedValue Script_RunnerInputMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::RunnerInputMain::kClassId,
                                 Block::Script_RunnerInputMain::Global::Name::RunnerInputMain,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

}  // namespace PlatformTests::RunnerInput::Compiled
