// The measure of a line candidate: its natural width and how far it may
// stretch and shrink, by priority, so that fitting can ask whether a line
// fits, how bad a break is and what each gap gets at the chosen break.
// Widths are 21.11 pixels; a position on the priority axis is 21.11 too,
// its integer part the priority level, its fraction how far into it.
#pragma once

#include <climits>
#include <cstdint>

#include "text/engine/layout/FontError.h"

// How one kind of space may vary, in 21.11 fractions of the width it
// governs: between minimum and optimum it shrinks at shrinkPriority,
// between optimum and maximum it stretches at stretchPriority; from
// unlimitedPriority on (−1: never) it stretches without limit.
struct AdjustmentRecord {
    int32_t shrinkPriority;
    int32_t minimum;
    int32_t optimum;
    int32_t maximum;
    int32_t stretchPriority;
    int32_t unlimitedPriority;
};

struct MeasureBand;

struct FitResult {
    FontAllocator* allocator;
    int32_t position;           // negative when shrinking
    int32_t unlimitedPriority;  // INT_MAX when no unlimited stretch was used
    int32_t unlimitedFactor;    // extra stretch per pixel of unlimited width
    int32_t unlimitedAmount;
    int32_t unlimitedWidth;
};

struct LineMeasure {
    FontAllocator* allocator;
    FontError* status;
    int32_t naturalWidth;
    MeasureBand* stretch;
    MeasureBand* shrink;
    int32_t unlimitedPriority;
    MeasureBand* unlimited;  // never filled here
    int32_t unlimitedWidth;

    static LineMeasure* create(FontAllocator* allocator, FontError* status);
    void destroy();
    LineMeasure* clone() const;
    // Copies `from` into `target` (reusing its nodes), or clones when
    // target is null; the copy.
    static LineMeasure* assign(LineMeasure* target, const LineMeasure& from);

    void addWidth(int32_t w) { naturalWidth += w; }
    int32_t width() const { return naturalWidth; }
    void addRecord(const AdjustmentRecord& record, int32_t w);
    // Removes what addRecord(record, w) added, for an estimate that later
    // content corrects (a gap whose neighbours change).
    void takeBack(const AdjustmentRecord& record, int32_t w);
    void resetAdjustments();

    int32_t fitMeasure(int32_t target, FitResult* result, bool skipOdd) const;
    bool fits(int32_t target) const;
    void badness(int32_t target, int32_t* priority, int32_t* amount) const;
};

// The width a gap or element of base width w governed by `record` gets at
// the solved position; `natural` sets it without justification.
int32_t gapValue(const FitResult& fit, const AdjustmentRecord* record, int32_t w, bool natural);
