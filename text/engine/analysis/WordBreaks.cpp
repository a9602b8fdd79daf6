#include "text/engine/analysis/WordBreaks.h"

namespace {

bool ignorable(uint32_t cls) { return cls == kWordExtend || cls == kWordFormat; }
bool isNewline(uint32_t cls) { return cls == kWordCr || cls == kWordLf || cls == kWordNewline; }
bool midLetter(uint32_t cls) { return cls == kWordMidLetter || cls == kWordMidNumLet; }
bool midNum(uint32_t cls) { return cls == kWordMidNum || cls == kWordMidNumLet; }

// The class of the character that carries the Extend and Format ones
// before i (rule WB4), at index *at; false at the start.
bool previousBase(const uint32_t* classes, size_t i, size_t* at) {
    while (i > 0) {
        --i;
        if (!ignorable(classes[i]) || i == 0 || isNewline(classes[i - 1]) ) {
            *at = i;
            return true;
        }
    }
    return false;
}

// The next class from i on that is not Extend or Format, or kWordOther at
// the end (as nothing there continues a word).
uint32_t nextBase(const uint32_t* classes, size_t count, size_t i, size_t* at) {
    for (; i < count; ++i)
        if (!ignorable(classes[i])) {
            *at = i;
            return classes[i];
        }
    *at = count;
    return kWordOther;
}

}  // namespace

bool isWordBoundary(const uint32_t* classes, size_t count, size_t i) {
    uint32_t a = classes[i - 1], b = classes[i];
    // Inside words and numbers (most positions): letters and digits next
    // to each other never break, whatever surrounds them.
    bool alnumA = a == kWordALetter || a == kWordNumeric, alnumB = b == kWordALetter || b == kWordNumeric;
    if (alnumA && alnumB)
        return false;
    if (a == kWordCr && b == kWordLf)
        return false;
    if (isNewline(a) || isNewline(b))
        return true;
    if (ignorable(b))
        return false;  // WB4: Extend and Format join what comes before
    size_t at = 0;
    if (!previousBase(classes, i, &at))
        return true;
    a = classes[at];
    size_t next = 0;
    uint32_t after = b == kWordOther ? kWordOther : nextBase(classes, count, i + 1, &next);
    uint32_t before = kWordOther;
    size_t beforeAt = 0;
    if (at > 0 && previousBase(classes, at, &beforeAt))
        before = classes[beforeAt];
    if (a == kWordALetter && b == kWordALetter)
        return false;
    if (a == kWordALetter && midLetter(b) && after == kWordALetter)
        return false;
    if (before == kWordALetter && midLetter(a) && b == kWordALetter)
        return false;
    if (a == kWordNumeric && b == kWordNumeric)
        return false;
    if ((a == kWordALetter && b == kWordNumeric) || (a == kWordNumeric && b == kWordALetter))
        return false;
    if (before == kWordNumeric && midNum(a) && b == kWordNumeric)
        return false;
    if (a == kWordNumeric && midNum(b) && after == kWordNumeric)
        return false;
    if (a == kWordKatakana && b == kWordKatakana)
        return false;
    if ((a == kWordALetter || a == kWordNumeric || a == kWordKatakana || a == kWordExtendNumLet) &&
        b == kWordExtendNumLet)
        return false;
    if (a == kWordExtendNumLet && (b == kWordALetter || b == kWordNumeric || b == kWordKatakana))
        return false;
    return true;
}
