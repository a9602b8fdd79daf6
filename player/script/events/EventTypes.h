// The event types whose listeners the dispatcher does more for than keep
// them: the broadcast types it registers with the player or the display
// list, the touch and gesture types it counts, and "uncaughtError".
#pragma once

#include <cstdint>

namespace Nerith {
class String;
}

namespace PlayerScript {

class PlayerAvmCore;

enum class EventTypeKind : uint8_t {
    kOther,
    kTouch,
    kGesture,
    kEnterFrame,
    kFrameConstructed,
    kExitFrame,
    kActivate,
    kDeactivate,
    kThrottle,
    kFrameLabel,
    kRender,
    kAllComplete,
    kUncaughtError,
};

// What `type` (an interned string) is; types compare by identity.
EventTypeKind classifyEventType(PlayerAvmCore* core, const Nerith::String* type);

}  // namespace PlayerScript
