// Script's numeric view of a display node: positions and sizes in pixels,
// scales and alpha in percent, rotation in degrees, visibility as 0 or 1.
// Scale and rotation work on the node's cached script values, so what
// script writes reads back exactly; code under slash syntax works on the
// matrix itself (SlashSyntaxTransform).
#include <cmath>
#include <cstdint>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/DisplayPropertyIndex.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/SlashSyntaxTransform.h"
#include "render/software/ColorTransform.h"

namespace {

double reducedDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0)
        r -= 360.0;
    else if (r < -180.0)
        r += 360.0;
    return r;
}

void setTranslation(SObject* node, int32_t index, double value) {
    // Twips truncate toward zero: 10.07 pixels is 201 twips.
    const int32_t twips = truncateToInt32(value * 20.0);
    const MATRIX& matrix = node->matrix();
    if ((index == kPropertyX ? matrix.tx : matrix.ty) == twips)
        return;
    if (index == kPropertyX)
        node->setTranslation(twips, matrix.ty);
    else
        node->setTranslation(matrix.tx, twips);
    node->setDirty(SObject::kScriptPropertyWrite);
}

void setAlpha(SObject* node, double value) {
    const auto multiplier = static_cast<int16_t>(truncateToInt32(value * 2.56));
    if (multiplier != node->aux().colorTransform.alphaMultiplier) {
        ColorTransform transform = node->aux().colorTransform;
        transform.alphaMultiplier = multiplier;
        transform.classify();
        node->setColorTransform(transform);
        node->setDirty(SObject::kNeedsRedraw);
    }
    node->setFlag(SObject::kScriptControlled, true);
}

void setVisible(SObject* node, double value) {
    const bool visible = value != 0;
    if (visible == node->hasFlag(SObject::kVisible))
        return;
    // Bit 0x40000 records that script decided the visibility, so the
    // timeline's own visibility no longer applies.
    node->setFlag(SObject::kVisible, visible);
    node->setFlag(SObject::kDepthChangedByScript, true);
    node->setDirty(SObject::kNeedsRedraw);
}

// Slash-syntax code of an older version over content that keeps fixed-point
// matrices works in 16.16; other slash-syntax code in float.
constexpr int kFloatMatrixVersion = 8;

}  // namespace

bool CorePlayer::slashSyntaxTransformForm(bool& fixedForm) const {
    if (m_actionContext == nullptr || m_actionContext->slashSyntax == 0)
        return false;
    fixedForm = m_actionContext->swfVersion < kFloatMatrixVersion && m_rootPlayer != nullptr &&
                m_rootPlayer->getSwfVersion() < kFloatMatrixVersion;
    return true;
}

double CorePlayer::getNodeProperty(SObject* node, int32_t index) {
    bool fixedForm = false;
    if ((index == kPropertyXScale || index == kPropertyYScale || index == kPropertyRotation) &&
        slashSyntaxTransformForm(fixedForm)) {
        return index == kPropertyRotation
                   ? slashSyntaxRotation(node->matrix(), fixedForm)
                   : slashSyntaxScale(node->matrix(), fixedForm, index == kPropertyYScale);
    }
    switch (index) {
        case kPropertyX:
            return node->matrix().tx / 20.0;
        case kPropertyY:
            return node->matrix().ty / 20.0;
        case kPropertyXScale:
            return node->xScale();
        case kPropertyYScale:
            return node->yScale();
        case kPropertyAlpha:
            return node->aux().colorTransform.alphaMultiplier * 100.0 / 256.0;
        case kPropertyVisible:
            return node->hasFlag(SObject::kVisible) ? 1 : 0;
        case kPropertyWidth:
        case kPropertyHeight: {
            SRECT bounds;
            node->getBounds(bounds, false, false);
            if (bounds.isEmpty())
                return 0;
            return (index == kPropertyWidth ? bounds.xmax - bounds.xmin : bounds.ymax - bounds.ymin) / 20.0;
        }
        case kPropertyRotation:
            return reducedDegrees(node->rotation());
        case kPropertyXMouse:
        case kPropertyYMouse: {
            const SPOINT mouse = mousePosition();
            float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
            node->globalToLocal(x, y);
            return (index == kPropertyXMouse ? x : y) / 20.0;
        }
        case kPropertyZ:
        case kPropertyRotationX:
        case kPropertyRotationY:
        case kPropertyRotationZ:
            return 0;
        default:
            return 1;
    }
}

void CorePlayer::setNodeProperty(SObject* node, int32_t index, double value) {
    if (node == nullptr || index > kPropertySoundBufferTime)
        return;
    bool fixedForm = false;
    if ((index == kPropertyXScale || index == kPropertyYScale || index == kPropertyRotation) &&
        slashSyntaxTransformForm(fixedForm)) {
        MATRIX matrix = node->matrix();
        const bool changed = index == kPropertyRotation
                                 ? setSlashSyntaxRotation(matrix, fixedForm, value)
                                 : setSlashSyntaxScale(matrix, fixedForm, index == kPropertyYScale, value);
        if (!changed)
            return;
        node->setMatrix(matrix);
        node->setDirty(SObject::kNeedsRedraw);
        node->setFlag(SObject::kScriptControlled, true);
        return;
    }
    switch (index) {
        case kPropertyX:
        case kPropertyY:
            setTranslation(node, index, value);
            break;
        case kPropertyXScale:
            if (std::isfinite(value) && value != node->xScale())
                node->setTransformProperty(index, value);
            break;
        case kPropertyYScale:
            if (std::isfinite(value) && value != node->yScale())
                node->setTransformProperty(index, value);
            break;
        case kPropertyAlpha:
            setAlpha(node, value);
            return;
        case kPropertyVisible:
            setVisible(node, value);
            return;
        case kPropertyWidth:
        case kPropertyHeight:
            // A negative or NaN size is ignored, and so is an infinite one,
            // which would leave no finite matrix.
            if (value >= 0 && std::isfinite(value))
                node->setTransformProperty(index, value);
            break;
        case kPropertyRotation:
            if (std::isfinite(value) && value != node->rotation())
                node->setTransformProperty(index, value);
            break;
        case kPropertyHighQuality:
            setHighQuality(value);
            return;
        case kPropertyFocusRect:
            setShowFocusRect(node, value);
            return;
        case kPropertySoundBufferTime:
            setSoundBufferTime(value);
            return;
        default:
            // The read-only properties.
            return;
    }
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
}
