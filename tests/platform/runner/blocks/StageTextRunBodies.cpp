// Compiled bodies of the runner's StageText bundle. StageTextRunMain shows a
// StageText across the top of its unscaled stage and notes the events the
// user's tap, typing and Return raise there.
#include <string>

#include "RunnerInputTestsConstants.h"
#include "RunnerInputTestsGlue.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "tests/player/script/blocks/TestBlockBodies.h"

namespace PlatformTests::RunnerInput::Compiled {

namespace {

namespace Block = PlatformTests::RunnerInput;
using namespace testblocks;
using runner_testing::runnerInputLog;

void setText(CompiledFrame& frame, TaggedValue object, const char* name, const char* value) {
    frame.toplevel()->setPublicProperty(object, frame.text(name), Nerith::stringValue(frame.text(value)));
}

}  // namespace

// public function StageTextRunMain() {
//     super();
//     stage.scaleMode = "noScale";
//     stage.align = "TL";
//     field = showField(new StageTextInitOptions(false), new Rectangle(20, 200, 600, 80));
//     for each (var type:String in ["focusIn", "focusOut", "softKeyboardActivating", "softKeyboardActivate",
//                                   "softKeyboardDeactivate", "change", "keyDown", "keyUp"])
//         field.addEventListener(type, note);
//     stage.addEventListener("mouseDown", note);
// }
TaggedValue StageTextRunMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    if (Nerith::isNull(stage))
        return kUndefinedValue;
    setText(frame, stage, "scaleMode", "noScale");
    setText(frame, stage, "align", "TL");
    const TaggedValue options =
        frame.construct(frame.getDefinition(Block::Referenced::StageTextInitOptions), Nerith::kFalseValue);
    const TaggedValue viewPort =
        frame.construct(frame.getDefinition(Block::Referenced::Rectangle),
                        frame.toplevel()->core()->intToValue(20), frame.toplevel()->core()->intToValue(200),
                        frame.toplevel()->core()->intToValue(600), frame.toplevel()->core()->intToValue(80));
    const TaggedValue field = callPublic(frame, self->toValue(), "showField", options, viewPort);
    frame.toplevel()->setPublicProperty(self->toValue(), frame.text("field"), field);
    const TaggedValue note = publicProperty(frame, self->toValue(), "note");
    for (const char* type : {"focusIn", "focusOut", "softKeyboardActivating", "softKeyboardActivate",
                             "softKeyboardDeactivate", "change", "keyDown", "keyUp"})
        listen(frame, field, type, note);
    listen(frame, stage, "mouseDown", note);
    return kUndefinedValue;
}

TaggedValue StageTextRunMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// public function note(event:Event):void {
//     var entry:String = event.type;
//     if (event.type == "keyDown" || event.type == "keyUp") entry += " " + event.keyCode;
//     else if (event.type == "change") entry += " " + field.text;
//     log.push(entry);
// }
TaggedValue StageTextRunMain::note(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    std::string entry = textOf(frame, publicProperty(frame, event->toValue(), "type"));
    if (entry == "keyDown" || entry == "keyUp")
        entry += " " + textOf(frame, publicProperty(frame, event->toValue(), "keyCode"));
    else if (entry == "change")
        entry += " " + textOf(frame,
                              publicProperty(frame, publicProperty(frame, self->toValue(), "field"), "text"));
    runnerInputLog().push_back(entry);
    return kUndefinedValue;
}

// public function showField(options:StageTextInitOptions, viewPort:Rectangle):StageText {
//     var field:StageText = new StageText(options);
//     field.fontSize = 32;
//     field.color = 0x102080;
//     field.stage = stage;
//     field.viewPort = viewPort;
//     return field;
// }
ScriptInstance* StageTextRunMain::showField(ScriptInstance* self, ScriptInstance* options,
                                            ScriptInstance* viewPort, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue field =
        frame.construct(frame.getDefinition(Block::Referenced::StageText), options->toValue());
    Nerith::Toplevel* toplevel = frame.toplevel();
    toplevel->setPublicProperty(field, frame.text("fontSize"), frame.toplevel()->core()->intToValue(32));
    toplevel->setPublicProperty(field, frame.text("color"), frame.toplevel()->core()->uintToValue(0x102080));
    toplevel->setPublicProperty(field, frame.text("stage"), publicProperty(frame, self->toValue(), "stage"));
    toplevel->setPublicProperty(field, frame.text("viewPort"), viewPort->toValue());
    return Nerith::scriptObjectOf(field);
}

// The class over MovieClip's chain, found by name.
TaggedValue Script_StageTextRunMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::StageTextRunMain::kClassId,
                                 Block::Script_StageTextRunMain::Global::Name::StageTextRunMain,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

}  // namespace PlatformTests::RunnerInput::Compiled
