#include "player/script/events/InputEventDispatch.h"

#include <initializer_list>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/input/InputRecords.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/DispatchValues.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/EventSecurity.h"
#include "player/script/events/GestureEventObjects.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/script/events/PointerEventObjects.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

// The script key codes of the modifier keys.
constexpr int32_t kKeyCommand = 15;
constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyControl = 17;
constexpr int32_t kKeyAlt = 18;
constexpr float kTwipsPerPixelFloat = 20.0f;
constexpr uint32_t kMaxEventArguments = 24;

struct ModifierKeys {
    bool ctrl;
    bool alt;
    bool shift;
    bool command;
    bool control;
};

ModifierKeys readModifierKeys(CorePlayer* player) {
    const bool control = player->isKeyDown(kKeyControl);
    const bool command = player->isKeyDown(kKeyCommand);
    return {control || command, player->isKeyDown(kKeyAlt), player->isKeyDown(kKeyShift), command, control};
}

CorePlayer* playerOf(EventDispatcherObject* receiver) {
    return receiver->playerCore()->player();
}

bool isInteractive(EventDispatcherObject* receiver) {
    return isPlayerClassInstance(receiver->playerCore(), receiver, Abc::InteractiveObject::kClassId);
}

// The stage point (twips) in the receiver's coordinates (pixels), in
// single precision as the platform's records hold it.
void localPoint(EventDispatcherObject* receiver, float x, float y, double& localX, double& localY) {
    if (SObject* node = static_cast<DisplayObject*>(receiver)->node())
        node->globalToLocal(x, y);
    localX = double(x / kTwipsPerPixelFloat);
    localY = double(y / kTwipsPerPixelFloat);
}

// The security context of the code that made an object: a display
// object's maker, else a dispatcher's.
const SecurityContext* makerContextOf(PlayerAvmCore* core, ScriptInstance* object) {
    if (DisplayObject* displayObject = asDisplayObject(core, object))
        return displayObject->creatorContext();
    if (isPlayerClassInstance(core, object, Abc::EventDispatcher::kClassId))
        return static_cast<EventDispatcherObject*>(object)->getCreatorSecurityContext();
    return nullptr;
}

// The related object as the receiver may see it: null, and `hidden`, when
// the two security contexts differ and do not both reach each other.
ScriptInstance* visibleRelated(EventDispatcherObject* receiver, ScriptInstance* related, bool& hidden) {
    hidden = false;
    if (related == nullptr)
        return nullptr;
    PlayerAvmCore* core = receiver->playerCore();
    const SecurityContext* mine = makerContextOf(core, receiver);
    const SecurityContext* theirs = makerContextOf(core, related);
    if (mine == theirs || mayReachBothWays(mine, theirs, kAccessListeners))
        return related;
    hidden = true;
    return nullptr;
}

// new C(args...) for player class `classId`.
EventObject* construct(EventDispatcherObject* receiver, uint32_t classId,
                       std::initializer_list<TaggedValue> args) {
    auto* toplevel = static_cast<PlayerToplevel*>(receiver->toplevel());
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    TaggedValue argv[kMaxEventArguments] = {cls->toValue()};
    uint32_t argc = 0;
    for (TaggedValue value : args)
        argv[++argc] = value;
    return static_cast<EventObject*>(Nerith::scriptObjectOf(cls->construct(argc, argv)));
}

// Sets a Boolean flag property of the event by its public name when the
// event has it; what that throws is dropped.
void setEventFlagProperty(EventDispatcherObject* receiver, EventObject* event, const char* name, bool flag) {
    PlayerAvmCore* core = receiver->playerCore();
    Nerith::Toplevel* toplevel = receiver->toplevel();
    String* property = core->internCString(name);
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            if (toplevel->getPublicProperty(event->toValue(), property) != Nerith::kUndefinedValue)
                toplevel->setPublicProperty(event->toValue(), property, Nerith::booleanValue(flag));
        },
        [](Nerith::Exception*) {});
}

// The skeleton of every builder: the player may dispatch, something on the
// path listens, and `send` makes and sends the events in a protected
// region, noting whether it sent one.
enum class UpdateRequest : uint8_t { kClear, kKeep };

template <class Send>
bool dispatchInput(EventDispatcherObject* receiver, String* type, bool* dispatched, Send&& send,
                   UpdateRequest update = UpdateRequest::kClear) {
    PropagationPath path(TXgc::GCBase::gcOf(receiver), 0);
    if (!receiver->canDispatch() || !receiver->hasListenersOnPath(type, false, path))
        return false;
    bool sent = false;
    const bool prevented = reportingErrors(receiver, [&] { return send(path, sent); });
    if (dispatched != nullptr && sent)
        *dispatched = true;
    CorePlayer* player = playerOf(receiver);
    if (update == UpdateRequest::kClear && player != nullptr)
        player->setUpdateAfterEvent(false);
    return prevented;
}

String* touchIntentOf(PlayerAvmCore* core, uint8_t auxFlags) {
    if ((auxFlags & TouchEventData::kPen) != 0)
        return core->playerString(kPlayerStringPen);
    if ((auxFlags & TouchEventData::kEraser) != 0)
        return core->playerString(kPlayerStringEraser);
    return core->playerString(kPlayerStringUnknown);
}

EventObject* createTouchEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                              TouchEventData& data, ScriptInstance* related) {
    if (!isInteractive(receiver))
        return nullptr;
    PlayerAvmCore* core = receiver->playerCore();
    bool hidden = false;
    related = visibleRelated(receiver, related, hidden);
    const ModifierKeys keys = readModifierKeys(core->player());
    double localX = 0;
    double localY = 0;
    localPoint(receiver, data.x, data.y, localX, localY);
    const uint32_t start = uint32_t(PlayerToplevel::of(receiver)->startTime());
    const double timestamp = double(uint32_t(uint32_t(data.timestamp) - start));
    auto* event = static_cast<TouchEventObject*>(
        construct(receiver, Abc::TouchEvent::kClassId,
                  {valueOf(type),
                   Nerith::booleanValue(bubbles),
                   Nerith::booleanValue(cancelable),
                   core->intToValue(data.id),
                   Nerith::booleanValue(data.primaryPoint),
                   core->doubleToValue(localX),
                   core->doubleToValue(localY),
                   core->doubleToValue(data.contactX),
                   core->doubleToValue(data.contactY),
                   core->doubleToValue(data.pressure),
                   valueOf(related),
                   Nerith::booleanValue(keys.ctrl),
                   Nerith::booleanValue(keys.alt),
                   Nerith::booleanValue(keys.shift),
                   Nerith::booleanValue(keys.command),
                   Nerith::booleanValue(keys.control),
                   core->doubleToValue(timestamp),
                   valueOf(touchIntentOf(core, data.auxFlags)),
                   Nerith::kNullObjectValue,
                   Nerith::booleanValue((data.auxFlags & TouchEventData::kCanceled) != 0)}));
    if (data.samples != nullptr && data.samplesLength != 0)
        event->adoptSamples(std::vector<float>(data.samples, data.samples + data.samplesLength));
    data.samples = nullptr;
    data.samplesLength = 0;
    event->setToolButtons(data.buttonsDown);
    if (hidden)
        setEventFlagProperty(receiver, event, "isRelatedObjectInaccessible", true);
    return event;
}

// The gesture event of one phase (null for none).
EventObject* createGestureEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                                const GestureEventData& data, String* phase, double localX, double localY,
                                const ModifierKeys& keys) {
    PlayerAvmCore* core = receiver->playerCore();
    const TaggedValue head[] = {
        valueOf(type),  Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
        valueOf(phase), core->doubleToValue(localX),   core->doubleToValue(localY)};
    const TaggedValue keyFlags[] = {Nerith::booleanValue(keys.ctrl), Nerith::booleanValue(keys.alt),
                                    Nerith::booleanValue(keys.shift), Nerith::booleanValue(keys.command),
                                    Nerith::booleanValue(keys.control)};
    std::vector<TaggedValue> args(std::begin(head), std::end(head));
    uint32_t classId = Abc::GestureEvent::kClassId;
    if (type == core->playerString(kPlayerStringGesturePressAndTap)) {
        // The tap point goes as the record holds it.
        classId = Abc::PressAndTapGestureEvent::kClassId;
        args.insert(args.end(), {core->doubleToValue(data.offsetX), core->doubleToValue(data.offsetY)});
    } else if (data.isTransform) {
        classId = Abc::TransformGestureEvent::kClassId;
        args.insert(args.end(), {core->doubleToValue(data.scaleX), core->doubleToValue(data.scaleY),
                                 core->doubleToValue(data.rotation), core->doubleToValue(data.offsetX),
                                 core->doubleToValue(data.offsetY)});
    }
    args.insert(args.end(), std::begin(keyFlags), std::end(keyFlags));
    auto* toplevel = static_cast<PlayerToplevel*>(receiver->toplevel());
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    args.insert(args.begin(), cls->toValue());
    return static_cast<EventObject*>(
        Nerith::scriptObjectOf(cls->construct(uint32_t(args.size() - 1), args.data())));
}

}  // namespace

// ---- Mouse ----

EventObject* createMouseEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                              double stageX, double stageY, ScriptInstance* related, int32_t delta,
                              int32_t clickCount) {
    if (!isInteractive(receiver))
        return nullptr;
    PlayerAvmCore* core = receiver->playerCore();
    CorePlayer* player = core->player();
    bool hidden = false;
    related = visibleRelated(receiver, related, hidden);
    const ModifierKeys keys = readModifierKeys(player);
    const bool buttonDown = player->mouseButtonsDown() != 0;
    double localX = 0;
    double localY = 0;
    localPoint(receiver, float(stageX), float(stageY), localX, localY);
    EventObject* event = construct(
        receiver, Abc::MouseEvent::kClassId,
        {valueOf(type), Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
         core->doubleToValue(localX), core->doubleToValue(localY), valueOf(related),
         Nerith::booleanValue(keys.ctrl), Nerith::booleanValue(keys.alt), Nerith::booleanValue(keys.shift),
         Nerith::booleanValue(buttonDown), core->intToValue(delta), Nerith::booleanValue(keys.command),
         Nerith::booleanValue(keys.control), core->intToValue(clickCount)});
    if (hidden)
        setEventFlagProperty(receiver, event, "isRelatedObjectInaccessible", true);
    return event;
}

bool dispatchMouseEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                        double stageX, double stageY, ScriptInstance* related, int32_t delta,
                        int32_t clickCount, bool* dispatched, bool movement) {
    return dispatchInput(receiver, type, dispatched, [&](PropagationPath& path, bool& sent) {
        EventObject* event =
            createMouseEvent(receiver, type, bubbles, cancelable, stageX, stageY, related, delta, clickCount);
        if (event == nullptr)
            return false;
        auto* mouseEvent = static_cast<MouseEventObject*>(event);
        mouseEvent->set_movementX(movement ? stageX : 0);
        mouseEvent->set_movementY(movement ? stageY : 0);
        sent = true;
        return receiver->dispatchOnPath(event, path);
    });
}

// ---- Touch ----

bool dispatchTouchEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                        TouchEventData& data, ScriptInstance* related, bool* dispatched) {
    return dispatchInput(receiver, type, dispatched, [&](PropagationPath& path, bool& sent) {
        EventObject* event = createTouchEvent(receiver, type, bubbles, cancelable, data, related);
        if (event == nullptr)
            return false;
        sent = true;
        return receiver->dispatchOnPath(event, path);
    });
}

// ---- Gestures ----

bool dispatchGestureEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                          const GestureEventData& data, bool* dispatched) {
    return dispatchInput(receiver, type, dispatched, [&](PropagationPath& path, bool& sent) {
        if (!isInteractive(receiver))
            return false;
        PlayerAvmCore* core = receiver->playerCore();
        const ModifierKeys keys = readModifierKeys(core->player());
        double localX = 0;
        double localY = 0;
        localPoint(receiver, float(data.x), float(data.y), localX, localY);
        static constexpr struct {
            uint8_t bit;
            PlayerStringId name;
        } kPhases[] = {{GestureEventData::kBegin, kPlayerStringBegin},
                       {GestureEventData::kUpdate, kPlayerStringUpdate},
                       {GestureEventData::kEnd, kPlayerStringEnd},
                       {GestureEventData::kAll, kPlayerStringAll}};
        bool prevented = false;
        bool any = false;
        for (const auto& phase : kPhases) {
            if ((data.phase & phase.bit) == 0)
                continue;
            any = true;
            sent = true;
            prevented = receiver->dispatchOnPath(
                createGestureEvent(receiver, type, bubbles, cancelable, data, core->playerString(phase.name),
                                   localX, localY, keys),
                path);
        }
        if (!any) {
            sent = true;
            prevented = receiver->dispatchOnPath(
                createGestureEvent(receiver, type, bubbles, cancelable, data, nullptr, localX, localY, keys),
                path);
        }
        return prevented;
    });
}

// ---- Keyboard ----

bool dispatchKeyboardEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                           uint32_t charCode, uint32_t keyCode, uint32_t keyLocation, bool* dispatched) {
    const ModifierKeys keys = readModifierKeys(playerOf(receiver));
    return dispatchInput(receiver, type, dispatched, [&](PropagationPath& path, bool& sent) {
        PlayerAvmCore* core = receiver->playerCore();
        if (!isInteractive(receiver) && !isPlayerClassInstance(core, receiver, Abc::StageText::kClassId))
            return false;
        EventObject* event =
            construct(receiver, Abc::KeyboardEvent::kClassId,
                      {valueOf(type), Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
                       core->uintToValue(charCode), core->uintToValue(keyCode),
                       core->uintToValue(keyLocation), Nerith::booleanValue(keys.ctrl),
                       Nerith::booleanValue(keys.alt), Nerith::booleanValue(keys.shift),
                       Nerith::booleanValue(keys.control), Nerith::booleanValue(keys.command)});
        sent = true;
        return receiver->dispatchOnPath(event, path);
    });
}

// ---- Focus and the soft keyboard ----

bool dispatchFocusEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                        ScriptInstance* related, uint32_t keyCode, String* direction) {
    return dispatchInput(
        receiver, type, nullptr,
        [&](PropagationPath& path, bool& sent) {
            if (!isInteractive(receiver))
                return false;
            PlayerAvmCore* core = receiver->playerCore();
            bool hidden = false;
            related = visibleRelated(receiver, related, hidden);
            const bool shift = core->player()->isKeyDown(kKeyShift);
            EventObject* event =
                construct(receiver, Abc::FocusEvent::kClassId,
                          {valueOf(type), Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
                           valueOf(related), Nerith::booleanValue(shift), core->uintToValue(keyCode),
                           valueOf(direction != nullptr ? direction : core->internCString("none"))});
            if (hidden)
                setEventFlagProperty(receiver, event, "isRelatedObjectInaccessible", true);
            sent = true;
            return receiver->dispatchOnPath(event, path);
        },
        UpdateRequest::kKeep);
}

bool dispatchNativeViewFocusEvent(EventDispatcherObject* receiver, String* type, bool bubbles,
                                  bool cancelable, String* direction) {
    return dispatchInput(
        receiver, type, nullptr,
        [&](PropagationPath& path, bool& sent) {
            PlayerAvmCore* core = receiver->playerCore();
            EventObject* event =
                construct(receiver, Abc::FocusEvent::kClassId,
                          {valueOf(type), Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
                           Nerith::kNullObjectValue, Nerith::booleanValue(false), core->uintToValue(0),
                           valueOf(direction != nullptr ? direction : core->internCString("none"))});
            setEventFlagProperty(receiver, event, "isRelatedObjectInaccessible", true);
            sent = true;
            return receiver->dispatchOnPath(event, path);
        },
        UpdateRequest::kKeep);
}

bool dispatchSoftKeyboardEvent(EventDispatcherObject* receiver, String* type, bool bubbles, bool cancelable,
                               ScriptInstance* related, String* triggerType) {
    return dispatchInput(
        receiver, type, nullptr,
        [&](PropagationPath& path, bool& sent) {
            bool hidden = false;
            related = visibleRelated(receiver, related, hidden);
            EventObject* event =
                construct(receiver, Abc::SoftKeyboardEvent::kClassId,
                          {valueOf(type), Nerith::booleanValue(bubbles), Nerith::booleanValue(cancelable),
                           valueOf(related), valueOf(triggerType)});
            if (hidden)
                setEventFlagProperty(receiver, event, "isRelatedObjectInaccessible", true);
            sent = true;
            return receiver->dispatchOnPath(event, path);
        },
        UpdateRequest::kKeep);
}

}  // namespace PlayerScript
