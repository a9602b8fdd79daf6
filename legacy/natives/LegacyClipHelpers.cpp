#include "legacy/natives/LegacyClipHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeTextSupport.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/TimelineTable.h"

namespace LegacyClipHelpers {

namespace {

// The character of every empty clip script makes in a content.
constexpr uint16_t kEmptyClipCharacterId = 65530;
// The highest depth an attached symbol may take.
constexpr int64_t kHighestAttachDepth = 0x7EFFFFFC;
// Content up to this version may attach symbols below the script depths.
constexpr int kNegativeAttachVersion = 5;
// From this version import forwarders lead to the imported character, and
// a new clip is the answer.
constexpr int kForwarderVersion = 6;
constexpr int kAnswersClipVersion = 6;
// From this version a grid set by script puts the node under script control.
constexpr int kMarksTransformVersion = 9;
constexpr double kClipTwipsPerPixel = 20;

int rootVersion(const CorePlayer* player) {
    ScriptPlayer* root = player->rootPlayer();
    return root != nullptr ? root->getSwfVersion() : 0;
}

// The character exported under the symbol, import forwarders followed for
// SWF 6 and later; null when there is none.
SCharacter* exportedCharacter(ScriptThread* parent, const char* symbol) {
    ScriptPlayer* content = parent->scriptPlayer();
    SCharacter* character = content != nullptr ? content->findExportedCharacter(symbol) : nullptr;
    if (character == nullptr || content->getSwfVersion() < kForwarderVersion)
        return character;
    // A chain of an import cycle cannot be longer than the ids there are.
    for (int steps = 0; character != nullptr && character->kind() == SCharacter::kImportForwarder; steps++) {
        if (steps > 0xFFFF)
            return nullptr;
        character = character->forwardTarget();
    }
    return character;
}

void copyMembers(ScriptObject* from, ScriptObject* into) {
    for (uint32_t position = 0; position < from->memberCapacity(); position++) {
        ScriptMember* member = from->memberAt(position);
        if (member == nullptr || member->isEmpty() || (member->getFlags() & kMemberDontEnum) != 0)
            continue;
        into->setMember(member->getName(), member->value.atom(), 0);
    }
}

// The clip this call runs on: this as a clip, found again by its target
// path so that a removed clip is not reached.
ScriptThread* thisClip(NativeCallInfo* call) {
    ScriptThread* timeline = call->thisAtom.getScriptThread();
    return timeline != nullptr && timeline->rootNode() != nullptr ? timeline : nullptr;
}

// Runs body with the node's matrix set to the identity.
template <class Body>
void withIdentityMatrix(SObject* node, Body&& body) {
    const MATRIX saved = node->matrix();
    MATRIX identity;
    identity.setIdentity(saved.form());
    node->setMatrix(identity);
    body();
    node->setMatrix(saved);
}

SPOINT stageToLocal(SObject* node, SPOINT stage) {
    float x = float(stage.x);
    float y = float(stage.y);
    node->globalToLocal(x, y);
    return SPOINT{int32_t(std::lrint(x)), int32_t(std::lrint(y))};
}

}  // namespace

SCharacter* emptyClipCharacter(ScriptPlayer* content) {
    SCharacter* character = content->findCharacter(kEmptyClipCharacterId);
    if (character == nullptr) {
        character = content->createCharacter(kEmptyClipCharacterId);
        if (character != nullptr)
            character->setKind(SCharacter::kSprite);
    }
    return character;
}

ScriptThread* timelineOfNew(CorePlayer* player, ScriptThread* parent, SObject* node) {
    ScriptThread* own = node->thread();
    if (own != nullptr && own->rootNode() == node)
        return own;
    own = ScriptThread::create(
        player, node->character() != nullptr ? node->character()->movie() : parent->scriptPlayer());
    player->timelineTable().add(own);
    own->setParentThread(parent);
    own->setRootNode(node);
    own->setDepth(node->depth());
    own->setFrameCount(1);
    node->setThread(own);
    own->attachDisplayList(player->displayList(), false);
    return own;
}

void createClip(NativeCallInfo* call, CreateMode mode, ScriptThread* parent) {
    CorePlayer* player = call->player;
    const int32_t nameIndex = mode == kLibrarySymbol ? 1 : 0;
    if (!hasArguments(call, nameIndex + 2) || parent == nullptr || parent->rootNode() == nullptr)
        return;
    const ScriptAtom nameValue = player->toStringAtom(call->argv[nameIndex]);
    if (!nameValue.isString())
        return;
    const int64_t depth = int64_t(player->atomToInt(call->argv[nameIndex + 1])) + kScriptDepthOffset;
    if (depth > INT32_MAX)
        return;
    SCharacter* character = nullptr;
    ScriptObject* initObject = nullptr;
    if (mode == kLibrarySymbol) {
        const std::string symbol = eightBitText(call, call->argv[0]);
        if (symbol.empty() || (depth < 0 && rootVersion(player) > kNegativeAttachVersion) ||
            depth > kHighestAttachDepth)
            return;
        character = exportedCharacter(parent, symbol.c_str());
        if (hasArguments(call, 4))
            initObject = player->atomToObject(call->argv[3]);
    } else if (ScriptPlayer* content = parent->scriptPlayer()) {
        character = emptyClipCharacter(content);
    }
    if (character == nullptr)
        return;
    const std::string name = eightBitText(call, nameValue);
    SObject* parentNode = parent->rootNode();
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasName | PlaceInfo::kEngineInit;
    info.character = character;
    info.depth = int32_t(depth);
    info.name = name.c_str();
    if (const uint16_t clipDepth = parentNode->aux().clipDepth) {
        info.flags |= PlaceInfo::kHasClipDepth;
        info.clipDepth = clipDepth;
    }
    DisplayList* list = player->displayList();
    if (list == nullptr)
        return;
    list->findChildAtDepth(parentNode, info.depth);
    SObject* node = list->placeObject(parentNode, info);
    if (node == nullptr)
        return;
    ScriptThread* timeline = timelineOfNew(player, parent, node);
    ScriptObject* clip = player->clipObjectOf(timeline);
    player->setClassByName(clip, "MovieClip", false);
    if (initObject != nullptr)
        copyMembers(initObject, clip);
    const int version = rootVersion(player);
    if (version == 0 || version >= kAnswersClipVersion)
        call->result.setMovieClip(timeline);
}

ScriptThread* duplicateClip(NativeCallInfo* call, ScriptThread* clip, const char* name, int64_t depth,
                            ScriptObject* initObject) {
    CorePlayer* player = call->player;
    SObject* node = clip != nullptr ? clip->rootNode() : nullptr;
    DisplayList* list = player->displayList();
    if (node == nullptr || node->parent() == nullptr || clip == clip->scriptPlayer() ||
        depth > kHighestAttachDepth || depth < INT32_MIN || list == nullptr || node->character() == nullptr)
        return nullptr;
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasColorTransform |
                 PlaceInfo::kHasRatio | PlaceInfo::kHasName | PlaceInfo::kEngineInit;
    info.character = node->character();
    info.depth = int32_t(depth);
    info.name = name;
    info.matrix = node->matrix();
    info.colorTransform = node->aux().colorTransform;
    info.ratio = node->aux().ratio;
    info.blendMode = node->aux().blendMode;
    if (const uint16_t clipDepth = node->aux().clipDepth) {
        info.flags |= PlaceInfo::kHasClipDepth;
        info.clipDepth = clipDepth;
    }
    info.clipEvents = node->clipEvents();
    info.clipActionsStart = node->clipActionsStart();
    info.clipActionsEnd = node->clipActionsEnd();
    SObject* parentNode = node->parent();
    ScriptThread* parent = parentNode->thread();
    list->findChildAtDepth(parentNode, info.depth);
    SObject* copy = list->placeObject(parentNode, info);
    if (copy == nullptr)
        return nullptr;
    ScriptThread* timeline = timelineOfNew(player, parent != nullptr ? parent : clip, copy);
    ScriptObject* object = player->clipObjectOf(timeline);
    player->setClassByName(object, "MovieClip", false);
    if (initObject != nullptr)
        copyMembers(initObject, object);
    return timeline;
}

void getBounds(NativeCallInfo* call, BoundsMode mode) {
    CorePlayer* player = call->player;
    ScriptThread* clip = thisClip(call);
    if (clip == nullptr)
        return;
    ScriptThread* target = clip;
    if (hasArguments(call, 1)) {
        const std::string path = eightBitText(call, call->argv[0]);
        target =
            player->findAccessibleClip(clip->rootNode(), path.c_str(), 0, player->currentSecurityContext());
        if (target == nullptr || target->rootNode() == nullptr)
            return;
    }
    SObject* node = clip->rootNode();
    SRECT bounds = SRECT::empty();
    withIdentityMatrix(node, [&] { node->getBounds(bounds, false, mode == kWithoutStrokes); });
    if (target != clip && !bounds.isEmpty()) {
        SRECT mapped = SRECT::empty();
        for (int corner = 0; corner < 4; corner++) {
            const SPOINT local =
                stageToLocal(target->rootNode(), node->localToGlobal(bounds.getCorner(corner)));
            if (mapped.isEmpty()) {
                mapped = SRECT{local.x, local.x, local.y, local.y};
            } else {
                mapped.xmin = std::min(mapped.xmin, local.x);
                mapped.xmax = std::max(mapped.xmax, local.x);
                mapped.ymin = std::min(mapped.ymin, local.y);
                mapped.ymax = std::max(mapped.ymax, local.y);
            }
        }
        bounds = mapped;
    }
    ScriptObject* result = player->newScriptObject(0);
    if (result == nullptr)
        return;
    call->result.setObject(result);
    result->setNumberMember("xMin", bounds.xmin / kClipTwipsPerPixel);
    result->setNumberMember("xMax", bounds.xmax / kClipTwipsPerPixel);
    result->setNumberMember("yMin", bounds.ymin / kClipTwipsPerPixel);
    result->setNumberMember("yMax", bounds.ymax / kClipTwipsPerPixel);
}

void convertPoint(NativeCallInfo* call, PointMode mode) {
    CorePlayer* player = call->player;
    ScriptThread* clip = thisClip(call);
    ScriptObject* point = call->argc == 1 ? call->argv[0].objectValue() : nullptr;
    double x = 0;
    double y = 0;
    if (clip == nullptr || point == nullptr || !readPointObject(player, call->argv[0], x, y))
        return;
    const auto twips = [](double pixels) {
        const double scaled = std::trunc(pixels * kClipTwipsPerPixel);
        return std::isnan(scaled) ? 0 : int32_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
    };
    const SPOINT from{twips(x), twips(y)};
    SObject* node = clip->rootNode();
    const SPOINT to = mode == kLocalToGlobal ? node->localToGlobal(from) : stageToLocal(node, from);
    point->setNumberMember("x", to.x / kClipTwipsPerPixel);
    point->setNumberMember("y", to.y / kClipTwipsPerPixel);
}

void setScale9GridFromObject(SObject* node, NativeCallInfo* call) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    SRECT grid = SRECT::empty();
    double x, y, width, height;
    if (call->argc == 1 && readRectangleObject(player, call->argv[0], x, y, width, height)) {
        const auto twips = [](double pixels) {
            const double scaled = std::trunc(pixels * kClipTwipsPerPixel);
            return std::isnan(scaled) ? 0
                                      : int32_t(std::clamp(scaled, double(-0x7FFFFFE), double(0x7FFFFFE)));
        };
        grid = SRECT{twips(x), twips(x + width), twips(y), twips(y + height)};
        if (grid.xmax < grid.xmin || grid.ymax < grid.ymin)
            grid = SRECT::empty();
    }
    node->setScale9Grid(grid);
    // A grid applies to a clip that is neither rotated nor skewed.
    const MATRIX& matrix = node->matrix();
    const bool sized = !grid.isEmpty() && grid.xmax - grid.xmin >= 1 && grid.ymax - grid.ymin >= 1;
    call->result.setBool(sized && matrix.getB() == 0 && matrix.getC() == 0);
    node->setDirty(SObject::kNeedsRedraw);
    if (contentVersion(call) >= kMarksTransformVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

}  // namespace LegacyClipHelpers

SObject* legacyDisplayNodeOf(NativeCallInfo* call, ScriptAtom value) {
    CorePlayer* player = call->player;
    ScriptThread* clip = nullptr;
    if (value.isMovieClip()) {
        clip = value.getScriptThread();
    } else if (value.isString()) {
        char* path = player->atomToCString(value);
        SObject* start = call->timeline != nullptr ? call->timeline->rootNode() : nullptr;
        clip = path != nullptr ? player->findAccessibleClip(start, path, 0, player->currentSecurityContext())
                               : nullptr;
        TXgc::systemFree(path);
    }
    return clip != nullptr ? clip->rootNode() : nullptr;
}
