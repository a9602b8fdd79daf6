#include "text/engine/OutlineScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/engine/EngineBuffers.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFile.h"
#include "text/engine/FontEngineFont.h"
#include "text/engine/GlyphScaler.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/SfntFont.h"

namespace {

// The glyph scaler grows the outline and bitmap buffers through the
// context, which frees them.
void* growEngineBuffer(void* context, void* old, size_t size) {
    return static_cast<FontEngineContext*>(context)->reallocate(old, size);
}

// Command words written contour by contour.
struct WordWriter {
    std::vector<int32_t>& words;
    double tolerance;
    int32_t x = 0, y = 0, startX = 0, startY = 0;
    bool open = false;
    uint32_t moves = 0, lines = 0, curves = 0;

    void close() {
        if (open && (x != startX || y != startY))
            line(startX, startY);
        open = false;
    }
    void move(int32_t toX, int32_t toY) {
        close();
        words.insert(words.end(), {kSegmentMove, toX, toY});
        moves++;
        x = startX = toX;
        y = startY = toY;
        open = true;
    }
    void line(int32_t toX, int32_t toY) {
        words.insert(words.end(), {kSegmentLine, toX, toY});
        lines++;
        x = toX;
        y = toY;
    }
    void quad(int32_t cx, int32_t cy, int32_t toX, int32_t toY) {
        words.insert(words.end(), {kSegmentQuadratic, cx, cy, toX, toY});
        curves++;
        x = toX;
        y = toY;
    }
    // One quadratic through the mean control point when it stays within
    // the tolerance (sqrt(3)/36 of |p3 − 3c2 + 3c1 − p0| bounds the
    // distance), else the halves in turn.
    void cubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
               int depth) {
        const double ex = x3 - 3 * x2 + 3 * x1 - x0, ey = y3 - 3 * y2 + 3 * y1 - y0;
        if (std::hypot(ex, ey) * 0.048112522 <= tolerance || depth >= 6) {
            quad(int32_t(std::lround((3 * (x1 + x2) - x0 - x3) * 0.25)),
                 int32_t(std::lround((3 * (y1 + y2) - y0 - y3) * 0.25)), int32_t(x3), int32_t(y3));
            return;
        }
        const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
        const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
        const double abx = (ax + bx) / 2, aby = (ay + by) / 2, bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
        const double mx = std::round((abx + bcx) / 2), my = std::round((aby + bcy) / 2);
        cubic(x0, y0, ax, ay, abx, aby, mx, my, depth + 1);
        cubic(mx, my, bcx, bcy, cx, cy, x3, y3, depth + 1);
    }
};

// The scaler's own memory comes from the context too: it lives as long as
// the process, unlike the sfnt supply, which platform shutdown releases.
FontEngineContext* contextOf(FontAllocator* allocator) { return static_cast<FontEngineContext*>(allocator->owner); }
void* contextBlock(FontAllocator* allocator, size_t size) { return contextOf(allocator)->allocate(size ? size : 1); }
void* contextResize(FontAllocator* allocator, void* block, size_t size) {
    return contextOf(allocator)->reallocate(block, size ? size : 1);
}
void contextRelease(FontAllocator* allocator, void* block) { contextOf(allocator)->free(block); }
int everySwitchOn(FontAllocator*, int) { return 1; }

int engineErrorOf(FontError status) {
    switch (fontErrorKind(status)) {
    case kFontKindOutOfMemory:
    case kFontKindBufferGrowth:
        return kFontEngineOutOfMemory;
    case kFontKindBadArgument:
    case kFontKindOutOfRange:
        return kFontEngineBadArgument;
    default:
        return kFontEngineBadFont;
    }
}

}  // namespace

OutlineScaler* OutlineScaler::create(FontEngineFont* font, int mode, int option, int* error) {
    if (font == nullptr || mode != kQuadraticOutlines) {
        *error = font == nullptr ? kFontEngineBadArgument : kFontEngineUnsupported;
        return nullptr;
    }
    FontEngineFile* file = font->file();
    auto* scaler = new OutlineScaler(font, option);
    scaler->m_allocator = FontAllocator{contextBlock, contextResize, contextRelease, everySwitchOn, file->context()};
    FontAllocator* allocator = &scaler->m_allocator;
    FontError status = 0;
    scaler->m_source = createMemoryFontSource(allocator, &status, file->data(), file->length(), 0, nullptr);
    if (!status)
        scaler->m_sfnt = openSfntFont(allocator, &status, scaler->m_source, 0, nullptr);
    const BufferAllocator buffers{growEngineBuffer, file->context()};
    if (!status)
        scaler->m_scaler = createGlyphScaler(allocator, &status, scaler->m_sfnt, &buffers, 1, 0);
    // Curves as cubics (quadratics raised exactly): they are turned into
    // quadratics here, closer than the recorder's flattening into lines.
    if (!status)
        setOutlineRecordingMode(scaler->m_scaler, &status, kRecordCubics);
    if (status) {
        *error = engineErrorOf(status);
        scaler->release();
        return nullptr;
    }
    *error = kFontEngineOk;
    return scaler;
}

OutlineScaler::~OutlineScaler() {
    m_font->file()->context()->free(m_scratch);
    destroyGlyphScaler(m_scaler);
    if (m_sfnt)
        closeSfntFont(m_sfnt);
    destroyFontSource(m_source);
}

void OutlineScaler::release() {
    delete this;
}

uint32_t OutlineScaler::glyphCount() const {
    return ::glyphCount(m_scaler);
}

int OutlineScaler::outline(uint16_t glyph, const int32_t matrix[6], EngineOutlineBuffer* out) {
    out->wordCount = 0;
    out->moves = out->lines = out->curves = 0;
    out->xMin = out->yMin = out->xMax = out->yMax = 0;
    if (glyph >= glyphCount())
        return kFontEngineNoGlyph;
    FontEngineContext* context = m_font->file()->context();
    OutlineRecord record{};
    record.buffer = m_scratch;
    record.capacity = m_scratchBytes;
    // Outlines are the font's own, unhinted.
    FontError status = 0;
    setScalerOptions(m_scaler, &status, 0);
    outlineGlyph(m_scaler, &status, glyph, matrix, &record);
    m_scratch = record.buffer;
    m_scratchBytes = record.capacity;
    if (status)
        return engineErrorOf(status);
    // The command words hold moves, lines and quadratic curves, every
    // contour closed by a line back to its start (the scaler leaves them
    // open); cubics become quadratics within 1/2048 of the em.
    const double em = std::max(std::hypot(double(matrix[0]), double(matrix[1])),
                               std::hypot(double(matrix[2]), double(matrix[3])));
    WordWriter writer{m_words, em / 2048.0};
    writer.words.clear();
    const int32_t* from = record.buffer;
    const int32_t* end = from + record.wordCount;
    while (from < end) {
        const int32_t type = *from++;
        const int32_t* p = from;
        from += type == kSegmentCubic ? 6 : type == kSegmentQuadratic ? 4 : 2;
        if (type == kSegmentMove)
            writer.move(p[0], p[1]);
        else if (type == kSegmentLine)
            writer.line(p[0], p[1]);
        else if (type == kSegmentQuadratic)
            writer.quad(p[0], p[1], p[2], p[3]);
        else
            writer.cubic(double(writer.x), double(writer.y), p[0], p[1], p[2], p[3], p[4], p[5], 0);
    }
    writer.close();
    if (!out->reserve(context, std::max<uint32_t>(uint32_t(writer.words.size()), 1)))
        return kFontEngineOutOfMemory;
    std::copy(writer.words.begin(), writer.words.end(), out->words);
    out->wordCount = uint32_t(writer.words.size());
    out->moves = writer.moves;
    out->lines = writer.lines;
    out->curves = writer.curves;
    out->xMin = record.xMin;
    out->yMin = record.yMin;
    out->xMax = record.xMax;
    out->yMax = record.yMax;
    return kFontEngineOk;
}

int OutlineScaler::render(uint16_t glyph, const int32_t matrix[6], EngineBitmap* out) {
    if (m_rendering != kRenderingGray && m_rendering != kRenderingSubpixel)
        return kFontEngineBadArgument;
    if (glyph >= glyphCount())
        return kFontEngineNoGlyph;
    // A matrix that flattens the em leaves nothing to cover.
    if (int64_t(matrix[0]) * matrix[3] == int64_t(matrix[1]) * matrix[2])
        return kFontEngineBadArgument;
    const bool subpixel = m_rendering == kRenderingSubpixel;
    FontError status = 0;
    setRenderMode(m_scaler, &status, subpixel ? 2 : 1);
    const bool hinted = m_hinting == kHintingOn;
    setScalerOptions(m_scaler, &status, hinted ? uint32_t(kTrueTypeHinting) : 0u);
    BitmapRecord bitmap{};
    bitmap.buffer = out->pixels;
    bitmap.capacity = out->capacity;
    if (!status)
        renderGlyph(m_scaler, &status, glyph, matrix, &bitmap);
    out->pixels = bitmap.buffer;
    out->capacity = bitmap.capacity;
    if (status)
        return engineErrorOf(status);
    out->width = bitmap.width;
    out->height = bitmap.height;
    out->pitch = bitmap.rowBytes;
    out->left = bitmap.left;
    out->top = bitmap.top;
    out->subpixel = subpixel;
    return kFontEngineOk;
}
