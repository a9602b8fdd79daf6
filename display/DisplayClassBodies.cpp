// The compiled bodies of the display classes: constructors that only call
// their base's (FrameLabel's also stores its name and frame), class
// initializers with nothing to store, the script initializers that define
// each class over its base chain, and DisplayObject's two hit tests. The
// Stage's are in StageBodies.cpp.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/DisplayObject.h"
#include "display/FrameLabelObject.h"
#include "display/InteractiveObject.h"
#include "display/InteractiveObjectEditMenu.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledCodeSupport.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using classbodies::constructBase;
using classbodies::defineOneClass;
using classbodies::initializeNothing;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue IBitmapDrawable::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_IBitmapDrawable::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::IBitmapDrawable::kClassId,
                          Abc::Script_IBitmapDrawable::Global::Name::IBitmapDrawable, {}, env);
}

// public function DisplayObject() { super(null); }
TaggedValue DisplayObject::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue DisplayObject::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// return _hitTest(true, x, y, shapeFlag, null);
bool DisplayObject::hitTestPoint(ScriptInstance* self, double x, double y, bool shapeFlag, MethodEnv* env) {
    CompiledFrame frame(env);
    return static_cast<PlayerScript::DisplayObject*>(self)->_hitTest(true, x, y, shapeFlag, nullptr);
}

// return _hitTest(false, 0, 0, false, obj);
bool DisplayObject::hitTestObject(ScriptInstance* self, ScriptInstance* obj, MethodEnv* env) {
    CompiledFrame frame(env);
    return static_cast<PlayerScript::DisplayObject*>(self)->_hitTest(false, 0, 0, false, obj);
}

TaggedValue Script_DisplayObject::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::DisplayObject::kClassId,
                          Abc::Script_DisplayObject::Global::Name::DisplayObject,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// super();
// if (!(this is DisplayObjectContainer))
//     addEventListener(MouseEvent.CONTEXT_MENU, onContextMenuEvent, false, -1, true);
TaggedValue InteractiveObject::constructor(ScriptInstance* self, MethodEnv* env) {
    constructBase(self, env);
    auto* object = static_cast<PlayerScript::InteractiveObject*>(self);
    PlayerAvmCore* core = object->playerCore();
    if (isPlayerClassInstance(core, self, Abc::DisplayObjectContainer::kClassId))
        return kUndefinedValue;
    CompiledFrame frame(env);
    const TaggedValue listener =
        frame.getProperty(Abc::InteractiveObject::Instance::Name::onContextMenuEvent, self);
    object->addEventListener(core->playerString(kPlayerStringContextMenu), Nerith::scriptObjectOf(listener),
                             false, -1, true);
    return kUndefinedValue;
}

// return m_contextMenu;  (the engine object keeps it)
// A rich text editor's own clipboard menu is not made here: no context
// menu opens on this platform, and the context-menu classes are inert.
ScriptInstance* InteractiveObject::get_contextMenu(ScriptInstance* self, MethodEnv*) {
    return static_cast<PlayerScript::InteractiveObject*>(self)->contextMenu();
}

// addEventListener(MouseEvent.CONTEXT_MENU, onContextMenuEvent, false, -1, true);
// m_contextMenu = value;
TaggedValue InteractiveObject::set_contextMenu(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* object = static_cast<PlayerScript::InteractiveObject*>(self);
    const TaggedValue listener =
        frame.getProperty(Abc::InteractiveObject::Instance::Name::onContextMenuEvent, self);
    object->addEventListener(object->playerCore()->playerString(kPlayerStringContextMenu),
                             Nerith::scriptObjectOf(listener), false, -1, true);
    object->setContextMenu(value);
    return kUndefinedValue;
}

// if (event == null) throw null reference;
// if (event.isDefaultPrevented() || contextMenu == null) return;
// if (_cutItem) refresh the edit menu's enabled flags;
// contextMenu.dispatchContextMenuSelect(event);
// contextMenu.display(stage, event.stageX, event.stageY);
// event.stopPropagation();
// No context-menu event arrives on this platform; the menu classes are
// inert, so the owner of the menu shown is not recorded.
TaggedValue InteractiveObject::onContextMenuEvent(ScriptInstance* self, ScriptInstance* event,
                                                  MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue prevented =
        frame.callProperty(Abc::Event::Instance::Name::isDefaultPrevented, event->toValue());
    const TaggedValue menu = frame.getProperty(Abc::InteractiveObject::Instance::Name::contextMenu, self);
    if (prevented == Nerith::kTrueValue || Nerith::scriptObjectOf(menu) == nullptr)
        return kUndefinedValue;
    refreshEditMenu(static_cast<PlayerScript::InteractiveObject*>(self), env);
    frame.callProperty(Abc::NativeMenu::Instance::Name::dispatchContextMenuSelect, menu, event);
    frame.callProperty(Abc::NativeMenu::Instance::Name::display, menu,
                       frame.getProperty(Abc::DisplayObject::Instance::Name::stage, self),
                       frame.getProperty(Abc::MouseEvent::Instance::Name::stageX, event),
                       frame.getProperty(Abc::MouseEvent::Instance::Name::stageY, event));
    frame.callProperty(Abc::Event::Instance::Name::stopPropagation, event->toValue());
    return kUndefinedValue;
}

TaggedValue InteractiveObject::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_InteractiveObject::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::InteractiveObject::kClassId,
                          Abc::Script_InteractiveObject::Global::Name::InteractiveObject,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                          env);
}

TaggedValue DisplayObjectContainer::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue DisplayObjectContainer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_DisplayObjectContainer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::DisplayObjectContainer::kClassId,
                          Abc::Script_DisplayObjectContainer::Global::Name::DisplayObjectContainer,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
                           Abc::InteractiveObject::kName},
                          env);
}

// public function FrameLabel(name:String, frame:int) { super(null); ctor(name, frame); }
TaggedValue FrameLabel::constructor(ScriptInstance* self, Nerith::String* name, std::int32_t frameNumber,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    static_cast<FrameLabelObject*>(self)->ctor(name, frameNumber);
    return kUndefinedValue;
}

TaggedValue FrameLabel::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_FrameLabel::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::FrameLabel::kClassId, Abc::Script_FrameLabel::Global::Name::FrameLabel,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
