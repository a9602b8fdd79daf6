// Transform (class 1106): a live view of one clip's matrix, colour
// transform and bounds. It holds the clip's object by handle, so it stops
// working once the clip is gone.
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"
#include "render/software/ColorTransform.h"

namespace {

enum TransformMethod : intptr_t {
    kTransformConstruct = 0,
    kGetMatrix = 101,
    kSetMatrix = 102,
    kConcatenatedMatrix = 103,
    kGetColorTransform = 105,
    kSetColorTransform = 106,
    kConcatenatedColorTransform = 107,
    kPixelBounds = 109,
};

// From this version a script write puts the node under script control.
constexpr int kTransformScriptControlVersion = 9;

void constructTransform(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.objectValue();
    if (!call->construct || call->argc != 1 || !call->argv[0].isMovieClip() || self == nullptr) {
        failConstruction(call);
        return;
    }
    ScriptThread* timeline = call->argv[0].getScriptThread();
    if (timeline == nullptr) {
        self->setNativeData(nullptr);
        return;
    }
    self->setKind(kNativeKindTransform);
    self->setNativeDataObject(call->player->clipObjectOf(timeline)->getScriptObjectHandle());
}

// The node of the clip the transform follows; null once it is gone.
SObject* transformedNode(ScriptObject* self) {
    const AuxiliaryData* data = self->auxiliaryData();
    auto* handle = data != nullptr ? static_cast<ScriptObjectHandle*>(data->nativeData()) : nullptr;
    ScriptObject* clip = handle != nullptr ? handle->getScriptObject(true) : nullptr;
    ScriptThread* timeline = clip != nullptr ? clip->getScriptThread() : nullptr;
    return timeline != nullptr ? timeline->rootNode() : nullptr;
}

void markWritten(SObject* node) {
    node->setDirty(SObject::kNeedsRedraw);
    if (node->swfVersion() >= kTransformScriptControlVersion)
        node->setFlag(SObject::kScriptControlled, true);
}

}  // namespace

void TransformNatives::dispatch(NativeCallInfo* call) {
    if (!call->thisAtom.isObject())
        return;
    if (call->methodIndex == kTransformConstruct) {
        constructTransform(call);
        return;
    }
    ScriptObject* self = nativeThis(call, kNativeKindTransform);
    SObject* node = self != nullptr ? transformedNode(self) : nullptr;
    if (node == nullptr)
        return;
    switch (call->methodIndex) {
        case kGetMatrix:
            call->result = newMatrixObject(call, node->matrix());
            break;
        case kSetMatrix: {
            MATRIX matrix;
            if (hasArguments(call, 1) && readMatrixObjectInto(call->player, call->argv[0], matrix)) {
                node->setMatrix(matrix);
                markWritten(node);
            }
            break;
        }
        case kConcatenatedMatrix: {
            MATRIX matrix;
            node->concatenatedMatrix(matrix);
            call->result = newMatrixObject(call, matrix);
            break;
        }
        case kGetColorTransform:
            call->result = newColorTransformObject(call, node->aux().colorTransform);
            break;
        case kSetColorTransform: {
            LegacyColorValues values;
            if (hasArguments(call, 1) && readColorTransformObject(call->argv[0], values)) {
                node->setColorTransform(colorTransformFromValues(values));
                markWritten(node);
            }
            break;
        }
        case kConcatenatedColorTransform: {
            ColorTransform transform;
            node->concatenatedColorTransform(transform);
            call->result = newColorTransformObject(call, transform);
            break;
        }
        case kPixelBounds: {
            SRECT bounds;
            node->pixelBounds(bounds);
            call->result =
                newRectangleObject(call, bounds.xmin, bounds.ymin, double(bounds.xmax) - bounds.xmin,
                                   double(bounds.ymax) - bounds.ymin);
            break;
        }
        default:
            break;
    }
}
