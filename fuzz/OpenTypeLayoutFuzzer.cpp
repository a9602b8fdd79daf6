// libFuzzer target: GSUB or GPOS bytes with GDEF bytes from outside (as a
// font brings them) applied to a glyph run drawn from the input: the
// script, language and features are chosen, the requested features taken
// from the table's own feature list in an input-chosen order, and the
// lookups run over the run. The bounds on nesting, work and growth must
// end every input; the run must stay consistent.
//
// Some 200 inputs a second: selecting the features loads every lookup the
// tables list, half of an input, and applying them a quarter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/FeatureSelection.h"
#include "text/engine/otl/LookupRunner.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u16() { return (byte() << 8) | byte(); }
};

int32_t oneUnit(const uint16_t*, size_t* position, size_t) {
    ++*position;
    return 'x';
}

bool refuseSome(void* object, GlyphRun*, const int32_t* positions, int32_t count, const uint16_t*, int32_t) {
    uint32_t pattern = *static_cast<uint32_t*>(object);
    return count > 0 && !((pattern >> (uint32_t(positions[0]) % 32)) & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    uint32_t flags = in.byte();
    uint32_t glyphCount = 1 + in.byte() % 48;
    std::vector<uint32_t> glyphs(glyphCount);
    uint64_t clusterBits = 0;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        glyphs[i] = in.u16();
        clusterBits |= uint64_t(in.byte() & 1) << i;
    }
    uint32_t scriptTag = (in.u16() << 16) | in.u16();
    uint32_t order = in.byte();
    uint32_t refusals = (in.u16() << 16) | in.u16();
    size_t gdefLength = in.u16();
    if (in.at > size)
        return 0;
    size_t rest = size - in.at;
    if (gdefLength > rest)
        gdefLength = rest;
    const uint8_t* gdefBytes = data + in.at;
    const uint8_t* tableBytes = gdefBytes + gdefLength;
    size_t tableLength = rest - gdefLength;

    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    TableStream* table = createBufferStream(allocator, &err, tableBytes, int32_t(tableLength), 0);
    TableStream* gdef = gdefLength ? createBufferStream(allocator, &err, gdefBytes, int32_t(gdefLength), 0) : nullptr;
    GlyphRun* run = GlyphRun::create(allocator, &err, flags & 0x10 ? 1 : 0);
    if (!table || !run) {
        destroyTableStream(table);
        destroyTableStream(gdef);
        if (run)
            run->destroy();
        return 0;
    }
    std::vector<uint16_t> text(glyphCount, 'x');
    run->appendText(text.data(), 0, text.size(), oneUnit, 0);
    for (int32_t i = 0; i < run->len; ++i) {
        run->setCode(i, glyphs[size_t(i)]);
        run->setKind(i, kElementGlyph);
        run->setResolvedLevel(i, (flags >> 5) & 1);
        if ((clusterBits >> i) & 1)
            run->setPosition(i, run->position(i) | kBoundaryClusterStart);
    }
    FeatureSelection* selection =
        selectFeatures(allocator, &err, table, scriptTag, flags & 0x40 ? sfntTag("dflt") : scriptTag, flags & 0x80);
    if (selection && selection->count) {
        std::vector<uint32_t> requests;
        for (uint32_t i = 0; i < selection->count && i < 64; ++i)
            requests.push_back(selection->features[(i + order) % selection->count].tag);
        LookupSet* set = collectLookups(allocator, &err, table, selection, requests.data(), uint32_t(requests.size()));
        GlyphClassCache* cache = createGlyphClassCache(allocator, &err, gdef);
        FeatureFilter filter{refuseSome, &refusals};
        if (set) {
            uint32_t tag = flags & 1 ? sfntTag("GPOS") : sfntTag("GSUB");
            int32_t first = int32_t((flags >> 1) & 3) % run->len;
            int32_t end = applyLookups(allocator, &err, run, tag, table, gdef, cache, set, 0, run->len, first, run->len,
                                       flags & 8 ? &filter : nullptr, nullptr, nullptr);
            if (end < first || end > run->len)
                __builtin_trap();
        }
        freeGlyphClassCache(allocator, cache);
        freeLookupSet(allocator, set);
    }
    // The run's own queries still work over whatever shaping left.
    run->nextBoundary(0, false);
    run->previousBoundary(int32_t(glyphCount), true);
    freeFeatureSelection(selection);
    run->destroy();
    destroyTableStream(gdef);
    destroyTableStream(table);
    return 0;
}
