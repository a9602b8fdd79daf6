// The display events the display list sends to the script objects of the
// nodes it moves: nothing for a node without one, or without a script core.
#pragma once

class CorePlayer;
class SObject;

namespace PlayerScript {
class PlayerAvmCore;
}

PlayerScript::PlayerAvmCore* playerScriptCore(const CorePlayer* player);
// "removed" (bubbling) and, on a stage, "removedFromStage" to the node and
// every node below it.
void sendRemovedEvents(CorePlayer* player, SObject* node);
// "added" (bubbling) and, on a stage, "addedToStage" to the node and every
// node below it.
void sendAddedEvents(CorePlayer* player, SObject* node);
