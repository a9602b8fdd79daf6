#include "display/DisplayEvents.h"

#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"

namespace {

void sendDisplayEvent(CorePlayer* player, SObject* node, PlayerScript::PlayerStringId type, bool bubbles,
                      bool subtree) {
    PlayerScript::PlayerAvmCore* core = playerScriptCore(player);
    if (core == nullptr || node->scriptObject() == nullptr)
        return;
    PlayerScript::DisplayObject* object = PlayerScript::asDisplayObject(core, node->scriptObject());
    if (object == nullptr)
        return;
    Nerith::String* name = core->playerString(type);
    if (subtree)
        PlayerScript::dispatchSimpleEventToSubtree(object, name, bubbles, false, node);
    else
        PlayerScript::dispatchSimpleEvent(object, name, bubbles, false);
}

}  // namespace

PlayerScript::PlayerAvmCore* playerScriptCore(const CorePlayer* player) {
    return static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
}

void sendRemovedEvents(CorePlayer* player, SObject* node) {
    sendDisplayEvent(player, node, PlayerScript::kPlayerStringRemoved, true, false);
    if (node->getDisplayList() != nullptr)
        sendDisplayEvent(player, node, PlayerScript::kPlayerStringRemovedFromStage, false, true);
}

void sendAddedEvents(CorePlayer* player, SObject* node) {
    sendDisplayEvent(player, node, PlayerScript::kPlayerStringAdded, true, false);
    if (node->getDisplayList() != nullptr)
        sendDisplayEvent(player, node, PlayerScript::kPlayerStringAddedToStage, false, true);
}

void registerStageListeners(CorePlayer* player, SObject* node) {
    PlayerScript::PlayerAvmCore* core = playerScriptCore(player);
    if (core == nullptr)
        return;
    if (PlayerScript::DisplayObject* object = PlayerScript::asDisplayObject(core, node->scriptObject()))
        object->transferRenderRegistrations(node);
}

void sumListenerCounters(CorePlayer* player, SObject* node, int32_t& touch, int32_t& gesture) {
    PlayerScript::PlayerAvmCore* core = playerScriptCore(player);
    if (core == nullptr)
        return;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        sumListenerCounters(player, child, touch, gesture);
    if (PlayerScript::DisplayObject* object = PlayerScript::asDisplayObject(core, node->scriptObject())) {
        touch += object->touchListenerCount();
        gesture += object->gestureListenerCount();
    }
}
