// The phone's text-input controller as a text field talks to it: whether
// it is active (its keyboard is up and it owns the pointer's selection
// gestures), the range of the marked text an input method is composing,
// and what the field told it last (the selection, the caret's rectangle
// and mode, the field's bounds, its focus). The phone's input method is
// played by whoever drives the controller: tests inject its marked text,
// commits and cancels.
#pragma once

#include <cstdint>

namespace ioskit {

class TextInputController {
public:
    struct Range {
        int32_t start = -1;
        int32_t end = -1;  // exclusive
        bool empty() const { return start < 0 || end <= start; }
        bool contains(int32_t index) const { return !empty() && index >= start && index <= end; }
    };

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The marked text's range, empty without a composition.
    const Range& compositionRange() const { return m_composition; }
    void setCompositionRange(Range range) { m_composition = range; }
    // The field ends the composition: the marked text stays as typed.
    void endComposition() { m_composition = Range{}; }

    // The field's selection as it last reported it.
    const Range& reportedSelection() const { return m_selection; }
    void selectionChanged(int32_t start, int32_t end) { m_selection = Range{start, end}; }

    // A rectangle in pixels of the stage.
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Box&) const = default;
    };
    // The caret's mode as the field last gave it; whether the controller's
    // view is active, so that the caret's place matters.
    bool setCaretMode(int32_t mode) {
        m_caretMode = mode;
        return m_active;
    }
    int32_t caretMode() const { return m_caretMode; }
    const Box& caretRect() const { return m_caretRect; }
    void setCaretRect(const Box& rect) { m_caretRect = rect; }
    // Where the field is, so the controller's view can follow it.
    const Box& fieldBounds() const { return m_fieldBounds; }
    void setFieldBounds(const Box& bounds) { m_fieldBounds = bounds; }
    // Whether the field holds the keyboard focus, and whether its content
    // handles keys as content before SWF 6 did.
    bool isFocused() const { return m_focused; }
    void setFocused(bool focused) { m_focused = focused; }
    bool legacyKeyHandling() const { return m_legacyKeys; }
    void setLegacyKeyHandling(bool legacy) { m_legacyKeys = legacy; }

private:
    bool m_active = false;
    Range m_composition;
    Range m_selection;
    int32_t m_caretMode = 0;
    Box m_caretRect;
    Box m_fieldBounds;
    bool m_focused = false;
    bool m_legacyKeys = false;
};

}  // namespace ioskit
