#include "text/engine/otl/LookupDigest.h"

#include "text/engine/otl/LayoutTables.h"

namespace {

constexpr int kShifts[3] = {0, 4, 9};
constexpr LookupDigest kEverything = {{~uint64_t(0), ~uint64_t(0), ~uint64_t(0)}};

void addRange(LookupDigest* d, uint32_t first, uint32_t last) {
    for (int k = 0; k < 3; ++k) {
        uint32_t a = first >> kShifts[k], b = last >> kShifts[k];
        if (b - a >= 63) {
            d->masks[k] = ~uint64_t(0);
            continue;
        }
        for (uint32_t v = a; v <= b; ++v)
            d->masks[k] |= uint64_t(1) << (v & 63);
    }
}

// Adds a coverage table; false when it is not one the digest can read.
bool addCoverage(LookupDigest* d, TableStream* t, FontError* err, uint32_t offset) {
    uint32_t format = t->readU16(t, err, offset);
    uint32_t count = t->readU16(t, err, offset + 2);
    if (format == 1) {
        for (uint32_t i = 0; i < count && !*err; ++i) {
            uint32_t g = t->readU16(t, err, offset + 4 + 2 * i);
            addRange(d, g, g);
        }
    } else if (format == 2) {
        for (uint32_t i = 0; i < count && !*err; ++i) {
            uint32_t at = offset + 4 + 6 * i;
            uint32_t start = t->readU16(t, err, at), end = t->readU16(t, err, at + 2);
            if (start > end)
                return false;
            addRange(d, start, end);
        }
    } else {
        return false;
    }
    return !*err;
}

// Subtable kinds whose coverage table sits at offset 2 of the subtable.
bool coverageAtTwo(bool gsub, uint32_t type, uint32_t format) {
    if (gsub)
        return (type >= 1 && type <= 4 && (format == 1 || (type == 1 && format == 2))) ||
               ((type == 5 || type == 6) && (format == 1 || format == 2));
    return ((type == 1 || type == 2) && (format == 1 || format == 2)) || (type >= 3 && type <= 6 && format == 1) ||
           ((type == 7 || type == 8) && (format == 1 || format == 2));
}

}  // namespace

LookupDigest lookupDigest(TableStream* t, uint32_t lookup, bool gsub) {
    // The digest reads on a scratch error word: a fault is reported by the
    // subtable itself when it is tried.
    FontError scratch = 0;
    LookupDigest d = {{0, 0, 0}};
    uint32_t type = t->readU16(t, &scratch, lookup);
    uint32_t count = t->readU16(t, &scratch, lookup + 4);
    for (uint32_t k = 0; k < count && !scratch; ++k) {
        uint32_t offset = t->readU16(t, &scratch, lookup + 6 + 2 * k);
        if (!offset)
            continue;
        uint32_t subtable = lookup + offset, subtableType = type;
        if ((gsub && type == 7) || (!gsub && type == 9)) {
            if (t->readU16(t, &scratch, subtable) != 1)
                return kEverything;
            subtableType = t->readU16(t, &scratch, subtable + 2);
            subtable = extensionSubtable(t, &scratch, subtable);
        }
        uint32_t format = t->readU16(t, &scratch, subtable);
        uint32_t coverage = 0;
        if (coverageAtTwo(gsub, subtableType, format))
            coverage = subtable + t->readU16(t, &scratch, subtable + 2);
        else if (format == 3 &&
                 (gsub ? subtableType == 5 || subtableType == 6 : subtableType == 7 || subtableType == 8))
            coverage = firstInputCoverage(t, &scratch, subtable, subtableType == (gsub ? 6u : 8u));
        if (scratch || !coverage || !addCoverage(&d, t, &scratch, coverage))
            return kEverything;
    }
    return scratch ? kEverything : d;
}
