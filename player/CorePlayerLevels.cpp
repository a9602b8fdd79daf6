// The player's contents beyond the root movie: levels chained behind it,
// movies loaded into clips, the content a load fills, the reset that
// empties everything when level 0 is replaced or the content quits, and the
// quit check.
#include <cstring>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/filters/FilterList.h"
#include "legacy/DisplayPropertyIndex.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacySoundRecord.h"
#include "net/SecurityContext.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"

#include "content/DebugInfoLoader.h"
#include "content/ScriptThread.h"
#include "player/IntervalMgr.h"
#include "player/script/PlayerAvmCore.h"
#include "player/url/LoadTargets.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "vm/core/NotBuiltYet.h"

namespace {

// A level's root clip unloads its level (true); any other clip is left to
// the caller (false).
bool unloadsItsLevel(CorePlayer& player, ScriptPlayer* first, const ScriptThread* clip) {
    for (ScriptPlayer* level = first; level != nullptr; level = level->nextLevel()) {
        if (static_cast<const ScriptThread*>(level) == clip) {
            player.unloadLevel(level->levelNumber());
            return true;
        }
    }
    return false;
}

// The character of a movie loaded into a clip: a loaded root of its own.
constexpr uint16_t kLoadedClipCharacterId = 0xFFFD;

// A content that holds a movie, or has started one.
bool holdsData(const ScriptPlayer* content) {
    return content->loadedLength() > 0 || content->isRootStarted();
}

// The placement that reproduces `old` for the node of a movie loaded into
// it: where it stood and how it looked.
PlaceInfo placementReplacing(const SObject* old, SCharacter* character, bool newerContent) {
    PlaceInfo info;
    info.character = character;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasColorTransform |
                 PlaceInfo::kHasRatio;
    info.depth = old->depth();
    info.matrix = old->matrix();
    info.colorTransform = old->aux().colorTransform;
    info.ratio = old->aux().ratio;
    info.scriptControlled = old->hasFlag(SObject::kScriptControlled) ? 1 : 0;
    if (old->hasFlag(SObject::kEngineInit))
        info.flags |= PlaceInfo::kEngineInit;
    if (const NodeCacheSurface* cache = old->cacheSurface(); cache != nullptr && newerContent) {
        info.flags |= PlaceInfo::kHasCacheAsBitmap;
        info.cacheAsBitmap = old->getCacheAsBitmap() ? 1 : 0;
        if ((cache->options() & NodeCacheSurface::kOpaqueBackground) != 0) {
            info.flags |= PlaceInfo::kHasOpaqueBackground;
            info.opaqueBackground = 0xFF000000u | cache->background();
        }
    }
    if (old->aux().clipDepth != 0) {
        info.flags |= PlaceInfo::kHasClipDepth;
        info.clipDepth = old->aux().clipDepth;
    }
    if (old->clipActionsEnd() > old->clipActionsStart()) {
        info.flags |= PlaceInfo::kHasClipActions;
        info.clipEvents = old->clipEvents();
        info.clipActionsStart = old->clipActionsStart();
        info.clipActionsEnd = old->clipActionsEnd();
    }
    return info;
}

}  // namespace

ScriptPlayer* CorePlayer::getLevelContent(DisplayList* list, int32_t level, bool keep, bool force) {
    if ((level > kMaxLevelNumber || level < 0) && !force)
        return nullptr;
    if (level == 0 && holdsData(m_rootPlayer) && !keep && !m_contentResetting)
        resetContent(false);
    ScriptPlayer* content = nullptr;
    for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel()) {
        if (movie->levelNumber() == level) {
            content = movie;
            break;
        }
    }
    if (content != nullptr) {
        if (!keep && (level != 0 || holdsData(content)))
            content->reset();
    } else {
        content = ScriptPlayer::create(this);
        content->setNextLevel(m_rootPlayer->nextLevel());
        m_rootPlayer->setNextLevel(content);
        content->setLevelNumber(level);
        content->setReleasesContentOnDelete(true);
        content->attachDisplayList(list, true);
        list->attachLevel(content);
    }
    // "$version" is set as the system; the content then takes the global
    // context the player runs under.
    SecurityContext* running = m_currentSecurityContext;
    m_currentSecurityContext = nullptr;
    setVersionVariable(content);
    m_currentSecurityContext = running;
    if (SecurityContext* global = m_globalSecurityContext; global != nullptr && content->legacyObject() != nullptr)
        content->legacyObject()->setSecurityContext(global);
    return content;
}

void CorePlayer::unloadLevel(int32_t level) {
    if (level == 0) {
        resetContent(false);
        return;
    }
    for (ScriptPlayer* previous = m_rootPlayer; previous != nullptr; previous = previous->nextLevel()) {
        ScriptPlayer* content = previous->nextLevel();
        if (content == nullptr || content->levelNumber() != level)
            continue;
        previous->setNextLevel(content->nextLevel());
        if (m_versionPlayer == content)
            m_versionPlayer = m_rootPlayer;
        content->releaseContent();
        delete content;
        return;
    }
}

void CorePlayer::unloadClip(ScriptThread* clip) {
    if (clip != nullptr && !unloadsItsLevel(*this, m_rootPlayer, clip))
        newContentForClip(clip);
}

void CorePlayer::removeClip(ScriptThread* clip) {
    if (clip == nullptr || unloadsItsLevel(*this, m_rootPlayer, clip))
        return;
    SObject* node = clip->rootNode();
    DisplayList* list = node != nullptr ? node->getDisplayList() : nullptr;
    if (list != nullptr && node->parent() != nullptr)
        list->findChildAtDepth(node->parent(), node->depth());
}

ScriptPlayer* CorePlayer::contentForLoadTarget(uint32_t flags, ScriptAtom target, SecurityContext* requester) {
    if ((flags & URLStreamLoader::kTargetSoundContent) != 0)
        return soundContentForLoad(flags, target);
    if ((flags & URLStreamLoader::kTargetDebugInfo) != 0) {
        ScriptThread* clip = target.getScriptThread();
        return DebugInfoLoader::create(this, clip != nullptr ? clip->scriptPlayer() : nullptr);
    }
    if ((flags & URLStreamLoader::kOtherTargetKinds) != 0)
        Nerith::notBuiltYet("URL loads into new levels, buffers, policy or symbol targets");
    if ((flags & URLStreamLoader::kTargetRootContent) != 0)
        return m_rootPlayer;
    if ((flags & URLStreamLoader::kTargetVariables) != 0)
        return newContentForObject(target);
    if (target.isMovieClip() || target.isObject()) {
        if (ScriptThread* clip = target.getScriptThread())
            return newContentForClip(clip);
        Nerith::notBuiltYet("URL loads into objects");
    }
    if (target.isString())
        return newContentForClip(clipOfLoadTarget(this, target, requester));
    if (!target.isNumber())
        return nullptr;
    ScriptPlayer* requesterContent = requester != nullptr ? requester->getScriptPlayer() : nullptr;
    DisplayList* list = requesterContent != nullptr && requesterContent->displayList() != nullptr
                            ? requesterContent->displayList()
                            : m_displayList.get();
    const double level = atomToNumber(target, 0);
    if (!(level >= 0 && level <= double(INT32_MAX)))
        return nullptr;
    return getLevelContent(list, int32_t(level), false, false);
}

ScriptPlayer* CorePlayer::newContentForClip(ScriptThread* timeline) {
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (node == nullptr || node->parent() == nullptr)
        return nullptr;
    if (node->depth() < 0) {
        // A clip made by script stands in for the sibling at its level's
        // depth.
        const int32_t depth = timeline->scriptPlayer()->levelNumber();
        SObject* sibling = node->parent()->firstChild();
        while (sibling != nullptr && sibling->depth() != depth)
            sibling = sibling->nextSibling();
        if (sibling == nullptr)
            return nullptr;
        node = sibling;
    }
    SObject* parent = node->parent();
    DisplayList* list = node->getDisplayList();
    if (list == nullptr)
        return nullptr;

    ScriptPlayer* content = ScriptPlayer::create(this);
    SCharacter* character = SCharacter::create(content, kLoadedClipCharacterId, SCharacter::kEngineSprite, 0);
    if (const SCharacter* old = node->character()) {
        character->bounds = old->bounds;
        character->edgeBounds = old->edgeBounds;
    }
    const bool newerContent = getContentVersion() > 8;
    PlaceInfo info = placementReplacing(node, character, newerContent);
    // The name and filters outlive the old node.
    const std::string name(node->name());
    if (!name.empty()) {
        info.flags |= PlaceInfo::kHasName;
        info.name = name.c_str();
    }
    FilterList filters;
    if (newerContent && node->filters() != nullptr)
        filters.assign(*node->filters());
    const bool lockRoot = node->hasFlag(SObject::kLockRoot);
    const bool generatedName = node->hasFlag(SObject::kGeneratedName);

    list->removeObject(node, true);
    SObject* fresh = list->placeObject(parent, info);
    if (fresh == nullptr) {
        delete content;
        return nullptr;
    }
    fresh->setFlag(SObject::kLockRoot, lockRoot);
    fresh->setFlag(SObject::kGeneratedName, generatedName);
    if (filters.count() > 0)
        fresh->ensureFilters().assign(filters);
    if (info.flags & PlaceInfo::kHasOpaqueBackground)
        fresh->setOpaqueBackground(int32_t(info.opaqueBackground & 0xFFFFFF));
    content->setReleasesContentOnDelete(true);
    content->attachDisplayList(list, true);
    fresh->setThread(content);
    content->setRootNode(fresh);
    // The player deletes it with the retired contents.
    content->setNextLevel(m_retiredPlayers);
    m_retiredPlayers = content;
    return content;
}

ScriptPlayer* CorePlayer::newContentForObject(ScriptAtom target) {
    ScriptPlayer* content = ScriptPlayer::create(this);
    content->setLegacyTarget(target);
    content->setNextLevel(m_retiredPlayers);
    m_retiredPlayers = content;
    return content;
}

ScriptPlayer* CorePlayer::newSoundContent(int32_t number) {
    ScriptPlayer* content = ScriptPlayer::create(this);
    content->setSoundLevel(true);
    content->setLevelNumber(number);
    content->setLooping(false);
    content->setReleasesContentOnDelete(true);
    content->attachDisplayList(m_displayList.get(), true);
    content->setNextLevel(m_retiredPlayers);
    m_retiredPlayers = content;
    return content;
}

void CorePlayer::deleteRetiredContent(ScriptPlayer* content) {
    ScriptPlayer* previous = nullptr;
    for (ScriptPlayer* movie = m_retiredPlayers; movie != nullptr; previous = movie, movie = movie->nextLevel()) {
        if (movie != content)
            continue;
        if (previous != nullptr)
            previous->setNextLevel(movie->nextLevel());
        else
            m_retiredPlayers = movie->nextLevel();
        if (movie->releasesContentOnDelete())
            movie->releaseContent();
        delete movie;
        return;
    }
}

ScriptPlayer* CorePlayer::soundContentForLoad(uint32_t flags, ScriptAtom target) {
    ScriptObject* sound =
        (flags & URLStreamLoader::kLoadSound) != 0 && target.isObject() ? target.objectValue() : nullptr;
    const LegacySoundRecord* record = legacySoundRecordOf(sound);
    int32_t number = -1;
    if (record != nullptr)
        number = record->loadId;
    else if (target.isNumber())
        number = atomToInt(target);
    if (number < 0)
        return nullptr;
    // A number names one file: an older load of it gives way.
    unloadSoundContent(number);
    ScriptPlayer* content = newSoundContent(number);
    content->setLoadFlags(flags);
    if (record != nullptr) {
        content->setLegacySound(sound);
        content->setSoundFilePosition(record->position);
    }
    return content;
}

ScriptPlayer* CorePlayer::findSoundContent(int32_t number) const {
    for (ScriptPlayer* content = m_retiredPlayers; content != nullptr; content = content->nextLevel()) {
        if (content->isSoundLevel() && content->levelNumber() == number)
            return content;
    }
    return nullptr;
}

void CorePlayer::unloadSoundContent(int32_t number) {
    if (ScriptPlayer* content = findSoundContent(number))
        deleteRetiredContent(content);
}

void CorePlayer::resetContent(bool forgetGlobals) {
    const bool wasResetting = m_contentResetting;
    m_contentResetting = true;

    m_debuggerHold = false;
    if (m_debuggerHalted) {
        m_actionDepthExceeded = true;
        resumeFromHalt();
    }
    if (m_intervalMgr != nullptr)
        m_intervalMgr->clearAll();
    if (m_sharedObjects != nullptr)
        m_sharedObjects->flushAllSharedObjects();
    stopFrameTiming();
    startQueuedUrlStreams(true);

    SObject* stageNode = m_displayList != nullptr ? m_displayList->root() : nullptr;
    if (!m_tearingDown && !m_quitRequested && stageNode != nullptr) {
        setNodeProperty(stageNode, kPropertyRotation, 0);
        setNodeProperty(stageNode, kPropertyXScale, 100);
        setNodeProperty(stageNode, kPropertyYScale, 100);
    }
    emptyStages();

    m_drag.target = nullptr;
    m_drag.dropOwner = nullptr;
    m_drag.dropTarget = nullptr;
    m_focusRef = nullptr;
    for (DispatcherList& listeners : m_broadcastListeners)
        listeners.clear();
    clearActionQueues();
    // The fields bound to variables and the variables pending go with the
    // content.
    m_pendingVariables.clear();
    m_textFieldsBound = false;

    unloadAllMovies();
    if (!m_tearingDown && !m_quitRequested && m_rootPlayer != nullptr)
        setVersionVariable(m_rootPlayer);
    if (forgetGlobals) {
        // The player keeps its legacy global objects itself, not per
        // security context: the ordinary content's global object starts
        // over, the application's is kept.
        if (ScriptObject* global = m_legacyGlobals[0].atom().objectValue())
            global->clearAll();
    }
    m_contentResetting = wasResetting;
}

bool CorePlayer::isQuitting() {
    if (m_inTimerDispatch)
        return false;
    // The quit waits for the end of an uncaught error's report: the reset
    // would pull the content from under the reporter.
    if (const auto* core = static_cast<const PlayerScript::PlayerAvmCore*>(m_avmCore);
        core != nullptr && core->uncaughtReportDepth() > 0)
        return m_quitRequested;
    if (m_quitRequested && !m_quitHandled) {
        m_quitHandled = true;
        handleFSCommand("FSCommand:quit", nullptr);
        resetContent(true);
    }
    return m_quitRequested;
}

int32_t CorePlayer::handleFSCommand(const char*, const char*) {
    return 0;
}
