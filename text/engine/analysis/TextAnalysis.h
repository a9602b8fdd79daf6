// Analysis of a glyph run once its content is appended: bidi levels per
// paragraph, grapheme-cluster and word boundaries, the script of every
// character and automatic kerning; and the two passes run around it:
// automatic rotation before each line and the symbol-font code move before
// analysis. Every pass descends into Group elements over their whole
// nested length.
#pragma once

#include <cstdint>

struct GlyphRun;

// Script codes the passes give meaning to.
enum AnalysisScript : uint32_t {
    kScriptArabic = 1,
    kScriptHan = 24,
    kScriptHiragana = 27,
    kScriptKatakanaOrHiragana = 28,
    kScriptKatakana = 30,
    kScriptLatin = 35,
    kScriptInherited = 125,
    kScriptCommon = 126,
    kScriptNone = 127,
};

// Cluster classes: the grapheme break classes of the character database
// (0 other … 11 spacing mark) and the Indic ones added here.
enum ClusterClass : int32_t {
    kClusterOther = 0,
    kClusterCr = 1,
    kClusterLf = 2,
    kClusterControl = 3,
    kClusterExtend = 4,
    kClusterL = 5,
    kClusterV = 6,
    kClusterT = 7,
    kClusterLv = 8,
    kClusterLvt = 9,
    kClusterPrepend = 10,
    kClusterSpacingMark = 11,
    kClusterVirama = 12,
    kClusterStacker = 13,  // a virama that only stacks (Khmer coeng, Myanmar)
    kClusterConsonant = 14,
};
int32_t clusterClass(uint32_t c);

// The whole pipeline on elements [first, end).
void analyseRun(GlyphRun* run, int32_t first, int32_t end);
// The end of the paragraph that starts at `start`.
int32_t paragraphEnd(const GlyphRun* run, int32_t start, int32_t end);
// Cluster starts (bit 29; bits 29 and 31 cleared inside a cluster); the
// number of clusters plus 1.
int32_t markClusters(GlyphRun* run, int32_t first, int32_t end);
// Word starts (bit 30) on cluster starts.
void markWords(GlyphRun* run, int32_t first, int32_t end);
// The script of every Char element, common and inherited ones taking the
// script around them.
void assignScripts(GlyphRun* run, int32_t first, int32_t end);
// Kerning 2 (auto) becomes on between characters, off next to ideographs
// and kana.
void resolveAutoKerning(GlyphRun* run, int32_t first, int32_t end);
// Rotation 4 (auto) becomes rotationForWide for wide and full-width
// clusters, rotationForOthers for the rest.
void applyAutoRotation(GlyphRun* run, int32_t first, int32_t end, uint32_t rotationForWide,
                       uint32_t rotationForOthers);
// Codes of symbol fonts moved into the symbol area the font maps.
void mapSymbolFontCodes(GlyphRun* run, int32_t first, int32_t end);
