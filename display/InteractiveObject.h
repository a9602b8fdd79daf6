// The class object and engine side of zarvo.display.InteractiveObject: the
// pointer flags, tab order and focus rectangle of an object that takes
// input.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"

namespace PlayerScript {

class InteractiveObjectClass final : public EngineOnlyClass {
public:
    explicit InteractiveObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class InteractiveObject : public DisplayObject {
public:
    static constexpr uint32_t kDoubleClickEnabled = 1u << 6;

    using DisplayObject::DisplayObject;

    // ---- Natives ----
    bool get_mouseEnabled() { return (flags() & kMouseEnabled) != 0; }
    // A change forgets the stage's pointer target.
    void set_mouseEnabled(bool value);
    bool get_doubleClickEnabled() { return (flags() & kDoubleClickEnabled) != 0; }
    void set_doubleClickEnabled(bool value);
    // Buttons are tab-enabled unless set otherwise; other objects not.
    bool get_tabEnabled();
    // "tabEnabledChange" (bubbling) when the value changes.
    void set_tabEnabled(bool value);
    // -1 when unset.
    int32_t get_tabIndex();
    // RangeError 2027 below -1; "tabIndexChange" (bubbling) on a change.
    void set_tabIndex(int32_t value);
    // Null while unset (the stage's setting holds), else the Boolean.
    Nerith::TaggedValue get_focusRect();
    // Null and undefined unset it; any other value stores whether it is
    // true.
    void set_focusRect(Nerith::TaggedValue value);

    // The button properties a SimpleButton and a MovieClip share: enabled
    // (default true; a change forgets the stage's pointer target) and
    // trackAsMenu (default: the button definition's flag).
    bool buttonEnabled();
    void setButtonEnabled(bool value);
    bool buttonTrackAsMenu();
    void setButtonTrackAsMenu(bool value);
};

}  // namespace PlayerScript
