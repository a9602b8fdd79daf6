#include "text/engine/font/TableStream.h"
#include "text/engine/shaping/DefaultShaping.h"

namespace {

struct ScriptTagRow {
    uint8_t script;
    uint32_t tag;
};

// Indic scripts take the tags of the newer shaping model ('dev2' …); the
// shapers fall back to the old ones when a font lacks them.
constexpr ScriptTagRow kScriptTags[] = {
    {1, sfntTag("arab")},  {2, sfntTag("armn")},  {4, sfntTag("bng2")},  {5, sfntTag("bopo")},
    {6, sfntTag("brai")},  {9, sfntTag("cans")},  {10, sfntTag("cher")}, {13, sfntTag("cyrl")},
    {14, sfntTag("dev2")}, {16, sfntTag("ethi")}, {17, sfntTag("geor")}, {20, sfntTag("grek")},
    {21, sfntTag("gjr2")}, {22, sfntTag("gur2")}, {23, sfntTag("hang")}, {24, sfntTag("hani")},
    {26, sfntTag("hebr")}, {27, sfntTag("kana")}, {28, sfntTag("kana")}, {30, sfntTag("kana")},
    {32, sfntTag("khmr")}, {33, sfntTag("knd2")}, {34, sfntTag("lao ")}, {35, sfntTag("latn")},
    {38, sfntTag("mlm2")}, {39, sfntTag("mong")}, {40, sfntTag("mymr")}, {42, sfntTag("ogam")},
    {43, sfntTag("ory2")}, {47, sfntTag("runr")}, {49, sfntTag("sinh")}, {51, sfntTag("syrc")},
    {55, sfntTag("tml2")}, {56, sfntTag("tel2")}, {59, sfntTag("thaa")}, {60, sfntTag("thai")},
    {61, sfntTag("tibt")},
};

}  // namespace

uint32_t scriptTag(uint32_t script) {
    for (const ScriptTagRow& row : kScriptTags)
        if (row.script == script)
            return row.tag;
    return sfntTag("DFLT");
}
