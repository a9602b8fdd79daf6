// TextEventClass and TextEventObject: the class object of
// zarvo.events.TextEvent and the engine side of it and its subclasses. The
// engine's text input can attach a record of its own to the event; the
// event keeps a private copy followed by a zero word and frees it with
// itself. The text is a script slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "player/script/events/EventObject.h"
#include "player/script/events/InputEventClass.h"

namespace PlayerScript {

class TextEventObject;
using TextEventClass = InputEventClass<TextEventObject>;

class TextEventObject final : public EventObject {
public:
    using EventObject::EventObject;
    static const uint32_t kScriptSlotOffset;

    // The text input's record, without the closing zero word; empty when
    // the event carries none.
    std::span<const std::byte> nativeTextRecord() const;
    // Replaces the event's record with a copy of `record` (an empty one
    // drops it).
    void setNativeTextRecord(std::span<const std::byte> record);

    // ---- Natives ----
    // Takes a copy of the source's record when it has one; a source without
    // one (or null) leaves this event's record as it is.
    void copyNativeData(Nerith::ScriptInstance* source);

private:
    // The record followed by a zero word; empty for none.
    std::vector<std::byte> m_nativeTextRecord;
};
inline const uint32_t TextEventObject::kScriptSlotOffset = sizeof(TextEventObject);

}  // namespace PlayerScript
