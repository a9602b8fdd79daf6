// Compiled bodies of the runner's web view bundle. WebViewRunMain shows a
// StageWebView over the middle of its dark blue stage, loading the page
// named by the environment's WEBVIEW_RUN_URL (a test's loopback server), and
// notes the view's events.
#include <cstdlib>
#include <string>

#include "RunnerInputTestsConstants.h"
#include "RunnerInputTestsGlue.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "tests/player/script/blocks/TestBlockBodies.h"

namespace PlatformTests::RunnerInput::Compiled {

namespace {

using namespace testblocks;

}  // namespace

// public function WebViewRunMain() {
//     super();
//     stage.scaleMode = "noScale";
//     stage.align = "TL";
//     graphics.beginFill(0x102060);
//     graphics.drawRect(0, 0, 640, 1136);
//     view = new StageWebView();
//     view.stage = stage;
//     view.viewPort = new Rectangle(40, 300, 560, 400);
//     for each (var type:String in ["locationChange", "complete", "error"])
//         view.addEventListener(type, note);
//     view.loadURL(<the test's page>);
// }
TaggedValue WebViewRunMain::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue stage = publicProperty(frame, self->toValue(), "stage");
    if (Nerith::isNull(stage))
        return kUndefinedValue;
    Nerith::Toplevel* toplevel = frame.toplevel();
    Nerith::AvmCore* core = toplevel->core();
    toplevel->setPublicProperty(stage, frame.text("scaleMode"), Nerith::stringValue(frame.text("noScale")));
    toplevel->setPublicProperty(stage, frame.text("align"), Nerith::stringValue(frame.text("TL")));
    const TaggedValue graphics = publicProperty(frame, self->toValue(), "graphics");
    callPublic(frame, graphics, "beginFill", core->uintToValue(0x102060));
    callPublic(frame, graphics, "drawRect", core->intToValue(0), core->intToValue(0), core->intToValue(640),
               core->intToValue(1136));
    const TaggedValue view = frame.construct(frame.getDefinition(PlatformTests::RunnerInput::Referenced::StageWebView));
    toplevel->setPublicProperty(self->toValue(), frame.text("view"), view);
    toplevel->setPublicProperty(view, frame.text("stage"), stage);
    const TaggedValue viewPort =
        frame.construct(frame.getDefinition(PlatformTests::RunnerInput::Referenced::Rectangle), core->intToValue(40),
                        core->intToValue(300), core->intToValue(560), core->intToValue(400));
    toplevel->setPublicProperty(view, frame.text("viewPort"), viewPort);
    const TaggedValue note = publicProperty(frame, self->toValue(), "note");
    for (const char* type : {"locationChange", "complete", "error"})
        listen(frame, view, type, note);
    const char* page = std::getenv("WEBVIEW_RUN_URL");
    callPublic(frame, view, "loadURL", Nerith::stringValue(frame.text(page != nullptr ? page : "about:blank")));
    return kUndefinedValue;
}

TaggedValue WebViewRunMain::classInitializer(ScriptInstance*, MethodEnv* env) {
    return testblocks::initializeNothing(env);
}

// public function note(event:Event):void {
//     log.push(event.type);
// }
TaggedValue WebViewRunMain::note(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    runner_testing::runnerInputLog().push_back(
        testblocks::textOf(frame, testblocks::publicProperty(frame, event->toValue(), "type")));
    return kUndefinedValue;
}

// The class over MovieClip's chain, found by name.
TaggedValue Script_WebViewRunMain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return testblocks::defineOneClassByNames(global, PlatformTests::RunnerInput::WebViewRunMain::kClassId,
                                             PlatformTests::RunnerInput::Script_WebViewRunMain::Global::Name::WebViewRunMain,
                                             PlayerScript::classbodies::kMovieClipChainNames, env);
}

}  // namespace PlatformTests::RunnerInput::Compiled
