// CTStageView: the view that shows the player's stage. It holds what the
// player tells it (that its content has loaded, after the first frame step
// that found the view), its bounds in points with the screen scale, and the
// GL layer the display context presents into.
#pragma once

#include <cstdint>

#include "platform/ioskit/EAGLLayer.h"

class CTStageView {
public:
    CTStageView() = default;
    // Bounds in points; the layer takes the size in pixels.
    CTStageView(int32_t width, int32_t height, int32_t scale)
        : m_width(width), m_height(height), m_scale(scale), m_layer(width * scale, height * scale) {}

    // The player's first frame step has run with this view attached.
    void didLoad() { m_didLoadCount++; }
    int didLoadCount() const { return m_didLoadCount; }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // Pixels per point (1 or 2).
    int32_t scale() const { return m_scale; }
    void setBounds(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
        m_layer.setBounds(width * m_scale, height * m_scale);
    }
    // The bounds times the screen scale.
    void getPixelSize(int32_t* width, int32_t* height) const {
        *width = m_width * m_scale;
        *height = m_height * m_scale;
    }
    ioskit::EAGLLayer& layer() { return m_layer; }

private:
    int m_didLoadCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_scale = 1;
    ioskit::EAGLLayer m_layer{0, 0};
};
