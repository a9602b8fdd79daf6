#include "text/engine/font/MetricTables.h"

namespace {

enum MetricSite : uint32_t {
    kMetricHeadVersion = 1,
    kMetricHeadUnits,
    kMetricCountStream,
    kMetricCountVersion,
    kMetricTableAlloc,
    kMetricVorgStream,
    kMetricVorgVersion,
    kMetricBoxesArgument,
    kMetricBoxesAlloc,
    kMetricBoxesNull,
    kMetricBoxesOffset,
};

}  // namespace

void readHeadTable(FontError* err, TableStream* head, HeadValues* out) {
    *out = HeadValues{};
    if (head->readU16(head, err, 0) != 1) {
        setStatus(err, kFontKindMalformed, kFontModuleHead, kMetricHeadVersion);
        return;
    }
    out->flags = head->readU16(head, err, 16);
    out->unitsPerEm = head->readU16(head, err, 18);
    out->xMin = head->readS16(head, err, 36);
    out->yMin = head->readS16(head, err, 38);
    out->xMax = head->readS16(head, err, 40);
    out->yMax = head->readS16(head, err, 42);
    out->macStyle = head->readU16(head, err, 44);
    out->indexToLocFormat = head->readU16(head, err, 50);
    if (out->unitsPerEm == 0)
        setStatus(err, kFontKindMalformed, kFontModuleHead, kMetricHeadUnits);
}

uint32_t readMetricsCount(FontError* err, TableStream* header) {
    if (!header) {
        setStatus(err, kFontKindBadArgument, kFontModuleMetricsHeader, kMetricCountStream);
        return 0;
    }
    if (header->readU16(header, err, 0) != 1) {
        setStatus(err, kFontKindMalformed, kFontModuleMetricsHeader, kMetricCountVersion);
        return 0;
    }
    return header->readU16(header, err, 34);
}

void readHheaLineMetrics(FontError* err, TableStream* header, int32_t* ascender, int32_t* descender,
                         int32_t* lineGap) {
    *ascender = *descender = *lineGap = 0;
    if (header->readU16(header, err, 0) != 1)
        return;
    *ascender = header->readS16(header, err, 4);
    *descender = header->readS16(header, err, 6);
    *lineGap = header->readS16(header, err, 8);
}

MetricsTable* createMetricsTable(FontAllocator* allocator, FontError* err, TableStream* stream,
                                 uint32_t numberOfMetrics) {
    if (*err)
        return nullptr;
    MetricsTable* table = fontAllocZeroed<MetricsTable>(allocator, err, kFontModuleMetrics, kMetricTableAlloc);
    if (!table)
        return nullptr;
    table->allocator = allocator;
    table->stream = stream;
    table->numberOfMetrics = numberOfMetrics & 0xFFFF;
    if (table->numberOfMetrics > 0)
        table->lastAdvance = stream->readU16(stream, err, 4 * (table->numberOfMetrics - 1));
    return table;
}

void destroyMetricsTable(MetricsTable* table) {
    if (table)
        table->allocator->free(table->allocator, table);
}

uint32_t metricAdvance(FontError* err, MetricsTable* table, uint32_t glyph) {
    if (glyph >= table->numberOfMetrics)
        return table->lastAdvance;
    return table->stream->readU16(table->stream, err, 4 * glyph);
}

int32_t metricBearing(FontError* err, MetricsTable* table, uint32_t glyph) {
    uint32_t count = table->numberOfMetrics;
    uint64_t at = glyph < count ? 4 * uint64_t(glyph) + 2 : 4 * uint64_t(count) + 2 * uint64_t(glyph - count);
    if (at > 0xFFFFFFFFu)
        at = 0xFFFFFFFFu;  // past any table: the read fails with kind 6
    return table->stream->readS16(table->stream, err, uint32_t(at));
}

void readOs2Table(FontError* err, TableStream* os2, Os2Values* out) {
    *out = Os2Values{};
    out->typoAscender = os2->readS16(os2, err, 68);
    out->typoDescender = os2->readS16(os2, err, 70);
    out->typoLineGap = os2->readS16(os2, err, 72);
    out->subscriptXSize = os2->readS16(os2, err, 10);
    out->subscriptYSize = os2->readS16(os2, err, 12);
    out->subscriptXOffset = os2->readS16(os2, err, 14);
    out->subscriptYOffset = os2->readS16(os2, err, 16);
    out->superscriptXSize = os2->readS16(os2, err, 18);
    out->superscriptYSize = os2->readS16(os2, err, 20);
    out->superscriptXOffset = os2->readS16(os2, err, 22);
    out->superscriptYOffset = os2->readS16(os2, err, 24);
    out->strikeoutSize = os2->readS16(os2, err, 26);
    out->strikeoutPosition = os2->readS16(os2, err, 28);
    out->panoseContrast = os2->readU8(os2, err, 36);
    out->weightClass = os2->readU16(os2, err, 4);
    if (os2->readU16(os2, err, 0) >= 2 && os2->length(os2) >= 96) {
        out->xHeight = os2->readS16(os2, err, 86);
        out->capHeight = os2->readS16(os2, err, 88);
    }
}

void readPostUnderline(FontError* err, TableStream* post, int32_t* position, int32_t* thickness) {
    *position = post->readS16(post, err, 8);
    *thickness = post->readS16(post, err, 10);
}

int32_t vorgOriginY(TableStream* vorg, FontError* err, uint32_t glyph) {
    if (!vorg) {
        setStatus(err, kFontKindBadArgument, kFontModuleVorg, kMetricVorgStream);
        return 0;
    }
    if (vorg->readU16(vorg, err, 0) != 1)
        setStatus(err, kFontKindMalformed, kFontModuleVorg, kMetricVorgVersion);
    int32_t fallback = vorg->readS16(vorg, err, 4);
    int64_t low = 0, high = int64_t(vorg->readU16(vorg, err, 6)) - 1;
    while (low <= high && !*err) {
        int64_t middle = (low + high) / 2;
        uint32_t at = 8 + 4 * uint32_t(middle);
        uint32_t entry = vorg->readU16(vorg, err, at);
        if (entry == glyph)
            return vorg->readS16(vorg, err, at + 2);
        if (entry < glyph)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return fallback;
}

int32_t hdmxWidth(TableStream* hdmx, uint32_t glyph, uint32_t ppem) {
    FontError err = 0;
    if (hdmx->readU16(hdmx, &err, 0) != 0)
        return -1;
    int32_t recordSize = hdmx->readS32(hdmx, &err, 4);
    if (err || int64_t(glyph) >= int64_t(recordSize) - 2)
        return -1;
    int32_t low = 0, high = hdmx->readS16(hdmx, &err, 2) - 1;
    while (low <= high && !err) {
        int32_t middle = low + (high - low) / 2;
        uint32_t at = 0, widthAt = 0;
        if (!tableOffset(8, uint64_t(middle) * uint32_t(recordSize), &at) ||
            !tableOffset(at, 2 + uint64_t(glyph), &widthAt))
            return -1;
        uint32_t size = hdmx->readU8(hdmx, &err, at);
        if (size == ppem) {
            uint32_t width = hdmx->readU8(hdmx, &err, widthAt);
            return err ? -1 : int32_t(width);
        }
        if (size < ppem)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

GlyphBoxes* createGlyphBoxes(FontAllocator* allocator, FontError* err, TableStream* loca, TableStream* glyf) {
    if (*err)
        return nullptr;
    if (!allocator || !loca || !glyf) {
        setStatus(err, kFontKindBadArgument, kFontModuleGlyphBoxes, kMetricBoxesArgument);
        return nullptr;
    }
    GlyphBoxes* boxes = fontAllocZeroed<GlyphBoxes>(allocator, err, kFontModuleGlyphBoxes, kMetricBoxesAlloc);
    if (!boxes)
        return nullptr;
    *boxes = GlyphBoxes{allocator, loca, glyf};
    return boxes;
}

void destroyGlyphBoxes(GlyphBoxes* boxes) {
    if (boxes)
        boxes->allocator->free(boxes->allocator, boxes);
}

void glyphBoundingBox(FontError* err, GlyphBoxes* boxes, uint32_t indexToLocFormat, uint32_t glyph, int32_t* xMin,
                      int32_t* yMin, int32_t* xMax, int32_t* yMax) {
    *xMin = *yMin = *xMax = *yMax = 0;
    if (!boxes) {
        setStatus(err, kFontKindBadArgument, kFontModuleGlyphBoxes, kMetricBoxesNull);
        return;
    }
    TableStream* loca = boxes->loca;
    uint32_t start, end;
    if (indexToLocFormat) {
        start = loca->readU32(loca, err, 4 * glyph);
        end = loca->readU32(loca, err, 4 * glyph + 4);
    } else {
        start = 2 * loca->readU16(loca, err, 2 * glyph);
        end = 2 * loca->readU16(loca, err, 2 * glyph + 2);
    }
    if (start == end || *err)
        return;
    if (uint64_t(start) + 10 > UINT32_MAX) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleGlyphBoxes, kMetricBoxesOffset);
        return;
    }
    TableStream* glyf = boxes->glyf;
    *xMin = glyf->readS16(glyf, err, start + 2);
    *yMin = glyf->readS16(glyf, err, start + 4);
    *xMax = glyf->readS16(glyf, err, start + 6);
    *yMax = glyf->readS16(glyf, err, start + 8);
}
