#include "player/input/PointerTargets.h"

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"

namespace pointerinput {

using PlayerScript::EventDispatcherObject;
using PlayerScript::PropagationPath;

PlayerScript::PlayerAvmCore* scriptCoreOf(CorePlayer* player) {
    return static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
}

EventDispatcherObject* objectOf(SObject* node) {
    return node != nullptr ? static_cast<EventDispatcherObject*>(node->scriptObject()) : nullptr;
}

PointerTarget findTarget(DisplayList* list, SPOINT point) {
    // A locked mouse points at nothing: its events go to the stage.
    coreplayer::View* view = list->view();
    SObject* hit = view != nullptr && view->isMouseLocked() ? nullptr : list->findPointerTarget(point, 0);
    SObject* node = hit != nullptr ? hit : list->root();
    return {hit, node, objectOf(node)};
}

void buildPath(SObject* node, bool onStageOnly, PropagationPath& path) {
    EventDispatcherObject* object = objectOf(node);
    if (object == nullptr || (onStageOnly && !object->isOnStage()))
        return;
    object->buildPropagationPath(path);
}

void trimPaths(PropagationPath& newPath, PropagationPath& oldPath) {
    if (newPath.length() != 0 && oldPath.length() == 0) {
        newPath.removeLast();
    } else if (oldPath.length() != 0 && newPath.length() == 0) {
        oldPath.removeLast();
    } else {
        while (newPath.length() != 0 && oldPath.length() != 0 &&
               newPath.get(newPath.length() - 1) == oldPath.get(oldPath.length() - 1)) {
            newPath.removeLast();
            oldPath.removeLast();
        }
    }
}

void PointerEvents::sendAlong(PropagationPath& path, PathOrder order, PlayerScript::PlayerStringId type,
                              SObject* related) {
    const uint32_t count = path.length();
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t at = order == PathOrder::kInsideOut ? i : count - 1 - i;
        send(path.get(at), type, false, related);
    }
}

}  // namespace pointerinput
