#include "display/filters/DisplacementMapFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/geometry/ColorAlpha.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"

DisplacementMapFilter::~DisplacementMapFilter() {
    setMap(nullptr);
}

void DisplacementMapFilter::holdMap(SBitmapCore* bitmap) {
    if (m_map != nullptr) {
        SBitmapCoreHandle::release(m_map, false);
    }
    m_map = bitmap != nullptr ? bitmap->acquireHandle() : nullptr;
    m_maxValid = false;
}

void DisplacementMapFilter::setMap(SBitmapCore* bitmap) {
    holdMap(bitmap);
    if (m_record != nullptr) {
        m_record->release(nullptr);
        m_record = nullptr;
    }
}

void DisplacementMapFilter::setMapRecord(BitmapDataImpl* record) {
    // The new reference comes first: the record may be the one held.
    if (record != nullptr) {
        record->addRef(nullptr);
    }
    holdMap(record);
    BitmapDataImpl* old = m_record;
    m_record = record;
    if (old != nullptr) {
        old->release(nullptr);
    }
}

SBitmapCore* DisplacementMapFilter::map() const {
    return m_map != nullptr ? m_map->core : nullptr;
}

void DisplacementMapFilter::assign(const DisplacementMapFilter& other) {
    if (other.m_record != nullptr) {
        setMapRecord(other.m_record);
    } else {
        setMap(other.map());
    }
    mapPointX = other.mapPointX;
    mapPointY = other.mapPointY;
    componentX = other.componentX;
    componentY = other.componentY;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    mode = other.mode;
    color = other.color;
    m_premultipliedColor = other.m_premultipliedColor;
    m_maxDisplacementX = other.m_maxDisplacementX;
    m_maxDisplacementY = other.m_maxDisplacementY;
}

DisplayFilter* DisplacementMapFilter::clone() const {
    auto* copy = new DisplacementMapFilter();
    copy->assign(*this);
    return copy;
}

bool DisplacementMapFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != kDisplacementMap) {
        return false;
    }
    const auto& o = static_cast<const DisplacementMapFilter&>(other);
    return map() == o.map() && mapPointX == o.mapPointX && mapPointY == o.mapPointY &&
           componentX == o.componentX && componentY == o.componentY && mode == o.mode && color == o.color &&
           scaleX == o.scaleX && scaleY == o.scaleY;
}

int32_t DisplacementMapFilter::channelShift(int32_t component) {
    switch (component) {
        case kRed:
            return 16;
        case kGreen:
            return 8;
        case kBlue:
            return 0;
        case kAlpha:
            return 24;
        default:
            return -1;
    }
}

const char* DisplacementMapFilter::modeName(int32_t value) {
    switch (value) {
        case kWrap:
            return "wrap";
        case kClamp:
            return "clamp";
        case kIgnore:
            return "ignore";
        case kColor:
            return "color";
        default:
            return "unknown";
    }
}

int32_t DisplacementMapFilter::modeFromText(const char* text) {
    char folded[8] = {};
    for (size_t i = 0; text != nullptr && text[i] != 0; i++) {
        if (i + 1 >= sizeof folded) {
            return kWrap;
        }
        const char c = text[i];
        folded[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    if (std::strcmp(folded, "clamp") == 0) {
        return kClamp;
    }
    if (std::strcmp(folded, "color") == 0) {
        return kColor;
    }
    if (std::strcmp(folded, "ignore") == 0) {
        return kIgnore;
    }
    return kWrap;
}

void DisplacementMapFilter::computeMaxima() const {
    SBitmapCore* bitmap = map();
    if (bitmap == nullptr) {
        return;
    }
    m_maxDisplacementX = 0;
    m_maxDisplacementY = 0;
    const int32_t shiftX = channelShift(componentX), shiftY = channelShift(componentY);
    bitmap->lockBits(false);
    if (bitmap->buildBitsIfNeeded() != nullptr) {
        for (int32_t y = 0; y < bitmap->height(); y++) {
            for (int32_t x = 0; x < bitmap->width(); x++) {
                SpanPixel pixel;
                bitmap->readPixel(x, y, pixel);
                const uint32_t straight = unmultiplyColorByAlpha(pixel.toArgb());
                auto reach = [straight](int32_t shift) {
                    return shift < 0 ? 0 : std::abs(int32_t((straight >> shift) & 255) - 128);
                };
                m_maxDisplacementX = std::max(m_maxDisplacementX, reach(shiftX));
                m_maxDisplacementY = std::max(m_maxDisplacementY, reach(shiftY));
            }
        }
    }
    bitmap->unlockBits();
    m_maxValid = true;
}

void DisplacementMapFilter::largestDisplacements(int32_t& x, int32_t& y) const {
    if (!m_maxValid)
        computeMaxima();
    x = m_maxDisplacementX;
    y = m_maxDisplacementY;
}

void DisplacementMapFilter::growthOf(FilterScale scale, int32_t& gx, int32_t& gy) const {
    gx = truncateToInt32(std::fabs(double(scaleX) * scale.x * m_maxDisplacementX / 256));
    gy = truncateToInt32(std::fabs(double(scaleY) * scale.y * m_maxDisplacementY / 256));
}

void DisplacementMapFilter::calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect,
                                       int32_t unit, FilterScale scale) const {
    outRect = inRect;
    if (mode != kColor && inRect.xmin == objectRect.xmin && inRect.xmax == objectRect.xmax &&
        inRect.ymin == objectRect.ymin && inRect.ymax == objectRect.ymax) {
        return;
    }
    if (!m_maxValid) {
        computeMaxima();
    }
    int32_t gx, gy;
    growthOf(scale, gx, gy);
    if (!outRect.isEmpty()) {
        outRect = srectGrown(outRect, unit * gx, unit * gy);
    }
    if (mode != kColor) {
        srectIntersect(outRect, outRect, objectRect);
    }
}
