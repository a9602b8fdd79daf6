// A placed node's first initialisation in legacy content. Its clip actions
// are queued as the content asks, so that what a queue holds, moves and
// cancels stays faithful, though no legacy byte code ever runs them.
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/legacy/ClipActionList.h"
#include "player/legacy/ClipEvents.h"

namespace {

constexpr int kFirstInitialisedVersion = 6;

// Whether the node is made and initialised at once, its init actions
// queued while it is busy.
bool initialisesAtOnce(int32_t kind) {
    return kind == SCharacter::kButton || kind == SCharacter::kEditText || kind == SCharacter::kVideoStream;
}

bool isSpriteKind(int32_t kind) {
    return kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite;
}

// Whether some ancestor is busy: another initialisation is running.
bool ancestorBusy(const SObject* node) {
    for (const SObject* up = node->parent(); up != nullptr; up = up->parent()) {
        if (up->hasFlag(SObject::kBusy))
            return true;
    }
    return false;
}

void setAncestorsBusy(SObject* node, bool busy) {
    for (SObject* up = node->parent(); up != nullptr; up = up->parent())
        up->setFlag(SObject::kBusy, busy);
}

}  // namespace

void DisplayList::initClip(SObject* node) {
    const SCharacter* character = node->character();
    const ScriptPlayer* content = character != nullptr ? character->movie() : nullptr;
    if (content == nullptr || content->isScriptVersion3() ||
        content->getSwfVersion() < kFirstInitialisedVersion)
        return;
    if (!node->hasFlag(SObject::kInitialised)) {
        node->setFlag(SObject::kInitialised, true);
        const int32_t kind = node->characterKind();
        if (initialisesAtOnce(kind)) {
            // Removals at its depth wait while it is busy; so do its
            // ancestors' unless an outer initialisation holds them already.
            const bool outermost = !ancestorBusy(node);
            node->setFlag(SObject::kBusy, true);
            if (outermost)
                setAncestorsBusy(node, true);
            queueClipEventActions(node, kClipEventInitialize, ClipActionList::kConstructQueue);
            if (outermost)
                setAncestorsBusy(node, false);
            node->setFlag(SObject::kBusy, false);
        } else if (isSpriteKind(kind)) {
            queueClipEventActions(node, kClipEventLoad, ClipActionList::kNormalQueue);
        }
    }
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        initClip(child);
}
