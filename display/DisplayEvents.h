// The display events the display list sends to the script objects of the
// nodes it moves: nothing for a node without one, or without a script core.
#pragma once

#include <cstdint>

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
// Registers with the node's stage what the script objects of the subtree
// asked for while off it, children first.
void registerStageListeners(CorePlayer* player, SObject* node);
// The touch and gesture listener counts of the script objects of the node
// and of every node below it.
void sumListenerCounters(CorePlayer* player, SObject* node, int32_t& touch, int32_t& gesture);
