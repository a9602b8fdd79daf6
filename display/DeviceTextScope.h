// DeviceTextScope: what the frame pass hands down to text that draws with
// the platform's fonts: the canvas being painted and the area of it this
// paint covers (pixels). The pass opens one only when its display list
// allows device fonts; without one such text draws its outlines.
#pragma once

#include "display/geometry/Rect.h"

class Canvas;

class DeviceTextScope {
public:
    DeviceTextScope(Canvas* canvas, const SRECT& clipRect) : m_canvas(canvas), m_clipRect(clipRect) {}

    Canvas* canvas() const { return m_canvas; }
    const SRECT& clipRect() const { return m_clipRect; }

private:
    Canvas* m_canvas;
    SRECT m_clipRect;
};
