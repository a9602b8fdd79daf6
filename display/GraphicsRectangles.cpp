// Graphics' rectangles: plain, with elliptic corners, and with a radius per
// corner. Corners are two 45° quadratic curves each; every point is formed
// in twips and rounded half to even only when appended.
#include <algorithm>
#include <cmath>

#include "display/GraphicsObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/FixedPoint.h"

namespace PlayerScript {

namespace {

// A coordinate in twips, NaN as 0.
double twipsOrZero(double pixels) {
    return std::isnan(pixels) ? 0 : pixels * 20;
}

// Appends points given in unrounded twips.
class RoundingPen {
public:
    explicit RoundingPen(DrawingCommandBuffer& drawing) : m_drawing(drawing) {}
    void move(double x, double y) { m_drawing.moveTo(roundToInt32(x), roundToInt32(y), 0); }
    void line(double x, double y) { m_drawing.lineTo(roundToInt32(x), roundToInt32(y), 1); }
    void curve(double cx, double cy, double ax, double ay) {
        m_drawing.curveTo(roundToInt32(cx), roundToInt32(cy), roundToInt32(ax), roundToInt32(ay));
    }

private:
    DrawingCommandBuffer& m_drawing;
};

}  // namespace

void GraphicsObject::drawRect(double x, double y, double width, double height) {
    const double left = twipsOrZero(x), top = twipsOrZero(y);
    const double w = width * 20, h = height * 20;
    if (std::isnan(w) || std::isnan(h))
        throwInvalidParameter();
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    RoundingPen pen(*drawing);
    pen.move(left, top);
    pen.line(left + w, top);
    pen.line(left + w, top + h);
    pen.line(left, top + h);
    pen.line(left, top);
}

void GraphicsObject::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                                   double ellipseHeight) {
    const double left0 = twipsOrZero(x), top0 = twipsOrZero(y);
    const double w = width * 20, h = height * 20, ellipseW = ellipseWidth * 20;
    const double ellipseH = std::isnan(ellipseHeight) ? ellipseW : ellipseHeight * 20;
    if (std::isnan(w) || std::isnan(h) || std::isnan(ellipseW) || std::isnan(ellipseH))
        throwInvalidParameter();
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    double ew = std::min(w, ellipseW), eh = std::min(h, ellipseH);
    if (ew == 0 || eh == 0)
        ew = eh = 0;
    const bool rounded = ew != 0;
    const double rx = ew / 2, ry = eh / 2;
    constexpr double k1 = 0.923879532511;  // cos 22.5°
    constexpr double k2 = 0.382683432365;  // sin 22.5°
    constexpr double k3 = 0.707106781187;  // cos 45°
    // Control points lie at 22.5° on the circle of radius r / cos 22.5°.
    const double tx = rx / k1 * k2, ty = ry / k1 * k2;
    const double right = left0 + w - rx, bottom = top0 + h - ry, left = left0 + rx, top = top0 + ry;
    RoundingPen pen(*drawing);
    pen.move(left0 + w, bottom);
    if (rounded) {
        pen.curve(right + rx, bottom + ty, right + rx * k3, bottom + ry * k3);
        pen.curve(right + tx, bottom + ry, right, top0 + h);
    }
    pen.line(left, top0 + h);
    if (rounded) {
        pen.curve(left - tx, bottom + ry, left - rx * k3, bottom + ry * k3);
        pen.curve(left - rx, bottom + ty, left0, bottom);
    }
    pen.line(left0, top);
    if (rounded) {
        pen.curve(left - rx, top - ty, left - rx * k3, top - ry * k3);
        pen.curve(left - tx, top - ry, left, top0);
    }
    if (rounded) {
        pen.line(right, top0);
        pen.curve(right + tx, top - ry, right + rx * k3, top - ry * k3);
        pen.curve(right + rx, top - ty, left0 + w, top);
    } else {
        pen.line(left0 + w, top0);
    }
    pen.line(left0 + w, bottom);
}

void GraphicsObject::drawRoundRectComplex(double x, double y, double width, double height,
                                          double topLeftRadius, double topRightRadius,
                                          double bottomLeftRadius, double bottomRightRadius) {
    const double left = twipsOrZero(x), top = twipsOrZero(y);
    const double w = width * 20, h = height * 20;
    double tl = topLeftRadius * 20, tr = topRightRadius * 20;
    double bl = bottomLeftRadius * 20, br = bottomRightRadius * 20;
    for (double value : {w, h, tl, tr, bl, br}) {
        if (std::isnan(value))
            throwInvalidParameter();
    }
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    // In this order: a later rule may undo an earlier one.
    if (w < tl + tr)
        tl = tr = w / 2;
    if (w < bl + br)
        bl = br = w / 2;
    if (h < tl + bl)
        tl = bl = h / 2;
    if (h < tr + br)
        tr = br = h / 2;
    constexpr double c1 = 0.585786437626905;  // 2 - √2
    constexpr double c2 = 0.292893218813453;  // 1 - √2 / 2
    const double R = left + w, B = top + h;
    auto same = [](double a, double b) { return roundToInt32(a) == roundToInt32(b); };
    RoundingPen pen(*drawing);
    pen.move(R, B - br);
    if (br != 0) {
        pen.curve(R, B - br * c1, R - br * c2, B - br * c2);
        pen.curve(R - br * c1, B, R - br, B);
    }
    if (!same(R - br, left + bl))
        pen.line(left + bl, B);
    if (bl != 0) {
        pen.curve(left + bl * c1, B, left + bl * c2, B - bl * c2);
        pen.curve(left, B - bl * c1, left, B - bl);
    }
    if (!same(B - bl, top + tl))
        pen.line(left, top + tl);
    if (tl != 0) {
        pen.curve(left, top + tl * c1, left + tl * c2, top + tl * c2);
        pen.curve(left + tl * c1, top, left + tl, top);
    }
    if (!same(left + tl, R - tr))
        pen.line(R - tr, top);
    if (tr != 0) {
        pen.curve(R - tr * c1, top, R - tr * c2, top + tr * c2);
        pen.curve(R, top + tr * c1, R, top + tr);
    }
    if (!same(top + tr, B - br))
        pen.line(R, B - br);
}

}  // namespace PlayerScript
