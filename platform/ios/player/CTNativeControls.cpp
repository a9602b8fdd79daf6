#include "platform/ios/player/CTNativeControls.h"

#include <algorithm>
#include <cmath>

namespace ctnativecontrols {

namespace {

std::vector<CTNativeControl*>& controls() {
    static std::vector<CTNativeControl*> list;
    return list;
}

bool holds(const CTViewRect& rect, float x, float y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// A frame pixel's bytes as a premultiplied word, and back.
uint32_t wordOf(const uint8_t* rgba) {
    const uint32_t a = rgba[3];
    const auto scaled = [a](uint32_t channel) { return (channel * a + 127) / 255; };
    return (a << 24) | (scaled(rgba[0]) << 16) | (scaled(rgba[1]) << 8) | scaled(rgba[2]);
}

void storeWord(uint32_t word, uint8_t* rgba) {
    const uint32_t a = word >> 24;
    const auto straight = [a](uint32_t channel) {
        return a == 0 ? 0u : std::min<uint32_t>(255, (channel * 255 + a / 2) / a);
    };
    rgba[0] = uint8_t(straight((word >> 16) & 0xFF));
    rgba[1] = uint8_t(straight((word >> 8) & 0xFF));
    rgba[2] = uint8_t(straight(word & 0xFF));
    rgba[3] = uint8_t(a);
}

}  // namespace

void add(CTNativeControl* control) {
    controls().push_back(control);
}

void remove(CTNativeControl* control) {
    std::vector<CTNativeControl*>& list = controls();
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
}

bool anyShown() {
    CTViewRect frame, visible;
    return std::any_of(controls().begin(), controls().end(),
                       [&](CTNativeControl* control) { return control->shownFrame(frame, visible); });
}

CTNativeControl* at(float x, float y) {
    const std::vector<CTNativeControl*>& list = controls();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        CTViewRect frame, visible;
        if ((*it)->shownFrame(frame, visible) && holds(frame, x, y) && holds(visible, x, y))
            return *it;
    }
    return nullptr;
}

CTNativeControl* touchLanded(float x, float y, float windowX, float windowY) {
    // A control's answer may add or remove controls (script runs): the
    // list is walked over a copy, each still listed asked.
    const std::vector<CTNativeControl*> shown = controls();
    for (CTNativeControl* control : shown) {
        const std::vector<CTNativeControl*>& now = controls();
        CTViewRect frame, visible;
        if (std::find(now.begin(), now.end(), control) == now.end() || !control->shownFrame(frame, visible))
            continue;
        control->touchLanded(holds(frame, x, y) && holds(visible, x, y), windowX, windowY);
    }
    return at(x, y);
}

void drawOver(std::vector<uint8_t>& rgba, int32_t width, int32_t height, double pixelsPerPoint) {
    std::vector<uint32_t> words;
    for (CTNativeControl* control : controls()) {
        CTViewRect frame, visible;
        if (!control->shownFrame(frame, visible))
            continue;
        const int32_t left = int32_t(std::floor(frame.x * pixelsPerPoint));
        const int32_t top = int32_t(std::floor(frame.y * pixelsPerPoint));
        const int32_t w = int32_t(std::lround(frame.width * pixelsPerPoint));
        const int32_t h = int32_t(std::lround(frame.height * pixelsPerPoint));
        // What of the frame shows: the visible part, on the picture.
        const int32_t fromX = std::max({left, int32_t(std::floor(visible.x * pixelsPerPoint)), 0});
        const int32_t fromY = std::max({top, int32_t(std::floor(visible.y * pixelsPerPoint)), 0});
        const int32_t toX =
            std::min({left + w, int32_t(std::ceil((visible.x + visible.width) * pixelsPerPoint)), width});
        const int32_t toY =
            std::min({top + h, int32_t(std::ceil((visible.y + visible.height) * pixelsPerPoint)), height});
        if (w <= 0 || h <= 0 || fromX >= toX || fromY >= toY)
            continue;
        words.assign(size_t(w) * size_t(h), 0);
        for (int32_t y = fromY; y < toY; y++)
            for (int32_t x = fromX; x < toX; x++)
                words[size_t(y - top) * size_t(w) + size_t(x - left)] =
                    wordOf(&rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
        control->drawOver(words.data(), w, h, pixelsPerPoint);
        for (int32_t y = fromY; y < toY; y++)
            for (int32_t x = fromX; x < toX; x++)
                storeWord(words[size_t(y - top) * size_t(w) + size_t(x - left)],
                          &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
}

}  // namespace ctnativecontrols
