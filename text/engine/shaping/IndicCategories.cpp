#include "text/engine/shaping/IndicCategories.h"

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

struct SplitMatra {
    uint32_t code;
    int count;
    uint32_t parts[3];
};
constexpr SplitMatra kSplitMatras[] = {
    {0x09CB, 2, {0x09C7, 0x09BE}}, {0x09CC, 2, {0x09C7, 0x09D7}}, {0x0B48, 2, {0x0B47, 0x0B56}},
    {0x0B4B, 2, {0x0B47, 0x0B3E}}, {0x0B4C, 2, {0x0B47, 0x0B57}}, {0x0BCA, 2, {0x0BC6, 0x0BBE}},
    {0x0BCB, 2, {0x0BC7, 0x0BBE}}, {0x0BCC, 2, {0x0BC6, 0x0BD7}}, {0x0C48, 2, {0x0C46, 0x0C56}},
    {0x0CC0, 2, {0x0CBF, 0x0CD5}}, {0x0CC7, 2, {0x0CC6, 0x0CD5}}, {0x0CC8, 2, {0x0CC6, 0x0CD6}},
    {0x0CCA, 2, {0x0CC6, 0x0CC2}}, {0x0CCB, 3, {0x0CC6, 0x0CC2, 0x0CD5}}, {0x0D4A, 2, {0x0D46, 0x0D3E}},
    {0x0D4B, 2, {0x0D47, 0x0D3E}}, {0x0D4C, 2, {0x0D46, 0x0D57}}, {0x0DDA, 2, {0x0DD9, 0x0DCA}},
    {0x0DDC, 2, {0x0DD9, 0x0DCF}}, {0x0DDD, 3, {0x0DD9, 0x0DCF, 0x0DCA}}, {0x0DDE, 2, {0x0DD9, 0x0DDF}},
};

struct TagPair {
    uint32_t newer, older;
};
constexpr TagPair kOldTags[] = {
    {sfntTag("dev2"), sfntTag("deva")}, {sfntTag("bng2"), sfntTag("beng")}, {sfntTag("gjr2"), sfntTag("gujr")},
    {sfntTag("gur2"), sfntTag("guru")}, {sfntTag("knd2"), sfntTag("knda")}, {sfntTag("mlm2"), sfntTag("mlym")},
    {sfntTag("ory2"), sfntTag("orya")}, {sfntTag("tel2"), sfntTag("telu")}, {sfntTag("tml2"), sfntTag("taml")},
};

}  // namespace

uint32_t indicCategory(uint32_t c) {
    return charPropertyValue(kIndicCategory, c);
}

int splitMatra(uint32_t c, uint32_t* parts) {
    for (const SplitMatra& s : kSplitMatras) {
        if (s.code != c)
            continue;
        for (int k = 0; k < s.count; ++k)
            parts[k] = s.parts[k];
        return s.count;
    }
    return 0;
}

uint32_t oldIndicScriptTag(uint32_t tag) {
    for (const TagPair& pair : kOldTags)
        if (pair.newer == tag)
            return pair.older;
    return tag;
}
