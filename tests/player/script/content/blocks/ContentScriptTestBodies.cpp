// Compiled bodies of the content test block. TestMain listens to itself for
// the events a document class hears and notes each one in the test's log;
// each script defines its class over the base chain it finds by name.
#include <initializer_list>
#include <string>

#include "ContentScriptTestsConstants.h"
#include "ContentScriptTestsGlue.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "player/script/PlayerToplevel.h"
#include "tests/player/script/blocks/TestBlockBodies.h"
#include "tests/player/script/content/ContentScriptTestLog.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/ClassClosure.h"

namespace content_script_testing {

std::vector<std::string>& contentScriptLog() {
    static std::vector<std::string> log;
    return log;
}

}  // namespace content_script_testing

namespace PlayerTests::ContentScripts::Compiled {

namespace {

namespace Block = PlayerTests::ContentScripts;
using content_script_testing::contentScriptLog;
using namespace testblocks;

// The one-shot Timer of TestMain.
constexpr double kTimerDelayMs = 250;

constexpr const char* kHeardEvents[] = {"added", "addedToStage", "enterFrame", "frameConstructed",
                                        "exitFrame"};

}  // namespace

// public function TestMain() {
//     super();
//     log.push("TestMain " + the name of its node);
//     for each (var type in heard) addEventListener(type, note);
//     if (loaderInfo) loaderInfo.addEventListener("init", note);
//     if (stage) stage.addEventListener("gestureSwipe", noteSwipe);
//     timer = new Timer(kTimerDelayMs, 1);
//     timer.addEventListener("timer", note);
//     timer.start();
// }
TaggedValue TestMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    SObject* node = static_cast<PlayerScript::DisplayObject*>(self)->node();
    contentScriptLog().push_back("TestMain " +
                                 (node != nullptr ? std::string(node->name()) : std::string("(no node)")));
    const TaggedValue note = publicProperty(frame, self->toValue(), "note");
    for (const char* type : kHeardEvents)
        listen(frame, self->toValue(), type, note);
    const TaggedValue info = publicProperty(frame, self->toValue(), "loaderInfo");
    if (!Nerith::isNull(info))
        listen(frame, info, "init", note);
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    if (!Nerith::isNull(stage))
        listen(frame, stage, "gestureSwipe", publicProperty(frame, self->toValue(), "noteSwipe"));
    auto* toplevel = static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel());
    Nerith::ClassClosure* timerClass =
        toplevel->getClassByNameInDomainOrThrow(env->poolEnv()->domainEnv(), frame.text("zarvo.utils.Timer"));
    const TaggedValue timer = frame.construct(timerClass->toValue(), kTimerDelayMs, 1);
    toplevel->setPublicProperty(self->toValue(), frame.text("timer"), timer);
    listen(frame, timer, "timer", note);
    callPublic(frame, timer, "start");
    return kUndefinedValue;
}

TaggedValue TestMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// public function note(event:Event):void { log.push(event.type); }
TaggedValue TestMain::note(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    contentScriptLog().push_back(textOf(frame, publicProperty(frame, event->toValue(), "type")));
    return kUndefinedValue;
}

// public function noteSwipe(event:Event):void {
//     log.push(event.type + " stageY=" + TransformGestureEvent(event).stageY);
// }
TaggedValue TestMain::noteSwipe(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    contentScriptLog().push_back(textOf(frame, publicProperty(frame, event->toValue(), "type")) + " stageY=" +
                                 textOf(frame, publicProperty(frame, event->toValue(), "stageY")));
    return kUndefinedValue;
}

TaggedValue Script_TestMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::TestMain::kClassId,
                                 Block::Script_TestMain::Global::Name::TestMain,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

TaggedValue ShapeMain::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue ShapeMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_ShapeMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(
        global, Block::ShapeMain::kClassId, Block::Script_ShapeMain::Global::Name::ShapeMain,
        {"zarvo.events.EventDispatcher", "zarvo.display.DisplayObject", "zarvo.display.Shape"}, env);
}

TaggedValue Plain::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue Plain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Plain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::Plain::kClassId, Block::Script_Plain::Global::Name::Plain, {},
                                 env);
}

TaggedValue Spinner::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue Spinner::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Spinner::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::Spinner::kClassId, Block::Script_Spinner::Global::Name::Spinner,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

// Notes "FieldsMain board=<the field's node name>" once the base
// constructors have built the timeline's children.
TaggedValue FieldsMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue board = publicProperty(frame, self->toValue(), "board");
    SObject* node = Nerith::isObjectValue(board)
                        ? static_cast<PlayerScript::DisplayObject*>(Nerith::scriptObjectOf(board))->node()
                        : nullptr;
    contentScriptLog().push_back("FieldsMain board=" +
                                 (node != nullptr ? std::string(node->name()) : std::string("(none)")));
    return kUndefinedValue;
}

TaggedValue FieldsMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_FieldsMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::FieldsMain::kClassId,
                                 Block::Script_FieldsMain::Global::Name::FieldsMain,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

namespace {

// The name of a display object value, or "(none)".
std::string nameOfChild(TaggedValue child) {
    if (!Nerith::isObjectValue(child) || Nerith::isNull(child))
        return "(none)";
    SObject* node = static_cast<PlayerScript::DisplayObject*>(Nerith::scriptObjectOf(child))->node();
    return node != nullptr ? std::string(node->name()) : std::string("(no node)");
}

}  // namespace

// public function ButtonWindow() {
//     super();
//     var cancel = getChildByName("cancelButton");
//     log.push("ButtonWindow okButton=" + okButton.name + " caption=" + caption.name +
//              " cancelButton=" + cancel.name + " badge=" + this.badge.name);
//     okButton.addEventListener("click", noteClick);
//     cancel.addEventListener("click", noteClick);
// }
TaggedValue ButtonWindow::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue me = self->toValue();
    const TaggedValue ok = publicProperty(frame, me, "okButton");
    const TaggedValue caption = publicProperty(frame, me, "caption");
    const TaggedValue cancel =
        callPublic(frame, me, "getChildByName", Nerith::stringValue(frame.text("cancelButton")));
    const TaggedValue badge = publicProperty(frame, me, "badge");
    contentScriptLog().push_back("ButtonWindow okButton=" + nameOfChild(ok) +
                                 " caption=" + nameOfChild(caption) + " cancelButton=" + nameOfChild(cancel) +
                                 " badge=" + nameOfChild(badge));
    const TaggedValue noteClick = publicProperty(frame, me, "noteClick");
    for (TaggedValue button : {ok, cancel})
        if (Nerith::isObjectValue(button) && !Nerith::isNull(button))
            listen(frame, button, "click", noteClick);
    return kUndefinedValue;
}

TaggedValue ButtonWindow::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// public function noteClick(event:Event):void {
//     log.push(event.type + " " + event.target.name);
// }
TaggedValue ButtonWindow::noteClick(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    contentScriptLog().push_back(textOf(frame, publicProperty(frame, event->toValue(), "type")) + " " +
                                 nameOfChild(publicProperty(frame, event->toValue(), "target")));
    return kUndefinedValue;
}

TaggedValue Script_ButtonWindow::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClassByNames(global, Block::ButtonWindow::kClassId,
                                 Block::Script_ButtonWindow::Global::Name::ButtonWindow,
                                 PlayerScript::classbodies::kMovieClipChainNames, env);
}

}  // namespace PlayerTests::ContentScripts::Compiled
