// The builders through which the player's input dispatch raises pointer,
// gesture, keyboard, focus and soft-keyboard events on the object that
// receives them.
// Each fills the script event from the platform's record (the stage point
// converted to the receiver's local coordinates, the modifier keys, the
// related object, hidden from a receiver of a security context that may not
// see it), sends it along the receiver's propagation path and answers
// whether a listener prevented its default (false when nothing was sent).
// Nothing is made unless the player may dispatch and something on the path
// listens for the type. `dispatched`, when given, is set once the event has
// been sent. After each pointer, gesture or keyboard dispatch the player's
// update-after-event request is cleared. What a constructor or listener
// throws is reported.
#pragma once

#include <cstdint>

struct GestureEventData;
struct TouchEventData;

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class EventDispatcherObject;
class EventObject;

// zarvo.events.MouseEvent at the stage point (twips), or null when the
// receiver is no InteractiveObject.
EventObject* createMouseEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles,
                              bool cancelable, double stageX, double stageY, Nerith::ScriptInstance* related,
                              int32_t delta, int32_t clickCount);
// With `movement`, the event's movementX and movementY are the stage point.
bool dispatchMouseEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles, bool cancelable,
                        double stageX, double stageY, Nerith::ScriptInstance* related, int32_t delta,
                        int32_t clickCount, bool* dispatched, bool movement);
// zarvo.events.TouchEvent; the record's samples move into the event.
bool dispatchTouchEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles, bool cancelable,
                        TouchEventData& data, Nerith::ScriptInstance* related, bool* dispatched);
// One event per phase bit (begin, update, end, all; a record without one
// gives one event of null phase): a PressAndTapGestureEvent for
// "gesturePressAndTap", a TransformGestureEvent for a transform step, else
// a GestureEvent. The result is the last event's.
bool dispatchGestureEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles,
                          bool cancelable, const GestureEventData& data, bool* dispatched);
// zarvo.events.KeyboardEvent, to an InteractiveObject or a StageText.
bool dispatchKeyboardEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles,
                           bool cancelable, uint32_t charCode, uint32_t keyCode, uint32_t keyLocation,
                           bool* dispatched);

// zarvo.events.FocusEvent to an InteractiveObject; the shift key's state,
// and "none" for a null direction.
bool dispatchFocusEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles, bool cancelable,
                        Nerith::ScriptInstance* related, uint32_t keyCode, Nerith::String* direction);
// A FocusEvent of a native text or web view: no related object, and
// isRelatedObjectInaccessible always set.
bool dispatchNativeViewFocusEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles,
                                  bool cancelable, Nerith::String* direction);
// zarvo.events.SoftKeyboardEvent.
bool dispatchSoftKeyboardEvent(EventDispatcherObject* receiver, Nerith::String* type, bool bubbles,
                               bool cancelable, Nerith::ScriptInstance* related, Nerith::String* triggerType);

}  // namespace PlayerScript
