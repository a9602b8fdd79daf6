// A circle of eight quadratic curves (10 pixels across... its radius 200
// twips) scaled 3,000 and 16,000 times, drawn by the display list's GPU
// render pass on Mesa with a stretch of its upper right arc through the
// middle of a 64 × 64 stage: in every column the filled edge (the column's
// coverage) lies within a pixel of the curve itself, as the cpu mode's
// frame does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kSide = 64;
constexpr int32_t kRadius = 200;

struct Point {
    double x, y;
};

// The circle's anchors and controls in twips, as the shape holds them.
std::vector<Point> circleCorners() {
    const double pi = std::acos(-1.0);
    std::vector<Point> corners;
    for (int k = 0; k < 8; k++) {
        const double anchor = k * pi / 4, control = (k + 0.5) * pi / 4;
        const double reach = kRadius / std::cos(pi / 8);
        corners.push_back({std::round(kRadius * std::cos(anchor)), std::round(kRadius * std::sin(anchor))});
        corners.push_back({std::round(reach * std::cos(control)), std::round(reach * std::sin(control))});
    }
    return corners;
}

std::vector<uint8_t> circleShape(const std::vector<Point>& corners) {
    using namespace SwfGen;
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF000000)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{int32_t(corners[0].x), int32_t(corners[0].y)}, .fill1 = 1});
    for (size_t k = 0; k < 8; k++) {
        const Point from = corners[2 * k], control = corners[2 * k + 1], to = corners[(2 * k + 2) % 16];
        w.curve(int32_t(control.x - from.x), int32_t(control.y - from.y), int32_t(to.x - control.x),
                int32_t(to.y - control.y));
    }
    w.end();
    return b.bytes();
}

Point quadratic(Point a, Point c, Point b, double t) {
    const double u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

// The largest distance, over the middle columns, between the edge the
// frame's coverage gives and the curve from a to b through c, placed in
// pixels by scale and (tx, ty) twips. The fill lies below the edge.
double largestEdgeError(const RgbaImage& image, Point a, Point c, Point b, double scale, double tx,
                        double ty) {
    double largest = 0;
    for (int32_t x = 8; x < kSide - 8; x++) {
        double covered = 0;
        for (int32_t y = 0; y < kSide; y++)
            covered += (255 - image.pixels[(size_t(y) * kSide + size_t(x)) * 4]) / 255.0;
        const double edge = kSide - covered;
        // The curve's x grows with t along this arc.
        const double centre = x + 0.5;
        double low = 0, high = 1;
        for (int i = 0; i < 60; i++) {
            const double mid = (low + high) / 2;
            ((quadratic(a, c, b, mid).x * scale + tx) / 20 < centre ? low : high) = mid;
        }
        const double truth = (quadratic(a, c, b, low).y * scale + ty) / 20;
        largest = std::max(largest, std::abs(edge - truth));
    }
    return largest;
}

class GpuScaledCurveTest : public DisplayTreeTest {};

TEST_F(GpuScaledCurveTest, AHugelyScaledCircleKeepsItsEdgeWithinAPixelOfTheCurve) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const std::vector<Point> corners = circleCorners();
    // The curve from the top of the circle (270°) to 315°.
    const Point a = corners[12], c = corners[13], b = corners[14];
    for (const double scale : {3000.0, 16000.0}) {
        for (const double t : {0.1, 0.3, 0.45, 0.7}) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                SceneContent content(player, 10);
                list.setBackgroundColor(0xFFFFFF, -1);
                list.setStageRect({0, kSide * 20, 0, kSide * 20});
                list.setCamera({0, kSide * 20, 0, kSide * 20}, {0, kSide, 0, kSide}, 2,
                               StageCamera::kShowAll);
                SCharacter* circle = content.define(
                    1, SCharacter::kShape, display_testing::kTileSceneDefineShape3, circleShape(corners));
                circle->bounds = circle->edgeBounds = {-kRadius, kRadius, -kRadius, kRadius};
                SObject* node = content.place(list, list.root(), circle, 1);
                // The curve's point at t in the middle of the stage.
                const Point at = quadratic(a, c, b, t);
                const double tx = std::round(kSide / 2 * 20 - at.x * scale);
                const double ty = std::round(kSide / 2 * 20 - at.y * scale);
                MATRIX m;
                m.setIdentity(MatrixForm::Float);
                m.setA(scale);
                m.setD(scale);
                m.tx = int32_t(tx);
                m.ty = int32_t(ty);
                node->setMatrix(m);

                HeadlessViewClient client(kSide, kSide);
                coreplayer::View view(&list, &client);
                list.render();
                list.clearPresentRects();
                const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
                const RgbaImage gpu = display_testing::gpuFrameOf(list, kSide, kSide);
                const double cpuError = largestEdgeError(cpu, a, c, b, scale, tx, ty);
                const double gpuError = largestEdgeError(gpu, a, c, b, scale, tx, ty);
                std::printf("scale %.0f at t %.2f: edge off the curve by %.2f px (cpu), %.2f px (gpu)\n",
                            scale, t, cpuError, gpuError);
                EXPECT_LE(cpuError, 1.0) << scale << " " << t;
                EXPECT_LE(gpuError, 1.0) << scale << " " << t;
            });
        }
    }
}

}  // namespace
