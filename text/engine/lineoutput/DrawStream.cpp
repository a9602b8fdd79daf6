// The draw stream: state opcodes only where a value changes, one opcode
// and one operand per glyph below id 237, atoms as differences from the
// registers' predictions.
#include <cstring>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/lineoutput/LineOutput.h"

namespace {

enum Opcode : uint8_t {
    kOpEnd = 0,
    kOpFont = 1,
    kOpSize = 2,
    kOpY = 3,
    kOpRotation = 4,
    kOpClient = 5,
    kOpAtomStart = 6,
    kOpAtomCaret = 7,
    kOpAtomEnd = 8,
    kOpTextStart = 9,
    kOpTextEnd = 10,
    kOpFlags = 11,
    kOpGraphic = 12,
    kOpGroupBegin = 13,
    kOpGroupEnd = 14,
    kOpAtom = 15,
    kOpBeginLine0 = 16,
    kOpBeginLine1 = 17,
    kOpLargeGlyph = 18,
    kOpSmallGlyph = 19,  // + glyph id
};
constexpr uint32_t kSmallGlyphs = 237;
constexpr int32_t kClientBytes = 16;

// The registers both the builder and the player keep.
struct Registers {
    int32_t font = -1, size = 0, y = 0, rotation = 0, client = -1;
    int32_t start = 0, caret = 0, end = 0, textStart = 0, textEnd = 0;
    int32_t flags = 1 << 8;  // the middle flag byte starts at 1
    void afterAtom() {
        start = end;
        textStart = textEnd;
        textEnd = textStart + 1;
    }
};

struct Builder {
    LineSink sink;
    DrawStream* stream;
    Registers r;

    void op(uint8_t code) { stream->opcodes.push_back(code); }
    void operand(int32_t v) { stream->operands.push_back(v); }
    void set(int32_t& reg, int32_t value, uint8_t code) {
        if (reg == value)
            return;
        reg = value;
        operand(value);
        op(code);
    }
    int32_t fontIndex(SfntFont* font) {
        std::vector<SfntFont*>& fonts = stream->fonts;
        for (size_t k = 0; k < fonts.size(); ++k)
            if (fonts[k] == font)
                return int32_t(k);
        fonts.push_back(font);
        return int32_t(fonts.size() - 1);
    }
    int32_t clientIndex(const uint8_t* data) {
        std::vector<const uint8_t*>& blocks = stream->clientBlocks;
        if (r.client >= 0 && std::memcmp(blocks[size_t(r.client)], data, kClientBytes) == 0)
            return r.client;
        auto* copy = new uint8_t[kClientBytes];
        std::memcpy(copy, data, kClientBytes);
        blocks.push_back(copy);
        return int32_t(blocks.size() - 1);
    }
    void state(SfntFont* font, int32_t size, const uint8_t* client, int32_t y, uint32_t rotation) {
        if (font)
            set(r.font, fontIndex(font), kOpFont);
        set(r.size, size, kOpSize);
        set(r.y, y, kOpY);
        set(r.rotation, int32_t(rotation), kOpRotation);
        set(r.client, clientIndex(client), kOpClient);
    }
};

Builder* builderOf(LineSink* sink) { return reinterpret_cast<Builder*>(sink); }

void buildGlyph(LineSink* sink, SfntFont* font, uint32_t glyph, int32_t size, const uint8_t* client, int32_t x,
                int32_t y, uint32_t rotation) {
    Builder* b = builderOf(sink);
    b->state(font, size, client, y, rotation);
    if (glyph < kSmallGlyphs) {
        b->operand(x);
        b->op(uint8_t(kOpSmallGlyph + glyph));
    } else {
        b->operand(int32_t(glyph));
        b->operand(x);
        b->op(kOpLargeGlyph);
    }
}

void buildGraphic(LineSink* sink, uint32_t code, const uint8_t* client, int32_t x, int32_t y, uint32_t rotation) {
    Builder* b = builderOf(sink);
    b->state(nullptr, b->r.size, client, y, rotation);
    b->operand(x);
    b->operand(int32_t(code));
    b->op(kOpGraphic);
}

void buildGroupBegin(LineSink* sink, int32_t, int32_t x, int32_t y, uint32_t rotation, int32_t v1, int32_t v2) {
    Builder* b = builderOf(sink);
    b->set(b->r.y, y, kOpY);
    b->set(b->r.rotation, int32_t(rotation), kOpRotation);
    b->operand(x);
    b->operand(v1);
    b->operand(v2);
    b->operand(0);
    b->op(kOpGroupBegin);
}

void buildGroupEnd(LineSink* sink) { builderOf(sink)->op(kOpGroupEnd); }
void buildBeginLine(LineSink* sink, int32_t flag) { builderOf(sink)->op(flag ? kOpBeginLine1 : kOpBeginLine0); }

void buildAtom(LineSink* sink, int32_t start, int32_t caret, int32_t end, int32_t textStart, int32_t textEnd,
               uint8_t f, uint8_t g, uint8_t h) {
    Builder* b = builderOf(sink);
    Registers& r = b->r;
    b->set(r.start, start, kOpAtomStart);
    if (r.end != end) {
        r.end = end;
        r.caret = int32_t((int64_t(r.start) + r.end) / 2);
        b->operand(end);
        b->op(kOpAtomEnd);
    }
    b->set(r.caret, caret, kOpAtomCaret);
    b->set(r.textStart, textStart, kOpTextStart);
    b->set(r.textEnd, textEnd, kOpTextEnd);
    b->set(r.flags, (int32_t(f) << 16) | (int32_t(g) << 8) | h, kOpFlags);
    b->op(kOpAtom);
    r.afterAtom();
}

}  // namespace

DrawStream* buildDrawStream(GlyphRun* run, int32_t lineStart, int32_t visibleEnd, int32_t lineEnd,
                            int32_t lineValue1, int32_t lineValue2) {
    auto* stream = new DrawStream{lineValue1, lineValue2, {}, {}, {}, {}};
    stream->opcodes.reserve(size_t(lineEnd - lineStart) * 8 / 5 + 8);
    Builder builder{{buildGlyph, buildGraphic, buildGroupBegin, buildGroupEnd, buildBeginLine, buildAtom}, stream, {}};
    emitLine(run, lineStart, visibleEnd, lineEnd, &builder.sink);
    if (run->status) {
        releaseDrawStream(stream);
        return nullptr;
    }
    stream->opcodes.push_back(kOpEnd);
    return stream;
}

void playDrawStream(const DrawStream* stream, LineSink* sink) {
    Registers r;
    size_t next = 0;
    const std::vector<int32_t>& values = stream->operands;
    auto take = [&]() { return next < values.size() ? values[next++] : 0; };
    const uint8_t* client = nullptr;
    SfntFont* font = nullptr;
    for (uint8_t code : stream->opcodes) {
        switch (code) {
        case kOpEnd:
            return;
        case kOpFont:
            r.font = take();
            font = r.font >= 0 && size_t(r.font) < stream->fonts.size() ? stream->fonts[size_t(r.font)] : nullptr;
            break;
        case kOpSize: r.size = take(); break;
        case kOpY: r.y = take(); break;
        case kOpRotation: r.rotation = take(); break;
        case kOpClient:
            r.client = take();
            client = r.client >= 0 && size_t(r.client) < stream->clientBlocks.size()
                         ? stream->clientBlocks[size_t(r.client)]
                         : nullptr;
            break;
        case kOpAtomStart: r.start = take(); break;
        case kOpAtomCaret: r.caret = take(); break;
        case kOpAtomEnd:
            r.end = take();
            r.caret = int32_t((int64_t(r.start) + r.end) / 2);
            break;
        case kOpTextStart: r.textStart = take(); break;
        case kOpTextEnd: r.textEnd = take(); break;
        case kOpFlags: r.flags = take(); break;
        case kOpGraphic: {
            int32_t x = take(), graphic = take();
            if (sink->graphic)
                sink->graphic(sink, uint32_t(graphic), client, x, r.y, uint32_t(r.rotation));
            break;
        }
        case kOpGroupBegin: {
            int32_t x = take(), v1 = take(), v2 = take();
            take();
            if (sink->groupBegin)
                sink->groupBegin(sink, 0, x, r.y, uint32_t(r.rotation), v1, v2);
            break;
        }
        case kOpGroupEnd:
            if (sink->groupEnd)
                sink->groupEnd(sink);
            break;
        case kOpAtom:
            if (sink->atom)
                sink->atom(sink, r.start, r.caret, r.end, r.textStart, r.textEnd, uint8_t(r.flags >> 16),
                           uint8_t(r.flags >> 8), uint8_t(r.flags));
            r.afterAtom();
            break;
        case kOpBeginLine0:
        case kOpBeginLine1:
            if (sink->beginLine)
                sink->beginLine(sink, code == kOpBeginLine1);
            break;
        case kOpLargeGlyph: {
            int32_t glyph = take(), x = take();
            if (sink->glyph)
                sink->glyph(sink, font, uint32_t(glyph), r.size, client, x, r.y, uint32_t(r.rotation));
            break;
        }
        default: {
            int32_t x = take();
            if (sink->glyph)
                sink->glyph(sink, font, uint32_t(code - kOpSmallGlyph), r.size, client, x, r.y,
                            uint32_t(r.rotation));
            break;
        }
        }
    }
}

void releaseDrawStream(DrawStream* stream) {
    if (!stream)
        return;
    for (const uint8_t* block : stream->clientBlocks)
        delete[] block;
    delete stream;
}
