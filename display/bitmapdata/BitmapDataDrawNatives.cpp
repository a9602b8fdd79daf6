// The BitmapData natives that draw into the bitmap: draw and
// drawWithQuality (a BitmapData through drawBitmapCoreToCanvas, a display
// object and its children through the display list's renderer as the root
// of a stage whose transform is the draw matrix), applyFilter and
// generateFilterRect.
//
// A 3D node is drawn flat, with the 3D nodes inside it projected by a
// camera centred in the bitmap as the node's stage camera is on the stage.
#include <cstring>
#include <string_view>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdata/BitmapDataDraw.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataFilterApply.h"
#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/bitmapdraw/BitmapCoreDraw.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "display/filters/FilterObjects.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace errors = bitmapdataerrors;

namespace {

constexpr int32_t kDrawTwipsPerPixel = 20;
// Every node meets this dirty area (pixels; the rasterizer scales it by at
// most 16).
constexpr int32_t kDrawEverywhere = 1 << 22;
// The error ids of a refused draw, by the access level that refused it.
constexpr int32_t kErrorDrawAccessAllowDomain = 2121;
constexpr int32_t kErrorDrawAccessNeedsPolicyFile = 2122;
constexpr int32_t kErrorDrawAccessNoPolicyFile = 2123;
constexpr int32_t kErrorDrawAccessDenied = 2047;

struct NamedValue {
    const char* name;
    int32_t value;
};

constexpr NamedValue kDrawBlendModes[] = {
    {"opaque", 0}, {"normal", 1},     {"layer", 2},      {"multiply", 3}, {"screen", 4},  {"lighten", 5},
    {"darken", 6}, {"difference", 7}, {"add", 8},        {"subtract", 9}, {"invert", 10}, {"alpha", 11},
    {"erase", 12}, {"overlay", 13},   {"hardlight", 14}, {"shader", 15},
};

// A quality name: its anti-aliasing factor, whether it is "best" (smoothing
// forced) and whether it averages in linear light.
struct DrawQuality {
    const char* name;
    int32_t factor;
    bool best;
    bool linear;
};

constexpr DrawQuality kDrawQualities[] = {
    {"low", 1, false, false},      {"medium", 2, false, false},      {"high", 4, false, false},
    {"best", 4, true, false},      {"8x8", 8, false, false},         {"16x16", 16, false, false},
    {"8x8linear", 8, false, true}, {"16x16linear", 16, false, true},
};

// The display list's render passes read node caches built for the stage:
// a draw builds and frees its own.
void freeDrawnSubtreeCaches(SObject& node) {
    node.freeRenderCache();
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling())
        freeDrawnSubtreeCaches(*child);
}

// The context that owns what a node shows: its script object's creator,
// else the content that placed it.
SecurityContext* owningContext(SObject& node) {
    if (auto* object = static_cast<DisplayObject*>(node.scriptObject())) {
        if (SecurityContext* context = object->creatorContext())
            return context;
    }
    ScriptPlayer* content = node.character() != nullptr ? node.character()->movie() : nullptr;
    return content != nullptr ? content->securityContext() : nullptr;
}

[[noreturn]] void throwDrawAccessError(Nerith::ScriptInstance* self, const DrawDenial& denial,
                                       const char* api, SecurityContext* caller) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    const int32_t id = denial.level == 2   ? kErrorDrawAccessAllowDomain
                       : denial.level == 3 ? kErrorDrawAccessNeedsPolicyFile
                       : denial.level == 4 ? kErrorDrawAccessNoPolicyFile
                                           : kErrorDrawAccessDenied;
    toplevel->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassSecurityError, id,
        {toplevel->errorArg(api), toplevel->errorArg(caller != nullptr ? caller->getUrl() : ""),
         toplevel->errorArg(denial.url)});
}

bool nonEmpty(const SRECT& rect) {
    return !rect.isEmpty() && rect.xmin < rect.xmax && rect.ymin < rect.ymax;
}

// The draw matrix from twips to the sub-pixel grid of `factor`: the linear
// part times factor / 20, the translation in 64 bits and saturated.
MATRIX subPixelMatrix(const MATRIX& matrix, int32_t factor) {
    MATRIX scaled = matrix;
    const double ratio = double(factor) / kDrawTwipsPerPixel;
    scaled.setA(scaled.getA() * ratio);
    scaled.setB(scaled.getB() * ratio);
    scaled.setC(scaled.getC() * ratio);
    scaled.setD(scaled.getD() * ratio);
    scaled.tx = saturateToInt32(int64_t(factor) * matrix.tx / kDrawTwipsPerPixel);
    scaled.ty = saturateToInt32(int64_t(factor) * matrix.ty / kDrawTwipsPerPixel);
    return scaled;
}

}  // namespace

// The subtree's node count, or -1 with the first node the caller may not
// read.
int64_t checkDrawAccess(SecurityContext* caller, SObject& node, CorePlayer* player, DrawDenial& denial) {
    SecurityContext* owner = owningContext(node);
    if (owner != nullptr && caller != nullptr && owner != caller) {
        const int32_t level = caller->getAccessLevel(owner, player);
        if (level != 1) {
            denial.level = level;
            denial.url = owner->getUrl();
            return -1;
        }
    }
    int64_t count = 1;
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        const int64_t below = checkDrawAccess(caller, *child, player, denial);
        if (below < 0)
            return -1;
        count += below;
    }
    return count;
}

bool drawBlendModeNamed(std::string_view name, uint8_t& mode) {
    for (const NamedValue& entry : kDrawBlendModes) {
        if (name == entry.name) {
            mode = uint8_t(entry.value);
            return true;
        }
    }
    return false;
}

namespace {

// Reads the six (or seven) arguments; raises their errors before anything
// is drawn.
DrawRequest readDrawArguments(BitmapDataObject* self, BitmapDataImpl& impl, Nerith::TaggedValue sourceValue,
                              Nerith::ScriptInstance* matrix, Nerith::ScriptInstance* colorTransform,
                              Nerith::String* blendMode, Nerith::ScriptInstance* clipRect, bool smoothing,
                              Nerith::String* quality) {
    DrawRequest request;
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    Nerith::ScriptInstance* source = Nerith::isObjectValue(sourceValue) && !Nerith::isNull(sourceValue)
                                         ? Nerith::scriptObjectOf(sourceValue)
                                         : nullptr;
    if (BitmapDataObject* data = self->asBitmapData(source)) {
        request.bitmapSource = data->impl();
        if (request.bitmapSource == nullptr || !request.bitmapSource->isValid())
            errors::wrongType(self, "0", "BitmapData");
    } else if (source != nullptr &&
               toplevel->playerClass(PlayerLibraryAbc::DisplayObject::kClassId)
                   ->isInstance(source->toValue()) &&
               static_cast<DisplayObject*>(source)->node() != nullptr) {
        request.nodeSource = static_cast<DisplayObject*>(source)->node();
    } else {
        errors::wrongType(self, "0", "IBitmapDrawable");
    }
    CorePlayer* player = impl.player();
    const MatrixForm form = player->displayList() != nullptr
                                ? player->displayList()->renderHost().matrixForm()
                                : MatrixForm::Float;
    request.description.matrix.setIdentity(form);
    if (matrix != nullptr)
        scriptMatrixToRecord(matrix, request.description.matrix, form == MatrixForm::Float);
    if (colorTransform != nullptr)
        scriptColorTransformToRecord(colorTransform, request.description.colorTransform);
    if (blendMode != nullptr) {
        bool known = false;
        for (const NamedValue& mode : kDrawBlendModes) {
            if (Nerith::UTF8Text::equals(blendMode, mode.name)) {
                known = true;
                if (mode.value != 1) {
                    request.description.hasBlend = true;
                    request.description.blendMode = uint8_t(mode.value);
                }
            }
        }
        if (!known)
            errors::notAcceptedValue(self, "blendMode");
    }
    request.clip = clipRect != nullptr ? roundRectangleToSRECT(clipRect) : impl.bounds();
    request.smoothing = smoothing;
    if (request.bitmapSource != nullptr)
        request.factor = player->displayList() != nullptr ? player->displayList()->antialiasFactor() : 1;
    if (quality != nullptr) {
        const DrawQuality* found = nullptr;
        for (const DrawQuality& entry : kDrawQualities) {
            if (Nerith::UTF8Text::equals(quality, entry.name))
                found = &entry;
        }
        if (found == nullptr)
            errors::invalidParameter(self);
        request.factor = found->factor;
        request.best = found->best;
        request.linear = found->linear;
        if (found->best)
            request.smoothing = true;
    }
    return request;
}

}  // namespace

void drawBitmapData(BitmapDataImpl& impl, BitmapDataImpl& source, DrawRequest& request) {
    RenderHost& host = impl.player()->displayList()->renderHost();
    const int32_t factor = request.factor > 0 ? request.factor : 1;
    SRECT changed;
    const SRECT twips{0, saturateToInt32(int64_t(source.width()) * kDrawTwipsPerPixel), 0,
                      saturateToInt32(int64_t(source.height()) * kDrawTwipsPerPixel)};
    subPixelMatrix(request.description.matrix, factor).transformRect(twips, changed);
    srectDivideByScale(changed, factor);
    srectIntersect(changed, changed, request.clip);
    SRECT clip;
    srectIntersect(clip, request.clip, impl.bounds());
    if (!nonEmpty(clip))
        return;
    if (SBitmapCore* pending = source.hasPendingSource() ? source.drawableCore() : nullptr) {
        if (pending->rebuildItem() != nullptr)
            pending->rebuildItem()->touch();
        drawBitmapCoreToCanvas(host, *impl.canvas(), *pending, request.description, clip, request.smoothing,
                               factor);
    } else if (source.canvas() != nullptr) {
        // A view of the source's pixels that the draw may sample; the record
        // itself is such a view already.
        drawBitmapCoreToCanvas(host, *impl.canvas(), source, request.description, clip, request.smoothing,
                               factor);
    }
    impl.keepOpaque(clip);
    if (nonEmpty(changed))
        impl.markChanged(changed, true);
}

namespace {

// The camera a drawn node's 3D nodes are seen by: a copy of the nearest up
// its parents, else of its stage's; a node on no stage gets one for a stage
// the clip's size, centred on it. Nothing is made on the node's parents.
PerspectiveProjectionRecord* drawCamera(const SObject& node, const SRECT& clip, int32_t factor) {
    for (const SObject* up = &node; up != nullptr; up = up->parent()) {
        if (const PerspectiveProjectionRecord* found = up->perspectiveProjection())
            return new PerspectiveProjectionRecord(*found);
    }
    if (const DisplayList* shown = node.getDisplayList())
        return new PerspectiveProjectionRecord(shown->root()->findPerspectiveProjection());
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    auto* camera = new PerspectiveProjectionRecord(55, identity, factor, (clip.xmax - clip.xmin) * 20,
                                                   (clip.ymax - clip.ymin) * 20);
    camera->centerX = float(clip.xmin + clip.xmax) / 2;
    camera->centerY = float(clip.ymin + clip.ymax) / 2;
    return camera;
}

}  // namespace

void drawDisplayObject(BitmapDataImpl& impl, SObject& node, DrawRequest& request) {
    CorePlayer* player = impl.player();
    DisplayList* list = node.getDisplayList() != nullptr ? node.getDisplayList() : player->displayList();
    const int32_t factor = request.factor > 0 ? request.factor : list->antialiasFactor();
    const MATRIX stage = subPixelMatrix(request.description.matrix, factor);
    SRECT clip;
    srectIntersect(clip, request.clip, impl.bounds());
    if (!nonEmpty(clip))
        return;

    // The tree's geometry first, as a frame would bring it up to date (3D
    // surfaces are set up there).
    list->calcDirty();
    // Drawn as the root of a stage: its own place, colour and blend are the
    // draw's; everything is put back afterwards.
    const MATRIX savedMatrix = node.matrix();
    const ColorTransform savedColour = node.aux().colorTransform;
    const uint8_t savedBlend = node.aux().blendMode;
    const bool wasVisible = node.hasFlag(SObject::kVisible);
    MATRIX identity;
    identity.setIdentity(savedMatrix.form());
    node.setMatrix(identity);
    node.setColorTransform(ColorTransform());
    node.setBlendMode(request.description.hasBlend ? request.description.blendMode : 1);
    node.setFlag(SObject::kVisible, true);
    // A 3D node is drawn flat, and 3D nodes inside are seen by a camera of
    // the drawn node's own for the time: a copy of the one they are seen
    // by on the stage, its centre now in the bitmap's pixels.
    Transform3DRecord* record = node.transform3D();
    MATRIX3D saved3D;
    saved3D.setIdentity();
    if (record != nullptr) {
        saved3D = record->matrix;
        record->matrix.setIdentity();
    }
    const bool ownCamera = node.perspectiveProjection() != nullptr;
    if (!ownCamera)
        node.setPerspectiveProjection(drawCamera(node, clip, factor));

    SRECT bounds;
    node.subtreeBounds(identity, bounds, false, SObject::Bounds3D::kProjected);
    if (nonEmpty(bounds)) {
        freeDrawnSubtreeCaches(node);
        Rasterizer rasterizer(list->renderHost());
        rasterizer.setup(impl.canvas(), &clip, factor);
        rasterizer.resetEdges();
        // Nodes keep their stage bounds: every one is visited, the clip
        // keeps the paint to the bitmap.
        const SRECT everywhere{-kDrawEverywhere, kDrawEverywhere, -kDrawEverywhere, kDrawEverywhere};
        rasterizer.setDirtyRects(&everywhere, 1);
        rasterizer.setPreserveDestination(true);
        rasterizer.linearLight = request.linear;
        // The bounds the render pass culls by, in the bitmap's space.
        node.updateDirty(stage, nullptr, true, true);
        TransformRecord root(stage.form());
        root.matrix = stage;
        root.colorTransform = request.description.colorTransform;
        // Fills are built for this rasterizer: gradient, bitmap and shader
        // fills place themselves through it.
        Rasterizer* outer = list->cacheRasterizer();
        list->setCacheRasterizer(&rasterizer);
        node.renderChild(rasterizer, root, nullptr, nullptr, nullptr, nullptr);
        list->setCacheRasterizer(outer);
        rasterizer.finish();
        rasterizer.releaseFills();
        rasterizer.setup(nullptr, nullptr, 0);
        freeDrawnSubtreeCaches(node);

        impl.keepOpaque(clip);
        SRECT changed;
        stage.transformRect(bounds, changed);
        srectDivideByScale(changed, factor);
        // The node's own filters draw past its bounds.
        if (const FilterList* filters = node.filters(); filters != nullptr && filters->count() > 0)
            changed = filterChainBounds(*filters, changed, changed, 1, FilterScale{});
        srectIntersect(changed, changed, request.clip);
        if (nonEmpty(changed))
            impl.markChanged(changed, true);
    }

    if (!ownCamera)
        node.setPerspectiveProjection(nullptr);
    if (record != nullptr)
        record->matrix = saved3D;
    node.setMatrix(savedMatrix);
    node.setColorTransform(savedColour);
    node.setBlendMode(savedBlend);
    node.setFlag(SObject::kVisible, wasVisible);
    node.setDirty(SObject::kNeedsRedraw);
}

void BitmapDataObject::draw(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
                            Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
                            Nerith::ScriptInstance* clipRect, bool smoothing) {
    drawWithQualityNamed(source, matrix, colorTransform, blendMode, clipRect, smoothing, nullptr,
                         "BitmapData.draw");
}

void BitmapDataObject::drawWithQuality(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
                                       Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
                                       Nerith::ScriptInstance* clipRect, bool smoothing,
                                       Nerith::String* quality) {
    drawWithQualityNamed(source, matrix, colorTransform, blendMode, clipRect, smoothing, quality,
                         "BitmapData.drawWithQuality");
}

void BitmapDataObject::drawWithQualityNamed(Nerith::TaggedValue source, Nerith::ScriptInstance* matrix,
                                            Nerith::ScriptInstance* colorTransform, Nerith::String* blendMode,
                                            Nerith::ScriptInstance* clipRect, bool smoothing,
                                            Nerith::String* quality, const char* api) {
    BitmapDataImpl& impl = checkValid(true);
    DrawRequest request = readDrawArguments(this, impl, source, matrix, colorTransform, blendMode, clipRect,
                                            smoothing, quality);
    if (request.bitmapSource != nullptr) {
        drawBitmapData(impl, *request.bitmapSource, request);
        return;
    }
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    PlayerCodeContext* running = toplevel->currentPlayerContext();
    SecurityContext* caller = running != nullptr ? running->securityContext() : nullptr;
    DrawDenial denial;
    if (checkDrawAccess(caller, *request.nodeSource, impl.player(), denial) < 0)
        throwDrawAccessError(this, denial, api, caller);
    drawDisplayObject(impl, *request.nodeSource, request);
}

void BitmapDataObject::applyFilter(Nerith::ScriptInstance* sourceBitmapData,
                                   Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                   Nerith::ScriptInstance* filter) {
    BitmapDataImpl& impl = checkValid(true);
    if (sourceBitmapData == nullptr)
        errors::nullParameter(this, "sourceBitmapData");
    if (sourceRect == nullptr)
        errors::nullParameter(this, "sourceRect");
    if (destPoint == nullptr)
        errors::nullParameter(this, "destPoint");
    if (filter == nullptr)
        errors::nullParameter(this, "filterObject");
    BitmapDataImpl& source = checkArgument(sourceBitmapData, "sourceBitmapData", true);
    DisplayFilter* displayFilter =
        static_cast<BitmapFilterObject*>(filter)->prepareDisplayFilter()->displayFilter();
    if (displayFilter == nullptr)
        errors::filterRefused(this);
    switch (applyBitmapDataFilter(impl, source, *displayFilter, roundRectangleToSRECT(sourceRect),
                                  truncatePointToSPOINT(destPoint), impl.player()->getContentVersion())) {
        case FilterApplyOutcome::kTooLarge:
            errors::invalidBitmapData(this);
        case FilterApplyOutcome::kRefused:
            errors::filterRefused(this);
        case FilterApplyOutcome::kApplied:
        case FilterApplyOutcome::kNothingCovered:
            break;
    }
}

Nerith::ScriptInstance* BitmapDataObject::generateFilterRect(Nerith::ScriptInstance* sourceRect,
                                                             Nerith::ScriptInstance* filter) {
    BitmapDataImpl& impl = checkValid(false);
    if (sourceRect == nullptr)
        errors::nullParameter(this, "sourceRect");
    if (filter == nullptr)
        errors::nullParameter(this, "filterObject");
    DisplayFilter* displayFilter = static_cast<BitmapFilterObject*>(filter)->displayFilter();
    if (displayFilter == nullptr)
        errors::filterRefused(this);
    SRECT from;
    srectIntersect(from, roundRectangleToSRECT(sourceRect), impl.bounds());
    SRECT covered = SRECT{0, 0, 0, 0};
    if (nonEmpty(from))
        displayFilter->calcBounds(impl.bounds(), from, covered, 1, FilterScale());
    if (covered.isEmpty())
        covered = SRECT{0, 0, 0, 0};
    return newScriptRectangle(PlayerToplevel::of(this), covered.xmin, covered.ymin,
                              double(covered.xmax) - covered.xmin, double(covered.ymax) - covered.ymin);
}

}  // namespace PlayerScript
