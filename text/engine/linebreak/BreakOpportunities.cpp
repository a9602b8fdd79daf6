#include "text/engine/linebreak/BreakOpportunities.h"

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/linebreak/JustifierRules.h"

namespace {

constexpr uint32_t kLineBreakId = 12, kLineBreakCb = 26;

void assignSqueeze(GlyphRun* run, int32_t first, int32_t end, const JustifierRules* rules, uint32_t rotation) {
    for (int32_t i = first; i < end; ++i) {
        uint32_t turns = rotation + run->rotation(i);
        if (run->kind(i) == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                assignSqueeze(nested, 0, nested->len, rules, turns);
        } else if (run->kind(i) == kElementChar) {
            run->setSqueeze(i, rules->ops->squeezeClass(rules, run->code(i), turns & 1));
        }
    }
}

void assignBreakClasses(GlyphRun* run, int32_t first, int32_t end, const JustifierRules* rules) {
    for (int32_t i = first; i < end;) {
        uint32_t kind = run->kind(i);
        if (kind != kElementChar) {
            run->setBreakClass(i, kind == kElementGraphic ? kBreakGraphic : kind == kElementGroup ? kBreakGroup
                                                                                                  : kBreakOrdinary);
            ++i;
            continue;
        }
        int32_t stretch = i;
        while (i < end && run->kind(i) == kElementChar)
            ++i;
        rules->ops->assignClasses(rules, run, stretch, i);
    }
}

struct RunClasses {
    CharClassSource source;
    const GlyphRun* run;
    int32_t first;
    const JustifierRules* rules;
};

uint32_t classAt(const CharClassSource* source, size_t position) {
    const auto* self = reinterpret_cast<const RunClasses*>(source);
    int32_t i = self->first + int32_t(position);
    uint32_t kind = self->run->kind(i);
    if (kind == kElementGroup)
        return kLineBreakId;
    if (kind != kElementChar)
        return kLineBreakCb;
    uint32_t c = self->run->code(i);
    return self->rules->lineBreakClass ? self->rules->lineBreakClass(c) : lineBreakClass(c);
}

}  // namespace

void findBreakOpportunities(GlyphRun* run, int32_t first, int32_t end, const JustifierRules* rules) {
    if (run->status || first > end)
        return;
    assignSqueeze(run, first, end, rules, 0);
    assignBreakClasses(run, first, end, rules);
    if (run->status)
        return;
    RunClasses classes{{classAt, nullptr}, run, first, rules};
    size_t count = size_t(end - first);
    for (size_t at = 0; at < count;) {
        int32_t kind = 0;
        size_t next = nextLineBreak(at, count, &classes.source, &kind);
        if (next <= at)
            break;
        int32_t b = first + int32_t(next);
        if (run->breakOpportunity(b) == 0)
            run->setBreakOpportunity(b, kind == kLineBreakMandatory ? 3 : 2);
        at = next;
    }
    for (int32_t b = first; b <= end; ++b)
        if (run->breakOpportunity(b) == 0)
            run->setBreakOpportunity(b, 1);
    run->setBreakOpportunity(end, 3);
}
