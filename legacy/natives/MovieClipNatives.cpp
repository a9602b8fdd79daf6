// MovieClip (class 900): legacy script's movie-clip methods and the
// properties kept on the clip's display node. Depths script sees are list
// depths minus 0x4000. Some methods find the clip again by its target path,
// which applies the access check and skips a clip since removed.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/ClipNodeProperties.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"

namespace {

enum MovieClipMethod : intptr_t {
    kAttachMovie = 0,
    kSwapDepths = 1,
    kLocalToGlobal = 2,
    kGlobalToLocal = 3,
    kHitTest = 4,
    kGetBounds = 5,
    kGetBytesTotal = 6,
    kGetBytesLoaded = 7,
    kAttachAudio = 8,
    kClipGetDepth = 10,
    kSetMask = 11,
    kPlay = 12,
    kStop = 13,
    kNextFrame = 14,
    kPrevFrame = 15,
    kGotoAndPlay = 16,
    kGotoAndStop = 17,
    kDuplicate = 18,
    kRemove = 19,
    kStartDrag = 20,
    kStopDrag = 21,
    kNextHighestDepth = 22,
    kInstanceAtDepth = 23,
    kGetSwfVersion = 24,
    kAttachBitmap = 25,
    kGetRect = 26,
    kGetTabIndex = 200,
    kSetTabIndex = 201,
    kGetLockRoot = 300,
    kSetLockRoot = 301,
    kGetCacheAsBitmap = 401,
    kSetCacheAsBitmap = 402,
    kGetOpaqueBackground = 403,
    kSetOpaqueBackground = 404,
    kGetScrollRect = 405,
    kSetScrollRect = 406,
    kClipGetFilters = 417,
    kClipSetFilters = 418,
    kGetTransform = 419,
    kSetTransform = 420,
    kGetBlendMode = 500,
    kSetBlendMode = 501,
    kSetOptionBit = 503,
};

constexpr int32_t kClipDepthOffset = 0x4000;
// Depths above this one belong to the player.
constexpr int64_t kHighestClipDepth = 0x7EFFFFFC;
// Removable script depths end here, by version.
constexpr int32_t kRemovableEndBefore9 = 0x104000;
constexpr int32_t kRemovableEndFrom9 = 0x7EFFFFF0;
constexpr int kWideDepthsVersion = 9;
constexpr double kMovieTwipsPerPixel = 20;
// Code of this version and later gets the duplicate as the answer.
constexpr int kDuplicateAnswerVersion = 6;
// Content kinds whose bytes gather in a receive buffer (images and other
// sniffed formats).
constexpr int32_t kBufferedKinds[] = {2, 16, 32, 64, 256};
constexpr int32_t kSwfContentKind = 1;

// An attached bitmap's shape: an engine record of the calling content.
constexpr uint16_t kAttachedBitmapShapeId = 0xFFFF;
constexpr uint16_t kEngineTagCode = 255;
// What this node option bit does is the node's reader's business.
constexpr int32_t kScriptOptionBit = 0x8;

ScriptThread* callingTimeline(const NativeCallInfo* call) {
    return call->timeline != nullptr ? call->timeline : call->player->rootPlayer();
}

// The clip a value names by its target path, found from the calling
// timeline with the running code's access check.
ScriptThread* clipByPath(NativeCallInfo* call, ScriptAtom value) {
    CorePlayer* player = call->player;
    const std::string path = eightBitText(call, value);
    ScriptThread* from = callingTimeline(call);
    ScriptThread* clip = player->findAccessibleClip(from != nullptr ? from->rootNode() : nullptr,
                                                    path.c_str(), 0, player->currentSecurityContext());
    return clip != nullptr && clip->rootNode() != nullptr ? clip : nullptr;
}

int32_t clipTwipsOf(double pixels) {
    const double scaled = std::trunc(pixels * kMovieTwipsPerPixel);
    return std::isnan(scaled) ? 0 : int32_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}

void stageBoundsOf(const SObject* node, SRECT& out) {
    MATRIX global;
    node->getGlobalMatrix(global);
    node->subtreeBounds(global, out, false);
}

void swapDepths(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptThread* clip = hasArguments(call, 1) ? clipByPath(call, call->thisAtom) : nullptr;
    SObject* node = clip != nullptr ? clip->rootNode() : nullptr;
    if (node == nullptr || node->parent() == nullptr)
        return;
    int64_t other = 0;
    if (call->argv[0].isNumber()) {
        other = int64_t(player->atomToInt(call->argv[0])) + kClipDepthOffset;
    } else {
        ScriptThread* target = clipByPath(call, call->argv[0]);
        if (target == nullptr || target->rootNode()->parent() != node->parent())
            return;
        other = target->rootNode()->depth();
    }
    if (node->depth() > kHighestClipDepth || other > kHighestClipDepth || other < INT32_MIN)
        return;
    DisplayList::swapDepths(node->parent(), node->depth(), node->parent(), int32_t(other));
}

void hitTestClip(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (call->argc >= 2) {
        ScriptThread* clip = clipByPath(call, call->thisAtom);
        ScriptPlayer* root = player->rootPlayer();
        if (clip == nullptr || root == nullptr || root->rootNode() == nullptr)
            return;
        SObject* node = clip->rootNode();
        const SPOINT inRoot{clipTwipsOf(player->atomToNumber(call->argv[0], 0)),
                            clipTwipsOf(player->atomToNumber(call->argv[1], 0))};
        const SPOINT stage = root->rootNode()->localToGlobal(inRoot);
        const bool shapes = call->argc >= 3 && player->atomToBool(call->argv[2]);
        if (!shapes) {
            SRECT bounds;
            stageBoundsOf(node, bounds);
            call->result.setBool(!bounds.isEmpty() && stage.x >= bounds.xmin && stage.x <= bounds.xmax &&
                                 stage.y >= bounds.ymin && stage.y <= bounds.ymax);
            return;
        }
        const DisplayList* list = node->getDisplayList();
        if (list == nullptr)
            return;
        SPOINT device;
        list->getDisplayMatrix().transformPoint(stage, device);
        MATRIX parent = list->getDisplayMatrix();
        if (node->parent() != nullptr) {
            node->parent()->getGlobalMatrix(parent);
            MATRIX display = list->getDisplayMatrix();
            MATRIX::concat(parent, display, parent);
        }
        SObject* hit = nullptr;
        call->result.setBool(node->hitTestSubtree(hit, parent, device, nullptr, true) && hit != nullptr);
        return;
    }
    if (call->argc != 1)
        return;
    ScriptThread* clip = clipByPath(call, call->thisAtom);
    ScriptThread* other = clipByPath(call, call->argv[0]);
    if (clip == nullptr || other == nullptr)
        return;
    SRECT own, theirs;
    stageBoundsOf(clip->rootNode(), own);
    stageBoundsOf(other->rootNode(), theirs);
    call->result.setBool(!own.isEmpty() && !theirs.isEmpty() && theirs.xmax >= own.xmin &&
                         own.xmax >= theirs.xmin && theirs.ymax >= own.ymin && own.ymax >= theirs.ymin);
}

void byteCounts(NativeCallInfo* call, ScriptThread* timeline, bool total) {
    ScriptPlayer* movie = timeline->scriptPlayer();
    if (movie == nullptr)
        return;
    const int32_t kind = movie->contentKind();
    const bool buffered =
        std::find(std::begin(kBufferedKinds), std::end(kBufferedKinds), kind) != std::end(kBufferedKinds);
    double count = 0;
    if (buffered) {
        count = total ? double(std::max<int64_t>(movie->expectedTotal(), 0)) : double(movie->totalReceived());
    } else if (timeline == movie) {
        count =
            total ? double(std::max(movie->declaredLength(), 0)) : double(std::max(movie->loadedLength(), 0));
    } else {
        SObject* node = timeline->rootNode();
        const SCharacter* character = node != nullptr ? node->character() : nullptr;
        count = character != nullptr ? double(std::max(character->dataLength(), 0)) : 0;
    }
    call->result.setDouble(call->player, count);
}

void gotoReference(NativeCallInfo* call, ScriptThread* timeline, bool play) {
    if (!hasArguments(call, 1))
        return;
    const std::string reference = eightBitText(call, call->argv[0]);
    int32_t frame = 0;
    ScriptThread* target = call->player->resolveFrameReference(reference.c_str(), timeline, &frame);
    if (target == nullptr)
        return;
    target->gotoFrame(frame);
    if (play)
        target->play(false);
}

void removeClip(NativeCallInfo* call, ScriptThread* timeline, SObject* node) {
    const int32_t depth = node->depth();
    const int32_t end =
        contentVersion(call) >= kWideDepthsVersion ? kRemovableEndFrom9 : kRemovableEndBefore9;
    if (depth < kClipDepthOffset || depth >= end || node->parent() == nullptr)
        return;
    call->player->removeClip(timeline);
}

// duplicateMovieClip(name[, depth[, init object]]).
void duplicate(NativeCallInfo* call, ScriptThread* timeline) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom name = player->toStringAtom(call->argv[0]);
    if (!name.isString())
        return;
    const int64_t depth =
        (hasArguments(call, 2) ? int64_t(player->atomToInt(call->argv[1])) : int64_t(0)) + kClipDepthOffset;
    ScriptObject* initObject = hasArguments(call, 3) ? player->atomToObject(call->argv[2]) : nullptr;
    const std::string text = eightBitText(call, name);
    ScriptThread* copy = LegacyClipHelpers::duplicateClip(call, timeline, text.c_str(), depth, initObject);
    const ActionContext* context = player->actionContext();
    if (copy != nullptr && (context == nullptr || context->swfVersion >= kDuplicateAnswerVersion))
        call->result.setMovieClip(copy);
}

// startDrag(lockCenter, left, top, right, bottom). A call with exactly two
// arguments gives no constraint: the bounds it would need are not there.
void startDrag(NativeCallInfo* call, SObject* node) {
    CorePlayer* player = call->player;
    const bool lockCenter = call->argc > 0 && player->atomToBool(call->argv[0]);
    const bool constrained = call->argc >= 3 && !call->argv[2].isUndefined();
    int32_t bounds[4] = {0, 0, 0, 0};
    for (int32_t index = 0; constrained && index < 4; index++)
        bounds[index] = index + 1 < call->argc ? player->atomToInt(call->argv[index + 1]) : 0;
    player->startDrag(node, lockCenter, constrained, bounds[0], bounds[1], bounds[2], bounds[3]);
}

void nextHighestDepth(NativeCallInfo* call, SObject* node) {
    int64_t next = 0;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->depth() <= kHighestClipDepth)
            next = std::max<int64_t>(next, int64_t(child->depth()) - kClipDepthOffset + 1);
    }
    call->result.setDouble(call->player, double(next));
}

void instanceAtDepth(NativeCallInfo* call, SObject* node) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1) || call->argv[0].isUndefined())
        return;
    const int64_t depth = int64_t(player->atomToInt(call->argv[0])) + kClipDepthOffset;
    if (depth > kHighestClipDepth)
        return;
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->depth() != depth)
            continue;
        ScriptThread* timeline = child->thread();
        if (timeline == nullptr || timeline->rootNode() != child)
            return;
        ScriptObject* object = player->clipObjectOf(timeline);
        if (object != nullptr && player->canAccess(object, 0) != 0)
            call->result.setMovieClip(timeline);
        return;
    }
}

void swfVersionOf(NativeCallInfo* call, ScriptThread* timeline) {
    ScriptPlayer* movie = timeline->scriptPlayer();
    call->result.setInt(call->player, movie != nullptr && movie->contentKind() == kSwfContentKind
                                          ? movie->getSwfVersion()
                                          : -1);
}

void setMask(NativeCallInfo* call, SObject* node) {
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom value = call->argv[0];
    if (value.isNull() || value.isUndefined()) {
        call->result.setBool(node->setMask(nullptr));
        return;
    }
    CorePlayer* player = call->player;
    const std::string path = eightBitText(call, value);
    ScriptThread* from = callingTimeline(call);
    ScriptThread* mask =
        player->findClipForTarget(from != nullptr ? from->rootNode() : nullptr, path.c_str(), nullptr);
    call->result.setBool(mask != nullptr && mask->rootNode() != nullptr && node->setMask(mask->rootNode()));
}

void opaqueBackground(NativeCallInfo* call, SObject* node, bool write) {
    NodeCacheSurface& surface = node->ensureCacheSurface();
    if (!write) {
        if (surface.options() & NodeCacheSurface::kOpaqueBackground)
            call->result.setInt(call->player, int32_t(surface.background() & 0xFFFFFF));
        return;
    }
    if (!hasArguments(call, 1))
        return;
    if (call->argv[0].isNumber())
        node->setOpaqueBackground(call->player->atomToInt(call->argv[0]) & 0xFFFFFF);
    else
        node->setOpaqueBackground(-1);
    ClipNodeProperties::markScriptWrite(node);
}

void scrollRect(NativeCallInfo* call, SObject* node, bool write) {
    node->ensureCacheSurface();
    if (!write) {
        if (const SRECT* rect = node->scrollRect())
            call->result =
                newRectangleObject(call, rect->xmin / kMovieTwipsPerPixel, rect->ymin / kMovieTwipsPerPixel,
                                   (double(rect->xmax) - rect->xmin) / kMovieTwipsPerPixel,
                                   (double(rect->ymax) - rect->ymin) / kMovieTwipsPerPixel);
        return;
    }
    if (!hasArguments(call, 1))
        return;
    if (call->argv[0].isObject()) {
        double x, y, width, height;
        if (!readRectangleObject(call->player, call->argv[0], x, y, width, height))
            return;
        const SRECT rect{clipTwipsOf(x), clipTwipsOf(x + width), clipTwipsOf(y), clipTwipsOf(y + height)};
        node->setScrollRect(&rect);
    } else {
        node->setScrollRect(nullptr);
    }
    ClipNodeProperties::markScriptWrite(node);
}

// A new "zarvo.geom.Transform" of the clip, made as the geometry builders
// make theirs; undefined when no constructor is there.
void newTransformOfClip(NativeCallInfo* call, ScriptThread* timeline) {
    CorePlayer* player = call->player;
    ScriptAtom classValue;
    player->getVariable(callingTimeline(call), "zarvo.geom.Transform", &classValue, nullptr, 0);
    ScriptObject* constructor = classValue.objectValue();
    if (constructor == nullptr || !constructor->isFunction())
        return;
    ScriptAtom clip;
    clip.setMovieClip(timeline);
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    stack.push(clip);
    player->callFunctionAndRun(nullptr, callingTimeline(call), ScriptAtom::undefined(), 1, true, constructor,
                               0, false);
    call->result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
}

void takeTransform(NativeCallInfo* call, SObject* node) {
    ScriptObject* transform = hasArguments(call, 1) ? call->argv[0].objectValue() : nullptr;
    const AuxiliaryData* data = transform != nullptr && transform->kind() == kNativeKindTransform
                                    ? transform->auxiliaryData()
                                    : nullptr;
    auto* handle = data != nullptr ? static_cast<ScriptObjectHandle*>(data->nativeData()) : nullptr;
    ScriptObject* clip = handle != nullptr ? handle->getScriptObject(true) : nullptr;
    ScriptThread* timeline = clip != nullptr ? clip->getScriptThread() : nullptr;
    SObject* source = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (source == nullptr)
        return;
    node->setMatrix(source->matrix());
    node->setColorTransform(source->aux().colorTransform);
    ClipNodeProperties::markScriptWrite(node);
}

// (bitmap, depth[, pixel snapping[, smoothing]]): a node showing the
// bitmap's pixel record at the script depth under this clip, in place of
// any node there.
void attachBitmap(NativeCallInfo* call, SObject* parent) {
    CorePlayer* player = call->player;
    ScriptThread* caller = callingTimeline(call);
    DisplayList* list = player->displayList();
    if (!hasArguments(call, 2) || caller == nullptr || caller->scriptPlayer() == nullptr || list == nullptr)
        return;
    BitmapDataImpl* impl = legacyBitmapOf(call, call->argv[0], false);
    if (impl == nullptr || (impl->canvas() == nullptr && !impl->hasPendingSource()))
        return;
    const int64_t depth = int64_t(player->atomToInt(call->argv[1])) + kClipDepthOffset;
    if (depth < 0 || depth > INT32_MAX)
        return;
    int32_t snapping = BitmapDataUse::kSnapAuto;
    if (hasArguments(call, 3)) {
        const std::string text = eightBitText(call, call->argv[2]);
        snapping = text == "always"  ? BitmapDataUse::kSnapAlways
                   : text == "never" ? BitmapDataUse::kSnapNever
                                     : BitmapDataUse::kSnapAuto;
    }
    SCharacter* shape = SCharacter::create(caller->scriptPlayer(), kAttachedBitmapShapeId,
                                           SCharacter::kBitmapShape, kEngineTagCode);
    shape->setFlags(SCharacter::kEngineMade);
    shape->bounds = {0, saturateToInt32(int64_t(impl->width()) * int64_t(kMovieTwipsPerPixel)), 0,
                     saturateToInt32(int64_t(impl->height()) * int64_t(kMovieTwipsPerPixel))};
    shape->edgeBounds = shape->bounds;
    list->findChildAtDepth(parent, int32_t(depth));
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter;
    info.character = shape;
    info.depth = int32_t(depth);
    SObject* node = list->placeObject(parent, info);
    if (node == nullptr)
        return;
    // The use takes its reference of the record with the node.
    auto use = std::make_unique<BitmapDataUse>(impl, node, nullptr);
    use->pixelSnapping = snapping;
    use->smoothing = hasArguments(call, 4) && player->atomToBool(call->argv[3]);
    shape->setBitmapUse(std::move(use));
}

// attachAudio: a NetStream's sound plays for the clip from now on; false,
// null or nothing detaches what was attached.
void attachAudio(NativeCallInfo* call, ScriptThread* timeline) {
    const ScriptAtom source = call->argument(0);
    if (!source.isObject()) {
        timeline->attachStreamAudio(nullptr);
        return;
    }
    ScriptObject* object = source.objectValue();
    if (object->kind() == kObjectKindNetStream && object->auxiliaryData() != nullptr &&
        object->auxiliaryData()->nativeData() != nullptr) {
        timeline->attachStreamAudio(static_cast<NetStreamEngine*>(object->auxiliaryData()->nativeData()));
        return;
    }
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "not built yet: attachAudio of a source other than a NetStream on a clip (ignored)\n");
}

// The rows that need the clip's display node.
void nodeMethod(NativeCallInfo* call, ScriptThread* timeline, SObject* node) {
    CorePlayer* player = call->player;
    switch (call->methodIndex) {
        case kClipGetDepth:
            call->result.setInt(player, node->depth() - kClipDepthOffset);
            break;
        case kSetMask:
            setMask(call, node);
            break;
        case kDuplicate:
            duplicate(call, timeline);
            break;
        case kRemove:
            removeClip(call, timeline, node);
            break;
        case kStartDrag:
            startDrag(call, node);
            break;
        case kNextHighestDepth:
            nextHighestDepth(call, node);
            break;
        case kInstanceAtDepth:
            instanceAtDepth(call, node);
            break;
        case kAttachBitmap:
            attachBitmap(call, node);
            break;
        case kGetTabIndex:
            ClipNodeProperties::readTabIndex(call, node);
            break;
        case kSetTabIndex:
            ClipNodeProperties::writeTabIndex(call, node);
            break;
        case kGetLockRoot:
            call->result.setBool(node->hasFlag(SObject::kLockRoot));
            break;
        case kSetLockRoot:
            if (hasArguments(call, 1))
                node->setFlag(SObject::kLockRoot, player->atomToBool(call->argv[0]));
            break;
        case kGetCacheAsBitmap:
            ClipNodeProperties::readCacheAsBitmap(call, node);
            break;
        case kSetCacheAsBitmap:
            ClipNodeProperties::writeCacheAsBitmap(call, node);
            break;
        case kGetOpaqueBackground:
        case kSetOpaqueBackground:
            opaqueBackground(call, node, call->methodIndex == kSetOpaqueBackground);
            break;
        case kGetScrollRect:
        case kSetScrollRect:
            scrollRect(call, node, call->methodIndex == kSetScrollRect);
            break;
        case kClipGetFilters:
            ClipNodeProperties::readFilters(call, node);
            break;
        case kClipSetFilters:
            ClipNodeProperties::writeFilters(call, node);
            break;
        case kGetTransform:
            newTransformOfClip(call, timeline);
            break;
        case kSetTransform:
            takeTransform(call, node);
            break;
        case kGetBlendMode:
            ClipNodeProperties::readBlendMode(call, node);
            break;
        case kSetBlendMode:
            ClipNodeProperties::writeBlendMode(call, node);
            break;
        case kSetOptionBit:
            if (hasArguments(call, 1))
                node->setOptionBits(kScriptOptionBit, player->atomToBool(call->argv[0]));
            break;
        default:
            break;
    }
}

}  // namespace

void MovieClipNatives::dispatch(NativeCallInfo* call) {
    ScriptThread* timeline = call->thisAtom.getScriptThread();
    switch (call->methodIndex) {
        case kAttachMovie:
            LegacyClipHelpers::createClip(call, LegacyClipHelpers::kLibrarySymbol, timeline);
            return;
        case kSwapDepths:
            swapDepths(call);
            return;
        case kLocalToGlobal:
            LegacyClipHelpers::convertPoint(call, LegacyClipHelpers::kLocalToGlobal);
            return;
        case kGlobalToLocal:
            LegacyClipHelpers::convertPoint(call, LegacyClipHelpers::kGlobalToLocal);
            return;
        case kHitTest:
            hitTestClip(call);
            return;
        case kGetBounds:
            LegacyClipHelpers::getBounds(call, LegacyClipHelpers::kWithStrokes);
            return;
        case kGetRect:
            LegacyClipHelpers::getBounds(call, LegacyClipHelpers::kWithoutStrokes);
            return;
        case kStopDrag:
            call->player->stopDrag();
            return;
        default:
            break;
    }
    if (timeline == nullptr)
        return;
    switch (call->methodIndex) {
        case kGetBytesTotal:
        case kGetBytesLoaded:
            byteCounts(call, timeline, call->methodIndex == kGetBytesTotal);
            return;
        case kAttachAudio:
            attachAudio(call, timeline);
            return;
        case kPlay:
            timeline->play(false);
            return;
        case kStop:
            timeline->stop();
            return;
        case kNextFrame:
        case kPrevFrame:
            timeline->gotoFrame(
                std::max(timeline->currentFrame() + (call->methodIndex == kNextFrame ? 1 : -1), 0));
            return;
        case kGotoAndPlay:
        case kGotoAndStop:
            gotoReference(call, timeline, call->methodIndex == kGotoAndPlay);
            return;
        case kGetSwfVersion:
            swfVersionOf(call, timeline);
            return;
        default:
            break;
    }
    if (SObject* node = timeline->rootNode())
        nodeMethod(call, timeline, node);
}
