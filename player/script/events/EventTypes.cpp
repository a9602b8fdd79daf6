#include "player/script/events/EventTypes.h"

#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

namespace {

struct NamedKind {
    const char* name;
    EventTypeKind kind;
};

constexpr NamedKind kTypedKinds[] = {
    {"enterFrame", EventTypeKind::kEnterFrame},
    {"frameConstructed", EventTypeKind::kFrameConstructed},
    {"exitFrame", EventTypeKind::kExitFrame},
    {"activate", EventTypeKind::kActivate},
    {"deactivate", EventTypeKind::kDeactivate},
    {"throttle", EventTypeKind::kThrottle},
    {"frameLabel", EventTypeKind::kFrameLabel},
    {"render", EventTypeKind::kRender},
    {"allComplete", EventTypeKind::kAllComplete},
    {"uncaughtError", EventTypeKind::kUncaughtError},
    {"touchBegin", EventTypeKind::kTouch},
    {"touchEnd", EventTypeKind::kTouch},
    {"touchMove", EventTypeKind::kTouch},
    {"touchOver", EventTypeKind::kTouch},
    {"touchOut", EventTypeKind::kTouch},
    {"touchRollOver", EventTypeKind::kTouch},
    {"touchRollOut", EventTypeKind::kTouch},
    {"touchTap", EventTypeKind::kTouch},
    {"proximityBegin", EventTypeKind::kTouch},
    {"proximityEnd", EventTypeKind::kTouch},
    {"proximityMove", EventTypeKind::kTouch},
    {"proximityOver", EventTypeKind::kTouch},
    {"proximityOut", EventTypeKind::kTouch},
    {"proximityRollOver", EventTypeKind::kTouch},
    {"proximityRollOut", EventTypeKind::kTouch},
    {"gestureZoom", EventTypeKind::kGesture},
    {"gesturePan", EventTypeKind::kGesture},
    {"gestureRotate", EventTypeKind::kGesture},
    {"gestureTwoFingerTap", EventTypeKind::kGesture},
    {"gesturePressAndTap", EventTypeKind::kGesture},
    {"gestureSwipe", EventTypeKind::kGesture},
};

}  // namespace

EventTypeKind classifyEventType(PlayerAvmCore* core, const Nerith::String* type) {
    for (const NamedKind& entry : kTypedKinds) {
        if (core->internCString(entry.name) == type)
            return entry.kind;
    }
    return EventTypeKind::kOther;
}

}  // namespace PlayerScript
