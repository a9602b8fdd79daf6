// The compiled bodies of zarvo.media.StageWebView and StageWebViewImpl: the
// constructors, the proxy sprite's key and focus listeners, and the script
// initializers that define the classes.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/webview/StageWebViewImplObject.h"
#include "extensions/webview/StageWebViewObject.h"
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
namespace ProxyNames = Abc::StageWebViewImpl::Instance::Name;
namespace EventNames = Abc::Event::Instance::Name;

// Keyboard.BACK, Keyboard.MENU and Keyboard.SEARCH: the keys the stage
// hears even while the web view has the focus.
bool isProxyStageKey(CompiledFrame& frame, ScriptInstance* event) {
    const uint32_t key =
        Nerith::aotToUint(frame.getProperty(Abc::KeyboardEvent::Instance::Name::keyCode, event));
    return key == 16777238u || key == 16777234u || key == 16777247u;
}

// stage ? stage.dispatchEvent(event) : false. The proxy is the player's
// own code: it dispatches on the stage as EventDispatcher does (a copy of an
// event already under way), without the Stage's check of the caller.
bool redispatchOnProxyStage(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* event) {
    ScriptInstance* stage = static_cast<StageWebViewImplObject*>(self)->stageObject();
    if (stage == nullptr)
        return false;
    if (Nerith::aotToBoolean(frame.getProperty(EventNames::target, event))) {
        const TaggedValue copy = frame.callProperty(EventNames::clone, event->toValue());
        event = Nerith::isObjectValue(copy) ? Nerith::scriptObjectOf(copy) : nullptr;
    }
    return static_cast<EventDispatcherObject*>(stage)->dispatchEventFunction(event);
}

}  // namespace

// super(); init(useNative);
TaggedValue StageWebView::constructor(ScriptInstance* self, bool useNative, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<StageWebViewObject*>(self)->init(useNative);
    return kUndefinedValue;
}

TaggedValue StageWebView::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// super(); focusRect = false; tabIndex = -1; tabEnabled = true;
// addEventListener("keyFocusChange", onKeyFocusChange); addEventListener("focusOut", onFocusOut);
// addEventListener("keyDown", onKeyDown, false, int.MAX_VALUE); addEventListener("keyUp", onKeyUp, false, int.MAX_VALUE);
TaggedValue StageWebViewImpl::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    namespace Interactive = Abc::InteractiveObject::Instance::Name;
    frame.setProperty(Interactive::focusRect, self, false);
    frame.setProperty(Interactive::tabIndex, self, int32_t(-1));
    frame.setProperty(Interactive::tabEnabled, self, true);
    const struct {
        const char* type;
        uint32_t listener;
        int32_t priority;
    } kListeners[] = {
        {"keyFocusChange", ProxyNames::onKeyFocusChange, 0},
        {"focusOut", ProxyNames::onFocusOut, 0},
        {"keyDown", ProxyNames::onKeyDown, 2147483647},
        {"keyUp", ProxyNames::onKeyUp, 2147483647},
    };
    for (const auto& entry : kListeners)
        frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, self->toValue(),
                           frame.text(entry.type), frame.getProperty(entry.listener, self), false, entry.priority);
    return kUndefinedValue;
}

// The stage keys go to the stage; the default is prevented unless the
// stage's dispatch went through.
TaggedValue StageWebViewImpl::onKeyDown(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isProxyStageKey(frame, event))
        return kUndefinedValue;
    const bool dispatched = redispatchOnProxyStage(frame, self, event);
    frame.callProperty(EventNames::stopImmediatePropagation, frame.value(event));
    if (!dispatched)
        frame.callProperty(EventNames::preventDefault, frame.value(event));
    return kUndefinedValue;
}

TaggedValue StageWebViewImpl::onKeyUp(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isProxyStageKey(frame, event))
        return kUndefinedValue;
    redispatchOnProxyStage(frame, self, event);
    frame.callProperty(EventNames::stopImmediatePropagation, frame.value(event));
    return kUndefinedValue;
}

// Focus that moves to a child of the proxy comes back to it; any other
// loss of focus is the web view's.
TaggedValue StageWebViewImpl::onFocusOut(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue related = frame.getProperty(Abc::FocusEvent::Instance::Name::relatedObject, event);
    if (!Nerith::isNullOrUndefined(related) &&
        Nerith::aotToBoolean(frame.callProperty(Abc::DisplayObjectContainer::Instance::Name::contains,
                                                self->toValue(), related))) {
        ScriptInstance* stage = static_cast<StageWebViewImplObject*>(self)->stageObject();
        if (stage != nullptr)
            frame.setProperty(Abc::Stage::Instance::Name::focus, stage, self);
        return kUndefinedValue;
    }
    static_cast<StageWebViewImplObject*>(self)->onNativeFocusOut();
    return kUndefinedValue;
}

TaggedValue StageWebViewImpl::onKeyFocusChange(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(EventNames::preventDefault, frame.value(event));
    return kUndefinedValue;
}

TaggedValue StageWebViewImpl::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StageWebView::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageWebView::kClassId,
                                       Abc::Script_StageWebView::Global::Name::StageWebView,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Script_StageWebViewImpl::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::StageWebViewImpl::kClassId, Abc::Script_StageWebViewImpl::Global::Name::StageWebViewImpl,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
         Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName, Abc::Sprite::kName},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
