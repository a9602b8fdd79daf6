// DisplacementMapFilter: each pixel of the object fetched from elsewhere,
// moved by two channels of a map bitmap (128 meaning no move), bilinearly
// with 1/256-pixel precision. Fetches from outside the object are wrapped,
// clamped, left undisplaced or replaced by a colour, by mode; only the
// colour mode draws outside the object.
#pragma once

#include <cstdint>

#include "display/filters/DisplayFilter.h"

class BitmapDataImpl;
class SBitmapCore;
struct SBitmapCoreHandle;

class DisplacementMapFilter final : public DisplayFilter {
public:
    enum Mode : int32_t { kWrap = 0, kClamp = 1, kIgnore = 2, kColor = 3 };
    // Component codes: which channel moves along an axis.
    enum Component : int32_t { kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8 };

    DisplacementMapFilter() = default;
    ~DisplacementMapFilter() override;

    int32_t filterType() const override { return kDisplacementMap; }
    const char* scriptClassName() const override { return "zarvo.filters.DisplacementMapFilter"; }
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* map,
                             const SRECT& mapRect) const override;

    // The map: a use of the bitmap's pixels (null: none). The cached maxima
    // go stale.
    void setMap(SBitmapCore* bitmap);
    SBitmapCore* map() const;
    // The map as a BitmapData's record, which the filter references while
    // it keeps it (the record's own pixels are then the map).
    void setMapRecord(BitmapDataImpl* record);
    // The record set with setMapRecord; null when the map is a bare core.
    BitmapDataImpl* mapRecord() const { return m_record; }
    // Copies the parameters and takes a use of the other's map (and a
    // reference on its record); the maxima are measured again.
    void assign(const DisplacementMapFilter& other);
    // Measures the largest |channel - 128| of each component over the map.
    void computeMaxima() const;
    void markMaximaStale() { m_maxValid = false; }
    // The largest |channel - 128| of each component, measured when stale.
    void largestDisplacements(int32_t& x, int32_t& y) const;

    // The channel shift of a component code; -1 for a code that names no
    // single channel.
    static int32_t channelShift(int32_t component);
    // "wrap", "clamp", "ignore", "color"; "unknown" for other values.
    static const char* modeName(int32_t mode);
    // ASCII capitals folded: "clamp" 1, "color" 3, "ignore" 2, anything else 0.
    static int32_t modeFromText(const char* text);

    int32_t mapPointX = 0, mapPointY = 0;  // the map's top-left over the object, unscaled pixels
    int32_t componentX = 0, componentY = 0;
    float scaleX = 0, scaleY = 0;  // -65535..65535: pixels for a channel difference of 256
    int32_t mode = kWrap;
    uint32_t color = 0;  // 0xAARRGGBB, straight

private:
    // The growth of the colour mode, in pixels.
    void growthOf(FilterScale scale, int32_t& gx, int32_t& gy) const;

    // Takes a use of the core's pixels in place of the old map's.
    void holdMap(SBitmapCore* bitmap);

    SBitmapCoreHandle* m_map = nullptr;
    BitmapDataImpl* m_record = nullptr;  // referenced
    mutable uint32_t m_premultipliedColor = 0;
    mutable int32_t m_maxDisplacementX = 0;
    mutable int32_t m_maxDisplacementY = 0;
    mutable bool m_maxValid = false;
};
