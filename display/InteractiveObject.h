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
    static constexpr uint32_t kNeedsSoftKeyboard = 1u << 7;

    using DisplayObject::DisplayObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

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
    bool get_needsSoftKeyboard() { return (flags() & kNeedsSoftKeyboard) != 0; }
    // A text field's keyboard follows its type: the setter leaves it.
    void set_needsSoftKeyboard(bool value);
    Nerith::ScriptInstance* get_softKeyboardInputAreaOfInterest() { return m_softKeyboardArea.value(); }
    void set_softKeyboardInputAreaOfInterest(Nerith::ScriptInstance* area);
    // Whether a soft keyboard came up for the object: never here, where
    // the view has no soft keyboard to show, so the focus stays.
    bool requestSoftKeyboard();

    // "textInput" (a TextEvent, bubbling, cancelable) with the typed text,
    // unless one is already being sent; true when a listener cancelled it.
    bool dispatchTextInput(Nerith::String* text);

    // The button properties a SimpleButton and a MovieClip share: enabled
    // (default true; a change forgets the stage's pointer target) and
    // trackAsMenu (default: the button definition's flag).
    bool buttonEnabled();
    void setButtonEnabled(bool value);
    bool buttonTrackAsMenu();
    void setButtonTrackAsMenu(bool value);

    // Kept as given for assistive technology, which this platform has not.
    Nerith::ScriptInstance* get_accessibilityImplementation() { return m_accessibilityImplementation; }
    void set_accessibilityImplementation(Nerith::ScriptInstance* value) {
        m_accessibilityImplementation.set(this, value);
    }

    // The menu script gave the object (a NativeMenu), kept as given.
    Nerith::ScriptInstance* contextMenu() const { return m_contextMenu; }
    void setContextMenu(Nerith::ScriptInstance* menu) { m_contextMenu.set(this, menu); }

    // ---- The edit menu's natives (InteractiveObjectEditMenu.cpp) ----
    // What the text field under an open context menu allows. The display
    // list records that field when a context menu opens over one; no
    // gesture opens one on this platform, so there is never such a field
    // and each answers false.
    bool _textCanCut() { return false; }
    bool _textCanCopy() { return false; }
    bool _textCanPaste() { return false; }
    bool _textCanClear() { return false; }
    // The runtime's interface text of the key, as a new string; "" when the
    // runtime has none (or no runtime serves the core).
    Nerith::String* _getEditString(Nerith::String* key);
    // "cut", "copy", "paste", "clear" and "selectAll" go to the focused
    // object as the player's edit commands; any other text does nothing.
    void _doCommand(Nerith::String* command);

    // The five items of the edit menu last built for the object (an Array:
    // cut, copy, paste, delete, select all), refreshed each time the menu
    // is asked for; null until one is built.
    Nerith::ScriptInstance* editMenuItems() const { return m_editMenuItems; }
    void setEditMenuItems(Nerith::ScriptInstance* items) { m_editMenuItems.set(this, items); }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_softKeyboardArea;
    TXgc::RCMember<Nerith::ScriptInstance> m_contextMenu;
    TXgc::RCMember<Nerith::ScriptInstance> m_accessibilityImplementation;
    TXgc::RCMember<Nerith::ScriptInstance> m_editMenuItems;
};

}  // namespace PlayerScript
