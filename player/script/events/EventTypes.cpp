#include "player/script/events/EventTypes.h"

#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"

namespace PlayerScript {

namespace {

struct TypeKind {
    PlayerStringId type;
    EventTypeKind kind;
};

constexpr TypeKind kTypeKinds[] = {
    {kPlayerStringEnterFrame, EventTypeKind::kEnterFrame},
    {kPlayerStringFrameConstructed, EventTypeKind::kFrameConstructed},
    {kPlayerStringExitFrame, EventTypeKind::kExitFrame},
    {kPlayerStringActivate, EventTypeKind::kActivate},
    {kPlayerStringDeactivate, EventTypeKind::kDeactivate},
    {kPlayerStringThrottle, EventTypeKind::kThrottle},
    {kPlayerStringFrameLabel, EventTypeKind::kFrameLabel},
    {kPlayerStringRender, EventTypeKind::kRender},
    {kPlayerStringAllComplete, EventTypeKind::kAllComplete},
    {kPlayerStringUncaughtError, EventTypeKind::kUncaughtError},
    {kPlayerStringTouchBegin, EventTypeKind::kTouch},
    {kPlayerStringTouchEnd, EventTypeKind::kTouch},
    {kPlayerStringTouchMove, EventTypeKind::kTouch},
    {kPlayerStringTouchOver, EventTypeKind::kTouch},
    {kPlayerStringTouchOut, EventTypeKind::kTouch},
    {kPlayerStringTouchRollOver, EventTypeKind::kTouch},
    {kPlayerStringTouchRollOut, EventTypeKind::kTouch},
    {kPlayerStringTouchTap, EventTypeKind::kTouch},
    {kPlayerStringProximityBegin, EventTypeKind::kTouch},
    {kPlayerStringProximityEnd, EventTypeKind::kTouch},
    {kPlayerStringProximityMove, EventTypeKind::kTouch},
    {kPlayerStringProximityOver, EventTypeKind::kTouch},
    {kPlayerStringProximityOut, EventTypeKind::kTouch},
    {kPlayerStringProximityRollOver, EventTypeKind::kTouch},
    {kPlayerStringProximityRollOut, EventTypeKind::kTouch},
    {kPlayerStringGestureZoom, EventTypeKind::kGesture},
    {kPlayerStringGesturePan, EventTypeKind::kGesture},
    {kPlayerStringGestureRotate, EventTypeKind::kGesture},
    {kPlayerStringGestureTwoFingerTap, EventTypeKind::kGesture},
    {kPlayerStringGesturePressAndTap, EventTypeKind::kGesture},
    {kPlayerStringGestureSwipe, EventTypeKind::kGesture},
};

}  // namespace

EventTypeKind classifyEventType(PlayerAvmCore* core, const Nerith::String* type) {
    for (const TypeKind& entry : kTypeKinds) {
        if (core->playerString(entry.type) == type)
            return entry.kind;
    }
    return EventTypeKind::kOther;
}

}  // namespace PlayerScript
