// Indic syllables (and Khmer's, after its split vowels): prepare gives each
// element a shaping class from its category byte and records joiners as
// join states; layout applies the consonant-form features one by one,
// reorders each syllable into visual order, then applies the presentation
// features.
#include <vector>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/otl/FontLayout.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/IndicCategories.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

constexpr uint32_t kZwj = 0x200D, kZwnj = 0x200C;

bool isJoiner(const GlyphRun* run, int32_t i, int32_t end) {
    return i < end && run->kind(i) == kElementChar && (run->code(i) == kZwj || run->code(i) == kZwnj);
}

int32_t clusterLimit(const GlyphRun* run, int32_t i, int32_t end) {
    for (++i; i < end; ++i)
        if (run->position(i) & kBoundaryClusterStart)
            break;
    return i;
}

// Removes the joiner at i, returning the join state it stands for.
uint32_t takeJoiner(GlyphRun* run, int32_t i, int32_t* limit, int32_t* end) {
    uint32_t state = run->code(i) == kZwj ? kJoinZwj : kJoinZwnj;
    run->remove(i);
    --*limit;
    --*end;
    return state;
}

uint32_t categoryAt(const GlyphRun* run, int32_t i) {
    return run->kind(i) == kElementChar ? indicCategory(run->code(i)) : 0;
}

// Split matras become their sequences; the new end.
int32_t splitMatras(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        uint32_t parts[3];
        int count = run->kind(i) == kElementChar ? splitMatra(run->code(i), parts) : 0;
        if (count > 1) {
            run->replaceWithSequence(i, parts, count);
            end += count - 1;
            i += count - 1;
        }
    }
    return end;
}

// Classes and join states of one syllable [start, *limit); the range end
// follows the joiners removed.
void prepareSyllable(GlyphRun* run, int32_t start, int32_t* limit, int32_t* end) {
    int32_t k = start, shifter = -1, lastVirama = -1;
    bool joinerAfterVirama = false;
    while (k < *limit) {
        uint32_t category = categoryAt(run, k), type = category & 7;
        if (type == kIndicOther || type == kIndicMatra || type == kIndicModifier)
            break;
        run->setShapingClass(k, 1);
        int32_t consonant = k++;
        uint32_t state = kJoinNone;
        bool zwnjBefore = false;
        if (isJoiner(run, k, *limit)) {
            state = takeJoiner(run, k, limit, end);
            zwnjBefore = state == kJoinZwnj;
        }
        run->setLigatureMask(consonant + 1, state);
        if (k < *limit && (categoryAt(run, k) & 7) == kIndicNukta) {
            uint32_t nukta = categoryAt(run, k);
            run->setLigatureMask(k, kJoinNone);
            run->setShapingClass(k, zwnjBefore ? 37 : nukta);
            if ((nukta & 0x47) == 0x45)
                shifter = k;
            ++k;
        }
        if (k < *limit && (categoryAt(run, k) & 7) == kIndicVirama) {
            run->setShapingClass(k, 2);
            lastVirama = k++;
            joinerAfterVirama = false;
            if (isJoiner(run, k, *limit)) {
                run->setLigatureMask(lastVirama, takeJoiner(run, k, limit, end));
                joinerAfterVirama = true;
            }
        }
    }
    int32_t consonantEnd = k;
    if (lastVirama >= 0 && lastVirama == consonantEnd - 1 && !joinerAfterVirama)
        run->setLigatureMask(lastVirama, kJoinZwnj);  // a dead consonant ends the part: no half form
    // Reph: a leading reph former and its virama.
    uint32_t first = categoryAt(run, start);
    if (consonantEnd - start >= 2 && (first & 7) == kIndicConsonant && (first & 0x10) &&
        (categoryAt(run, start + 1) & 7) == kIndicVirama && run->ligatureMask(start + 1) == kJoinNone) {
        run->setShapingClass(start, first);
        run->setShapingClass(start + 1, first);
    }
    // Consonants after a virama that take a below, post or pre-base form.
    int32_t base = consonantEnd - 1;
    for (; base - 1 > start; base -= 2) {
        uint32_t category = categoryAt(run, base), form = category & 0xC7;
        if ((categoryAt(run, base - 1) & 7) != kIndicVirama || run->ligatureMask(base - 1) != kJoinNone ||
            !(form == 0x41 || form == 0x81 || form == 0xC1))
            break;
        run->setShapingClass(base, category & ~0x10u);
        run->setShapingClass(base - 1, category & ~0x10u);
    }
    // A consonant before the base that has a below-base form and follows
    // a virama without joiners may take that form too, with the virama
    // before it: the font's below-base forms decide, as they make the
    // rakar of "त्र्य".
    for (int32_t c = isRephClass(run->shapingClass(start)) ? start + 3 : start + 2; c < base; ++c) {
        uint32_t category = categoryAt(run, c);
        if ((category & 7) != kIndicConsonant || (category & 0xC7) != 0x41 ||
            (categoryAt(run, c - 1) & 7) != kIndicVirama || run->ligatureMask(c - 1) != kJoinNone)
            continue;
        uint32_t preBase = (category & ~0x10u) | kPreBaseBelowFormBit;
        run->setShapingClass(c - 1, preBase);
        run->setShapingClass(c, preBase);
    }
    if (shifter >= 0 && shifter < consonantEnd - 1) {
        run->move(shifter, shifter + 1, consonantEnd - 1);
        shifter = consonantEnd - 1;
    }
    // Vowel part.
    for (k = consonantEnd; k < *limit; ++k) {
        uint32_t category = categoryAt(run, k);
        run->setShapingClass(k, category);
        if ((category & 0x37) == 0x24 && shifter >= 0)
            run->setShapingClass(shifter, 53);  // below the base, out of the above matra's way
        if (isJoiner(run, k + 1, *limit))
            run->setLigatureMask(k + 1, takeJoiner(run, k + 1, limit, end));
    }
}

}  // namespace

int32_t prepareIndic(GlyphRun* run, int32_t first, int32_t end) {
    end = splitMatras(run, first, end);
    for (int32_t i = first; i < end && !run->status;) {
        int32_t limit = clusterLimit(run, i, end);
        if (run->kind(i) == kElementChar && !becomesSpace(run->code(i)))
            prepareSyllable(run, i, &limit, &end);
        i = limit;
    }
    // Separators, the controls left and stray joiners, as everywhere.
    return normaliseControls(run, first, end, kJoinZwj, kJoinZwnj);
}

int32_t prepareKhmer(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        uint32_t c = run->code(i);
        if (run->kind(i) != kElementChar || !(c == 0x17BE || c == 0x17BF || c == 0x17C0 || c == 0x17C4 || c == 0x17C5))
            continue;
        const uint32_t split[2] = {0x17C1, c};
        run->replaceWithSequence(i, split, 2);
        ++end;
        ++i;
    }
    return prepareIndic(run, first, end);
}

int32_t layoutIndic(GlyphRun* run, int32_t first, int32_t end, int32_t resolution) {
    if (first >= end)
        return end;
    SfntFont* font = run->font(first);
    uint32_t tag = scriptTag(run->scriptCode(first));
    if (font && fontHasGSUB(font)) {
        bool oldStyle = false;
        if (!fontHasScript(&run->status, font, true, tag)) {
            tag = oldIndicScriptTag(tag);
            oldStyle = true;
            swapOldStyleForms(run, first, end);
        }
        uint32_t language = languageOpenTypeTag(run->locale(first));
        end = applyIndicFormFeatures(run, font, tag, language, oldStyle, first, end);
        reorderSyllables(run, first, end);
        end = applyIndicPresentationFeatures(run, font, tag, language, first, end);
    } else {
        reorderSyllables(run, first, end);
    }
    return applyFeatures(run, first, end, resolution, tag, nullptr, &kIndicGposFeatures);
}
