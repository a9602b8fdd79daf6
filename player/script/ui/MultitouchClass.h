// MultitouchClass: the class object of zarvo.ui.Multitouch, whose static
// natives read and set the player's input mode and touch-to-mouse switch
// and answer what the platform delivers. Multitouch has no instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class MultitouchClass final : public Nerith::ClassClosure {
public:
    explicit MultitouchClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // "none", "touchPoint" or "gesture".
    Nerith::String* get_inputMode();
    // TypeError 2007 for null, ArgumentError 2008 for another name; a mode
    // the platform does not deliver leaves "none".
    void set_inputMode(Nerith::String* value);
    bool get_supportsTouchEvents();
    bool get_supportsGestureEvents();
    // A new Vector.<String> each time, or null without gestures.
    Nerith::ScriptInstance* get_supportedGestures();
    int32_t get_maxTouchPoints();
    bool get_mapTouchToMouse();
    void set_mapTouchToMouse(bool value);
};
inline const uint32_t MultitouchClass::kScriptSlotOffset = sizeof(MultitouchClass);

}  // namespace PlayerScript
