// The compiled bodies of zarvo.text.StageText, StageTextInitOptions and
// StageTextImpl: the constructors, and the sprite's listeners, which pass
// focus, hardware keys, the soft keyboard and full-screen changes on to its
// StageText.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/stagetext/StageTextImplObject.h"
#include "extensions/stagetext/StageTextInitOptionsObject.h"
#include "extensions/stagetext/StageTextObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace ImplNames = Abc::StageTextImpl::Instance::Name;
namespace InteractiveNames = Abc::InteractiveObject::Instance::Name;
namespace DispatcherNames = Abc::EventDispatcher::Instance::Name;
namespace EventNames = Abc::Event::Instance::Name;

// The hardware keys a StageText hears through its sprite: Keyboard.BACK,
// MENU and SEARCH.
constexpr double kHardwareKeys[] = {16777238, 16777234, 16777247};

StageTextImplObject* implOf(ScriptInstance* self) {
    return static_cast<StageTextImplObject*>(self);
}

void listen(CompiledFrame& frame, TaggedValue target, ScriptInstance* self, const char* type, uint32_t handler) {
    frame.callProperty(DispatcherNames::addEventListener, target, frame.text(type),
                       frame.getProperty(handler, self));
}

void stopHere(CompiledFrame& frame, ScriptInstance* event) {
    frame.callProperty(EventNames::stopImmediatePropagation, frame.value(event));
}

// A hardware key goes to the StageText as a copy; a prevented copy
// prevents a key press.
void passHardwareKey(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* event, bool down) {
    const double code = frame.core()->valueToNumber(
        frame.getProperty(Abc::KeyboardEvent::Instance::Name::keyCode, frame.value(event)));
    bool hardware = false;
    for (double key : kHardwareKeys)
        hardware = hardware || code == key;
    if (!hardware)
        return;
    StageTextObject* stageText = implOf(self)->stageTextObject();
    if (stageText == nullptr)
        return;
    const TaggedValue copy = frame.callProperty(EventNames::clone, frame.value(event));
    const bool dispatched = Nerith::AvmCore::valueToBoolean(
        frame.callProperty(DispatcherNames::dispatchEvent, stageText->toValue(), copy));
    stopHere(frame, event);
    if (down && !dispatched)
        frame.callProperty(EventNames::preventDefault, frame.value(event));
}

// this.stage, or null.
TaggedValue stageOf(CompiledFrame& frame, ScriptInstance* self) {
    return frame.getProperty(Abc::DisplayObject::Instance::Name::stage, self);
}

}  // namespace

// ---- StageTextInitOptions ----

TaggedValue StageTextInitOptions::constructor(ScriptInstance* self, bool multiline, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<StageTextInitOptionsObject*>(self)->set_multiline(multiline);
    return kUndefinedValue;
}

TaggedValue StageTextInitOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// ---- StageText ----

// if (initOptions == null) initOptions = new StageTextInitOptions(false);
// super(); init(initOptions);
TaggedValue StageText::constructor(ScriptInstance* self, ScriptInstance* initOptions, MethodEnv* env) {
    CompiledFrame frame(env);
    if (initOptions == nullptr) {
        Nerith::ClassClosure* options = PlayerToplevel::of(self)->playerClass(Abc::StageTextInitOptions::kClassId);
        initOptions = Nerith::scriptObjectOf(frame.construct(options->toValue(), false));
    }
    frame.constructSuper(self);
    static_cast<StageTextObject*>(self)->init(initOptions);
    return kUndefinedValue;
}

TaggedValue StageText::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// ---- StageTextImpl ----

// super(); focusRect = false; tabIndex = -1; tabEnabled = true;
// addMyListeners();
TaggedValue StageTextImpl::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    frame.setProperty(InteractiveNames::focusRect, self, false);
    frame.setProperty(InteractiveNames::tabIndex, self, int32_t(-1));
    frame.setProperty(InteractiveNames::tabEnabled, self, true);
    frame.callProperty(ImplNames::addMyListeners, self->toValue());
    return kUndefinedValue;
}

TaggedValue StageTextImpl::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue StageTextImpl::addMyListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue target = self->toValue();
    listen(frame, target, self, "keyFocusChange", ImplNames::onKeyFocusChange);
    listen(frame, target, self, "keyDown", ImplNames::onKeyDown);
    listen(frame, target, self, "keyUp", ImplNames::onKeyUp);
    listen(frame, target, self, "focusOut", ImplNames::focusOutHandler);
    listen(frame, target, self, "softKeyboardActivating", ImplNames::onSoftKeyboardActivating);
    listen(frame, target, self, "softKeyboardActivate", ImplNames::onSoftKeyboardActivate);
    listen(frame, target, self, "softKeyboardDeactivate", ImplNames::onSoftKeyboardDeactivate);
    return kUndefinedValue;
}

// if (stage) stage.addEventListener("fullScreen", onFullScreenEvent);
TaggedValue StageTextImpl::addFullScreenListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue stage = stageOf(frame, self);
    if (Nerith::AvmCore::valueToBoolean(stage))
        listen(frame, stage, self, "fullScreen", ImplNames::onFullScreenEvent);
    return kUndefinedValue;
}

// if (stage) stage.removeEventListener("fullScreen", onFullScreenEvent);
TaggedValue StageTextImpl::removeFullScreenListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue stage = stageOf(frame, self);
    if (Nerith::AvmCore::valueToBoolean(stage))
        frame.callProperty(DispatcherNames::removeEventListener, stage, frame.text("fullScreen"),
                           frame.getProperty(ImplNames::onFullScreenEvent, self));
    return kUndefinedValue;
}

// The stage's focus moves by key only around a StageText, never into it.
TaggedValue StageTextImpl::onKeyFocusChange(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(EventNames::preventDefault, frame.value(event));
    return kUndefinedValue;
}

TaggedValue StageTextImpl::focusOutHandler(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    stopHere(frame, event);
    implOf(self)->onNativeFocusOut();
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onKeyDown(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    passHardwareKey(frame, self, event, true);
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onKeyUp(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    passHardwareKey(frame, self, event, false);
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onSoftKeyboardActivating(ScriptInstance* self, ScriptInstance* event,
                                                    MethodEnv* env) {
    CompiledFrame frame(env);
    stopHere(frame, event);
    if (implOf(self)->onNativeSoftKeyboardActivating())
        frame.callProperty(EventNames::preventDefault, frame.value(event));
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onSoftKeyboardActivate(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    stopHere(frame, event);
    implOf(self)->onNativeSoftKeyboardActivate();
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onSoftKeyboardDeactivate(ScriptInstance* self, ScriptInstance* event,
                                                    MethodEnv* env) {
    CompiledFrame frame(env);
    stopHere(frame, event);
    const TaggedValue trigger =
        frame.getProperty(Abc::SoftKeyboardEvent::Instance::Name::triggerType, frame.value(event));
    implOf(self)->onNativeSoftKeyboardDeactivate(Nerith::isNullOrUndefined(trigger)
                                                     ? nullptr
                                                     : frame.core()->valueToString(trigger));
    return kUndefinedValue;
}

TaggedValue StageTextImpl::onFullScreenEvent(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    implOf(self)->onNativeDisplayStateChangeForStage();
    return kUndefinedValue;
}

// ---- The scripts ----

TaggedValue Script_StageTextInitOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageTextInitOptions::kClassId,
                                       Abc::Script_StageTextInitOptions::Global::Name::StageTextInitOptions,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Script_StageText::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageText::kClassId, Abc::Script_StageText::Global::Name::StageText,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Script_StageTextImpl::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::StageTextImpl::kClassId, Abc::Script_StageTextImpl::Global::Name::StageTextImpl,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
         Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName, Abc::Sprite::kName},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
