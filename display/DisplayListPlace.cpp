// The timeline's placement by depth: placing, moving and removing the
// node at a depth, and the nodes of display objects made by script.
#include <cstdio>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SpriteTimeline.h"
#include "display/DisplayEvents.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/filters/FilterList.h"
#include "legacy/DisplayPropertyIndex.h"
#include "media/video/VideoCodec.h"
#include "memory/GCBase.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "render/software/RasterTarget.h"

namespace {

const ScriptPlayer* contentOf(const SCharacter* character) {
    return character != nullptr ? character->movie() : nullptr;
}

bool isScriptVersion3(const SCharacter* character) {
    const ScriptPlayer* content = contentOf(character);
    return content != nullptr && content->isScriptVersion3();
}

int swfVersionOf(const SCharacter* character) {
    const ScriptPlayer* content = contentOf(character);
    return content != nullptr ? content->getSwfVersion() : 0;
}

// Kinds whose character a move never swaps for one of another kind.
bool keepsItsKind(int32_t kind) {
    return kind == SCharacter::kSprite || kind == SCharacter::kButton || kind == SCharacter::kEditText ||
           kind == 14;
}

// The first child at or above the depth, or null. Every child before the
// placement hint lies below the hint's depth: a search above it starts
// there. Every child before the one found lies below the depth searched,
// so that child becomes the hint: a timeline moves its children in the
// order of their depths, and each move's search starts where the last
// one stopped.
SObject* childAtOrAbove(SObject* parent, int32_t depth) {
    SObject* hint = parent->placementHint();
    SObject* child = hint != nullptr && hint->depth() <= depth ? hint : parent->firstChild();
    while (child != nullptr && child->depth() < depth)
        child = child->nextSibling();
    if (child != nullptr)
        parent->setPlacementHint(child);
    return child;
}

// Whether removing the node from its timeline waits for unload handlers.
bool waitsForUnload(const SObject* node) {
    const int32_t kind = node->characterKind();
    return (kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite) &&
           (node->clipEvents() & PlaceInfo::kClipEventUnload) != 0;
}

// The visibility a place record gives, which content before version 11
// does not carry over.
bool appliesVisibility(CorePlayer* player, const PlaceInfo& info) {
    return (info.flags & PlaceInfo::kHasVisible) != 0 && player->getContentVersion() >= 11;
}

// The record's cache-as-bitmap byte and opaque background (read from
// content version 11 on); a background of alpha 0 is none.
void applyCacheOptions(CorePlayer* player, SObject* node, const PlaceInfo& info) {
    if (info.flags & PlaceInfo::kHasCacheAsBitmap)
        node->setCacheAsBitmap(info.cacheAsBitmap != 0);
    if ((info.flags & PlaceInfo::kHasOpaqueBackground) && player->getContentVersion() >= 11)
        node->setOpaqueBackground((info.opaqueBackground >> 24) != 0 ? int32_t(info.opaqueBackground & 0xFFFFFF)
                                                                     : -1);
    if ((info.flags & PlaceInfo::kHasFilters) && info.filters != nullptr &&
        (node->filters() == nullptr || !node->filters()->equals(*info.filters)))
        node->setFilters(info.filters.get());
}

void unbindScriptObject(CorePlayer* player, SObject* node) {
    PlayerScript::PlayerAvmCore* core = playerScriptCore(player);
    if (core != nullptr && node->scriptObject() != nullptr) {
        if (PlayerScript::DisplayObject* object = PlayerScript::asDisplayObject(core, node->scriptObject()))
            PlayerScript::DisplayObject::bindSObject(object, nullptr);
    }
}

}  // namespace

SObject* DisplayList::placeObject(SObject* parent, SCharacter* character, int32_t depth, const char* name,
                                  uint32_t flags) {
    SObject* node = SObject::create(TXgc::GCBase::gcOf(this));
    node->setCharacter(character);
    node->setDepth(depth);
    node->setName(name);
    node->setFlag(flags, true);
    node->setFlag(SObject::kVisible, true);
    node->setOrderingRoot(character != nullptr && character->kind() == SCharacter::kRootMovie);
    if (parent != nullptr) {
        parent->addChild(node);
        parent->setFlag(SObject::kChildIndexStale, true);
        attachSubtree(node);
    } else {
        node->setFlag(SObject::kOrphan, true);
    }
    return node;
}

SObject* DisplayList::placeObject(SObject* parent, const PlaceInfo& info) {
    SObject* previous = nullptr;
    if (parent != nullptr) {
        int32_t lastDepth = INT32_MIN;
        SObject* child = parent->firstChild();
        // The children up to the hint were searched already, and passed.
        if (SObject* hint = parent->placementHint(); hint != nullptr && hint->depth() < info.depth) {
            previous = hint;
            lastDepth = hint->depth();
            child = hint->nextSibling();
        }
        for (; child != nullptr; child = child->nextSibling()) {
            if (child->depth() >= 1 && child->depth() < lastDepth)
                return nullptr;  // out of order: no place is safe
            lastDepth = child->depth();
            if (child->depth() > info.depth)
                break;
            if (child->depth() == info.depth) {
                if (swfVersionOf(child->character()) >= 6)
                    return nullptr;
                break;  // older content: in front of the node there
            }
            previous = child;
        }
    }
    if (info.character == nullptr) {
        m_player->setContentError();
        return nullptr;
    }
    SObject* node = SObject::create(TXgc::GCBase::gcOf(this));
    if (parent != nullptr) {
        parent->linkChildAfter(previous, node);
        parent->setFlag(SObject::kChildIndexStale, true);
        parent->setChildCount(0);
        node->setRenderSurface(parent->renderSurface());
    } else {
        node->setFlag(SObject::kOrphan, true);
    }
    node->setCharacter(info.character);
    node->setMatrix(info.matrix);
    node->resetDerivedTransform();
    node->setDepth(info.depth);
    // Every child before the new one lies below its depth, in order.
    if (parent != nullptr)
        parent->setPlacementHint(node);
    if (info.flags & PlaceInfo::kHasRatio)
        node->setRatio(info.ratio);

    uint32_t flags = node->flags() & SObject::kOrphan;
    if (info.flags & PlaceInfo::kEngineInit)
        flags |= SObject::kEngineInit;
    if (info.scriptControlled)
        flags |= SObject::kScriptControlled;
    if (info.fromPlaceRecord)
        flags |= SObject::kFromPlaceRecord;
    flags |= SObject::kVisible;
    if (node->characterKind() == SCharacter::kEngineSprite)
        flags |= SObject::kLoadedMovieRoot;
    node->setFlag(~0u, false);
    node->setFlag(flags, true);
    node->setScriptObject(info.scriptObject);
    // The character's DefineScalingGrid travels with every node made of it.
    node->setScale9Grid(info.character->getScale9Grid());
    node->setBlendMode(info.blendMode);
    if (appliesVisibility(m_player, info)) {
        m_player->setNodeProperty(node, kPropertyVisible, info.visible != 0 ? 1 : 0);
        node->setFlag(SObject::kPlacedVisibility, true);
    }
    if (info.flags & PlaceInfo::kHasColorTransform)
        node->setColorTransform(info.colorTransform);
    applyCacheOptions(m_player, node, info);

    const int32_t kind = node->characterKind();
    const bool namedByPlayer = kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite ||
                               kind == SCharacter::kButton ||
                               (kind == SCharacter::kEditText && swfVersionOf(info.character) >= 6);
    if (info.name == nullptr && namedByPlayer && isScriptVersion3(info.character)) {
        char generated[24];
        std::snprintf(generated, sizeof generated, "instance%d", m_player->nextInstanceNumber());
        node->setName(generated);
        node->setFlag(SObject::kGeneratedName, true);
    } else {
        node->setName(info.name);
    }
    node->setThread(parent != nullptr ? parent->thread() : nullptr);
    node->setClipDepth((info.flags & PlaceInfo::kHasClipDepth) ? info.clipDepth : 0);
    node->setClipEvents(info.clipEvents);
    node->setClipActions(info.clipActionsStart, info.clipActionsEnd);
    node->setChildCount(0);
    node->setFlag(SObject::kChildIndexStale, false);
    node->setDirty(SObject::kNeedsRedraw);
    // A sprite plays its own timeline, its first frame built now; a first
    // frame that failed the content places nothing.
    if (kind == SCharacter::kSprite) {
        // Its scales and rotation, for script, as its owner's version reads
        // them.
        node->setMatrix(info.matrix);
        if (!startSpriteTimeline(this, node)) {
            removeAtDepth(node);
            return nullptr;
        }
    } else if (kind == SCharacter::kEditText || kind == SCharacter::kVideoStream) {
        if (kind == SCharacter::kVideoStream)
            createEmbeddedVideoCodec(*node, *m_player);
        initClip(node);
    }
    return node;
}

SObject* DisplayList::moveObject(SObject* parent, const PlaceInfo& info) {
    SObject* node = childAtOrAbove(parent, info.depth);
    if (node == nullptr || node->depth() != info.depth || node->hasFlag(SObject::kScriptControlled))
        return nullptr;
    node->setDirty(SObject::kNeedsRedraw);
    if ((info.flags & PlaceInfo::kHasCharacter) && info.character != nullptr) {
        const int32_t oldKind = node->characterKind(), newKind = info.character->kind();
        if (oldKind == newKind || !(keepsItsKind(oldKind) || keepsItsKind(newKind)))
            node->setCharacter(info.character);
    }
    if (info.flags & PlaceInfo::kHasMatrix)
        node->setMatrix(info.matrix);
    if (info.flags & PlaceInfo::kHasColorTransform)
        node->setColorTransform(info.colorTransform);
    if (info.flags & PlaceInfo::kHasRatio)
        node->setRatio(info.ratio);
    if (info.flags & PlaceInfo::kHasBlendMode)
        node->setBlendMode(info.blendMode);
    applyCacheOptions(m_player, node, info);
    if (appliesVisibility(m_player, info))
        m_player->setNodeProperty(node, kPropertyVisible, info.visible != 0 ? 1 : 0);
    return node;
}

SObject* DisplayList::findChildAtDepth(SObject* parent, int32_t depth) {
    SObject* node = childAtOrAbove(parent, depth);
    if (node == nullptr || node->depth() != depth || node->hasFlag(SObject::kBusy))
        return nullptr;
    node->setFlag(SObject::kBusy, true);
    if (removeAtDepth(node))
        return node;
    node->setFlag(SObject::kBusy, false);
    return nullptr;
}

bool DisplayList::dispatchUnload(SObject* node) {
    if (ScriptThread* timeline = node->thread()) {
        for (uint32_t queue = 0; queue < CorePlayer::kActionQueueCount; queue++) {
            if (ActionList* actions = m_player->actionQueue(queue))
                actions->cancelActionsOf(timeline);
        }
    }
    if (!waitsForUnload(node))
        return false;
    queueClipEventActions(node, PlaceInfo::kClipEventUnload);
    return true;
}

void DisplayList::parkForUnload(SObject* parent, SObject* node) {
    node->setDepth(~node->depth());
    SObject* previous = nullptr;
    for (SObject* child = parent->firstChild(); child != nullptr && child->depth() < node->depth();
         child = child->nextSibling())
        previous = child;
    parent->linkChildAfter(previous, node);
    node->setFlag(SObject::kOrphan, false);
    parent->setFlag(SObject::kChildIndexStale, true);
    parent->setChildCount(0);
}

bool DisplayList::removeAtDepth(SObject* node) {
    SObject* parent = node->parent();
    if (parent == nullptr)
        return false;
    if (!m_rewinding && waitsForUnload(node)) {
        if (node->depth() < 0)
            return false;  // already parked
        node->removeFromParent();
        parkForUnload(parent, node);
        return false;
    }
    if (node->hasFlag(SObject::kDrawn) && node->renderSurface() != nullptr) {
        node->renderSurface()->addDirtyRect(node->bounds(), true);
        node->renderSurface()->needsRedraw = true;
    }
    node->invalidateAncestors();
    node->invalidateArea();
    if (isScriptVersion3(node->character()) && node->scriptObject() != nullptr) {
        sendRemovedEvents(m_player, node);
        parent = node->parent();  // a listener may have moved it
        if (parent == nullptr)
            return false;
    }
    node->removeFromParent();
    parent->setFlag(SObject::kChildIndexStale, true);
    parent->setChildCount(0);
    node->setFlag(SObject::kOrphan, true);
    if (node->hasFlag(SObject::kQueuedForConstruction)) {
        // Its script object is still to come, unless a rewind placed it
        // only to find the node it had already.
        if (m_mergeDepth == 0)
            return false;
        forgetQueuedConstruction(node);
    }
    unbindScriptObject(m_player, node);
    node->destroy();
    return true;
}

void DisplayList::forgetQueuedConstruction(SObject* node) {
    node->setFlag(SObject::kQueuedForConstruction, false);
    if (PlayerScript::PlayerAvmCore* core = playerScriptCore(m_player))
        PlayerScript::forgetQueuedConstruction(core, node);
}
