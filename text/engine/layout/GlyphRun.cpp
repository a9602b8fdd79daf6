// The glyph run's storage: creation, growth, appending text, the
// copy-on-write extras and the element setters that write them.
#include "text/engine/layout/GlyphRun.h"

#include <cstring>

const GlyphExtras kDefaultGlyphExtras = {0, 3, 3, nullptr, 0, 0, 0, 0, nullptr, 0, 1, 0, 0, 0, 0, 0, 0};

namespace {

enum RunStorageSite : uint32_t {
    kRunSiteCreate = 1,
    kRunSiteReserve = 2,
    kRunSiteDecoder = 3,
    kRunSiteOwnExtras = 4,
    kRunSiteGraphicBox = 5,
    kRunSiteGroupMetrics = 6,
};

}  // namespace

bool GlyphRun::failed(uint32_t site) {
    setStatus(&status, kFontKindOutOfMemory, kFontModuleGlyphRun, site);
    return true;
}

GlyphRun* GlyphRun::create(FontAllocator* allocator, FontError* status, int32_t baseLevel) {
    auto* run = fontAllocZeroed<GlyphRun>(allocator, status, kFontModuleGlyphRun, kRunSiteCreate);
    if (!run)
        return nullptr;
    run->allocator = allocator;
    run->baseLevel = baseLevel;
    run->lastSubstitution = -1;
    if (!run->reserve(1)) {
        setStatus(status, run->status);
        run->destroy();
        return nullptr;
    }
    run->bd(0) = {0, kFreshBoundaryControls};
    return run;
}

void GlyphRun::destroy() {
    for (int32_t i = 0; i < len; ++i)
        freeElementContents(el(i), true);
    allocator->free(allocator, elements);
    allocator->free(allocator, boundaries);
    allocator->free(allocator, clusterList);
    allocator->free(allocator, this);
}

bool GlyphRun::reserve(int32_t count) {
    settle();
    if (count <= capacity)
        return true;
    int32_t grown = capacity + capacity / 2;
    int32_t wanted = count > grown ? count : grown;
    void* moreElements = allocator->realloc(allocator, elements, sizeof(RunElement) * size_t(wanted));
    if (!moreElements)
        return !failed(kRunSiteReserve);
    elements = static_cast<RunElement*>(moreElements);
    void* moreBoundaries = allocator->realloc(allocator, boundaries, sizeof(RunBoundary) * (size_t(wanted) + 1));
    if (!moreBoundaries)
        return !failed(kRunSiteReserve);  // the larger element array is kept; capacity stays
    boundaries = static_cast<RunBoundary*>(moreBoundaries);
    capacity = wanted;
    return true;
}

void GlyphRun::appendText(const uint16_t* text, size_t start, size_t end, RunTextDecoder decoder,
                          uint32_t textIndex) {
    if (start >= end || status)
        return;
    int32_t count = 0;
    for (size_t position = start; position < end; ++count) {
        if (decoder(text, &position, end) < 0) {
            setStatus(&status, kFontKindBadArgument, kFontModuleGlyphRun, kRunSiteDecoder);
            return;
        }
    }
    if (!reserve(len + count))
        return;
    dropClusterList();
    size_t position = start;
    while (position < end) {
        size_t before = position;
        int32_t c = decoder(text, &position, end);
        RunElement& e = el(len);
        std::memset(&e, 0, sizeof e);
        e.code = uint32_t(c);
        e.extras = &kDefaultGlyphExtras;
        e.fontSize = 2048;
        e.attributes = 3 | (127u << 12);
        bd(len) = {(textIndex & kBoundaryTextIndexMask) | kBoundaryCaret, kFreshBoundaryControls};
        textIndex += uint32_t(position - before);
        ++len;
    }
    bd(len) = {(textIndex & kBoundaryTextIndexMask) | kBoundaryCaret, kFreshBoundaryControls};
    appendedCount += count;
}

void GlyphRun::freeElementContents(RunElement& element, bool deep) {
    if (element.extras != &kDefaultGlyphExtras) {
        auto* own = const_cast<GlyphExtras*>(element.extras);
        if (deep && own->savedRun)
            own->savedRun->destroy();
        allocator->free(allocator, own->componentList);
        allocator->free(allocator, own);
        element.extras = &kDefaultGlyphExtras;
    }
    uint32_t k = element.flags & kFlagKindMask;
    if (k == kElementGroup) {
        if (element.ref.group)
            element.ref.group->destroy();
        allocator->free(allocator, element.face.groupMetrics);
        element.ref.group = nullptr;
        element.face.groupMetrics = nullptr;
    } else if (k == kElementGraphic) {
        allocator->free(allocator, element.ref.graphicBox);
        element.ref.graphicBox = nullptr;
    }
}

void GlyphRun::dropExtras(int32_t index, bool deep) {
    RunElement& e = el(index);
    if (e.extras == &kDefaultGlyphExtras)
        return;
    auto* own = const_cast<GlyphExtras*>(e.extras);
    if (deep && own->savedRun)
        own->savedRun->destroy();
    allocator->free(allocator, own->componentList);
    allocator->free(allocator, own);
    e.extras = &kDefaultGlyphExtras;
}

GlyphExtras* GlyphRun::ownExtras(int32_t index) {
    RunElement& e = el(index);
    if (e.extras != &kDefaultGlyphExtras)
        return const_cast<GlyphExtras*>(e.extras);
    auto* own = static_cast<GlyphExtras*>(allocator->alloc(allocator, sizeof(GlyphExtras)));
    if (!own) {
        failed(kRunSiteOwnExtras);
        return nullptr;
    }
    *own = kDefaultGlyphExtras;
    e.extras = own;
    return own;
}

void GlyphRun::setGraphicBox(int32_t i, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    RunElement& e = el(i);
    if (!e.ref.graphicBox) {
        e.ref.graphicBox =
            fontAllocZeroed<int32_t>(allocator, &status, kFontModuleGlyphRun, kRunSiteGraphicBox, 4);
        if (!e.ref.graphicBox)
            return;
    }
    int32_t* box = e.ref.graphicBox;
    box[0] = x1, box[1] = x2, box[2] = y1, box[3] = y2;
}

void GlyphRun::setGroupMetrics(int32_t i, const int32_t* values8) {
    RunElement& e = el(i);
    if (!e.face.groupMetrics) {
        e.face.groupMetrics =
            fontAllocZeroed<int32_t>(allocator, &status, kFontModuleGlyphRun, kRunSiteGroupMetrics, 8);
        if (!e.face.groupMetrics)
            return;
    }
    std::memcpy(e.face.groupMetrics, values8, 8 * sizeof(int32_t));
}

// Writes one extras field, copying the shared record only when the value
// changes; an element that cannot get its own record keeps the default.
#define GLYPH_RUN_SET_EXTRA(field, value)                  \
    do {                                                   \
        if (el(i).extras->field != (value)) {        \
            if (GlyphExtras* own = ownExtras(i))           \
                own->field = (value);                      \
        }                                                  \
    } while (0)

void GlyphRun::setBaselines(int32_t i, int32_t shift, uint8_t alignment, uint8_t dominant) {
    GLYPH_RUN_SET_EXTRA(baselineShift, shift);
    GLYPH_RUN_SET_EXTRA(alignmentBaseline, alignment);
    GLYPH_RUN_SET_EXTRA(dominantBaseline, dominant);
}
void GlyphRun::setSavedRun(int32_t i, GlyphRun* run, int32_t inserted) {
    GLYPH_RUN_SET_EXTRA(savedRun, run);
    GLYPH_RUN_SET_EXTRA(insertedCount, inserted);
}
void GlyphRun::setTracking(int32_t i, int32_t left, int32_t right) {
    GLYPH_RUN_SET_EXTRA(trackingLeft, left);
    GLYPH_RUN_SET_EXTRA(trackingRight, right);
    if (left || right)
        hasTracking = 1;
}
void GlyphRun::setBaselineOffset(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(baselineOffset, v); }
void GlyphRun::setLigatureId(int32_t i, uint16_t v) { GLYPH_RUN_SET_EXTRA(ligatureId, v); }
void GlyphRun::setComponentCount(int32_t i, uint16_t v) { GLYPH_RUN_SET_EXTRA(componentCount, v); }
void GlyphRun::setOffsetX(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(offsetX, v); }
void GlyphRun::setOffsetY(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(offsetY, v); }
void GlyphRun::setAdvanceY(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(advanceY, v); }
void GlyphRun::setBoxBefore(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(boxBefore, v); }
void GlyphRun::setLeadingSpace(int32_t i, int32_t v) { GLYPH_RUN_SET_EXTRA(leadingSpace, v); }
void GlyphRun::setEastAsianForms(int32_t i, uint16_t v) { GLYPH_RUN_SET_EXTRA(eastAsianForms, v); }

void GlyphRun::setPlacement(int32_t i, int32_t offsetX, int32_t offsetY, int32_t advance, int32_t advanceY) {
    GLYPH_RUN_SET_EXTRA(offsetX, offsetX);
    GLYPH_RUN_SET_EXTRA(offsetY, offsetY);
    GLYPH_RUN_SET_EXTRA(advanceY, advanceY);
    el(i).advance = advance;
}

void GlyphRun::addPlacement(int32_t i, int32_t dx, int32_t dy, int32_t dAdvance, int32_t dAdvanceY) {
    const GlyphExtras& x = *el(i).extras;
    setPlacement(i, x.offsetX + dx, x.offsetY + dy, el(i).advance + dAdvance, x.advanceY + dAdvanceY);
    if (dy != 0)
        setPositionsPending(i, false);
}

#undef GLYPH_RUN_SET_EXTRA
