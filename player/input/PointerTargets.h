// What the three pointer entries of the player share: the script core,
// the target a point hits, the propagation paths of the roll-over steps,
// and the events they send to a node's script object.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EventDispatcherObject.h"

class CorePlayer;
class DisplayList;
class SObject;

namespace PlayerScript {
class PlayerAvmCore;
}

namespace pointerinput {

// The player's script core, or null before one is made.
PlayerScript::PlayerAvmCore* scriptCoreOf(CorePlayer* player);

// The script object of a node as the event layer takes it (null for none).
PlayerScript::EventDispatcherObject* objectOf(SObject* node);

struct PointerTarget {
    SObject* hit;   // the hit node, or null
    SObject* node;  // the hit node, else the stage node
    PlayerScript::EventDispatcherObject* object;
};
// The pointer target at the point (pixels of the view).
PointerTarget findTarget(DisplayList* list, SPOINT point);

// The propagation path of a node's script object (the object, then its
// ancestors outwards); empty without one, or when `onStageOnly` and it is
// off the stage.
void buildPath(SObject* node, bool onStageOnly, PlayerScript::PropagationPath& path);
// Drops the shared outer part of the two paths (the outermost element of
// the one path when the other is empty).
void trimPaths(PlayerScript::PropagationPath& newPath, PlayerScript::PropagationPath& oldPath);

// How a path is walked: from its first element (the target) outwards, or
// from its last inwards.
enum class PathOrder : uint8_t { kInsideOut, kOutsideIn };

// A mouse event or touch event sent with the pointer position: what the
// entries need of each.
class PointerEvents {
public:
    virtual ~PointerEvents() = default;
    // Sends `type` to the node's object (nothing without one); whether it
    // was delivered is accumulated.
    virtual void send(SObject* node, PlayerScript::PlayerStringId type, bool bubbles, SObject* related) = 0;
    // Sends `type` (not bubbling) to every element of the path.
    void sendAlong(PlayerScript::PropagationPath& path, PathOrder order, PlayerScript::PlayerStringId type,
                   SObject* related);
};

}  // namespace pointerinput
