#include "text/engine/script/TextLineOutlines.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "display/SObject.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/GlyphScaler.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/script/GlyphBatch.h"
#include "text/engine/script/TextLineObject.h"

namespace PlayerScript {

namespace {

void* growBuffer(void*, void* old, size_t size) {
    return std::realloc(old, size);
}

// The glyph outlines of one tracing: a scaler per font, one outline buffer.
class OutlineTracer {
public:
    explicit OutlineTracer(LineOutlineSink& sink) : m_sink(sink) {}
    ~OutlineTracer() {
        for (auto& [font, scaler] : m_scalers)
            destroyGlyphScaler(scaler);
        std::free(m_record.buffer);
    }
    OutlineTracer(const OutlineTracer&) = delete;
    OutlineTracer& operator=(const OutlineTracer&) = delete;

    void traceRun(const GlyphRunAttributes& run, const GlyphRecord* records, size_t count) {
        GlyphScaler* scaler = scalerFor(run.font);
        if (scaler == nullptr)
            return;
        m_sink.beginRun(run.colour);
        // The em is one unit of the outline transform: the size in pixels,
        // in 16.16. A font asked for italic that has no italic face leans
        // by a fifth of its size (y up).
        const int32_t scale = run.size * 32;
        const int32_t slant = fontSyntheticItalic(run.font) ? int32_t(std::lround(scale * 0.2)) : 0;
        const int32_t transform[6] = {scale, 0, slant, scale, 0, 0};
        for (size_t i = 0; i < count; i++) {
            FontError status = 0;
            m_record.wordCount = 0;
            outlineGlyph(scaler, &status, records[i].glyph, transform, &m_record);
            if (status != 0)
                continue;
            m_sink.beginGlyph();
            traceGlyph(records[i], run.rotation);
            m_sink.endGlyph();
        }
    }

private:
    GlyphScaler* scalerFor(SfntFont* font) {
        if (font == nullptr)
            return nullptr;
        auto found = m_scalers.find(font);
        if (found != m_scalers.end())
            return found->second;
        FontError status = 0;
        const BufferAllocator buffers{growBuffer, nullptr};
        GlyphScaler* scaler =
            createGlyphScaler(getFontEngineContext()->fontAllocator(), &status, font, &buffers, 1, 0);
        if (scaler != nullptr && status == 0)
            setOutlineRecordingMode(scaler, &status, kRecordFlattened);
        if (status != 0 && scaler != nullptr) {
            destroyGlyphScaler(scaler);
            scaler = nullptr;
        }
        m_scalers[font] = scaler;
        return scaler;
    }

    // A point of the outline (16.16 pixels, y up, relative to the glyph's
    // origin) turned with the run and placed at the glyph, in twips.
    static FloatPoint place(const GlyphRecord& at, uint32_t rotation, int32_t px, int32_t py) {
        const float dx = px / 65536.0f, dy = py / 65536.0f;
        float x = dx, y = dy;
        switch (rotation & 3) {
        case 1:
            x = -dy, y = dx;
            break;
        case 2:
            x = -dx, y = -dy;
            break;
        case 3:
            x = dy, y = -dx;
            break;
        default:
            break;
        }
        return FloatPoint{(at.x / 2048.0f + x) * 20, -(at.y / 2048.0f + y) * 20};
    }

    void traceGlyph(const GlyphRecord& at, uint32_t rotation) {
        const int32_t* words = m_record.buffer;
        FloatPoint pen{0, 0}, start{0, 0};
        uint32_t i = 0;
        const auto close = [&] {
            if (pen.x != start.x || pen.y != start.y)
                m_sink.lineTo(start);
            pen = start;
        };
        const uint32_t end = m_record.wordCount;
        while (i < end) {
            const int32_t type = words[i++];
            const uint32_t operands = type == kSegmentQuadratic ? 4 : 2;
            if (i + operands > end)
                break;
            if (type == kSegmentMove) {
                close();
                pen = start = place(at, rotation, words[i], words[i + 1]);
                m_sink.moveTo(pen);
                i += 2;
            } else if (type == kSegmentLine) {
                pen = place(at, rotation, words[i], words[i + 1]);
                m_sink.lineTo(pen);
                i += 2;
            } else if (type == kSegmentQuadratic) {
                const FloatPoint control = place(at, rotation, words[i], words[i + 1]);
                pen = place(at, rotation, words[i + 2], words[i + 3]);
                m_sink.quadTo(control, pen);
                i += 4;
            } else {
                return;  // the flattened recording has no other segments
            }
        }
        close();
    }

    LineOutlineSink& m_sink;
    std::map<SfntFont*, GlyphScaler*> m_scalers;
    OutlineRecord m_record{};
};

}  // namespace

const TextLineObject* textLineOf(const SObject& node) {
    if (!node.hasFlag(SObject::kTextLine))
        return nullptr;
    return static_cast<const TextLineObject*>(node.scriptObject());
}

TextLineObject* textLineOf(SObject& node) {
    return const_cast<TextLineObject*>(textLineOf(std::as_const(node)));
}

std::vector<LineGlyphRun> textLineRuns(const TextLineObject& line) {
    std::vector<LineGlyphRun> runs;
    const size_t glyphs = size_t(line.deviceGlyphCount() + line.embeddedGlyphCount());
    if (glyphs == 0)
        return runs;
    TextEngineLock lock;
    const std::vector<LineItem> items = line.items();
    GlyphBatch batch(GlyphBatch::kAllGlyphs, glyphs,
                     [&](const GlyphRunAttributes& run, const GlyphRecord* records, size_t count) {
                         runs.push_back({run, std::vector<GlyphRecord>(records, records + count)});
                     });
    batch.replay(items);
    return runs;
}

void traceLineRuns(const std::vector<LineGlyphRun>& runs, LineOutlineSink& sink) {
    if (runs.empty())
        return;
    TextEngineLock lock;
    OutlineTracer tracer(sink);
    for (const LineGlyphRun& run : runs)
        tracer.traceRun(run.run, run.records.data(), run.records.size());
}

void traceTextLineOutlines(const TextLineObject& line, LineOutlineSink& sink) {
    traceLineRuns(textLineRuns(line), sink);
}

}  // namespace PlayerScript
