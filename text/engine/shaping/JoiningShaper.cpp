#include "text/engine/font/TableStream.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/FeatureConditions.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

enum JoiningType : uint32_t { kJoiningNone = 0, kJoiningCausing = 1, kJoiningTransparent = 2, kJoiningDual = 3, kJoiningLeft = 4, kJoiningRight = 5 };
enum JoiningForm : uint32_t { kFormIsolated = 0, kFormInitial = 1, kFormMedial = 2, kFormFinal = 3, kFormTransparent = 4 };

using featurecond::shapingClassIs;

constexpr FeatureRecord kJoiningGsub[] = {
    {sfntTag("init"), shapingClassIs, kFormInitial, 0, 0}, {sfntTag("medi"), shapingClassIs, kFormMedial, 0, 0},
    {sfntTag("fina"), shapingClassIs, kFormFinal, 0, 0},   {sfntTag("isol"), shapingClassIs, kFormIsolated, 0, 0},
    {sfntTag("calt"), nullptr, 0, 0, 0},                   {sfntTag("cswh"), nullptr, 0, 0, 0},
    {sfntTag("mset"), nullptr, 0, 0, 0},
};
constexpr FeatureRecord kJoiningGpos[] = {{sfntTag("curs"), nullptr, 0, 0, 0}};
constexpr FeatureRecordList kJoiningGsubList = {kJoiningGsub, 7};
constexpr FeatureRecordList kJoiningGposList = {kJoiningGpos, 1};

}  // namespace

int32_t prepareJoining(GlyphRun* run, int32_t first, int32_t end) {
    int32_t previous = -1;
    uint32_t previousType = kJoiningNone;
    bool previousJoinsBefore = false;
    for (int32_t i = first; i <= end; ++i) {
        bool character = i < end && run->kind(i) == kElementChar;
        // Nonspacing marks take no advance (markZeroAdvance, in this pass).
        if (character && isNonspacingMark(run->code(i)))
            run->setZeroAdvance(i, true);
        uint32_t type = character ? joiningType(run->code(i)) : kJoiningNone;
        if (type == kJoiningTransparent) {
            run->setShapingClass(i, kFormTransparent);
            continue;
        }
        bool joins = (type == kJoiningCausing || type == kJoiningDual || type == kJoiningRight) &&
                     (previousType == kJoiningCausing || previousType == kJoiningDual || previousType == kJoiningLeft);
        if (previous >= 0) {
            uint32_t form = joins ? (previousJoinsBefore ? kFormMedial : kFormInitial)
                                  : (previousJoinsBefore ? kFormFinal : kFormIsolated);
            run->setShapingClass(previous, form);
        }
        previous = character ? i : -1;
        previousType = type;
        previousJoinsBefore = joins;
    }
    return normaliseControls(run, first, end, 0, 0);
}

int32_t layoutJoining(GlyphRun* run, int32_t first, int32_t end, int32_t resolution) {
    if (first >= end)
        return end;
    return applyFeatures(run, first, end, resolution, scriptTag(run->scriptCode(first)), &kJoiningGsubList,
                         &kJoiningGposList);
}

int32_t prepareHebrew(GlyphRun* run, int32_t first, int32_t end) {
    markZeroAdvance(run, first, end);
    return defaultPrepare(run, first, end);
}
