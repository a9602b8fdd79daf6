#include "text/engine/script/TextDumpWriter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "display/DisplayObject.h"
#include "display/DisplayObjectContainer.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/NameTable.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/script/LineItems.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

namespace {

constexpr const char* kHeader = "<?xml version='1.0' encoding='UTF-8'?>\n";

struct FontFacts {
    std::string name;
    bool bold = false, italic = false, found = false;
};

struct FirstName : FamilyNameSink {
    FontFacts* facts;
    static int take(FamilyNameSink* sink, const uint16_t* units, size_t count, int bold, int italic) {
        FontFacts* facts = static_cast<FirstName*>(sink)->facts;
        std::string utf8;
        for (size_t i = 0; i < count; i++) {
            uint32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            if (c < 0x80) {
                utf8 += char(c);
            } else if (c < 0x800) {
                utf8 += char(0xC0 | c >> 6), utf8 += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                utf8 += char(0xE0 | c >> 12), utf8 += char(0x80 | (c >> 6 & 0x3F)), utf8 += char(0x80 | (c & 0x3F));
            } else {
                utf8 += char(0xF0 | c >> 18), utf8 += char(0x80 | (c >> 12 & 0x3F));
                utf8 += char(0x80 | (c >> 6 & 0x3F)), utf8 += char(0x80 | (c & 0x3F));
            }
        }
        // At most 99 bytes, never a cut character.
        size_t keep = std::min<size_t>(utf8.size(), 99);
        while (keep > 0 && keep < utf8.size() && (uint8_t(utf8[keep]) & 0xC0) == 0x80)
            keep--;
        facts->name = utf8.substr(0, keep);
        facts->bold = bold != 0;
        facts->italic = italic != 0;
        facts->found = true;
        return 0;
    }
};

FontFacts factsOf(SfntFont* font) {
    FontFacts facts;
    if (font == nullptr)
        return facts;
    FirstName sink;
    sink.report = FirstName::take;
    sink.facts = &facts;
    FontError err = 0;
    fontFamilyNames(&err, font, &sink);
    return facts;
}

class Writer {
public:
    explicit Writer(TextLineObject* line) : m_line(line) {}

    std::string out;
    int indent = 0;

    void dumpLine() {
        const int32_t* baselines = m_line->baselines();
        const std::vector<LineItem> items = m_line->items();
        openLine(baselines[kLineAscent], -baselines[kLineDescent], uint32_t(m_line->lineRotationCode()));
        open("<elements>\n");
        for (const LineItem& item : items)
            element(item);
        close("</elements>\n");
        open("<clusters>\n");
        std::vector<const LineItem*> atoms;
        for (const LineItem& item : items)
            if (item.kind == LineItem::kAtom)
                atoms.push_back(&item);
        for (size_t i = 0; i < atoms.size(); i++)
            cluster(*atoms[i], i + 1 < atoms.size() ? (atoms[i + 1]->flags & 2) != 0 : true);
        close("</clusters>\n");
        close("</line>\n");
    }

private:
    static int32_t degrees(uint32_t rotation) {
        static constexpr int32_t kDegrees[] = {0, 270, 180, 90};
        return kDegrees[rotation & 3];
    }
    void pad() { out.append(size_t(indent) * 2, ' '); }
    void open(const char* text) {
        pad();
        out += text;
        indent++;
    }
    void close(const char* text) {
        indent--;
        pad();
        out += text;
    }
    void integer(const char* name, int64_t value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %s='%" PRId64 "'", name, value);
        out += buffer;
    }
    void flag(const char* name, bool value) {
        out += ' ', out += name, out += "='", out += value ? 'y' : 'n', out += '\'';
    }
    void text(const char* name, const std::string& value) {
        out += ' ', out += name, out += "='", out += value, out += '\'';
    }
    void fixed(const char* name, int32_t value) {
        out += ' ', out += name, out += "='", out += layoutUnitsText(value), out += '\'';
    }
    void colour(const char* name, uint32_t value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %s='#%08X'", name, value);
        out += buffer;
    }
    void openLine(int32_t ascent, int32_t descent, uint32_t rotation) {
        pad();
        out += "<line";
        fixed("ascent", ascent);
        fixed("descent", descent);
        integer("rotation", degrees(rotation));
        out += ">\n";
        indent++;
    }
    void element(const LineItem& item) {
        switch (item.kind) {
        case LineItem::kGlyph: {
            pad();
            out += "<glyph";
            const bool device = item.font != nullptr && fontSourceKind(item.font) == kFontSourceSystem;
            const FontFacts facts = factsOf(item.font);
            flag("isEmbedded", !device);
            text("fontName", item.font == nullptr ? "" : facts.found || device ? facts.name : "Builtin-Notdef");
            flag("isBold", facts.bold);
            flag("isItalic", facts.italic);
            integer("gid", item.glyph);
            fixed("pointSize", item.size);
            fixed("x", item.lineX);
            fixed("y", -item.lineY);
            integer("rotation", degrees(item.rotation));
            colour("color", item.record.colour);
            out += "/>\n";
            break;
        }
        case LineItem::kGraphic:
            pad();
            out += "<graphic";
            integer("child", graphicChild(item.record.graphicIndex));
            fixed("x", item.lineX);
            fixed("y", -item.lineY);
            integer("rotation", degrees(item.rotation));
            out += "/>\n";
            break;
        case LineItem::kRunBegin:
            pad();
            out += "<embeddedRun";
            fixed("x", item.lineX);
            fixed("y", -item.lineY);
            out += ">\n";
            indent++;
            openLine(item.ascent, -item.descent, item.rotation);
            open("<elements>\n");
            break;
        case LineItem::kRunEnd:
            close("</elements>\n");
            close("</line>\n");
            close("</embeddedRun>\n");
            break;
        case LineItem::kAtom:
            break;
        }
    }
    void cluster(const LineItem& atom, bool wordBoundaryOnRight) {
        pad();
        out += "<cluster";
        fixed("xLeft", atom.xLeft);
        fixed("xCenter", atom.xCenter);
        fixed("xRight", atom.xRight);
        flag("cursorOnLeft", (atom.flags & 4) != 0 || (atom.flags & 1) != 0);
        flag("cursorOnRight", true);
        flag("wordBoundaryOnLeft", (atom.flags & 2) != 0);
        flag("wordBoundaryOnRight", wordBoundaryOnRight);
        out += "/>\n";
    }
    // The index among the line's children of the holder of the graphic.
    int32_t graphicChild(int32_t graphicIndex) {
        GraphicElementObject* graphic = m_line->graphicAt(graphicIndex);
        if (graphic == nullptr || graphic->get_graphic() == nullptr)
            return -1;
        Nerith::ScriptInstance* holder = graphic->holder();
        if (holder == nullptr)
            return -1;
        int32_t index = -1;
        Nerith::tryCatch(
            m_line->core(), Nerith::TryFrame::kCatchAll, [&] { index = m_line->getChildIndex(holder); },
            [&](Nerith::Exception*) { index = -1; });
        return index;
    }

    TextLineObject* m_line;
};

}  // namespace

std::string layoutUnitsText(int32_t value) {
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    const int64_t whole = magnitude / 2048;
    // Each of the eleven fraction bits is exact in eleven decimals.
    const int64_t fraction = (magnitude % 2048) * 100000000000LL / 2048;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%" PRId64 ".%011" PRId64, value < 0 ? "-" : "", whole, fraction);
    return buffer;
}

std::string dumpTextLine(TextLineObject* line) {
    Writer writer(line);
    writer.out = kHeader;
    writer.dumpLine();
    return writer.out;
}

std::string dumpTextBlock(TextBlockObject* block) {
    std::string out = kHeader;
    out += "<block>\n";
    for (auto* line = static_cast<TextLineObject*>(block->get_firstLine()); line != nullptr; line = line->next()) {
        if (line->validity() != TextLineObject::kValid)
            break;
        Writer writer(line);
        writer.indent = 1;
        writer.dumpLine();
        out += writer.out;
    }
    out += "</block>\n";
    return out;
}

}  // namespace PlayerScript
