// The engine side of zarvo.events.KeyboardEvent: the character code and the
// control, alt, shift and command flags. The key code, the key location and
// the controlKey flag are script slots.
#pragma once

#include <cstdint>

#include "player/script/events/EventObject.h"
#include "player/script/events/InputEventClass.h"

namespace PlayerScript {

class KeyboardEventObject;
using KeyboardEventClass = InputEventClass<KeyboardEventObject>;

class KeyboardEventObject final : public EventObject {
public:
    using EventObject::EventObject;
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    uint32_t get_charCode() { return m_charCode; }
    void set_charCode(uint32_t value) { m_charCode = value; }
    bool get_ctrlKey() { return m_ctrlKey; }
    void set_ctrlKey(bool value) { m_ctrlKey = value; }
    bool get_altKey() { return m_altKey; }
    void set_altKey(bool value) { m_altKey = value; }
    bool get_shiftKey() { return m_shiftKey; }
    void set_shiftKey(bool value) { m_shiftKey = value; }
    bool get_commandKey() { return m_commandKey; }
    void set_commandKey(bool value) { m_commandKey = value; }
    void updateAfterEvent();

private:
    uint32_t m_charCode = 0;
    bool m_ctrlKey = false;
    bool m_altKey = false;
    bool m_shiftKey = false;
    bool m_commandKey = false;
};
inline const uint32_t KeyboardEventObject::kScriptSlotOffset = sizeof(KeyboardEventObject);

}  // namespace PlayerScript
