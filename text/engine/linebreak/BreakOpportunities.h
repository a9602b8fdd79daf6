// Where lines may end: squeeze and break classes of the elements from the
// justifier rules, then the Unicode line-break rules over the run.
#pragma once

#include <cstdint>

struct GlyphRun;
struct JustifierRules;

// Boundaries of [first, end] still undecided become 2 (allowed), 3
// (mandatory) or 1 (no break); boundary end becomes mandatory.
void findBreakOpportunities(GlyphRun* run, int32_t first, int32_t end, const JustifierRules* rules);
