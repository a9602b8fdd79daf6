// The phone's text-input controller as a text field talks to it: whether
// it is active (its keyboard is up and it owns the pointer's selection
// gestures), the range of the marked text an input method is composing,
// and what the field told it last (the selection). The phone's input
// method is played by whoever drives the controller: tests inject its
// marked text, commits and cancels.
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

private:
    bool m_active = false;
    Range m_composition;
    Range m_selection;
};

}  // namespace ioskit
