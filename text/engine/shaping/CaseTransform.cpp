#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/DefaultShaping.h"

int32_t applyCaseTransform(GlyphRun* run, int32_t first, int32_t end, int32_t mode) {
    if (mode == kCaseTransformNone)
        return end;
    for (int32_t i = first; i < end && !run->status;) {
        if (run->kind(i) != kElementChar) {
            ++i;
            continue;
        }
        uint32_t c = run->code(i), mapped[3];
        bool turkic = languageUsesTurkicCasing(run->locale(i));
        int count = mode == kCaseTransformLower ? toLowerFull(c, mapped, turkic) : toUpperFull(c, mapped, turkic);
        uint32_t caseMode = mode == kCaseTransformUpper ? 2 : mode == kCaseTransformLower ? 0 : 3;
        if (mode == kCaseTransformSmallCapitals && count == 1 && mapped[0] == c)
            caseMode = 0;  // already a capital: it stays full size
        if (count > 1)
            run->replaceWithSequence(i, mapped, count);
        else if (count == 1)
            run->setCode(i, mapped[0]);
        int32_t n = count > 1 ? count : 1;
        for (int32_t k = i; k < i + n && k < run->len; ++k)
            run->setCaseMode(k, caseMode);
        i += n;
        end += n - 1;
    }
    return end;
}
