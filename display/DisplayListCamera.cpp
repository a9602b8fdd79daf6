// The stage matrix: how a stage's content maps onto the view for the scale
// mode, the alignment and the anti-aliasing factor, with translations
// snapped to whole pixels.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "render/software/RasterTarget.h"

namespace {

// Sides of 16 or less count as 16: a degenerate rectangle scales as a tiny
// one does instead of dividing by nothing.
int32_t atLeast16(int32_t side) {
    return side <= 16 ? 16 : side;
}

// x / y in 16.16, saturated to the int32 range and rounded by the bit below.
int32_t fixedRatio(int64_t x, int64_t y) {
    int64_t twice = (x << 17) / y;
    twice = (twice + 1) >> 1;
    if (twice > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (twice < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(twice);
}

// A view that is almost the content's shape (under 2 sub-pixels off)
// stretches rather than showing a sliver of border.
bool isNearFit(int32_t W, int32_t H, int32_t w, int32_t h) {
    if (W < 1 || H < 1 || w < 1 || h < 1)
        return false;
    int32_t e;
    if (H < W)
        e = static_cast<int32_t>(static_cast<float>(h) * (static_cast<float>(W) / static_cast<float>(w))) - H;
    else
        e = static_cast<int32_t>(static_cast<float>(w) * (static_cast<float>(H) / static_cast<float>(h))) - W;
    return std::abs(e) < 2;
}

struct Anchor {
    int32_t view;
    int32_t content;
};

Anchor anchorOf(uint32_t mode, uint32_t lowBit, uint32_t highBit, int32_t viewMin, int32_t viewMax,
                int32_t contentMin, int32_t contentMax) {
    if ((mode & StageCamera::kOriginMode) != 0)
        return {-viewMin, contentMin};
    if ((mode & lowBit) != 0)
        return {viewMin, contentMin};
    if ((mode & highBit) != 0)
        return {viewMax, contentMax};
    return {(viewMin + viewMax) >> 1, (contentMin + contentMax) >> 1};
}

}  // namespace

void DisplayList::setCamera(const SRECT& content, const SRECT& view, int32_t antialiasShift, uint32_t mode) {
    const int32_t factor = 1 << antialiasShift;
    if (m_camera.frozen && m_camera.factor == factor)
        return;
    const float stageScale = m_camera.stageScale;
    const float contentScale = m_camera.contentScale;

    SRECT device = view;
    if (view.isEmpty() || view.xmax == view.xmin || view.ymax == view.ymin)
        device = {content.xmin / 20, content.xmax / 20, content.ymin / 20, content.ymax / 20};
    device.xmin <<= antialiasShift;
    device.xmax <<= antialiasShift;
    device.ymin <<= antialiasShift;
    device.ymax <<= antialiasShift;
    const int32_t W = device.xmax - device.xmin, H = device.ymax - device.ymin;
    const int32_t w = content.xmax - content.xmin, h = content.ymax - content.ymin;
    const uint32_t scaleMode = mode & StageCamera::kScaleModeMask;
    const bool nearFit = scaleMode == StageCamera::kShowAll && isNearFit(W, H, w, h);

    const bool floatForm = m_player != nullptr && m_player->isSwf8OrLater();
    const int32_t Ws = atLeast16(W), Hs = atLeast16(H), ws = atLeast16(w), hs = atLeast16(h);
    double sx, sy;  // in the matrix's form: a float, or a 16.16 integer
    if (floatForm) {
        sx = static_cast<float>(Ws) / static_cast<float>(ws);
        sy = static_cast<float>(Hs) / static_cast<float>(hs);
    } else {
        sx = fixedRatio(Ws, ws);
        sy = fixedRatio(Hs, hs);
    }
    switch (scaleMode) {
        case StageCamera::kNoScale:
            if (floatForm)
                sx = sy = static_cast<float>(stageScale * contentScale * static_cast<float>(factor) / 20.0f);
            else
                sx = sy = static_cast<double>(
                    std::lrint(stageScale * (contentScale * 65536.0f * static_cast<float>(factor))) / 20);
            break;
        case StageCamera::kNoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case StageCamera::kShowAll:
            if (!nearFit)
                sx = sy = std::min(sx, sy);
            break;
        default:
            break;
    }

    const Anchor ax = anchorOf(mode, StageCamera::kAlignLeft, StageCamera::kAlignRight, device.xmin,
                               device.xmax, content.xmin, content.xmax);
    const Anchor ay = anchorOf(mode, StageCamera::kAlignTop, StageCamera::kAlignBottom, device.ymin,
                               device.ymax, content.ymin, content.ymax);
    auto scaled = [&](double scale, int32_t value) -> int32_t {
        if (floatForm)
            return static_cast<int32_t>(static_cast<float>(scale) * static_cast<float>(value));
        return static_cast<int32_t>((static_cast<int64_t>(scale) * value + 0x8000) >> 16);
    };
    int32_t tx = ax.view - scaled(sx, ax.content);
    int32_t ty = ay.view - scaled(sy, ay.content);
    // Whole pixels only: a translation between pixels would blur every edge.
    tx &= ~(factor - 1);
    ty &= ~(factor - 1);

    uint32_t flags = 0;
    if (factor > 1 && !m_camera.smoothingOff)
        flags |= StageCamera::kSmoothEdges;
    if (m_camera.linear)
        flags |= StageCamera::kLinearColour;

    MATRIX next;
    if (floatForm) {
        next.setIdentity(MatrixForm::Float);
        next.a.real = static_cast<float>(sx);
        next.d.real = static_cast<float>(sy);
    } else {
        next.setIdentity(MatrixForm::Fixed);
        next.a.fixed = static_cast<int32_t>(sx);
        next.d.fixed = static_cast<int32_t>(sy);
    }
    next.tx = tx;
    next.ty = ty;
    MATRIX& current = m_displayMatrix;
    if (floatForm && !current.isFloat)
        current.toFloat();
    else if (!floatForm && current.isFloat)
        current.toFixed();
    const bool sameMatrix = current.a.fixed == next.a.fixed && current.b.fixed == next.b.fixed &&
                            current.c.fixed == next.c.fixed && current.d.fixed == next.d.fixed &&
                            current.tx == next.tx && current.ty == next.ty;
    if (sameMatrix && m_camera.factor == factor && m_camera.rasterizerFlags == flags)
        return;
    m_camera.factor = factor;
    current = next;
    m_camera.rasterizerFlags = flags;
    m_camera.matrixIsNew = true;
    if (m_player != nullptr)
        stageMatrixChanged();
}

void DisplayList::stageMatrixChanged() {
    if (RasterTarget* surface = stageSurface())
        surface->invalidateAll();
    m_root->setDirty(SObject::kNeedsRedraw);
}
