// Button (class 105): a placed button's tab index, depth, nine-slice grid,
// filters, bitmap caching and blend mode, as the movie-clip rows of the
// same names.
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/ClipNodeProperties.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/PlacedConstruction.h"
#include "player/CorePlayer.h"

namespace {

enum ButtonMethod : intptr_t {
    kButtonConstruct = 0,
    kButtonGetTabIndex = 1,
    kButtonSetTabIndex = 2,
    kButtonGetDepth = 3,
    kButtonGetGrid = 4,
    kButtonSetGrid = 5,
    kButtonGetFilters = 6,
    kButtonSetFilters = 7,
    kButtonGetCacheAsBitmap = 8,
    kButtonSetCacheAsBitmap = 9,
    kButtonGetBlendMode = 10,
    kButtonSetBlendMode = 11,
};

// Buttons of older content have no nine-slice grid.
constexpr int kGridVersion = 8;
constexpr int32_t kButtonTwipsPerPixel = 20;

void readGrid(NativeCallInfo* call, SObject* node) {
    const SRECT& grid = node->aux().scale9Grid;
    if (node->swfVersion() < kGridVersion || grid.isEmpty())
        return;
    call->result = newRectangleObject(
        call, grid.xmin / kButtonTwipsPerPixel, grid.ymin / kButtonTwipsPerPixel,
        (grid.xmax - grid.xmin) / kButtonTwipsPerPixel, (grid.ymax - grid.ymin) / kButtonTwipsPerPixel);
}

}  // namespace

void ButtonNatives::dispatch(NativeCallInfo* call) {
    ScriptObject* self = thisObject(call);
    if (self == nullptr)
        return;
    if (call->methodIndex == kButtonConstruct) {
        if (isConstruction(call)) {
            self->setKind(kNativeKindButton);
            self->addNativeProperties("tabIndex\0", &ButtonNatives::dispatch, kButtonGetTabIndex);
        }
        return;
    }
    ScriptThread* timeline = self->kind() == kNativeKindButton ? self->getScriptThread() : nullptr;
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (node == nullptr)
        return;
    switch (call->methodIndex) {
        case kButtonGetTabIndex:
            ClipNodeProperties::readTabIndex(call, node);
            break;
        case kButtonSetTabIndex:
            ClipNodeProperties::writeTabIndex(call, node);
            break;
        case kButtonGetDepth:
            call->result.setInt(call->player, node->depth() - int32_t(LegacyClipHelpers::kScriptDepthOffset));
            break;
        case kButtonGetGrid:
            readGrid(call, node);
            break;
        case kButtonSetGrid:
            if (node->swfVersion() >= kGridVersion)
                LegacyClipHelpers::setScale9GridFromObject(node, call);
            break;
        case kButtonGetFilters:
            ClipNodeProperties::readFilters(call, node);
            break;
        case kButtonSetFilters:
            ClipNodeProperties::writeFilters(call, node);
            break;
        case kButtonGetCacheAsBitmap:
            ClipNodeProperties::readCacheAsBitmap(call, node);
            break;
        case kButtonSetCacheAsBitmap:
            ClipNodeProperties::writeCacheAsBitmap(call, node);
            break;
        case kButtonGetBlendMode:
            ClipNodeProperties::readBlendMode(call, node);
            break;
        case kButtonSetBlendMode:
            ClipNodeProperties::writeBlendMode(call, node);
            break;
        default:
            break;
    }
}
