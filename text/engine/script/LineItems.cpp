#include "text/engine/script/LineItems.h"

#include <cstring>

#include "text/engine/lineoutput/LineOutput.h"

namespace PlayerScript {

namespace {

struct RunState {
    int32_t originX, originY;
    uint32_t rotation;
    int32_t ascent, descent;
};

struct Collector : LineSink {
    std::vector<LineItem>* items;
    std::vector<RunState> runs;

    RunState& run() { return runs.back(); }

    LineItem place(LineItem::Kind kind, int32_t x, int32_t y) {
        LineItem item{};
        item.kind = kind;
        const RunState& r = run();
        item.originX = r.originX;
        item.originY = r.originY;
        item.runRotation = r.rotation;
        item.runAscent = r.ascent;
        item.runDescent = r.descent;
        item.x = x;
        item.y = y;
        moveToEnclosing(r.originX, r.originY, r.rotation, x, y, &item.lineX, &item.lineY);
        return item;
    }

    static Collector* of(LineSink* sink) { return static_cast<Collector*>(sink); }

    static void onGlyph(LineSink* sink, SfntFont* font, uint32_t glyph, int32_t fontSize, const uint8_t* clientData,
                        int32_t x, int32_t y, uint32_t rotation) {
        Collector* c = of(sink);
        LineItem item = c->place(LineItem::kGlyph, x, y);
        item.font = font;
        item.glyph = glyph;
        item.size = fontSize;
        item.record = readRunRecord(clientData);
        item.rotation = (c->run().rotation + rotation) & 3;
        c->items->push_back(item);
    }
    static void onGraphic(LineSink* sink, uint32_t, const uint8_t* clientData, int32_t x, int32_t y,
                          uint32_t rotation) {
        Collector* c = of(sink);
        LineItem item = c->place(LineItem::kGraphic, x, y);
        item.record = readRunRecord(clientData);
        item.rotation = (c->run().rotation + rotation) & 3;
        c->items->push_back(item);
    }
    static void onRunBegin(LineSink* sink, int32_t, int32_t x, int32_t y, uint32_t rotation, int32_t ascent,
                           int32_t descent) {
        Collector* c = of(sink);
        // The engine reports the atom that stands for the whole run just
        // before the run: the run's own atoms take its place.
        if (!c->items->empty() && c->items->back().kind == LineItem::kAtom)
            c->items->pop_back();
        LineItem item = c->place(LineItem::kRunBegin, x, y);
        item.rotation = (c->run().rotation + rotation) & 3;
        item.ascent = ascent;
        item.descent = descent;
        c->items->push_back(item);
        c->runs.push_back({item.lineX, item.lineY, item.rotation, ascent, descent});
    }
    static void onRunEnd(LineSink* sink) {
        Collector* c = of(sink);
        if (c->runs.size() > 1)
            c->runs.pop_back();
        c->items->push_back(c->place(LineItem::kRunEnd, 0, 0));
    }
    static void onAtom(LineSink* sink, int32_t startX, int32_t caretX, int32_t endX, int32_t textStart,
                       int32_t textEnd, uint8_t level, uint8_t, uint8_t flags) {
        Collector* c = of(sink);
        LineItem item = c->place(LineItem::kAtom, 0, 0);
        item.xLeft = startX;
        item.xCenter = caretX;
        item.xRight = endX;
        item.textBegin = textStart;
        item.textEnd = textEnd;
        item.level = level;
        item.flags = flags;
        c->items->push_back(item);
    }
};

}  // namespace

RunRecord readRunRecord(const uint8_t* clientData) {
    RunRecord record{};
    if (clientData != nullptr)
        std::memcpy(&record, clientData, sizeof record);
    return record;
}

void moveToEnclosing(int32_t ox, int32_t oy, uint32_t rotation, int32_t dx, int32_t dy, int32_t* x, int32_t* y) {
    switch (rotation & 3) {
    case 0:
        *x = ox + dx, *y = oy + dy;
        break;
    case 1:
        *x = ox - dy, *y = oy + dx;
        break;
    case 2:
        *x = ox - dx, *y = oy - dy;
        break;
    default:
        *x = ox + dy, *y = oy - dx;
        break;
    }
}

std::vector<LineItem> flattenLine(const DrawStream* stream, uint32_t rotation, int32_t ascent, int32_t descent) {
    std::vector<LineItem> items;
    if (stream == nullptr)
        return items;
    // Every item comes from at least one command: one allocation a line.
    items.reserve(stream->opcodes.size());
    Collector collector;
    collector.glyph = Collector::onGlyph;
    collector.graphic = Collector::onGraphic;
    collector.groupBegin = Collector::onRunBegin;
    collector.groupEnd = Collector::onRunEnd;
    collector.beginLine = nullptr;
    collector.atom = Collector::onAtom;
    collector.items = &items;
    collector.runs.push_back({0, 0, rotation & 3, ascent, descent});
    playDrawStream(stream, &collector);
    return items;
}

}  // namespace PlayerScript
