#include "text/engine/linebreak/LineMeasure.h"

#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"

struct MeasureBand {
    int32_t length;
    int32_t amount;
    MeasureBand* next;
};

namespace {

constexpr uint32_t kModuleMeasure = kFontModuleGlyphRun;
constexpr uint32_t kSiteBand = 0x200;
constexpr int32_t kLevel = 2048;  // one priority level on the axis
// Allocator switch 0: odd priority levels wait for justification.
constexpr int kSwitchSkipOdd = 0;

MeasureBand* newBand(const LineMeasure* m, int32_t length, int32_t amount) {
    auto* band = static_cast<MeasureBand*>(m->allocator->alloc(m->allocator, sizeof(MeasureBand)));
    if (!band) {
        setStatus(m->status, kFontKindOutOfMemory, kModuleMeasure, kSiteBand);
        return nullptr;
    }
    *band = {length, amount, nullptr};
    return band;
}

void freeBands(FontAllocator* allocator, MeasureBand* band) {
    while (band) {
        MeasureBand* next = band->next;
        allocator->free(allocator, band);
        band = next;
    }
}

// Splits the band at `at` units into it; the second part follows it.
bool split(const LineMeasure* m, MeasureBand* band, int32_t at) {
    int32_t firstAmount = fixMulDiv(band->amount, at, band->length);
    MeasureBand* rest = newBand(m, band->length - at, band->amount - firstAmount);
    if (!rest)
        return false;
    rest->next = band->next;
    band->next = rest;
    band->length = at;
    band->amount = firstAmount;
    return true;
}

// Spreads `amount` evenly over [from, to) of the axis.
void addBand(const LineMeasure* m, MeasureBand** list, int32_t from, int32_t to, int32_t amount) {
    int32_t total = amount, span = to - from, position = 0;
    MeasureBand** link = list;
    while (*link && position < to) {
        MeasureBand* band = *link;
        int32_t end = position + band->length;
        if (end <= from) {
            position = end;
            link = &band->next;
            continue;
        }
        if (position < from) {
            if (!split(m, band, from - position))
                return;
            position = from;
            link = &band->next;
            continue;
        }
        if (end > to && !split(m, band, to - position))
            return;
        end = position + band->length;
        int32_t share = end >= to ? amount : fixMulDiv(total, band->length, span);
        band->amount += share;
        amount -= share;
        position = end;
        link = &band->next;
    }
    if (position >= to)
        return;
    if (position < from) {
        MeasureBand* gap = newBand(m, from - position, 0);
        if (!gap)
            return;
        *link = gap;
        link = &gap->next;
        position = from;
    }
    if (MeasureBand* band = newBand(m, to - position, amount))
        *link = band;
}

MeasureBand* copyBands(const LineMeasure* m, const MeasureBand* from, MeasureBand* reuse) {
    MeasureBand* head = nullptr;
    MeasureBand** link = &head;
    for (; from; from = from->next) {
        MeasureBand* band = reuse;
        if (band)
            reuse = reuse->next;
        else if (!(band = newBand(m, 0, 0)))
            break;
        *band = {from->length, from->amount, nullptr};
        *link = band;
        link = &band->next;
    }
    freeBands(m->allocator, reuse);
    return head;
}

// Walks a list using up `excess`; the excess left, with the position
// reached (in axis units, always positive here).
int32_t walk(const MeasureBand* band, int32_t excess, bool skipOdd, int32_t* position) {
    int32_t at = 0;
    for (; band && excess > 0; band = band->next) {
        bool odd = (at / kLevel) & 1;
        if (skipOdd && odd) {
            at += band->length;
            continue;
        }
        if (band->amount > excess) {
            at += fixMulDiv(band->length, excess, band->amount);
            excess = 0;
            break;
        }
        excess -= band->amount;
        at += band->length;
    }
    *position = at;
    return excess;
}

}  // namespace

LineMeasure* LineMeasure::create(FontAllocator* allocator, FontError* status) {
    auto* m = static_cast<LineMeasure*>(allocator->alloc(allocator, sizeof(LineMeasure)));
    if (!m) {
        setStatus(status, kFontKindOutOfMemory, kModuleMeasure, kSiteBand + 1);
        return nullptr;
    }
    *m = {allocator, status, 0, nullptr, nullptr, INT_MAX, nullptr, 0};
    return m;
}

void LineMeasure::destroy() {
    freeBands(allocator, stretch);
    freeBands(allocator, shrink);
    allocator->free(allocator, this);
}

LineMeasure* LineMeasure::clone() const { return assign(nullptr, *this); }

LineMeasure* LineMeasure::assign(LineMeasure* target, const LineMeasure& from) {
    if (!target && !(target = create(from.allocator, from.status)))
        return nullptr;
    if (target == &from)
        return target;
    target->naturalWidth = from.naturalWidth;
    target->unlimitedPriority = from.unlimitedPriority;
    target->unlimitedWidth = from.unlimitedWidth;
    target->stretch = copyBands(target, from.stretch, target->stretch);
    target->shrink = copyBands(target, from.shrink, target->shrink);
    return target;
}

void LineMeasure::addRecord(const AdjustmentRecord& record, int32_t w) {
    naturalWidth += fixMul11(w, record.optimum);
    if (record.unlimitedPriority != -1) {
        if (record.unlimitedPriority < unlimitedPriority) {
            unlimitedPriority = record.unlimitedPriority;
            unlimitedWidth = 0;
        }
        if (record.unlimitedPriority == unlimitedPriority)
            unlimitedWidth += w;
    }
    if (record.maximum != record.optimum && record.stretchPriority >= 0)
        addBand(this, &stretch, record.stretchPriority * kLevel, (record.stretchPriority + 1) * kLevel,
                fixMul11(w, record.maximum - record.optimum));
    if (record.minimum != record.optimum && record.shrinkPriority >= 0)
        addBand(this, &shrink, record.shrinkPriority * kLevel, (record.shrinkPriority + 1) * kLevel,
                fixMul11(w, record.optimum - record.minimum));
}

void LineMeasure::takeBack(const AdjustmentRecord& record, int32_t w) {
    naturalWidth -= fixMul11(w, record.optimum);
    if (record.unlimitedPriority != -1 && record.unlimitedPriority == unlimitedPriority)
        unlimitedWidth = unlimitedWidth > w ? unlimitedWidth - w : 0;
    if (record.maximum != record.optimum && record.stretchPriority >= 0)
        addBand(this, &stretch, record.stretchPriority * kLevel, (record.stretchPriority + 1) * kLevel,
                -fixMul11(w, record.maximum - record.optimum));
    if (record.minimum != record.optimum && record.shrinkPriority >= 0)
        addBand(this, &shrink, record.shrinkPriority * kLevel, (record.shrinkPriority + 1) * kLevel,
                -fixMul11(w, record.optimum - record.minimum));
}

void LineMeasure::resetAdjustments() {
    freeBands(allocator, stretch);
    freeBands(allocator, shrink);
    stretch = shrink = nullptr;
    unlimitedPriority = INT_MAX;
    unlimitedWidth = 0;
}

int32_t LineMeasure::fitMeasure(int32_t target, FitResult* result, bool skipOdd) const {
    *result = {allocator, 0, INT_MAX, 0, 0, 0};
    int32_t excess = naturalWidth - target, position = 0;
    if (excess == 0)
        return target;
    if (excess > 0) {
        int32_t left = walk(shrink, excess, skipOdd, &position);
        result->position = -position;
        return target + left;
    }
    int32_t left = walk(stretch, -excess, skipOdd, &position);
    result->position = position;
    // Zero-width elements offer no unlimited stretch to share out.
    if (left > 0 && unlimitedPriority != INT_MAX && unlimitedWidth > 0) {
        result->unlimitedPriority = unlimitedPriority;
        result->unlimitedFactor = fixDiv11(left, unlimitedWidth);
        result->unlimitedAmount = left;
        result->unlimitedWidth = unlimitedWidth;
        return target;
    }
    return target - left;
}

bool LineMeasure::fits(int32_t target) const {
    FitResult result;
    bool skipOdd = allocator->query && allocator->query(allocator, kSwitchSkipOdd) == 1;
    return fitMeasure(target, &result, skipOdd) <= target;
}

void LineMeasure::badness(int32_t target, int32_t* priority, int32_t* amount) const {
    FitResult result;
    bool skipOdd = allocator->query && allocator->query(allocator, kSwitchSkipOdd) == 1;
    int32_t reached = fitMeasure(target, &result, skipOdd);
    if (reached == target) {
        if (result.unlimitedPriority != INT_MAX) {
            *priority = result.unlimitedPriority + 1;
            *amount = result.unlimitedFactor;
        } else {
            *priority = 0;
            *amount = std::abs(result.position);
        }
        return;
    }
    *priority = INT_MAX;
    *amount = reached < target ? target - reached : INT_MAX;
}

int32_t gapValue(const FitResult& fit, const AdjustmentRecord* record, int32_t w, bool natural) {
    if (!record)
        return 0;
    if (natural)
        return fixMul11(w, record->optimum);
    int32_t p = fit.position, factor;
    if (p >= 0) {
        int32_t start = record->stretchPriority * kLevel;
        factor = p < start             ? record->optimum
                 : p < start + kLevel ? record->optimum + fixMul11(p - start, record->maximum - record->optimum)
                                      : record->maximum;
    } else {
        int32_t start = record->shrinkPriority * kLevel;
        factor = -p < start             ? record->optimum
                 : -p < start + kLevel ? record->optimum - fixMul11(-p - start, record->optimum - record->minimum)
                                       : record->minimum;
    }
    int32_t value = fixMul11(w, factor);
    if (fit.unlimitedPriority != INT_MAX && record->unlimitedPriority == fit.unlimitedPriority &&
        fit.unlimitedWidth > 0)
        value += fixMulDiv(w, fit.unlimitedAmount, fit.unlimitedWidth);
    return value;
}
