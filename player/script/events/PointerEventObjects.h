// The engine sides of zarvo.events.MouseEvent (and of its subclasses) and
// zarvo.events.TouchEvent: besides the local point, a mouse event's
// movement; a touch event's samples (three floats each, the first two a
// point) and tool-button bits. The other fields are script slots.
#pragma once

#include <cstdint>
#include <vector>

#include "player/script/events/InputEventClass.h"
#include "player/script/events/LocalPointEventObject.h"

namespace PlayerScript {

class MouseEventObject;
class TouchEventObject;
using MouseEventClass = InputEventClass<MouseEventObject>;
using TouchEventClass = InputEventClass<TouchEventObject>;

class MouseEventObject : public LocalPointEventObject {
public:
    using LocalPointEventObject::LocalPointEventObject;
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    double get_movementX() { return m_movementX; }
    void set_movementX(double value) { m_movementX = value; }
    double get_movementY() { return m_movementY; }
    void set_movementY(double value) { m_movementY = value; }

private:
    double m_movementX = 0;
    double m_movementY = 0;
    // The record's reserved word: nothing reads it.
    [[maybe_unused]] uintptr_t m_reserved = 0;
};
inline const uint32_t MouseEventObject::kScriptSlotOffset = sizeof(MouseEventObject);

class TouchEventObject final : public LocalPointEventObject {
public:
    using LocalPointEventObject::LocalPointEventObject;
    static const uint32_t kScriptSlotOffset;
    size_t memorySize() const override;

    // The engine's builder hands the record's samples over.
    void adoptSamples(std::vector<float>&& samples) { m_samples = std::move(samples); }
    const std::vector<float>& samples() const { return m_samples; }
    void setToolButtons(uint32_t bits) { m_toolButtons = bits; }

    // ---- Natives ----
    // TypeError 2007 naming "bytes" for a null buffer.
    uint32_t getSamples(Nerith::ScriptInstance* buffer, bool append);
    // False for an index of 32 or more (or below 0).
    bool isToolButtonDown(int32_t index);
    uint32_t privateGetSamples(Nerith::ScriptInstance* buffer);
    // The floats the buffer holds, in its byte order, from its start.
    void setSamples(Nerith::ScriptInstance* buffer);

private:
    std::vector<float> m_samples;
    uint32_t m_toolButtons = 0;
};
inline const uint32_t TouchEventObject::kScriptSlotOffset = sizeof(TouchEventObject);

}  // namespace PlayerScript
