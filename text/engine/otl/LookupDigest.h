// LookupDigest: a compact over-approximation of the glyphs a lookup can
// start at (the union of its subtables' coverage), so that a pass over a
// long run skips the glyphs no subtable covers without reading the
// lookup's tables for each of them. Three masks of 64 bits over the glyph
// id shifted by different amounts: a glyph any mask lacks is not covered.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

struct LookupDigest {
    uint64_t masks[3];

    bool mayCover(uint32_t glyph) const {
        return (masks[0] >> (glyph & 63)) & (masks[1] >> ((glyph >> 4) & 63)) & (masks[2] >> ((glyph >> 9) & 63)) & 1;
    }
};

// The digest of the lookup at `lookup` in a GSUB (`gsub`) or GPOS table.
// A subtable whose first glyph is not given by one coverage table the
// digest reads (contexts by coverage list, unsupported or malformed
// subtables) makes the digest cover every glyph, so that the subtable is
// still tried and still reports its faults.
LookupDigest lookupDigest(TableStream* table, uint32_t lookup, bool gsub);
