// The compiled bodies of NativeDragEvent: a MouseEvent whose button is down
// for every step of a drag but the drop and the completion, carrying the
// drag's clipboard, allowed actions and drop action.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/PointerEventObjects.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
namespace DragSlots = Abc::NativeDragEvent::Instance;
namespace MouseNames = Abc::MouseEvent::Instance::Name;

constexpr auto kDragClipboard =
    Nerith::slotField<ScriptInstance*, MouseEventObject>(DragSlots::kAnchor, DragSlots::Offset::clipboard);
constexpr auto kDragAllowedActions = Nerith::slotField<ScriptInstance*, MouseEventObject>(
    DragSlots::kAnchor, DragSlots::Offset::allowedActions);
constexpr auto kDragDropAction =
    Nerith::slotField<Nerith::String*, MouseEventObject>(DragSlots::kAnchor, DragSlots::Offset::dropAction);

// The drop and the completion happen with the button up; every other type
// (a type of no drag included) has it down.
bool buttonDownFor(CompiledFrame& frame, Nerith::String* type) {
    return type == nullptr ||
           (!type->equals(frame.text("nativeDragDrop")) && !type->equals(frame.text("nativeDragComplete")));
}

}  // namespace

TaggedValue NativeDragEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                         bool cancelable, double localX, double localY,
                                         ScriptInstance* relatedObject, ScriptInstance* clipboard,
                                         ScriptInstance* allowedActions, Nerith::String* dropAction,
                                         bool controlKey, bool altKey, bool shiftKey, bool commandKey,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, localX, localY, relatedObject, false, false, false,
                         false, std::int32_t(0), false, false, std::int32_t(0));
    frame.setProperty(MouseNames::buttonDown, self, buttonDownFor(frame, type));
    kDragClipboard.set(self, clipboard);
    kDragAllowedActions.set(self, allowedActions);
    kDragDropAction.set(self, dropAction);
    frame.setProperty(MouseNames::controlKey, self, controlKey);
    frame.setProperty(MouseNames::altKey, self, altKey);
    frame.setProperty(MouseNames::shiftKey, self, shiftKey);
    frame.setProperty(MouseNames::commandKey, self, commandKey);
    return kUndefinedValue;
}

TaggedValue NativeDragEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NativeDragEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::NATIVE_DRAG_ENTER, "nativeDragEnter"},
                                        {Static::Offset::NATIVE_DRAG_OVER, "nativeDragOver"},
                                        {Static::Offset::NATIVE_DRAG_DROP, "nativeDragDrop"},
                                        {Static::Offset::NATIVE_DRAG_EXIT, "nativeDragExit"},
                                        {Static::Offset::NATIVE_DRAG_START, "nativeDragStart"},
                                        {Static::Offset::NATIVE_DRAG_UPDATE, "nativeDragUpdate"},
                                        {Static::Offset::NATIVE_DRAG_COMPLETE, "nativeDragComplete"}});
}

ScriptInstance* NativeDragEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* event = static_cast<MouseEventObject*>(self);
    const auto flag = [&](std::uint32_t name) { return Nerith::aotToBoolean(frame.getProperty(name, self)); };
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::NativeDragEvent::kName), event->type(), event->bubbles(),
                        event->cancelable(), event->get_localX(), event->get_localY(),
                        frame.getProperty(MouseNames::relatedObject, self), kDragClipboard.get(self),
                        kDragAllowedActions.get(self), kDragDropAction.get(self), flag(MouseNames::controlKey),
                        flag(MouseNames::altKey), flag(MouseNames::shiftKey), flag(MouseNames::commandKey)));
}

Nerith::String* NativeDragEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(
        frame, self, "NativeDragEvent",
        {"type", "bubbles", "cancelable", "localX", "localY", "stageX", "stageY", "relatedObject",
         "clipboard", "allowedActions", "dropAction", "controlKey", "altKey", "shiftKey", "commandKey"});
}

TaggedValue Script_NativeDragEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::NativeDragEvent::kClassId, Abc::Script_NativeDragEvent::Global::Name::NativeDragEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::MouseEvent::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
