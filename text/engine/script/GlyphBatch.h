// The glyphs of a text line gathered into runs for drawing: consecutive
// glyphs of one font, size, colour, hinting, rendering mode and rotation
// form one run, and every change of those flushes the run, so a line costs
// one flush per run rather than one call per glyph. A pass takes device
// fonts, embedded fonts or both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "text/engine/script/LineItems.h"

namespace PlayerScript {

struct GlyphRecord {
    int32_t x, y;  // line coordinates, layout units, y up
    uint32_t glyph;
};

struct GlyphRunAttributes {
    SfntFont* font = nullptr;
    int32_t size = 0;
    uint32_t colour = 0;
    uint8_t cffHinting = 0;
    uint8_t renderingMode = 0;
    uint32_t rotation = 0;  // glyph and group rotation combined
    bool operator==(const GlyphRunAttributes&) const = default;
};

class GlyphBatch {
public:
    enum Pass : int32_t { kDeviceGlyphs = 0, kEmbeddedGlyphs = 1, kAllGlyphs = 2 };
    static constexpr size_t kInlineRecords = 50;
    using Flush = std::function<void(const GlyphRunAttributes&, const GlyphRecord*, size_t)>;

    // Room for `count` records: inline up to 50, else one heap block of
    // exactly `count`.
    GlyphBatch(Pass pass, size_t count, Flush flush);
    // The line's glyphs of this pass, run by run, then the last run.
    void replay(const std::vector<LineItem>& items);
    size_t heapCapacity() const { return m_heap ? m_capacity : 0; }

private:
    bool takes(const SfntFont* font) const;
    void flush();

    Pass m_pass;
    size_t m_capacity;
    GlyphRecord m_inline[kInlineRecords];
    std::unique_ptr<GlyphRecord[]> m_heap;
    GlyphRecord* m_records;
    size_t m_count = 0;
    GlyphRunAttributes m_run;
    bool m_included = false;
    Flush m_flush;
};

}  // namespace PlayerScript
