#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

// The character database has 126 for common and inherited characters and
// 0 for unassigned ones, which have no script.
uint32_t scriptOf(uint32_t c) {
    uint32_t script = scriptCode(c);
    return script == 0 ? kScriptNone : script;
}

bool isContextual(uint32_t script) {
    return script == kScriptInherited || script == kScriptCommon || script == kScriptNone;
}

bool kernsWithNeighbours(uint32_t script) {
    return script != kScriptHan && script != kScriptHiragana && script != kScriptKatakanaOrHiragana &&
           script != kScriptKatakana;
}

void setClusterScript(GlyphRun* run, int32_t first, int32_t end, uint32_t script) {
    for (int32_t i = first; i < end; ++i)
        if (run->kind(i) == kElementChar)
            run->setScriptCode(i, script);
}

int32_t clusterEnd(const GlyphRun* run, int32_t i, int32_t end) {
    for (++i; i < end; ++i)
        if (run->position(i) & kBoundaryClusterStart)
            break;
    return i;
}

}  // namespace

void assignScripts(GlyphRun* run, int32_t first, int32_t end) {
    uint32_t current = kScriptNone, firstFound = kScriptLatin;
    bool found = false;
    int32_t leadingEnd = first;  // clusters before the first script met
    for (int32_t i = first; i < end;) {
        if (run->kind(i) == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                assignScripts(nested, 0, nested->len);
            ++i;
            continue;
        }
        int32_t next = clusterEnd(run, i, end);
        uint32_t script = kScriptNone;
        for (int32_t k = i; k < next; ++k) {
            if (run->kind(k) != kElementChar)
                continue;
            uint32_t s = scriptOf(run->code(k));
            if (!isContextual(s)) {
                script = s;
                break;
            }
            if (s == kScriptNone)
                break;
        }
        if (script != kScriptNone) {
            setClusterScript(run, i, next, script);
            current = script;
            if (!found)
                firstFound = script;
            found = true;
        } else if (current != kScriptNone) {
            setClusterScript(run, i, next, current);
        } else {
            leadingEnd = next;
        }
        i = next;
    }
    for (int32_t i = first; i < leadingEnd; ++i)
        if (run->kind(i) == kElementChar)
            run->setScriptCode(i, firstFound);
}

void resolveAutoKerning(GlyphRun* run, int32_t first, int32_t end) {
    bool previousIsChar = false;
    uint32_t previousScript = 0;
    for (int32_t i = first; i < end; ++i) {
        if (run->kind(i) != kElementChar) {
            previousIsChar = false;
            if (run->kind(i) == kElementGroup)
                if (GlyphRun* nested = run->groupRun(i))
                    resolveAutoKerning(nested, 0, nested->len);
            continue;
        }
        uint32_t script = run->scriptCode(i);
        if (run->kerning(i) == 2)
            run->setKerning(i, previousIsChar && kernsWithNeighbours(script) && kernsWithNeighbours(previousScript));
        previousIsChar = true;
        previousScript = script;
    }
}
