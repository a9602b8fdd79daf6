// The engine sides of zarvo.events.MouseEvent (and of its subclasses) and
// zarvo.events.TouchEvent: the local point and, for a mouse event, the
// movement; for a touch event its samples (three floats each, the first two
// a point) and the tool-button bits. The other fields are script slots.
#pragma once

#include <cstdint>
#include <vector>

#include "player/script/events/EventObject.h"
#include "player/script/events/InputEventClass.h"

namespace PlayerScript {

class MouseEventObject;
class TouchEventObject;
using MouseEventClass = InputEventClass<MouseEventObject>;
using TouchEventClass = InputEventClass<TouchEventObject>;

class MouseEventObject : public EventObject {
public:
    using EventObject::EventObject;
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    double get_localX() { return m_localX; }
    void set_localX(double value) { m_localX = value; }
    double get_localY() { return m_localY; }
    void set_localY(double value) { m_localY = value; }
    double get_movementX() { return m_movementX; }
    void set_movementX(double value) { m_movementX = value; }
    double get_movementY() { return m_movementY; }
    void set_movementY(double value) { m_movementY = value; }
    void updateAfterEvent();
    double getStageX();
    double getStageY();

private:
    double m_localX = 0;
    double m_localY = 0;
    double m_movementX = 0;
    double m_movementY = 0;
    uintptr_t m_reserved = 0;
};
inline const uint32_t MouseEventObject::kScriptSlotOffset = sizeof(MouseEventObject);

class TouchEventObject final : public EventObject {
public:
    using EventObject::EventObject;
    static const uint32_t kScriptSlotOffset;
    size_t memorySize() const override;

    // The engine's builder hands the record's samples over.
    void adoptSamples(std::vector<float>&& samples) { m_samples = std::move(samples); }
    const std::vector<float>& samples() const { return m_samples; }
    void setToolButtons(uint32_t bits) { m_toolButtons = bits; }

    // ---- Natives ----
    double get_localX() { return m_localX; }
    void set_localX(double value) { m_localX = value; }
    double get_localY() { return m_localY; }
    void set_localY(double value) { m_localY = value; }
    void updateAfterEvent();
    double getStageX();
    double getStageY();
    // TypeError 2007 naming "bytes" for a null buffer.
    uint32_t getSamples(Nerith::ScriptInstance* buffer, bool append);
    // False for an index of 32 or more (or below 0).
    bool isToolButtonDown(int32_t index);
    uint32_t privateGetSamples(Nerith::ScriptInstance* buffer);
    // The floats the buffer holds, in its byte order, from its start.
    void setSamples(Nerith::ScriptInstance* buffer);

private:
    double m_localX = 0;
    double m_localY = 0;
    std::vector<float> m_samples;
    uint32_t m_toolButtons = 0;
};
inline const uint32_t TouchEventObject::kScriptSlotOffset = sizeof(TouchEventObject);

}  // namespace PlayerScript
