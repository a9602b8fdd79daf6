// A container's textSnapshot: the player's snapshot of its static texts.
#include "display/DisplayObjectContainer.h"
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
#include "text/field/script/TextSnapshotObject.h"

namespace PlayerScript {

Nerith::ScriptInstance* ContainerObject::get_textSnapshot() {
    SObject* container = node();
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    if (container == nullptr || player == nullptr)
        return nullptr;
    return TextSnapshotObject::create(*player, toplevel(), *container);
}

}  // namespace PlayerScript
