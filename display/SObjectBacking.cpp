// Whether a stage canvas's GPU backing can composite the display tree
// itself: asked node by node before a frame; any node it cannot take sends
// the frame to software painting.
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/software/ColorTransform.h"
#include "render/software/IGPUCompositing.h"

namespace {

// Blend modes the backing is never asked to composite: subtract (9),
// invert (10), alpha (11), erase (12) and shader (15).
constexpr uint32_t kSoftwareBlendModes = 0x9e00;
constexpr uint8_t kLayerBlend = 2;

}  // namespace

bool SObject::markBackingComposable(bool& opensGroup, IGPUCompositing& backing,
                                    const ColorTransform& parentColour) {
    opensGroup = false;
    ownAuxiliaryData().optionBits |= SObjectAuxiliaryData::kComposableByBacking;
    auto inSoftware = [this] {
        ownAuxiliaryData().optionBits &= ~SObjectAuxiliaryData::kComposableByBacking;
        return false;
    };
    const SObjectAuxiliaryData& data = aux();
    if (data.clipDepth != 0)
        return inSoftware();
    if (!hasFlag(kVisible))
        return true;
    const bool wantsBitmapCache = m_cacheSurface != nullptr && m_cacheSurface->caches();
    if (maskPartner() != nullptr && !(wantsBitmapCache && hasFlag(kIsMask)))
        return inSoftware();
    ColorTransform combined;
    ColorTransform::combine(combined, parentColour, data.colorTransform);
    const uint8_t mode = data.blendMode;
    if (mode < 32 && ((kSoftwareBlendModes >> mode) & 1) != 0)
        return inSoftware();
    // Every child is asked, so that each keeps its own answer.
    bool children = true;
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        bool childGroup = false;
        if (!child->markBackingComposable(childGroup, backing, combined)) {
            ownAuxiliaryData().optionBits &= ~SObjectAuxiliaryData::kComposableByBacking;
            children = false;
        }
    }
    bool accepted;
    if (mode < kLayerBlend) {
        accepted = backing.acceptNode(*this, mode, combined);
    } else {
        opensGroup = true;
        accepted = backing.acceptNode(*this, mode, data.colorTransform);
    }
    return accepted ? children : inSoftware();
}
