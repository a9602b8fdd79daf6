// Gradients drawn end to end where their matrices put them: a shape that
// covers the canvas, filled with a ramp whose blue channel is its entry
// (black at ratio 0 to blue at 255: entry j is blue j), scaled and moved by
// fractions of a pixel, compared with the position its matrices give each
// pixel's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/swfgen/SwfShapeWriter.h"
#include "tests/display/support/ShapeDrawing.h"

namespace {

using namespace SwfGen;

constexpr int32_t kPlacementSize = 128;

// An affine map in double precision: (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    double a, b, c, d, tx, ty;

    // This map, then `next`.
    Affine then(const Affine& next) const {
        return {a * next.a + b * next.c,   a * next.b + b * next.d,
                c * next.a + d * next.c,   c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
    }
    Affine inverse() const {
        double det = a * d - b * c;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    void apply(double x, double y, double& u, double& v) const {
        u = a * x + c * y + tx;
        v = b * x + d * y + ty;
    }
};

// A gradient fill placed by its matrix in a shape on the stage.
struct Placement {
    const char* name;
    uint8_t type;            // kLinearGradient or kRadialGradient
    double scale;            // the shape's on the stage
    int32_t a, b, c, d;      // the gradient's matrix, 16.16
    int32_t tx, ty;          // and its translation, twips
    int32_t shapeX, shapeY;  // the shape's translation, sub-pixels
    int aa;
    uint8_t mode = kPad;
};

// The shape's matrix: twips to sub-pixels at the placement's scale.
MATRIX shapeMatrix(const Placement& p) {
    MATRIX m;
    m.setFloatScale(float(p.aa * p.scale / 20.0), float(p.aa * p.scale / 20.0));
    m.tx = p.shapeX;
    m.ty = p.shapeY;
    return m;
}

// Pixels to the gradient square (twips, −16384..16384), as the matrices
// place it: the gradient's, the shape's, then sub-pixels to pixels.
Affine pixelsToGradient(const Placement& p) {
    MATRIX shape = shapeMatrix(p);
    Affine gradient{p.a / 65536.0, p.b / 65536.0, p.c / 65536.0, p.d / 65536.0, double(p.tx), double(p.ty)};
    Affine onStage{shape.a.real, 0, 0, shape.d.real, double(shape.tx), double(shape.ty)};
    Affine device{1.0 / p.aa, 0, 0, 1.0 / p.aa, 0, 0};
    return gradient.then(onStage).then(device).inverse();
}

// The canvas drawn with a shape far larger than it, filled by the placement.
struct DrawnGradient {
    ShapeDrawing drawing{kPlacementSize, kPlacementSize};

    explicit DrawnGradient(const Placement& p) {
        SwfBuffer bytes;
        writeFillStyles(bytes,
                        {FillStyle::gradient(p.type, fixedMatrix(p.a, p.b, p.c, p.d, p.tx, p.ty),
                                             {{0, 0xFF000000}, {255, 0xFF0000FF}}, p.mode)},
                        true);
        writeLineStyles(bytes, {}, LineStyleRecord::LineStyle, true);
        ShapeRecordWriter w(bytes, 1, 0);
        w.styleChange({.moveTo = SPOINT{-2000, -2000}, .fill1 = 1});
        w.line(8000, 0);
        w.line(0, 8000);
        w.line(-8000, 0);
        w.line(0, -8000);
        w.end();
        drawing.matrix = shapeMatrix(p);
        drawing.aa = p.aa;
        EXPECT_TRUE(drawing.draw(bytes.bytes()));
    }

    int32_t blue(int32_t x, int32_t y) const { return int32_t(drawing.at(x, y) & 0xFF); }
};

// A linear ramp's position in entries at pixel (x, y)'s centre.
double linearEntry(const Affine& toGradient, int32_t x, int32_t y) {
    double u, v;
    toGradient.apply(x + 0.5, y + 0.5, u, v);
    return (u + 16384.0) / 128.0;
}

// How far behind its matrix a linear ramp lands, in pixels along the ramp:
// the mean difference between the drawn entry and the placed one over the
// ramp's inside, by the entries a pixel spans.
double linearLag(const DrawnGradient& drawn, const Placement& p) {
    Affine toGradient = pixelsToGradient(p);
    double sum = 0.0;
    int32_t count = 0;
    for (int32_t y = 0; y < kPlacementSize; y++) {
        for (int32_t x = 0; x < kPlacementSize; x++) {
            double entry = linearEntry(toGradient, x, y);
            if (entry >= 4.0 && entry <= 250.0) {
                sum += drawn.blue(x, y) - entry;
                count++;
            }
        }
    }
    EXPECT_GT(count, 1000) << p.name;
    double entriesPerPixel = std::hypot(toGradient.a, toGradient.c) / 128.0;
    return -sum / count / entriesPerPixel;
}

// A radial ramp's radius in entries at pixel (x, y)'s centre with the
// gradient moved by (dx, dy) pixels.
double radialEntry(const Affine& toGradient, double x, double y, double dx, double dy) {
    double u, v;
    toGradient.apply(x + 0.5 - dx, y + 0.5 - dy, u, v);
    return std::hypot(u, v) / 64.0;
}

// Where a radial ramp's centre lands against its matrix's, in pixels: the
// move (dx, dy) that best fits the drawn entries (least squares, by
// Gauss-Newton steps), away from the apex and the outer edge.
void radialOffset(const DrawnGradient& drawn, const Placement& p, double& dx, double& dy) {
    Affine toGradient = pixelsToGradient(p);
    struct Sample {
        int32_t x, y, blue;
    };
    std::vector<Sample> samples;
    for (int32_t y = 0; y < kPlacementSize; y++) {
        for (int32_t x = 0; x < kPlacementSize; x++) {
            double entry = radialEntry(toGradient, x, y, 0, 0);
            if (entry >= 8.0 && entry <= 240.0) {
                samples.push_back({x, y, drawn.blue(x, y)});
            }
        }
    }
    ASSERT_GT(samples.size(), 1000u) << p.name;
    dx = dy = 0.0;
    constexpr double h = 1e-3;
    for (int step = 0; step < 6; step++) {
        double jxx = 0, jxy = 0, jyy = 0, gx = 0, gy = 0;
        for (const Sample& s : samples) {
            double r = radialEntry(toGradient, s.x, s.y, dx, dy);
            double rx = (radialEntry(toGradient, s.x, s.y, dx + h, dy) - r) / h;
            double ry = (radialEntry(toGradient, s.x, s.y, dx, dy + h) - r) / h;
            double e = s.blue - r;
            jxx += rx * rx;
            jxy += rx * ry;
            jyy += ry * ry;
            gx += rx * e;
            gy += ry * e;
        }
        double det = jxx * jyy - jxy * jxy;
        dx += (jyy * gx - jxy * gy) / det;
        dy += (jxx * gy - jxy * gx) / det;
    }
}

constexpr double kPlacementTolerance = 0.1;  // pixels

// Linear ramps about 100 pixels long, radial ones of radius 61.44; across
// and down, at 1:1 and 1.6, on whole pixels and off them, on the fixed
// ramp (AA 4) and the float one (AA 16).
const Placement kPlacements[] = {
    {"linear across 1:1", kLinearGradient, 1.0, 4000, 0, 0, 4000, 1300, 640, 0, 0, 4},
    {"linear down 1:1", kLinearGradient, 1.0, 0, 4000, -4000, 0, 1280, 1300, 0, 0, 4},
    {"linear across 1.6", kLinearGradient, 1.6, 2500, 0, 0, 2500, 811, 400, 0, 0, 4},
    {"linear across 1:1 off the grid", kLinearGradient, 1.0, 4000, 0, 0, 4000, 1307, 640, 1, 3, 4},
    {"linear down 1.6 off the grid", kLinearGradient, 1.6, 0, 2500, -2500, 0, 800, 813, 3, 1, 4},
    {"linear turned 1:1", kLinearGradient, 1.0, 2828, 2828, -2828, 2828, 1283, 1277, 2, 1, 4},
    {"linear across 1.6 float", kLinearGradient, 1.6, 2500, 0, 0, 2500, 811, 400, 5, 9, 16},
    {"radial 1:1", kRadialGradient, 1.0, 4915, 0, 0, 4915, 1280, 1280, 0, 0, 4},
    {"radial 1:1 off the grid", kRadialGradient, 1.0, 4915, 0, 0, 4915, 1283, 1275, 1, 2, 4},
    {"radial 1.6", kRadialGradient, 1.6, 3072, 0, 0, 3072, 800, 800, 0, 0, 4},
    {"radial 1.6 off the grid", kRadialGradient, 1.6, 3072, 0, 0, 3072, 801, 797, 3, 1, 4},
    {"radial 1.6 float", kRadialGradient, 1.6, 3072, 0, 0, 3072, 801, 797, 7, 3, 16},
};

TEST(GradientPlacementTest, RampsLandWhereTheirMatricesPutThem) {
    for (const Placement& p : kPlacements) {
        DrawnGradient drawn(p);
        if (p.type == kLinearGradient) {
            EXPECT_NEAR(linearLag(drawn, p), 0.0, kPlacementTolerance) << p.name;
        } else {
            double dx, dy;
            radialOffset(drawn, p, dx, dy);
            EXPECT_NEAR(dx, 0.0, kPlacementTolerance) << p.name;
            EXPECT_NEAR(dy, 0.0, kPlacementTolerance) << p.name;
        }
    }
}

// Moved a twentieth of a pixel at a time by its own translation, and a
// quarter at a time by its shape's, a ramp follows every move: each step
// changes the picture and leaves the ramp where its matrices put it.
TEST(GradientPlacementTest, SubPixelMovesMoveTheRampSmoothly) {
    for (uint8_t type : {kLinearGradient, kRadialGradient}) {
        std::vector<uint32_t> previous;
        for (int32_t shapeX = 0; shapeX < 4; shapeX++) {
            for (int32_t move = 0; move < 20; move += 3) {
                Placement p{"moved", type, 1.0, 4000, 0, 0, 4000, 1280 + move, 1280, shapeX, 0, 4};
                DrawnGradient drawn(p);
                if (type == kLinearGradient) {
                    EXPECT_NEAR(linearLag(drawn, p), 0.0, kPlacementTolerance) << shapeX << " " << move;
                } else {
                    double dx, dy;
                    radialOffset(drawn, p, dx, dy);
                    EXPECT_NEAR(dx, 0.0, kPlacementTolerance) << shapeX << " " << move;
                    EXPECT_NEAR(dy, 0.0, kPlacementTolerance) << shapeX << " " << move;
                }
                std::vector<uint32_t> pixels;
                for (int32_t x = 0; x < kPlacementSize; x++) {
                    pixels.push_back(drawn.drawing.at(x, 64));
                }
                EXPECT_NE(pixels, previous) << int(type) << ": " << shapeX << " " << move;
                previous = pixels;
            }
        }
    }
}

// Placements whose pixel centres fall on whole entries, at 1:1 on AA 4.
TEST(GradientPlacementTest, EntriesAtPixelCentresAreExact) {
    // 2 entries a pixel, the square's left edge on pixel 0's: pixel x's
    // centre lies at entry 2x + 1; moved half a pixel right, at 2x.
    {
        DrawnGradient drawn({"across", kLinearGradient, 1.0, 5120, 0, 0, 5120, 1280, 0, 0, 0, 4});
        DrawnGradient moved({"moved", kLinearGradient, 1.0, 5120, 0, 0, 5120, 1280, 0, 2, 0, 4});
        for (int32_t x = 0; x < 128; x += 9) {
            EXPECT_EQ(drawn.blue(x, 5), 2 * x + 1) << x;
            EXPECT_EQ(moved.blue(x, 5), std::max(2 * x, 0)) << x;
        }
    }
    // The same turned to run down.
    {
        DrawnGradient drawn({"down", kLinearGradient, 1.0, 0, 5120, -5120, 0, 0, 1280, 0, 0, 4});
        for (int32_t y = 0; y < 128; y += 7) {
            EXPECT_EQ(drawn.blue(3, y), 2 * y + 1) << y;
        }
    }
    // Reflected, with the square a whole square left: pixel x's centre lies
    // at 2x + 257, which the mirror about 256 turns into 255 − 2x.
    {
        DrawnGradient drawn(
            {"reflected", kLinearGradient, 1.0, 5120, 0, 0, 5120, -1280, 0, 0, 0, 4, kReflect});
        for (int32_t x = 0; x < 128; x += 5) {
            EXPECT_EQ(drawn.blue(x, 5), 255 - 2 * x) << x;
        }
    }
    // One entry a pixel, centred on (10.5, 10.5): the entry is the distance.
    {
        DrawnGradient drawn({"radial", kRadialGradient, 1.0, 20480, 0, 0, 20480, 210, 210, 0, 0, 4});
        EXPECT_EQ(drawn.blue(10, 10), 0);
        EXPECT_EQ(drawn.blue(13, 10), 3);
        EXPECT_EQ(drawn.blue(10, 14), 4);
        EXPECT_EQ(drawn.blue(14, 13), 5);
        EXPECT_EQ(drawn.blue(22, 15), 13);
        EXPECT_EQ(drawn.blue(5, 22), 13);
        EXPECT_EQ(drawn.blue(2, 4), 10);
    }
}

}  // namespace
