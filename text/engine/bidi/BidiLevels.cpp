// The level resolution keeps the embedding controls in the sequence as BN
// (with the level after their own effect) instead of removing them, and
// skips them wherever the weak and neutral rules look for a neighbour.
#include "text/engine/bidi/BidiLevels.h"

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

constexpr uint32_t kSiteBidiArrays = 1;

bool isCounted(uint32_t kind) { return kind != kElementGroup; }

// Calls visit(run, index) for every counted element of [first, end) in
// order, descending into groups over their whole nested length.
template <typename Visit>
void eachCounted(const GlyphRun* run, int32_t first, int32_t end, Visit&& visit) {
    for (int32_t i = first; i < end; ++i) {
        if (run->kind(i) == kElementGroup) {
            const GlyphRun* nested = run->groupRun(i);
            if (nested)
                eachCounted(nested, 0, nested->len, visit);
        } else if (isCounted(run->kind(i))) {
            visit(run, i);
        }
    }
}

struct Override {
    uint8_t override;  // 0 none, else kBidiL or kBidiR
    uint8_t level;
};

// Rules X1-X9: the class and explicit level of every counted element.
void explicitLevels(const GlyphRun* run, int32_t first, int32_t end, int32_t paragraphLevel, int32_t* classes,
                    int32_t* levels) {
    Override stack[64];
    int32_t depth = 0, overflow = 0, level = paragraphLevel, override = 0, n = 0;
    eachCounted(run, first, end, [&](const GlyphRun* r, int32_t i) {
        uint32_t kind = r->kind(i);
        int32_t cls = kind == kElementChar ? int32_t(bidiClass(r->code(i))) : kBidiWS;
        switch (cls) {
        case kBidiRLE:
        case kBidiRLO:
            if (level > kBidiMaxLevel - 1) {
                ++overflow;
            } else {
                stack[depth++] = {uint8_t(override), uint8_t(level)};
                level = (level & 1) ? level + 2 : level + 1;
                override = cls == kBidiRLO ? kBidiR : 0;
            }
            cls = kBidiBN;
            break;
        case kBidiLRE:
        case kBidiLRO:
            if (level >= kBidiMaxLevel - 1) {
                ++overflow;
            } else {
                stack[depth++] = {uint8_t(override), uint8_t(level)};
                level = (level & 1) ? level + 1 : level + 2;
                override = cls == kBidiLRO ? kBidiL : 0;
            }
            cls = kBidiBN;
            break;
        case kBidiPDF:
            if (overflow > 0) {
                --overflow;
            } else if (depth > 0) {
                --depth;
                level = stack[depth].level;
                override = stack[depth].override;
            }
            cls = kBidiBN;
            break;
        default:
            if (override)
                cls = override;
            break;
        }
        classes[n] = cls;
        levels[n] = level;
        ++n;
    });
}

// The previous or next element of [start, limit) that is not BN, or -1.
int32_t previousNonBn(const int32_t* classes, int32_t i, int32_t start) {
    for (--i; i >= start; --i)
        if (classes[i] != kBidiBN)
            return i;
    return -1;
}
int32_t nextNonBn(const int32_t* classes, int32_t i, int32_t limit) {
    for (++i; i < limit; ++i)
        if (classes[i] != kBidiBN)
            return i;
    return -1;
}

// Rules W1-W7 on one level run [start, limit) with its start type.
void resolveWeak(int32_t* c, int32_t start, int32_t limit, int32_t sos) {
    for (int32_t i = start; i < limit; ++i) {  // W1
        if (c[i] == kBidiNSM) {
            int32_t p = previousNonBn(c, i, start);
            c[i] = p < 0 ? sos : c[p];
        }
    }
    int32_t strong = sos;
    for (int32_t i = start; i < limit; ++i) {  // W2
        if (c[i] == kBidiL || c[i] == kBidiR || c[i] == kBidiAL)
            strong = c[i];
        else if (c[i] == kBidiEN && strong == kBidiAL)
            c[i] = kBidiAN;
    }
    for (int32_t i = start; i < limit; ++i)  // W3
        if (c[i] == kBidiAL)
            c[i] = kBidiR;
    for (int32_t i = start; i < limit; ++i) {  // W4
        if (c[i] != kBidiCS && c[i] != kBidiES)
            continue;
        int32_t p = previousNonBn(c, i, start), q = nextNonBn(c, i, limit);
        if (p < 0 || q < 0 || c[p] != c[q])
            continue;
        if (c[p] == kBidiEN)
            c[i] = kBidiEN;
        else if (c[p] == kBidiAN && c[i] == kBidiCS)
            c[i] = kBidiAN;
    }
    for (int32_t i = start; i < limit;) {  // W5: ET (and BN among them) next to EN
        if (c[i] != kBidiET && c[i] != kBidiBN) {
            ++i;
            continue;
        }
        int32_t j = i;
        bool hasEt = false;
        while (j < limit && (c[j] == kBidiET || c[j] == kBidiBN))
            hasEt |= c[j++] == kBidiET;
        bool nextToEn = (i > start && c[i - 1] == kBidiEN) || (j < limit && c[j] == kBidiEN);
        if (hasEt && nextToEn)
            for (int32_t k = i; k < j; ++k)
                if (c[k] == kBidiET)
                    c[k] = kBidiEN;
        i = j;
    }
    for (int32_t i = start; i < limit; ++i)  // W6
        if (c[i] == kBidiES || c[i] == kBidiET || c[i] == kBidiCS)
            c[i] = kBidiON;
    strong = sos;
    for (int32_t i = start; i < limit; ++i) {  // W7
        if (c[i] == kBidiL || c[i] == kBidiR)
            strong = c[i];
        else if (c[i] == kBidiEN && strong == kBidiL)
            c[i] = kBidiL;
    }
}

bool isNeutral(int32_t cls) { return cls == kBidiB || cls == kBidiBN || cls == kBidiON || cls == kBidiWS; }

// Numbers count as right-to-left for the neutrals around them.
int32_t strongDirection(int32_t cls) { return cls == kBidiEN || cls == kBidiAN ? kBidiR : cls; }

// Rules N1-N2 on one level run: neutrals between equal directions take it,
// the others the direction of their level.
void resolveNeutrals(int32_t* c, int32_t start, int32_t limit, int32_t sos, int32_t eos, int32_t level) {
    int32_t embedding = (level & 1) ? kBidiR : kBidiL;
    for (int32_t i = start; i < limit;) {
        if (!isNeutral(c[i])) {
            ++i;
            continue;
        }
        int32_t j = i;
        bool onlyBn = true;
        while (j < limit && isNeutral(c[j]))
            onlyBn &= c[j++] == kBidiBN;
        if (!onlyBn) {
            int32_t before = i > start ? strongDirection(c[i - 1]) : sos;
            int32_t after = j < limit ? strongDirection(c[j]) : eos;
            int32_t direction = before == after && (before == kBidiL || before == kBidiR) ? before : embedding;
            for (int32_t k = i; k < j; ++k)
                if (c[k] != kBidiBN)
                    c[k] = direction;
        }
        i = j;
    }
}

// Rules I1-I2.
int32_t implicitLevel(int32_t cls, int32_t level) {
    if ((level & 1) == 0)
        return cls == kBidiR ? level + 1 : (cls == kBidiAN || cls == kBidiEN) ? level + 2 : level;
    return (cls == kBidiL || cls == kBidiEN || cls == kBidiAN) ? level + 1 : level;
}

void writeLevels(GlyphRun* run, int32_t first, int32_t end, int32_t paragraphLevel, const int32_t* levels,
                 int32_t* n) {
    for (int32_t i = first; i < end; ++i) {
        run->setParagraphLevel(i, uint32_t(paragraphLevel));
        if (run->kind(i) == kElementGroup) {
            run->setResolvedLevel(i, uint32_t(paragraphLevel));
            if (GlyphRun* nested = run->groupRun(i))
                writeLevels(nested, 0, nested->len, paragraphLevel, levels, n);
        } else {
            run->setResolvedLevel(i, uint32_t(levels[(*n)++]));
        }
    }
}

}  // namespace

bool isLeftToRightOnly(const GlyphRun* run, int32_t first, int32_t end) {
    bool rightToLeft = false;
    eachCounted(run, first, end, [&](const GlyphRun* r, int32_t i) {
        if (rightToLeft || r->kind(i) != kElementChar)
            return;
        uint32_t c = r->code(i);
        if (c < 0x0590)
            return;  // below every range that follows
        rightToLeft |= (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                       (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) ||
                       (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
    });
    return !rightToLeft;
}

int32_t firstStrongLevel(const GlyphRun* run, int32_t first, int32_t end) {
    int32_t found = -1;
    eachCounted(run, first, end, [&](const GlyphRun* r, int32_t i) {
        if (found >= 0 || r->kind(i) != kElementChar)
            return;
        uint32_t cls = bidiClass(r->code(i));
        if (cls == kBidiL)
            found = 0;
        else if (cls == kBidiR || cls == kBidiAL)
            found = 1;
    });
    return found;
}

void resolveBidiLevels(GlyphRun* run, int32_t first, int32_t end, int32_t baseLevel) {
    if (run->status || first >= end)
        return;
    int32_t paragraphLevel = baseLevel;
    if (baseLevel != 0 && baseLevel != 1)
        paragraphLevel = firstStrongLevel(run, first, end) == 1 ? 1 : 0;

    int32_t count = 0;
    eachCounted(run, first, end, [&](const GlyphRun*, int32_t) { ++count; });
    FontAllocator* allocator = run->allocator;
    size_t bytes = size_t(count > 0 ? count : 1) * sizeof(int32_t);
    auto* classes = static_cast<int32_t*>(allocator->alloc(allocator, bytes));
    auto* levels = static_cast<int32_t*>(allocator->alloc(allocator, bytes));
    if (!classes || !levels) {
        allocator->free(allocator, classes);
        allocator->free(allocator, levels);
        setStatus(&run->status, kFontKindOutOfMemory, kFontModuleBidi, kSiteBidiArrays);
        return;
    }

    explicitLevels(run, first, end, paragraphLevel, classes, levels);
    for (int32_t start = 0; start < count;) {
        int32_t level = levels[start], limit = start + 1;
        while (limit < count && levels[limit] == level)
            ++limit;
        int32_t before = start > 0 ? levels[start - 1] : paragraphLevel;
        int32_t after = limit < count ? levels[limit] : paragraphLevel;
        int32_t sos = ((level > before ? level : before) & 1) ? kBidiR : kBidiL;
        int32_t eos = ((level > after ? level : after) & 1) ? kBidiR : kBidiL;
        resolveWeak(classes, start, limit, sos);
        resolveNeutrals(classes, start, limit, sos, eos, level);
        for (int32_t i = start; i < limit; ++i)
            levels[i] = implicitLevel(classes[i], level);
        start = limit;
    }
    // The classes are resolved now: BN and S are told by their own class
    // again, read back from the characters.
    int32_t n = 0;
    eachCounted(run, first, end, [&](const GlyphRun* r, int32_t i) {
        uint32_t cls = r->kind(i) == kElementChar ? bidiClass(r->code(i)) : uint32_t(kBidiWS);
        bool embedding = cls == kBidiRLE || cls == kBidiRLO || cls == kBidiLRE || cls == kBidiLRO || cls == kBidiPDF;
        if (cls == kBidiBN || embedding)
            levels[n] = n > 0 ? levels[n - 1] : paragraphLevel;
        else if (cls == kBidiS)
            levels[n] = paragraphLevel;
        ++n;
    });
    n = 0;
    writeLevels(run, first, end, paragraphLevel, levels, &n);
    allocator->free(allocator, classes);
    allocator->free(allocator, levels);
}
